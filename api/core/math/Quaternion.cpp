#include "api/core/math/Quaternion.h"

#include <bit>
#include "api/core/math/RederString.h"
#include "api/core/math/ValueEquality.h"
#include "engine/scripting/bindings/MathABI.h"
#include "engine/scripting/runtime/ClassRegistration.h"

namespace RederEngine
{
static_assert(sizeof(Vector3) == sizeof(icall::Vector3ABI) && sizeof(Quaternion) == sizeof(icall::QuaternionABI), "passed by pointer to the engine");

namespace
{
icall::Vector3ABI ToABI(Vector3 v) { return std::bit_cast<icall::Vector3ABI>(v); }
icall::QuaternionABI ToABI(Quaternion q) { return std::bit_cast<icall::QuaternionABI>(q); }
Vector3 FromABI(icall::Vector3ABI v) { return std::bit_cast<Vector3>(v); }
Quaternion FromABI(icall::QuaternionABI q) { return std::bit_cast<Quaternion>(q); }
} // namespace

void Quaternion::Statics::cctor(Statics& statics)
{
    statics.identityQuaternion = {0.0f, 0.0f, 0.0f, 1.0f};
}

void Quaternion::ctor(float newX, float newY, float newZ, float newW)
{
    *this = {newX, newY, newZ, newW};
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to)
{
    const icall::Vector3ABI fromArgument = ToABI(from), toArgument = ToABI(to);
    icall::QuaternionABI result{};
    InternalCall<icall::Quaternion_FromToRotation_Injected>()(&fromArgument, &toArgument, &result);
    return FromABI(result);
}

Quaternion Quaternion::Inverse(Quaternion rotation)
{
    const icall::QuaternionABI argument = ToABI(rotation);
    icall::QuaternionABI result{};
    InternalCall<icall::Quaternion_Inverse_Injected>()(&argument, &result);
    return FromABI(result);
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t)
{
    const icall::QuaternionABI aArgument = ToABI(a), bArgument = ToABI(b);
    icall::QuaternionABI result{};
    InternalCall<icall::Quaternion_Lerp_Injected>()(&aArgument, &bArgument, t, &result);
    return FromABI(result);
}

Quaternion Quaternion::Internal_FromEulerRad(Vector3 euler)
{
    const icall::Vector3ABI argument = ToABI(euler);
    icall::QuaternionABI result{};
    InternalCall<icall::Quaternion_Internal_FromEulerRad_Injected>()(&argument, &result);
    return FromABI(result);
}

Vector3 Quaternion::Internal_ToEulerRad(Quaternion rotation)
{
    const icall::QuaternionABI argument = ToABI(rotation);
    icall::Vector3ABI result{};
    InternalCall<icall::Quaternion_Internal_ToEulerRad_Injected>()(&argument, &result);
    return FromABI(result);
}

Quaternion Quaternion::AngleAxis(float angle, Vector3 axis)
{
    const icall::Vector3ABI axisArgument = ToABI(axis);
    icall::QuaternionABI result{};
    InternalCall<icall::Quaternion_AngleAxis_Injected>()(angle, &axisArgument, &result);
    return FromABI(result);
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 upwards)
{
    const icall::Vector3ABI forwardArgument = ToABI(forward), upwardsArgument = ToABI(upwards);
    icall::QuaternionABI result{};
    InternalCall<icall::Quaternion_LookRotation_Injected>()(&forwardArgument, &upwardsArgument, &result);
    return FromABI(result);
}

Quaternion Quaternion::LookRotation(Vector3 forward)
{
    return LookRotation(forward, Vector3::get_up());
}

Quaternion Quaternion::get_identity()
{
    return StaticsOf<Quaternion>().identityQuaternion;
}

Quaternion Quaternion::Multiply(Quaternion l, Quaternion r)
{
    return {((l.w * r.x + l.x * r.w) + l.y * r.z) - l.z * r.y,
            ((l.w * r.y + l.y * r.w) + l.z * r.x) - l.x * r.z,
            ((l.w * r.z + l.z * r.w) + l.x * r.y) - l.y * r.x,
            ((l.w * r.w - l.x * r.x) - l.y * r.y) - l.z * r.z};
}

Vector3 Quaternion::RotateVector(Quaternion q, Vector3 p)
{
    const float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
    const float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
    const float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
    const float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
    return {((1.0f - (yy + zz)) * p.x + (xy - wz) * p.y) + (xz + wy) * p.z,
            ((xy + wz) * p.x + (1.0f - (xx + zz)) * p.y) + (yz - wx) * p.z,
            ((xz - wy) * p.x + (yz + wx) * p.y) + (1.0f - (xx + yy)) * p.z};
}

Vector3 Quaternion::Internal_MakePositive(Vector3 euler)
{
    const float negativeFlip = -0.005729578f;
    const float positiveFlip = 359.99426f;
    for (int32_t i = 0; i < 3; ++i)
    {
        const float angle = euler.GetComponentAt(i);
        if (angle < negativeFlip)
            euler.SetComponentAt(i, angle + 360.0f);
        else if (angle > positiveFlip)
            euler.SetComponentAt(i, angle - 360.0f);
    }
    return euler;
}

Vector3 Quaternion::get_eulerAngles() const
{
    return Internal_MakePositive(Vector3::Multiply(Internal_ToEulerRad(*this), kRadiansToDegrees));
}

Quaternion Quaternion::Euler(float eulerX, float eulerY, float eulerZ)
{
    return Internal_FromEulerRad(Vector3::Multiply(Vector3{eulerX, eulerY, eulerZ}, kDegreesToRadians));
}

Quaternion Quaternion::Euler(Vector3 euler)
{
    return Internal_FromEulerRad(Vector3::Multiply(euler, kDegreesToRadians));
}

bool Quaternion::Equals(Ref<System::Object> other) const
{
    if (other.Get() == nullptr || other->GetManagedClass() != ClassOf())
        return false;
    return Equals(Unbox<Quaternion>(other));
}

bool Quaternion::Equals(Quaternion other) const
{
    return FloatEquals(x, other.x) && FloatEquals(y, other.y) && FloatEquals(z, other.z) && FloatEquals(w, other.w);
}

int32_t Quaternion::GetHashCode() const
{
    return CombineHashes(FloatHash(x), FloatHash(y), FloatHash(z), FloatHash(w));
}

Ref<System::String> Quaternion::ToString() const
{
    return RederString::Format("({0:F5}, {1:F5}, {2:F5}, {3:F5})", {Box(x), Box(y), Box(z), Box(w)});
}
} // namespace RederEngine

