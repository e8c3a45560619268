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

    // l applied after r.
    static Quaternion Multiply(Quaternion l, Quaternion r);
    // Applies the rotation formula to q as it is, normalised or not.
    static Vector3 RotateVector(Quaternion q, Vector3 point);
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
