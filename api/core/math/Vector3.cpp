#include "api/core/math/Vector3.h"

#include <cmath>
#include <limits>
#include "api/core/math/Mathf.h"
#include "api/core/math/ValueEquality.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedString.h"

namespace RederEngine
{
void Vector3::Statics::cctor(Statics& s)
{
    const float inf = std::numeric_limits<float>::infinity();
    s.zeroValue = {0.0f, 0.0f, 0.0f};
    s.oneValue = {1.0f, 1.0f, 1.0f};
    s.upValue = {0.0f, 1.0f, 0.0f};
    s.downValue = {0.0f, -1.0f, 0.0f};
    s.leftValue = {-1.0f, 0.0f, 0.0f};
    s.rightValue = {1.0f, 0.0f, 0.0f};
    s.forwardValue = {0.0f, 0.0f, 1.0f};
    s.backValue = {0.0f, 0.0f, -1.0f};
    s.plusInfinityValue = {inf, inf, inf};
    s.minusInfinityValue = {-inf, -inf, -inf};
}

void Vector3::ctor(float newX, float newY, float newZ)
{
    *this = {newX, newY, newZ};
}

void Vector3::ctor(float newX, float newY)
{
    *this = {newX, newY, 0.0f};
}

float Vector3::GetComponentAt(int32_t index) const
{
    switch (index)
    {
        case 0: return x;
        case 1: return y;
        case 2: return z;
        default: ThrowNew<System::IndexOutOfRangeException>(Str("Invalid Vector3 index!"));
    }
}

void Vector3::SetComponentAt(int32_t index, float value)
{
    switch (index)
    {
        case 0: x = value; break;
        case 1: y = value; break;
        case 2: z = value; break;
        default: ThrowNew<System::IndexOutOfRangeException>(Str("Invalid Vector3 index!"));
    }
}

void Vector3::Assign(float newX, float newY, float newZ)
{
    *this = {newX, newY, newZ};
}

void Vector3::ScaleInPlace(Vector3 scale)
{
    *this = ScaleComponents(*this, scale);
}

bool Vector3::Equals(Ref<System::Object> other) const
{
    if (other.Get() == nullptr || other->GetManagedClass() != ClassOf())
        return false;
    return Equals(Unbox<Vector3>(other));
}

bool Vector3::Equals(Vector3 other) const
{
    return FloatEquals(x, other.x) && FloatEquals(y, other.y) && FloatEquals(z, other.z);
}

int32_t Vector3::GetHashCode() const
{
    return CombineHashes(FloatHash(x), FloatHash(y), FloatHash(z));
}

float Vector3::LengthOf(Vector3 v)
{
    return std::sqrt(SquaredLengthOf(v));
}

Vector3 Vector3::UnitOf(Vector3 v)
{
    const float length = LengthOf(v);
    if (length > kUnitThreshold)
        return Divide(v, length);
    return {0.0f, 0.0f, 0.0f};
}

Vector3 Vector3::CrossProduct(Vector3 a, Vector3 b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float Vector3::DistanceBetween(Vector3 a, Vector3 b)
{
    return LengthOf(Subtract(a, b));
}

Vector3 Vector3::LerpClamped(Vector3 a, Vector3 b, float t)
{
    return LerpFree(a, b, Mathf::ClampUnit(t));
}

Vector3 Vector3::LerpFree(Vector3 a, Vector3 b, float t)
{
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

Vector3 Vector3::StepTowards(Vector3 current, Vector3 target, float maxStep)
{
    const Vector3 delta = Subtract(target, current);
    const float length = LengthOf(delta);
    if (length <= maxStep || length < 1.401298e-45f)
        return target;
    return {current.x + delta.x / length * maxStep, current.y + delta.y / length * maxStep, current.z + delta.z / length * maxStep};
}

Vector3 Vector3::ComponentMin(Vector3 a, Vector3 b)
{
    return {Mathf::MinFloat(a.x, b.x), Mathf::MinFloat(a.y, b.y), Mathf::MinFloat(a.z, b.z)};
}

Vector3 Vector3::ComponentMax(Vector3 a, Vector3 b)
{
    return {Mathf::MaxFloat(a.x, b.x), Mathf::MaxFloat(a.y, b.y), Mathf::MaxFloat(a.z, b.z)};
}

Ref<System::String> Vector3::ToString() const
{
    return System::String::Format(Str("({0:F2}, {1:F2}, {2:F2})"), Box(x), Box(y), Box(z));
}

Vector3 Vector3::get_zero() { return StaticsOf<Vector3>().zeroValue; }
Vector3 Vector3::get_one() { return StaticsOf<Vector3>().oneValue; }
Vector3 Vector3::get_up() { return StaticsOf<Vector3>().upValue; }
Vector3 Vector3::get_down() { return StaticsOf<Vector3>().downValue; }
Vector3 Vector3::get_left() { return StaticsOf<Vector3>().leftValue; }
Vector3 Vector3::get_right() { return StaticsOf<Vector3>().rightValue; }
Vector3 Vector3::get_forward() { return StaticsOf<Vector3>().forwardValue; }
Vector3 Vector3::get_back() { return StaticsOf<Vector3>().backValue; }
} // namespace RederEngine

using RederEngine::Vector3;
REDER_VALUE_TYPE_BEGIN(Vector3, "RederEngine", "Vector3")
    d.PointerFree();
    REDER_FIELD(x);
    REDER_FIELD(y);
    REDER_FIELD(z);
    REDER_STATICS();
    REDER_STATIC_FIELD(zeroValue);
    REDER_STATIC_FIELD(oneValue);
    REDER_STATIC_FIELD(upValue);
    REDER_STATIC_FIELD(downValue);
    REDER_STATIC_FIELD(leftValue);
    REDER_STATIC_FIELD(rightValue);
    REDER_STATIC_FIELD(forwardValue);
    REDER_STATIC_FIELD(backValue);
    REDER_STATIC_FIELD(plusInfinityValue);
    REDER_STATIC_FIELD(minusInfinityValue);
    REDER_CONSTRUCTOR(void(float, float, float));
    REDER_CONSTRUCTOR(void(float, float));
    REDER_METHOD(GetComponentAt);
    REDER_METHOD(SetComponentAt);
    REDER_METHOD(Assign);
    REDER_METHOD(Add);
    REDER_METHOD(Subtract);
    REDER_METHOD(Negate);
    REDER_STATIC_METHOD_SIGNATURE(Multiply, Vector3(Vector3, float));
    REDER_STATIC_METHOD_SIGNATURE(Multiply, Vector3(float, Vector3));
    REDER_METHOD(Divide);
    REDER_METHOD(ScaleComponents);
    REDER_METHOD(ScaleInPlace);
    REDER_METHOD(OperatorEquals);
    REDER_METHOD(OperatorNotEquals);
    REDER_METHOD_SIGNATURE(Equals, bool(Ref<System::Object>) const);
    REDER_METHOD_SIGNATURE(Equals, bool(Vector3) const);
    REDER_METHOD(GetHashCode);
    REDER_METHOD(get_squaredLength);
    REDER_METHOD(get_length);
    REDER_METHOD(SquaredLengthOf);
    REDER_METHOD(LengthOf);
    REDER_METHOD(MakeUnit);
    REDER_METHOD(UnitOf);
    REDER_METHOD(get_unitCopy);
    REDER_METHOD(Dot);
    REDER_METHOD(CrossProduct);
    REDER_METHOD(DistanceBetween);
    REDER_METHOD(LerpClamped);
    REDER_METHOD(LerpFree);
    REDER_METHOD(StepTowards);
    REDER_METHOD(ComponentMin);
    REDER_METHOD(ComponentMax);
    REDER_METHOD(ToString);
    REDER_METHOD(get_zero);
    REDER_METHOD(get_one);
    REDER_METHOD(get_up);
    REDER_METHOD(get_down);
    REDER_METHOD(get_left);
    REDER_METHOD(get_right);
    REDER_METHOD(get_forward);
    REDER_METHOD(get_back);
REDER_VALUE_TYPE_END()
