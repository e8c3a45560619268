// 4x4 float matrix, column-major: element (row r, column c) at index r + 4c, translation in
// column 3. Projections map view depth to clip depth -1 … 1 with the camera looking down -z.
#pragma once
#include <cstddef>
#include "engine/core/math/Matrix3x3.h"
#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Vector3.h"
#include "engine/core/math/Vector4.h"

// Results of Matrix4x4f::ClassifyScale.
enum TransformScaleClass : int
{
    kNoScale = 0,
    kUniformScale = 1,
    kNonUniformScale = 2,
};

class Matrix4x4f
{
public:
    float m_Data[16] = {1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};

    Matrix4x4f() = default;
    // 3x3 part copied; row 3 and column 3 as in identity.
    explicit Matrix4x4f(const Matrix3x3f& m);

    static const Matrix4x4f identity;

    float& Get(int row, int column) { return m_Data[row + column * 4]; }
    const float& Get(int row, int column) const { return m_Data[row + column * 4]; }
    float& operator[](int index) { return m_Data[index]; }
    const float& operator[](int index) const { return m_Data[index]; }

    Vector3f GetAxisX() const { return Vector3f(m_Data[0], m_Data[1], m_Data[2]); }
    Vector3f GetAxisY() const { return Vector3f(m_Data[4], m_Data[5], m_Data[6]); }
    Vector3f GetAxisZ() const { return Vector3f(m_Data[8], m_Data[9], m_Data[10]); }
    Vector3f GetPosition() const { return Vector3f(m_Data[12], m_Data[13], m_Data[14]); }
    void SetPosition(const Vector3f& p) { m_Data[12] = p.x; m_Data[13] = p.y; m_Data[14] = p.z; }

    Matrix4x4f& SetIdentity();
    Matrix4x4f& SetZero();
    Matrix4x4f& SetTranslate(const Vector3f& t);
    Matrix4x4f& SetScale(const Vector3f& s);
    Matrix4x4f& SetBasis(const Vector3f& x, const Vector3f& y, const Vector3f& z);
    Matrix4x4f& SetBasisTransposed(const Vector3f& x, const Vector3f& y, const Vector3f& z);
    Matrix4x4f& SetPositionAndBasis(const Vector3f& position, const Vector3f& x, const Vector3f& y, const Vector3f& z);
    Matrix4x4f& SetTR(const Vector3f& position, const Quaternionf& rotation);
    Matrix4x4f& SetTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale);
    // The inverse of SetTR.
    Matrix4x4f& SetTRInverse(const Vector3f& position, const Quaternionf& rotation);
    // M = M · diag(s, 1).
    Matrix4x4f& Scale(const Vector3f& s);
    // M = M · T(t).
    Matrix4x4f& Translate(const Vector3f& t);
    // M = M · b, every element a fused multiply-add chain.
    Matrix4x4f& operator*=(const Matrix4x4f& b);
    Matrix4x4f& Transpose();

    // Column lengths of the 3x3 part; x negative when the basis is mirrored.
    Vector3f GetLossyScale() const;
    TransformScaleClass ClassifyScale(float epsilon) const;
    // The full 4x4 determinant, expanded in double precision.
    float GetDeterminant() const;

    // General inverse by Gauss-Jordan elimination; in and out may be the same object.
    // A singular matrix gives an all-zero out and false.
    static bool Invert(const Matrix4x4f& in, Matrix4x4f& out);
    // Inverse of an affine matrix (row 3 of in taken as 0 0 0 1); fails with an all-zero out
    // when the squared 3x3 determinant is below 1e-25.
    static bool InvertAffine(const Matrix4x4f& in, Matrix4x4f& out);

    Matrix4x4f& SetPerspective(float fovyDegrees, float aspect, float zNear, float zFar);
    Matrix4x4f& SetPerspectiveCotan(float cotangent, float zNear, float zFar);
    Matrix4x4f& SetOrtho(float left, float right, float bottom, float top, float zNear, float zFar);
    // Rewrites the depth terms of a perspective or orthographic projection.
    void AdjustDepthRange(float zNear, float zFar);

    Vector3f MultiplyPoint3(const Vector3f& v) const
    {
        return Vector3f(m_Data[0] * v.x + m_Data[4] * v.y + m_Data[8] * v.z + m_Data[12],
                        m_Data[1] * v.x + m_Data[5] * v.y + m_Data[9] * v.z + m_Data[13],
                        m_Data[2] * v.x + m_Data[6] * v.y + m_Data[10] * v.z + m_Data[14]);
    }
    Vector3f MultiplyVector3(const Vector3f& v) const
    {
        return Vector3f(m_Data[0] * v.x + m_Data[4] * v.y + m_Data[8] * v.z,
                        m_Data[1] * v.x + m_Data[5] * v.y + m_Data[9] * v.z,
                        m_Data[2] * v.x + m_Data[6] * v.y + m_Data[10] * v.z);
    }
    Vector4f MultiplyVector4(const Vector4f& v) const
    {
        return Vector4f(m_Data[0] * v.x + m_Data[4] * v.y + m_Data[8] * v.z + m_Data[12] * v.w,
                        m_Data[1] * v.x + m_Data[5] * v.y + m_Data[9] * v.z + m_Data[13] * v.w,
                        m_Data[2] * v.x + m_Data[6] * v.y + m_Data[10] * v.z + m_Data[14] * v.w,
                        m_Data[3] * v.x + m_Data[7] * v.y + m_Data[11] * v.z + m_Data[15] * v.w);
    }
    // Point through a projection: false (out untouched) when w is 0.
    bool PerspectiveMultiplyPoint3(const Vector3f& v, Vector3f& out) const
    {
        Vector4f r = MultiplyVector4(Vector4f(v, 1.0f));
        if (r.w == 0.0f)
            return false;
        out = Vector3f(r.x / r.w, r.y / r.w, r.z / r.w);
        return true;
    }

    friend bool operator==(const Matrix4x4f& a, const Matrix4x4f& b)
    {
        for (int i = 0; i < 16; ++i)
            if (a.m_Data[i] != b.m_Data[i])
                return false;
        return true;
    }

    static const char* GetTypeString() { return "Matrix4x4f"; }
    // Stored row by row as e00, e01, … e33: the transpose of the memory order.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const char* const kNames[16] = {"e00", "e01", "e02", "e03", "e10", "e11", "e12", "e13",
                                               "e20", "e21", "e22", "e23", "e30", "e31", "e32", "e33"};
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                transfer.Transfer(Get(row, column), kNames[row * 4 + column]);
    }
};

inline const Matrix4x4f Matrix4x4f::identity{};

Matrix4x4f operator*(const Matrix4x4f& a, const Matrix4x4f& b);
// Affine product: both taken with row 3 = (0, 0, 0, 1); r's row 3 is written as such.
void MultiplyMatrices3x4(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& r);
// True when every pair of elements differs by at most epsilon.
bool CompareApproximately(const Matrix4x4f& a, const Matrix4x4f& b, float epsilon);
// Writes the 3x3 part times each strided input vector to the strided output; in place allowed.
void TransformPoints3x3(const Matrix4x4f& m, const Vector3f* in, size_t inStride, Vector3f* out, size_t outStride, size_t count);
