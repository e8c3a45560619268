#include "engine/core/math/Rotation.h"
#include <cmath>
#include "engine/core/math/FloatMath.h"

namespace
{
Quaternionf AxisQuaternion(int axis, float angle)
{
    float s = std::sin(angle * 0.5f);
    float c = std::cos(angle * 0.5f);
    Quaternionf q(0.0f, 0.0f, 0.0f, c);
    q[axis] = s;
    return q;
}

// Axis indices (x 0, y 1, z 2) of each order, first applied to last applied.
const int kAxesOfOrder[kRotationOrderCount][3] = {
    {0, 1, 2}, // XYZ
    {0, 2, 1}, // XZY
    {1, 2, 0}, // YZX
    {1, 0, 2}, // YXZ
    {2, 0, 1}, // ZXY
    {2, 1, 0}, // ZYX
};

// Sign of the middle angle relative to asin(2h).
const float kMiddleSign[kRotationOrderCount] = {-1.0f, 1.0f, -1.0f, 1.0f, -1.0f, 1.0f};

bool IsValidOrder(RotationOrder order) { return order >= 0 && order < kRotationOrderCount; }

// Everything the per-order formulas need, named as in their derivation.
struct EulerTerms
{
    float h;           // half the sine of the middle angle
    float firstY, firstX;   // atan2 arguments of the first-applied angle
    float lastY, lastX;     // atan2 arguments of the last-applied angle
    float lockY, lockX;     // atan2 arguments of the last-applied angle at gimbal lock
};

EulerTerms ComputeEulerTerms(const Quaternionf& q, RotationOrder order)
{
    float x = q.x, y = q.y, z = q.z, w = q.w;
    float xx = x * x, yy = y * y, zz = z * z, ww = w * w;
    float xy = x * y, xz = x * z, xw = x * w, yz = y * z, yw = y * w, zw = z * w;
    EulerTerms t{};
    switch (order)
    {
        case kOrderXYZ:
            t.h = xz - yw;
            t.firstY = 2.0f * (yz + xw); t.firstX = ww - xx - yy + zz;
            t.lastY = 2.0f * (xy + zw); t.lastX = ww + xx - yy - zz;
            t.lockY = (xz - yw) * (xw - yz) + (yz + xw) * (xz + yw);
            t.lockX = (yz + xw) * (xw - yz) - (xz - yw) * (xz + yw);
            break;
        case kOrderXZY:
            t.h = xy + zw;
            t.firstY = 2.0f * (xw - yz); t.firstX = ww - xx + yy - zz;
            t.lastY = 2.0f * (yw - xz); t.lastX = ww + xx - yy - zz;
            t.lockY = (xy + zw) * (yz + xw) + (xw - yz) * (xy - zw);
            t.lockX = (xw - yz) * (yz + xw) - (xy + zw) * (xy - zw);
            break;
        case kOrderYZX:
            t.h = xy - zw;
            t.firstY = 2.0f * (xz + yw); t.firstX = ww + xx - yy - zz;
            t.lastY = 2.0f * (yz + xw); t.lastX = ww - xx + yy - zz;
            t.lockY = (xy - zw) * (yw - xz) + (xz + yw) * (xy + zw);
            t.lockX = (xz + yw) * (yw - xz) - (xy - zw) * (xy + zw);
            break;
        case kOrderYXZ:
            t.h = yz + xw;
            t.firstY = 2.0f * (yw - xz); t.firstX = ww - xx - yy + zz;
            t.lastY = 2.0f * (zw - xy); t.lastX = ww - xx + yy - zz;
            t.lockY = (yz + xw) * (xz + yw) + (yw - xz) * (yz - xw);
            t.lockX = (yw - xz) * (xz + yw) - (yz + xw) * (yz - xw);
            break;
        case kOrderZXY:
            t.h = yz - xw;
            t.firstY = 2.0f * (xy + zw); t.firstX = ww - xx + yy - zz;
            t.lastY = 2.0f * (xz + yw); t.lastX = ww - xx - yy + zz;
            t.lockY = (xy + zw) * (yz + xw) + (xw - yz) * (xy - zw);
            t.lockX = (xw - yz) * (yz + xw) - (xy + zw) * (xy - zw);
            break;
        case kOrderZYX:
            t.h = xz + yw;
            t.firstY = 2.0f * (zw - xy); t.firstX = ww + xx - yy - zz;
            t.lastY = 2.0f * (xw - yz); t.lastX = ww - xx - yy + zz;
            t.lockY = (xz + yw) * (xy + zw) + (zw - xy) * (xz - yw);
            t.lockX = (zw - xy) * (xy + zw) - (xz + yw) * (xz - yw);
            break;
        default:
            break;
    }
    return t;
}

// atan on [0, 1] without library calls.
float AtanUnit(float t)
{
    float t2 = t * t;
    return t * (0.99999946f + t2 * (-0.3332646f + t2 * (0.19881524f + t2 * (-0.13487266f + t2 * (0.08387136f + t2 * (-0.037013143f + t2 * 0.007862508f))))));
}

float AtanApprox(float t)
{
    float r = std::fabs(t);
    float angle = r > 1.0f ? kHalfPI - AtanUnit(ReciprocalEstimate(r)) : AtanUnit(r);
    return std::copysign(angle, t);
}

float Atan2Approx(float y, float x)
{
    float ay = std::fabs(y);
    float ax = std::fabs(x);
    float angle;
    if (ay > ax)
        angle = kHalfPI - AtanUnit(ax * ReciprocalEstimate(ay));
    else
        angle = ax == 0.0f ? 0.0f : AtanUnit(ay * ReciprocalEstimate(ax));
    if (std::signbit(x))
        angle = kPI - angle;
    return std::copysign(angle, y);
}
} // namespace