using RederEngine::Quaternion;
using RederEngine::Vector3;
REDER_VALUE_TYPE_BEGIN(Quaternion, "RederEngine", "Quaternion")
    REDER_FIELD(x);
    REDER_FIELD(y);
    REDER_FIELD(z);
    REDER_FIELD(w);
    REDER_STATICS();
    REDER_STATIC_FIELD(identityQuaternion);
    REDER_CONSTRUCTOR(void(float, float, float, float));
    REDER_METHOD(FromToRotation);
    REDER_METHOD(Inverse);
    REDER_METHOD(Lerp);
    REDER_METHOD(Internal_FromEulerRad);
    REDER_METHOD(Internal_ToEulerRad);
    REDER_METHOD(AngleAxis);
    REDER_STATIC_METHOD_SIGNATURE(LookRotation, Quaternion(Vector3, Vector3));
    REDER_STATIC_METHOD_SIGNATURE(LookRotation, Quaternion(Vector3));
    REDER_METHOD(get_identity);
    REDER_METHOD(Multiply);
    REDER_METHOD(RotateVector);
    REDER_METHOD(Dot);
    REDER_METHOD(IsEqualUsingDot).Access(kFieldPrivate);
    REDER_METHOD(OperatorEquals);
    REDER_METHOD(OperatorNotEquals);
    REDER_METHOD(Internal_MakePositive).Access(kFieldPrivate);
    REDER_METHOD(get_eulerAngles);
    REDER_STATIC_METHOD_SIGNATURE(Euler, Quaternion(float, float, float));
    REDER_STATIC_METHOD_SIGNATURE(Euler, Quaternion(Vector3));
    REDER_METHOD_SIGNATURE(Equals, bool(Ref<System::Object>) const);
    REDER_METHOD_SIGNATURE(Equals, bool(Quaternion) const);
    REDER_METHOD(GetHashCode);
    REDER_METHOD(ToString);
    REDER_INTERNAL_CALL_SITE(icall::Quaternion_FromToRotation_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Quaternion_Inverse_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Quaternion_Lerp_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Quaternion_Internal_FromEulerRad_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Quaternion_Internal_ToEulerRad_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Quaternion_AngleAxis_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Quaternion_LookRotation_Injected);
REDER_VALUE_TYPE_END()
