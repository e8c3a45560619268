#include "api/core/math/Ray.h"

#include "api/core/math/RederString.h"
#include "engine/scripting/runtime/ClassRegistration.h"

namespace RederEngine
{
void Ray::ctor(Vector3 origin, Vector3 direction)
{
    m_Origin = origin;
    m_Direction = direction.get_unitCopy();
}

Ref<System::String> Ray::ToString() const
{
    return RederString::Format("Origin: {0}, Dir: {1}", {Box(m_Origin), Box(m_Direction)});
}
} // namespace RederEngine

using RederEngine::Ray;
REDER_VALUE_TYPE_BEGIN(Ray, "RederEngine", "Ray")
    d.PointerFree();
    REDER_FIELD(m_Origin);
    REDER_FIELD(m_Direction);
    REDER_CONSTRUCTOR(void(RederEngine::Vector3, RederEngine::Vector3));
    REDER_METHOD(get_origin);
    REDER_METHOD(set_origin);
    REDER_METHOD(get_direction);
    REDER_METHOD(set_direction);
    REDER_METHOD(GetPoint);
    REDER_METHOD(ToString);
REDER_VALUE_TYPE_END()