Quaternionf EulerToQuaternion(const Vector3f& angles, RotationOrder order)
{
    if (!IsValidOrder(order))
        return Quaternionf::identity();
    const int* axes = kAxesOfOrder[order];
    Quaternionf first = AxisQuaternion(axes[0], angles[axes[0]]);
    Quaternionf middle = AxisQuaternion(axes[1], angles[axes[1]]);
    Quaternionf last = AxisQuaternion(axes[2], angles[axes[2]]);
    return last * middle * first;
}

Vector3f QuaternionToEuler(const Quaternionf& q, RotationOrder order)
{
    if (!IsValidOrder(order))
        return Vector3f::zero;
    const int* axes = kAxesOfOrder[order];
    EulerTerms t = ComputeEulerTerms(q, order);

    Vector3f angles;
    double sine = Clamp(2.0 * static_cast<double>(t.h), -1.0, 1.0);
    angles[axes[1]] = static_cast<float>(kMiddleSign[order] * std::asin(sine));
    if (std::fabs(t.h) < 0.499999f)
    {
        angles[axes[0]] = std::atan2(t.firstY, t.firstX);
        angles[axes[2]] = std::atan2(t.lastY, t.lastX);
    }
    else
    {
        angles[axes[0]] = 0.0f;
        angles[axes[2]] = std::atan2(t.lockY, t.lockX);
    }
    return angles;
}

Vector4f QuaternionToEulerVectorized(const Quaternionf& q, RotationOrder order)
{
    if (!IsValidOrder(order))
        return Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    const int* axes = kAxesOfOrder[order];
    EulerTerms t = ComputeEulerTerms(q, order);

    Vector4f angles(0.0f, 0.0f, 0.0f, 0.0f);
    float s = 2.0f * t.h;
    if (s * s < 0.99999595f)
    {
        angles[axes[1]] = kMiddleSign[order] * AtanApprox(s * ReciprocalSqrtEstimate(1.0f - s * s));
        angles[axes[0]] = Atan2Approx(t.firstY, t.firstX);
        angles[axes[2]] = Atan2Approx(t.lastY, t.lastX);
        return angles;
    }

    // Gimbal lock: the middle angle is ±π/2, the last-applied angle is 0 and the first-applied
    // one carries the remaining rotation.
    s = Clamp(s, -1.0f, 1.0f);
    angles[axes[1]] = kMiddleSign[order] * AtanApprox(s * ReciprocalSqrtEstimate(1.0f - s * s));
    float a = q[axes[0]];
    float b = q[axes[1]];
    float c = q[axes[2]];
    float bc = b * b + c * c;
    angles[axes[0]] = Atan2Approx(8.0f * a * q.w * bc, 4.0f * (q.w * q.w - a * a) * bc);
    return angles;
}

void QuaternionToMatrix(const Quaternionf& q, Matrix3x3f& m)
{
    float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
    m.Get(0, 0) = 1.0f - (q.y * y2 + q.z * z2);
    m.Get(1, 0) = q.x * y2 + q.w * z2;
    m.Get(2, 0) = q.x * z2 - y2 * q.w;
    m.Get(0, 1) = q.x * y2 - q.w * z2;
    m.Get(1, 1) = 1.0f - (q.x * x2 + q.z * z2);
    m.Get(2, 1) = q.y * z2 + x2 * q.w;
    m.Get(0, 2) = q.x * z2 + y2 * q.w;
    m.Get(1, 2) = q.y * z2 - x2 * q.w;
    m.Get(2, 2) = 1.0f - (q.x * x2 + q.y * y2);
}

void QuaternionToMatrix(const Quaternionf& q, Matrix4x4f& m)
{
    Matrix3x3f r;
    QuaternionToMatrix(q, r);
    m = Matrix4x4f(r);
}

