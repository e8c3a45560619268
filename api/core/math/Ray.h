// RederEngine.Ray: an origin and a direction that is normalised on every write (a zero
// direction stays zero).
#pragma once
#include "api/core/math/Vector3.h"

namespace RederEngine
{
struct Ray
{
    Vector3 m_Origin;
    Vector3 m_Direction;

    void ctor(Vector3 origin, Vector3 direction);
    Vector3 get_origin() const { return m_Origin; }
    void set_origin(Vector3 value) { m_Origin = value; }
    Vector3 get_direction() const { return m_Direction; }
    void set_direction(Vector3 value) { m_Direction = value.get_unitCopy(); }
    Vector3 GetPoint(float distance) const { return Vector3::Add(m_Origin, Vector3::Multiply(m_Direction, distance)); }
    Ref<System::String> ToString() const;
};
static_assert(sizeof(Ray) == 24);
} // namespace RederEngine

REDER_VALUE_TYPE(RederEngine::Ray);
