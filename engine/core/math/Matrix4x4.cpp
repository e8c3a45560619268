#include "engine/core/math/Matrix4x4.h"
#include <cmath>
#include <cstdint>
#include "engine/core/kernels/MatrixKernels.h"
#include "engine/core/math/FloatMath.h"
#include "engine/core/math/Rotation.h"

Matrix4x4f::Matrix4x4f(const Matrix3x3f& m)
{
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            Get(row, column) = m.Get(row, column);
}

Matrix4x4f& Matrix4x4f::SetIdentity()
{
    *this = Matrix4x4f();
    return *this;
}

Matrix4x4f& Matrix4x4f::SetZero()
{
    for (float& e : m_Data)
        e = 0.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTranslate(const Vector3f& t)
{
    SetIdentity();
    SetPosition(t);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetScale(const Vector3f& s)
{
    SetIdentity();
    Get(0, 0) = s.x;
    Get(1, 1) = s.y;
    Get(2, 2) = s.z;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetBasis(const Vector3f& x, const Vector3f& y, const Vector3f& z)
{
    return SetPositionAndBasis(Vector3f::zero, x, y, z);
}

Matrix4x4f& Matrix4x4f::SetBasisTransposed(const Vector3f& x, const Vector3f& y, const Vector3f& z)
{
    SetIdentity();
    for (int column = 0; column < 3; ++column)
    {
        Get(0, column) = x[column];
        Get(1, column) = y[column];
        Get(2, column) = z[column];
    }
    return *this;
}

Matrix4x4f& Matrix4x4f::SetPositionAndBasis(const Vector3f& position, const Vector3f& x, const Vector3f& y, const Vector3f& z)
{
    const Vector3f* axes[3] = {&x, &y, &z};
    for (int column = 0; column < 3; ++column)
    {
        for (int row = 0; row < 3; ++row)
            Get(row, column) = (*axes[column])[row];
        Get(3, column) = 0.0f;
    }
    SetPosition(position);
    Get(3, 3) = 1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTR(const Vector3f& position, const Quaternionf& rotation)
{
    QuaternionToMatrix(rotation, *this);
    SetPosition(position);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale)
{
    QuaternionToMatrix(rotation, *this);
    for (int row = 0; row < 3; ++row)
    {
        Get(row, 0) *= scale.x;
        Get(row, 1) *= scale.y;
        Get(row, 2) *= scale.z;
    }
    SetPosition(position);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTRInverse(const Vector3f& position, const Quaternionf& rotation)
{
    QuaternionToMatrix(Conjugate(rotation), *this);
    Translate(-position);
    return *this;
}

Matrix4x4f& Matrix4x4f::Scale(const Vector3f& s)
{
    for (int row = 0; row < 4; ++row)
    {
        Get(row, 0) *= s.x;
        Get(row, 1) *= s.y;
        Get(row, 2) *= s.z;
    }
    return *this;
}

Matrix4x4f& Matrix4x4f::Translate(const Vector3f& t)
{
    for (int row = 0; row < 4; ++row)
        Get(row, 3) += Get(row, 0) * t.x + Get(row, 1) * t.y + Get(row, 2) * t.z;
    return *this;
}

Matrix4x4f operator*(const Matrix4x4f& a, const Matrix4x4f& b)
{
    Matrix4x4f r;
    MultiplyMatrices4x4f(&a, &b, &r);
    return r;
}

Matrix4x4f& Matrix4x4f::operator*=(const Matrix4x4f& b)
{
    MultiplyMatrices4x4f(this, &b, this);
    return *this;
}

void MultiplyMatrices3x4(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& r)
{
    Matrix4x4f result;
    for (int row = 0; row < 3; ++row)
    {
        for (int column = 0; column < 4; ++column)
            result.Get(row, column) = a.Get(row, 0) * b.Get(0, column) + a.Get(row, 1) * b.Get(1, column) + a.Get(row, 2) * b.Get(2, column);
        result.Get(row, 3) += a.Get(row, 3);
    }
    result.Get(3, 0) = 0.0f;
    result.Get(3, 1) = 0.0f;
    result.Get(3, 2) = 0.0f;
    result.Get(3, 3) = 1.0f;
    r = result;
}

Matrix4x4f& Matrix4x4f::Transpose()
{
    for (int row = 0; row < 4; ++row)
        for (int column = row + 1; column < 4; ++column)
        {
            float t = Get(row, column);
            Get(row, column) = Get(column, row);
            Get(column, row) = t;
        }
    return *this;
}

Vector3f Matrix4x4f::GetLossyScale() const
{
    Vector3f scale(Magnitude(GetAxisX()), Magnitude(GetAxisY()), Magnitude(GetAxisZ()));
    if (Matrix3x3f(*this).GetDeterminant() < 0.0f)
        scale.x = -scale.x;
    return scale;
}

TransformScaleClass Matrix4x4f::ClassifyScale(float epsilon) const
{
    float lengths[3] = {SqrMagnitude(GetAxisX()), SqrMagnitude(GetAxisY()), SqrMagnitude(GetAxisZ())};
    bool allUnit = true;
    float smallest = lengths[0];
    float largest = lengths[0];
    for (float length : lengths)
    {
        if (!(length >= 1.0f - epsilon && length <= 1.0f + epsilon))
            allUnit = false;
        smallest = length < smallest ? length : smallest;
        largest = length > largest ? length : largest;
    }
    if (allUnit)
        return kNoScale;
    if (smallest != 0.0f && std::sqrt(largest) / std::sqrt(smallest) < 1.0f + epsilon)
        return kUniformScale;
    return kNonUniformScale;
}

float Matrix4x4f::GetDeterminant() const
{
    double m[4][4];
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            m[row][column] = Get(row, column);

    // 2x2 minors of the lower two rows, then expansion along the upper two.
    double s0 = m[2][0] * m[3][1] - m[2][1] * m[3][0];
    double s1 = m[2][0] * m[3][2] - m[2][2] * m[3][0];
    double s2 = m[2][0] * m[3][3] - m[2][3] * m[3][0];
    double s3 = m[2][1] * m[3][2] - m[2][2] * m[3][1];
    double s4 = m[2][1] * m[3][3] - m[2][3] * m[3][1];
    double s5 = m[2][2] * m[3][3] - m[2][3] * m[3][2];
    double c0 = m[0][0] * m[1][1] - m[0][1] * m[1][0];
    double c1 = m[0][0] * m[1][2] - m[0][2] * m[1][0];
    double c2 = m[0][0] * m[1][3] - m[0][3] * m[1][0];
    double c3 = m[0][1] * m[1][2] - m[0][2] * m[1][1];
    double c4 = m[0][1] * m[1][3] - m[0][3] * m[1][1];
    double c5 = m[0][2] * m[1][3] - m[0][3] * m[1][2];
    return static_cast<float>(c0 * s5 - c1 * s4 + c2 * s3 + c3 * s2 - c4 * s1 + c5 * s0);
}

bool Matrix4x4f::Invert(const Matrix4x4f& in, Matrix4x4f& out)
{
    // Augmented rows: the input's row beside the identity's row.
    float rows[4][8];
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
        {
            rows[row][column] = in.Get(row, column);
            rows[row][column + 4] = row == column ? 1.0f : 0.0f;
        }

    int pivotOfColumn[4];
    bool used[4] = {false, false, false, false};
    for (int column = 0; column < 4; ++column)
    {
        // Partial pivoting; among equal magnitudes the earliest row wins.
        int pivot = -1;
        float pivotMagnitude = 0.0f;
        for (int row = 0; row < 4; ++row)
        {
            if (used[row])
                continue;
            float magnitude = std::fabs(rows[row][column]);
            if (pivot < 0 || magnitude > pivotMagnitude)
            {
                pivot = row;
                pivotMagnitude = magnitude;
            }
        }
        if (rows[pivot][column] == 0.0f)
        {
            out.SetZero();
            return false;
        }
        used[pivot] = true;
        pivotOfColumn[column] = pivot;

        for (int row = 0; row < 4; ++row)
        {
            if (used[row])
                continue;
            float factor = rows[row][column] / rows[pivot][column];
            rows[row][column] = 0.0f;
            for (int k = column + 1; k < 8; ++k)
                if (rows[pivot][k] != 0.0f)
                    rows[row][k] -= factor * rows[pivot][k];
        }
    }

    // Back substitution from the last pivot upwards.
    for (int column = 3; column >= 0; --column)
    {
        float* pivotRow = rows[pivotOfColumn[column]];
        float reciprocal = 1.0f / pivotRow[column];
        pivotRow[column] = 1.0f;
        for (int k = column + 1; k < 8; ++k)
            pivotRow[k] *= reciprocal;
        for (int earlier = 0; earlier < column; ++earlier)
        {
            float* row = rows[pivotOfColumn[earlier]];
            float factor = row[column];
            if (factor == 0.0f)
                continue;
            row[column] = 0.0f;
            for (int k = column + 1; k < 8; ++k)
                row[k] -= factor * pivotRow[k];
        }
    }

    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            out.Get(row, column) = rows[pivotOfColumn[row]][column + 4];
    return true;
}

bool Matrix4x4f::InvertAffine(const Matrix4x4f& in, Matrix4x4f& out)
{
    const float m00 = in.Get(0, 0), m01 = in.Get(0, 1), m02 = in.Get(0, 2);
    const float m10 = in.Get(1, 0), m11 = in.Get(1, 1), m12 = in.Get(1, 2);
    const float m20 = in.Get(2, 0), m21 = in.Get(2, 1), m22 = in.Get(2, 2);

    // Positive and negative contributions summed apart, which keeps cancellation down.
    const float contributions[6] = {m00 * m11 * m22, m10 * m21 * m02, m20 * m01 * m12,
                                    -(m20 * m11 * m02), -(m10 * m01 * m22), -(m00 * m21 * m12)};
    float positive = 0.0f;
    float negative = 0.0f;
    for (float c : contributions)
    {
        if (c >= 0.0f)
            positive += c;
        else
            negative += c;
    }
    float det = positive + negative;
    float detSquared = det * det;
    if (static_cast<double>(detSquared) < 1e-25)
    {
        out.SetZero();
        return false;
    }

    const float id = 1.0f / det;
    const Vector3f t = in.GetPosition();
    Matrix4x4f r;
    r.Get(0, 0) = (m11 * m22 - m12 * m21) * id;
    r.Get(0, 1) = (m02 * m21 - m01 * m22) * id;
    r.Get(0, 2) = (m01 * m12 - m02 * m11) * id;
    r.Get(1, 0) = (m12 * m20 - m10 * m22) * id;
    r.Get(1, 1) = (m00 * m22 - m02 * m20) * id;
    r.Get(1, 2) = (m02 * m10 - m00 * m12) * id;
    r.Get(2, 0) = (m10 * m21 - m11 * m20) * id;
    r.Get(2, 1) = (m01 * m20 - m00 * m21) * id;
    r.Get(2, 2) = (m00 * m11 - m01 * m10) * id;
    for (int row = 0; row < 3; ++row)
    {
        r.Get(row, 3) = -(r.Get(row, 0) * t.x + r.Get(row, 1) * t.y + r.Get(row, 2) * t.z);
        r.Get(3, row) = 0.0f;
    }
    r.Get(3, 3) = 1.0f;
    out = r;
    return true;
}

Matrix4x4f& Matrix4x4f::SetPerspective(float fovyDegrees, float aspect, float zNear, float zFar)
{
    float halfAngle = fovyDegrees * 0.5f / 360.0f * 2.0f * kPI;
    float cotangent = std::cos(halfAngle) / std::sin(halfAngle);
    SetPerspectiveCotan(cotangent, zNear, zFar);
    Get(0, 0) = cotangent / aspect;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetPerspectiveCotan(float cotangent, float zNear, float zFar)
{
    SetZero();
    float deltaZ = zNear - zFar;
    Get(0, 0) = cotangent;
    Get(1, 1) = cotangent;
    Get(2, 2) = (zNear + zFar) / deltaZ;
    Get(2, 3) = 2.0f * zNear * zFar / deltaZ;
    Get(3, 2) = -1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetOrtho(float left, float right, float bottom, float top, float zNear, float zFar)
{
    SetZero();
    float deltaX = right - left;
    float deltaY = top - bottom;
    float deltaZ = zFar - zNear;
    Get(0, 0) = 2.0f / deltaX;
    Get(0, 3) = -(left + right) / deltaX;
    Get(1, 1) = 2.0f / deltaY;
    Get(1, 3) = -(bottom + top) / deltaY;
    Get(2, 2) = -2.0f / deltaZ;
    Get(2, 3) = -(zNear + zFar) / deltaZ;
    Get(3, 3) = 1.0f;
    return *this;
}

void Matrix4x4f::AdjustDepthRange(float zNear, float zFar)
{
    bool perspective = Get(3, 0) != 0.0f || Get(3, 1) != 0.0f || Get(3, 2) != 0.0f || Get(3, 3) != 1.0f;
    float deltaZ = zFar - zNear;
    if (perspective)
    {
        Get(2, 2) = -(zNear + zFar) / deltaZ;
        Get(2, 3) = -2.0f * zFar * zNear / deltaZ;
    }
    else
    {
        Get(2, 2) = -2.0f / deltaZ;
        Get(2, 3) = -(zNear + zFar) / deltaZ;
    }
}

bool CompareApproximately(const Matrix4x4f& a, const Matrix4x4f& b, float epsilon)
{
    for (int i = 0; i < 16; ++i)
        if (!(std::fabs(a.m_Data[i] - b.m_Data[i]) <= epsilon))
            return false;
    return true;
}

void TransformPoints3x3(const Matrix4x4f& m, const Vector3f* in, size_t inStride, Vector3f* out, size_t outStride, size_t count)
{
    const uint8_t* source = reinterpret_cast<const uint8_t*>(in);
    uint8_t* destination = reinterpret_cast<uint8_t*>(out);
    for (size_t i = 0; i < count; ++i)
    {
        Vector3f v = *reinterpret_cast<const Vector3f*>(source + i * inStride);
        *reinterpret_cast<Vector3f*>(destination + i * outStride) = m.MultiplyVector3(v);
    }
}
