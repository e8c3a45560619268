#include "api/core/math/Quaternion.h"

#include <bit>
#include "api/core/math/RederString.h"
#include "api/core/math/ValueEquality.h"
#include "engine/scripting/bindings/MathABI.h"
#include "engine/scripting/runtime/ClassRegistration.h"

namespace RederEngine
{
static_assert(sizeof(Vector3) == sizeof(icall::Vector3ABI) && sizeof(Quaternion) == sizeof(icall::QuaternionABI), "passed by pointer to the engine");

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
    const auto fromArgument = std::bit_cast<icall::Vector3ABI>(from);
    const auto toArgument = std::bit_cast<icall::Vector3ABI>(to);
    icall::QuaternionABI result{};
    InternalCall<icall::Quaternion_FromToRotation_Injected>()(&fromArgument, &toArgument, &result);
    return std::bit_cast<Quaternion>(result);
}

Quaternion Quaternion::Inverse(Quaternion rotation)
{
    const auto argument = std::bit_cast<icall::QuaternionABI>(rotation);
    icall::QuaternionABI result{};
    InternalCall<icall::Quaternion_Inverse_Injected>()(&argument, &result);
    return std::bit_cast<Quaternion>(result);
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t)
{
    const auto aArgument = std::bit_cast<icall::QuaternionABI>(a);
    const auto bArgument = std::bit_cast<icall::QuaternionABI>(b);
    icall::QuaternionABI result{};
    InternalCall<icall::Quaternion_Lerp_Injected>()(&aArgument, &bArgument, t, &result);
    return std::bit_cast<Quaternion>(result);
}

Quaternion Quaternion::Internal_FromEulerRad(Vector3 euler)
{
    const auto argument = std::bit_cast<icall::Vector3ABI>(euler);
    icall::QuaternionABI result{};
    InternalCall<icall::Quaternion_Internal_FromEulerRad_Injected>()(&argument, &result);
    return std::bit_cast<Quaternion>(result);
}

Vector3 Quaternion::Internal_ToEulerRad(Quaternion rotation)
{
    const auto argument = std::bit_cast<icall::QuaternionABI>(rotation);
    icall::Vector3ABI result{};
    InternalCall<icall::Quaternion_Internal_ToEulerRad_Injected>()(&argument, &result);
    return std::bit_cast<Vector3>(result);
}

Quaternion Quaternion::AngleAxis(float angle, Vector3 axis)
{
    const auto axisArgument = std::bit_cast<icall::Vector3ABI>(axis);
    icall::QuaternionABI result{};
    InternalCall<icall::Quaternion_AngleAxis_Injected>()(angle, &axisArgument, &result);
    return std::bit_cast<Quaternion>(result);
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 upwards)
{
    const auto forwardArgument = std::bit_cast<icall::Vector3ABI>(forward);
    const auto upwardsArgument = std::bit_cast<icall::Vector3ABI>(upwards);
    icall::QuaternionABI result{};
    InternalCall<icall::Quaternion_LookRotation_Injected>()(&forwardArgument, &upwardsArgument, &result);
    return std::bit_cast<Quaternion>(result);
}

Quaternion Quaternion::LookRotation(Vector3 forward)
{
    return LookRotation(forward, Vector3::get_up());
}

Quaternion Quaternion::get_identity()
{
    return StaticsOf<Quaternion>().identityQuaternion;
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
    d.PointerFree();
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
