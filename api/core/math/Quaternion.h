// RederEngine.Quaternion: rotations. Products, vector rotation, the dot product, equality and the
// Euler wrap are computed here; what needs trigonometry or normalisation is an internal call.
// Nothing normalises implicitly, and == is the dot-product test (q and -q differ), Equals the
// exact one (NaN equal to NaN); no C++ operator==, as for the vectors.
#pragma once
#include <cstdint>
#include "api/core/math/Vector3.h"

namespace RederEngine
{
struct Quaternion
{
    static constexpr float kDegreesToRadians = 0.017453292f;
    static constexpr float kRadiansToDegrees = 57.29578f;

    float x;
    float y;
    float z;
    float w;

    struct Statics;
    static ManagedClass* ClassOf() { return Boxed<Quaternion>::ClassOf(); }

    void ctor(float x, float y, float z, float w);

    static Quaternion FromToRotation(Vector3 from, Vector3 to);
    // The conjugate: the inverse of unit quaternions only.
    static Quaternion Inverse(Quaternion rotation);
    static Quaternion Lerp(Quaternion a, Quaternion b, float t);
    static Quaternion Internal_FromEulerRad(Vector3 euler);
    static Vector3 Internal_ToEulerRad(Quaternion rotation);
    static Quaternion AngleAxis(float angle, Vector3 axis);
    static Quaternion LookRotation(Vector3 forward, Vector3 upwards);
    static Quaternion LookRotation(Vector3 forward);
    static Quaternion get_identity();

    // l applied after r. Inline: scripts multiply rotations on their hot paths.
    static Quaternion Multiply(Quaternion l, Quaternion r)
    {
        return {((l.w * r.x + l.x * r.w) + l.y * r.z) - l.z * r.y,
                ((l.w * r.y + l.y * r.w) + l.z * r.x) - l.x * r.z,
                ((l.w * r.z + l.z * r.w) + l.x * r.y) - l.y * r.x,
                ((l.w * r.w - l.x * r.x) - l.y * r.y) - l.z * r.z};
    }
    // Applies the rotation formula to q as it is, normalised or not.
    static Vector3 RotateVector(Quaternion q, Vector3 p)
    {
        const float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
        const float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
        const float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
        const float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
        return {((1.0f - (yy + zz)) * p.x + (xy - wz) * p.y) + (xz + wy) * p.z,
                ((xy + wz) * p.x + (1.0f - (xx + zz)) * p.y) + (yz - wx) * p.z,
                ((xz - wy) * p.x + (yz + wx) * p.y) + (1.0f - (xx + yy)) * p.z};
    }
    static float Dot(Quaternion a, Quaternion b) { return ((a.x * b.x + a.y * b.y) + a.z * b.z) + a.w * b.w; }
    static bool OperatorEquals(Quaternion a, Quaternion b) { return IsEqualUsingDot(Dot(a, b)); }
    static bool OperatorNotEquals(Quaternion a, Quaternion b) { return !OperatorEquals(a, b); }

    Vector3 get_eulerAngles() const;
    static Quaternion Euler(float x, float y, float z);
    static Quaternion Euler(Vector3 euler);

    bool Equals(Ref<System::Object> other) const;
    bool Equals(Quaternion other) const;
    int32_t GetHashCode() const;
    Ref<System::String> ToString() const;

private:
    friend struct ManagedValueTypeInfo<Quaternion>;
    static bool IsEqualUsingDot(float dot) { return dot > 0.999999f; }
    // One wrap per component into about [0, 360), with a small tolerance either side.
    static Vector3 Internal_MakePositive(Vector3 euler);
};
static_assert(sizeof(Quaternion) == 16);

struct Quaternion::Statics
{
    Quaternion identityQuaternion;
    static void cctor(Statics& statics);
};

inline Quaternion operator*(Quaternion l, Quaternion r) { return Quaternion::Multiply(l, r); }
inline Vector3 operator*(Quaternion q, Vector3 point) { return Quaternion::RotateVector(q, point); }
} // namespace RederEngine

REDER_VALUE_TYPE(RederEngine::Quaternion);
