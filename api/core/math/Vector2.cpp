#include "api/core/math/Vector2.h"

#include <cmath>
#include <limits>
#include "api/core/math/Mathf.h"
#include "api/core/math/ValueEquality.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedString.h"

namespace RederEngine
{
void Vector2::Statics::cctor(Statics& s)
{
    const float inf = std::numeric_limits<float>::infinity();
    s.zeroValue = {0.0f, 0.0f};
    s.oneValue = {1.0f, 1.0f};
    s.upValue = {0.0f, 1.0f};
    s.downValue = {0.0f, -1.0f};
    s.leftValue = {-1.0f, 0.0f};
    s.rightValue = {1.0f, 0.0f};
    s.plusInfinityValue = {inf, inf};
    s.minusInfinityValue = {-inf, -inf};
}

void Vector2::ctor(float newX, float newY)
{
    *this = {newX, newY};
}

float Vector2::GetComponentAt(int32_t index) const
{
    switch (index)
    {
        case 0: return x;
        case 1: return y;
        default: ThrowNew<System::IndexOutOfRangeException>(Str("Invalid Vector2 index!"));
    }
}

void Vector2::SetComponentAt(int32_t index, float value)
{
    switch (index)
    {
        case 0: x = value; break;
        case 1: y = value; break;
        default: ThrowNew<System::IndexOutOfRangeException>(Str("Invalid Vector2 index!"));
    }
}

bool Vector2::Equals(Ref<System::Object> other) const
{
    if (other.Get() == nullptr || other->GetManagedClass() != ClassOf())
        return false;
    return Equals(Unbox<Vector2>(other));
}

bool Vector2::Equals(Vector2 other) const
{
    return FloatEquals(x, other.x) && FloatEquals(y, other.y);
}

int32_t Vector2::GetHashCode() const
{
    return CombineHashes(FloatHash(x), FloatHash(y));
}

float Vector2::get_length() const
{
    return std::sqrt(get_squaredLength());
}

void Vector2::MakeUnit()
{
    const float length = get_length();
    if (length > Vector3::kUnitThreshold)
        *this = Divide(*this, length);
    else
        *this = {0.0f, 0.0f};
}

Vector2 Vector2::get_unitCopy() const
{
    Vector2 copy = *this;
    copy.MakeUnit();
    return copy;
}

Vector2 Vector2::LerpClamped(Vector2 a, Vector2 b, float t)
{
    t = Mathf::ClampUnit(t);
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

float Vector2::AngleBetween(Vector2 from, Vector2 to)
{
    const float denominator = std::sqrt(from.get_squaredLength() * to.get_squaredLength());
    if (denominator < 1e-15f)
        return 0.0f;
    const float cosine = Mathf::ClampFloat(Dot(from, to) / denominator, -1.0f, 1.0f);
    return static_cast<float>(std::acos(static_cast<double>(cosine))) * 57.29578f;
}

Vector2 Vector2::ClampLength(Vector2 vector, float limit)
{
    if (vector.get_squaredLength() > limit * limit)
        return Multiply(vector.get_unitCopy(), limit);
    return vector;
}

Ref<System::String> Vector2::ToString() const
{
    return System::String::Format(Str("({0:F2}, {1:F2})"), Box(x), Box(y));
}

Vector2 Vector2::get_zero() { return StaticsOf<Vector2>().zeroValue; }
Vector2 Vector2::get_one() { return StaticsOf<Vector2>().oneValue; }
Vector2 Vector2::get_up() { return StaticsOf<Vector2>().upValue; }
Vector2 Vector2::get_right() { return StaticsOf<Vector2>().rightValue; }
} // namespace RederEngine

using RederEngine::Vector2;
using RederEngine::Vector3;
REDER_VALUE_TYPE_BEGIN(Vector2, "RederEngine", "Vector2")
    d.PointerFree();
    REDER_FIELD(x);
    REDER_FIELD(y);
    REDER_STATICS();
    REDER_STATIC_FIELD(zeroValue);
    REDER_STATIC_FIELD(oneValue);
    REDER_STATIC_FIELD(upValue);
    REDER_STATIC_FIELD(downValue);
    REDER_STATIC_FIELD(leftValue);
    REDER_STATIC_FIELD(rightValue);
    REDER_STATIC_FIELD(plusInfinityValue);
    REDER_STATIC_FIELD(minusInfinityValue);
    REDER_CONSTRUCTOR(void(float, float));
    REDER_METHOD(GetComponentAt);
    REDER_METHOD(SetComponentAt);
    REDER_METHOD(Add);
    REDER_METHOD(Subtract);
    REDER_METHOD(Negate);
    REDER_STATIC_METHOD_SIGNATURE(Multiply, Vector2(Vector2, float));
    REDER_STATIC_METHOD_SIGNATURE(Multiply, Vector2(float, Vector2));
    REDER_METHOD(Divide);
    REDER_METHOD(MultiplyComponents);
    REDER_METHOD(DivideComponents);
    REDER_METHOD(ScaleComponents);
    REDER_METHOD(ScaleInPlace);
    REDER_METHOD(OperatorEquals);
    REDER_METHOD(OperatorNotEquals);
    REDER_METHOD_SIGNATURE(Equals, bool(Ref<System::Object>) const);
    REDER_METHOD_SIGNATURE(Equals, bool(Vector2) const);
    REDER_METHOD(GetHashCode);
    REDER_METHOD(get_squaredLength);
    REDER_METHOD(get_length);
    REDER_METHOD(MakeUnit);
    REDER_METHOD(get_unitCopy);
    REDER_METHOD(Dot);
    REDER_METHOD(LerpClamped);
    REDER_METHOD(AngleBetween);
    REDER_METHOD(ClampLength);
    REDER_METHOD(FromVector3);
    REDER_METHOD(ToVector3);
    REDER_METHOD(ToString);
    REDER_METHOD(get_zero);
    REDER_METHOD(get_one);
    REDER_METHOD(get_up);
    REDER_METHOD(get_right);
REDER_VALUE_TYPE_END()
