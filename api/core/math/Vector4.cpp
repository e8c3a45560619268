#include "api/core/math/Vector4.h"

#include <cmath>
#include <limits>
#include "api/core/math/RederString.h"
#include "api/core/math/ValueEquality.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedString.h"

namespace RederEngine
{
void Vector4::Statics::cctor(Statics& s)
{
    const float inf = std::numeric_limits<float>::infinity();
    s.zeroValue = {0.0f, 0.0f, 0.0f, 0.0f};
    s.oneValue = {1.0f, 1.0f, 1.0f, 1.0f};
    s.plusInfinityValue = {inf, inf, inf, inf};
    s.minusInfinityValue = {-inf, -inf, -inf, -inf};
}

void Vector4::ctor(float newX, float newY, float newZ, float newW)
{
    *this = {newX, newY, newZ, newW};
}

float Vector4::GetComponentAt(int32_t index) const
{
    switch (index)
    {
        case 0: return x;
        case 1: return y;
        case 2: return z;
        case 3: return w;
        default: ThrowNew<System::IndexOutOfRangeException>(Str("Invalid Vector4 index!"));
    }
}

void Vector4::SetComponentAt(int32_t index, float value)
{
    switch (index)
    {
        case 0: x = value; break;
        case 1: y = value; break;
        case 2: z = value; break;
        case 3: w = value; break;
        default: ThrowNew<System::IndexOutOfRangeException>(Str("Invalid Vector4 index!"));
    }
}

bool Vector4::Equals(Ref<System::Object> other) const
{
    if (other.Get() == nullptr || other->GetManagedClass() != ClassOf())
        return false;
    return Equals(Unbox<Vector4>(other));
}

bool Vector4::Equals(Vector4 other) const
{
    return FloatEquals(x, other.x) && FloatEquals(y, other.y) && FloatEquals(z, other.z) && FloatEquals(w, other.w);
}

int32_t Vector4::GetHashCode() const
{
    return CombineHashes(FloatHash(x), FloatHash(y), FloatHash(z), FloatHash(w));
}

float Vector4::LengthOf(Vector4 v)
{
    return std::sqrt(SquaredLengthOf(v));
}

Vector4 Vector4::UnitOf(Vector4 v)
{
    const float length = LengthOf(v);
    if (length > Vector3::kUnitThreshold)
        return Divide(v, length);
    return {0.0f, 0.0f, 0.0f, 0.0f};
}

Ref<System::String> Vector4::ToString() const
{
    return RederString::Format("({0:F2}, {1:F2}, {2:F2}, {3:F2})", {Box(x), Box(y), Box(z), Box(w)});
}

Vector4 Vector4::get_zero() { return StaticsOf<Vector4>().zeroValue; }
} // namespace RederEngine

using RederEngine::Vector3;
using RederEngine::Vector4;
REDER_VALUE_TYPE_BEGIN(Vector4, "RederEngine", "Vector4")
    d.PointerFree();
    REDER_FIELD(x);
    REDER_FIELD(y);
    REDER_FIELD(z);
    REDER_FIELD(w);
    REDER_STATICS();
    REDER_STATIC_FIELD(zeroValue);
    REDER_STATIC_FIELD(oneValue);
    REDER_STATIC_FIELD(plusInfinityValue);
    REDER_STATIC_FIELD(minusInfinityValue);
    REDER_CONSTRUCTOR(void(float, float, float, float));
    REDER_METHOD(GetComponentAt);
    REDER_METHOD(SetComponentAt);
    REDER_METHOD(Subtract);
    REDER_METHOD(Divide);
    REDER_METHOD(OperatorEquals);
    REDER_METHOD_SIGNATURE(Equals, bool(Ref<System::Object>) const);
    REDER_METHOD_SIGNATURE(Equals, bool(Vector4) const);
    REDER_METHOD(GetHashCode);
    REDER_METHOD(get_squaredLength);
    REDER_METHOD(get_length);
    REDER_METHOD(SquaredLengthOf);
    REDER_METHOD(LengthOf);
    REDER_METHOD(UnitOf);
    REDER_METHOD(get_unitCopy);
    REDER_METHOD(Dot);
    REDER_METHOD(FromVector3);
    REDER_METHOD(ToVector3);
    REDER_METHOD(ToString);
    REDER_METHOD(get_zero);
REDER_VALUE_TYPE_END()