Quaternionf MatrixToQuaternion(const Matrix3x3f& m)
{
    Quaternionf q;
    float trace = m.Get(0, 0) + m.Get(1, 1) + m.Get(2, 2);
    if (trace > 0.0f)
    {
        float r = std::sqrt(trace + 1.0f);
        q.w = r * 0.5f;
        r = 0.5f / r;
        q.x = (m.Get(2, 1) - m.Get(1, 2)) * r;
        q.y = (m.Get(0, 2) - m.Get(2, 0)) * r;
        q.z = (m.Get(1, 0) - m.Get(0, 1)) * r;
    }
    else
    {
        static const int kNext[3] = {1, 2, 0};
        int i = 0;
        if (m.Get(1, 1) > m.Get(0, 0))
            i = 1;
        if (m.Get(2, 2) > m.Get(i, i))
            i = 2;
        int j = kNext[i];
        int k = kNext[j];
        float r = std::sqrt(m.Get(i, i) - m.Get(j, j) - m.Get(k, k) + 1.0f);
        q[i] = r * 0.5f;
        r = 0.5f / r;
        q.w = (m.Get(k, j) - m.Get(j, k)) * r;
        q[j] = (m.Get(j, i) + m.Get(i, j)) * r;
        q[k] = (m.Get(k, i) + m.Get(i, k)) * r;
    }
    return Normalize(q);
}

Quaternionf MatrixToQuaternion(const Matrix4x4f& m) { return MatrixToQuaternion(Matrix3x3f(m)); }

void FromToRotationMatrix(const Vector3f& from, const Vector3f& to, Matrix3x3f& m)
{
    const float epsilon = 0.000001f;
    float e = Dot(from, to);
    if (static_cast<double>(e) > 1.0 - static_cast<double>(epsilon))
    {
        m.SetIdentity();
        return;
    }
    if (static_cast<double>(e) < -1.0 + static_cast<double>(epsilon))
    {
        // Opposite directions: half turn about an axis perpendicular to from.
        Vector3f left(0.0f, from.z, -from.y);
        if (left.y * left.y + left.z * left.z < epsilon)
            left = Vector3f(-from.z, 0.0f, from.x);
        left = Normalize(left);
        Vector3f up = Cross(left, from);
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
                m.Get(row, column) = -from[row] * from[column] + up[row] * up[column] - left[row] * left[column];
        return;
    }

    Vector3f v = Cross(from, to);
    float h = (1.0f - e) / Dot(v, v);
    m.Get(0, 0) = e + h * v.x * v.x;
    m.Get(1, 1) = e + h * v.y * v.y;
    m.Get(2, 2) = e + h * v.z * v.z;
    m.Get(0, 1) = h * v.x * v.y - v.z;
    m.Get(1, 0) = h * v.x * v.y + v.z;
    m.Get(0, 2) = h * v.x * v.z + v.y;
    m.Get(2, 0) = h * v.x * v.z - v.y;
    m.Get(1, 2) = h * v.y * v.z - v.x;
    m.Get(2, 1) = h * v.y * v.z + v.x;
}

Quaternionf FromToQuaternionSafe(const Vector3f& from, const Vector3f& to)
{
    Matrix3x3f m;
    FromToRotationMatrix(from, to, m);
    return MatrixToQuaternion(m);
}

Quaternionf FromToQuaternion(const Vector3f& from, const Vector3f& to)
{
    float fromLength = Magnitude(from);
    float toLength = Magnitude(to);
    if (fromLength < 0.00001f || toLength < 0.00001f)
        return Quaternionf::identity();
    return FromToQuaternionSafe(from / fromLength, to / toLength);
}

bool LookRotationToMatrix(const Vector3f& view, const Vector3f& up, Matrix3x3f& m)
{
    float viewLength = Magnitude(view);
    if (viewLength < 0.00001f)
    {
        m.SetIdentity();
        return false;
    }
    Vector3f z = view / viewLength;

    Vector3f x = Cross(up, z);
    float xLength = Magnitude(x);
    if (xLength < 0.00001f)
    {
        m.SetIdentity();
        return false;
    }
    x /= xLength;

    Vector3f y = Cross(z, x);
    if (!(std::fabs(Dot(y, y) - 1.0f) <= 0.000001f))
        return false;

    for (int row = 0; row < 3; ++row)
    {
        m.Get(row, 0) = x[row];
        m.Get(row, 1) = y[row];
        m.Get(row, 2) = z[row];
    }
    return true;
}

bool LookRotationToQuaternion(const Vector3f& view, const Vector3f& up, Quaternionf& q)
{
    Matrix3x3f m;
    if (!LookRotationToMatrix(view, up, m))
        return false;
    q = MatrixToQuaternion(m);
    return true;
}
