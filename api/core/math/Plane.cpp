#include "api/core/math/Plane.h"

#include "api/core/math/Mathf.h"
#include "api/core/math/RederString.h"
#include "engine/scripting/runtime/ClassRegistration.h"

namespace RederEngine
{
void Plane::ctor(Vector3 normal, Vector3 point)
{
    m_Normal = Vector3::UnitOf(normal);
    m_Distance = -Vector3::Dot(m_Normal, point);
}

bool Plane::Raycast(Ray ray, float& enter) const
{
    const float along = Vector3::Dot(ray.get_direction(), m_Normal);
    const float toPlane = -Vector3::Dot(ray.get_origin(), m_Normal) - m_Distance;
    if (Mathf::NearlyEqual(along, 0.0f))
    {
        enter = 0.0f;
        return false;
    }
    enter = toPlane / along;
    return enter > 0.0f;
}

Ref<System::String> Plane::ToString() const
{
    return RederString::Format("(normal:({0:F2}, {1:F2}, {2:F2}), distance:{3:F2})", {Box(m_Normal.x), Box(m_Normal.y), Box(m_Normal.z), Box(m_Distance)});
}
} // namespace RederEngine

using RederEngine::Plane;
REDER_VALUE_TYPE_BEGIN(Plane, "RederEngine", "Plane")
    d.PointerFree();
    REDER_FIELD(m_Normal);
    REDER_FIELD(m_Distance);
    REDER_CONSTRUCTOR(void(RederEngine::Vector3, RederEngine::Vector3));
    REDER_METHOD(Raycast).Out(1);
    REDER_METHOD(ToString);
REDER_VALUE_TYPE_END()
