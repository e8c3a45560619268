#include "api/core/math/Bounds.h"

#include "api/core/math/RederString.h"
#include "api/core/math/ValueEquality.h"
#include "engine/scripting/runtime/ClassRegistration.h"

namespace RederEngine
{
void Bounds::ctor(Vector3 center, Vector3 size)
{
    m_Center = center;
    m_Extents = Vector3::Multiply(size, 0.5f);
}

void Bounds::SetMinMax(Vector3 min, Vector3 max)
{
    m_Extents = Vector3::Multiply(Vector3::Subtract(max, min), 0.5f);
    m_Center = Vector3::Add(min, m_Extents);
}

void Bounds::Encapsulate(Vector3 point)
{
    SetMinMax(Vector3::ComponentMin(get_min(), point), Vector3::ComponentMax(get_max(), point));
}

bool Bounds::Intersects(Bounds other) const
{
    return get_min().x <= other.get_max().x && get_max().x >= other.get_min().x
        && get_min().y <= other.get_max().y && get_max().y >= other.get_min().y
        && get_min().z <= other.get_max().z && get_max().z >= other.get_min().z;
}

int32_t Bounds::GetHashCode() const
{
    return CombineHashes(m_Center.GetHashCode(), m_Extents.GetHashCode());
}

bool Bounds::Equals(Ref<System::Object> other) const
{
    if (other.Get() == nullptr || other->GetManagedClass() != ClassOf())
        return false;
    return Equals(Unbox<Bounds>(other));
}

bool Bounds::Equals(Bounds other) const
{
    return m_Center.Equals(other.m_Center) && m_Extents.Equals(other.m_Extents);
}

bool Bounds::OperatorEquals(Bounds lhs, Bounds rhs)
{
    return Vector3::OperatorEquals(lhs.m_Center, rhs.m_Center) && Vector3::OperatorEquals(lhs.m_Extents, rhs.m_Extents);
}

Ref<System::String> Bounds::ToString() const
{
    return RederString::Format("Center: {0}, Extents: {1}", {Box(m_Center), Box(m_Extents)});
}
} // namespace RederEngine

using RederEngine::Bounds;
REDER_VALUE_TYPE_BEGIN(Bounds, "RederEngine", "Bounds")
    d.PointerFree();
    REDER_FIELD(m_Center);
    REDER_FIELD(m_Extents);
    REDER_CONSTRUCTOR(void(RederEngine::Vector3, RederEngine::Vector3));
    REDER_METHOD(get_center);
    REDER_METHOD(set_center);
    REDER_METHOD(get_extents);
    REDER_METHOD(get_size);
    REDER_METHOD(set_size);
    REDER_METHOD(get_min);
    REDER_METHOD(get_max);
    REDER_METHOD(SetMinMax);
    REDER_METHOD(Encapsulate);
    REDER_METHOD(Intersects);
    REDER_METHOD(GetHashCode);
    REDER_METHOD_SIGNATURE(Equals, bool(Ref<System::Object>) const);
    REDER_METHOD_SIGNATURE(Equals, bool(Bounds) const);
    REDER_METHOD(OperatorEquals);
    REDER_METHOD(OperatorNotEquals);
    REDER_METHOD(ToString);
REDER_VALUE_TYPE_END()
