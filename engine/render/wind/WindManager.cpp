#include "engine/render/wind/WindManager.h"
#include <cmath>
#include "engine/core/memory/Memory.h"
#include "engine/objects/ModuleInterfaces.h"
#include "engine/objects/TimeManager.h"
#include "engine/objects/Transform.h"

namespace
{
WindManager* s_WindManager = nullptr;

float SqrDistanceToBox(const Vector3f& point, const AABB& bounds)
{
    float sum = 0.0f;
    for (int axis = 0; axis < 3; ++axis)
    {
        const float d = std::fabs(point[axis] - bounds.m_Center[axis]) - bounds.m_Extent[axis];
        if (d > 0.0f)
            sum += d * d;
    }
    return sum;
}

// The zone's direction at the box; false for a spherical zone that does not reach it.
bool ZoneDirection(WindZone& zone, const AABB& bounds, Vector3f& direction, float& falloff)
{
    const Matrix4x4f world = zone.transform->GetLocalToWorldMatrix();
    falloff = 1.0f;
    if (zone.mode == 0)
    {
        direction = Normalize(world.MultiplyVector3(Vector3f(0.0f, 0.0f, 1.0f)));
        return true;
    }
    const Vector3f position = world.GetPosition();
    falloff = 1.0f - SqrDistanceToBox(position, bounds) / (zone.radius * zone.radius);
    if (!(falloff > 0.0f))
        return false;
    direction = Normalize(bounds.m_Center + Vector3f(0.0f, bounds.m_Extent.y * 0.5f, 0.0f) - position);
    return true;
}
} // namespace

WindManager::~WindManager()
{
    while (m_First != nullptr)
        RemoveZone(*m_First);
}

void WindManager::AddZone(WindZone& zone)
{
    if (zone.linked)
        return;
    zone.previous = nullptr;
    zone.next = m_First;
    if (m_First != nullptr)
        m_First->previous = &zone;
    m_First = &zone;
    zone.linked = true;
}

void WindManager::RemoveZone(WindZone& zone)
{
    if (!zone.linked)
        return;
    (zone.previous != nullptr ? zone.previous->next : m_First) = zone.next;
    if (zone.next != nullptr)
        zone.next->previous = zone.previous;
    zone.next = zone.previous = nullptr;
    zone.linked = false;
}

WindZone* WindManager::GetWindZoneNode(const Transform* transform)
{
    for (WindZone* zone = m_First; zone != nullptr; zone = zone->next)
        if (zone->transform == transform)
            return zone;
    return nullptr;
}

Vector4f WindManager::ComputeWindForce(const AABB& bounds)
{
    // The frame clock plus the scene-load offset: the pulse phase restarts with each scene.
    TimeManager* time = FindTimeManager();
    return ComputeWindForceAt(bounds, time != nullptr ? float(time->GetTimeSinceSceneLoad()) : 0.0f);
}

Vector4f WindManager::ComputeWindForceAt(const AABB& bounds, float time) const
{
    Vector4f force(0.0f, 0.0f, 0.0f, 0.0f);
    const Vector3f& c = bounds.m_Center;
    for (WindZone* zone = m_First; zone != nullptr; zone = zone->next)
    {
        const float phase = 0.1f * c.z + 0.1f * c.x + time * 3.1415927f * zone->pulseFrequency;
        float pulse = zone->pulseMagnitude * (std::cos(phase) + std::cos(0.375f * phase) + std::cos(0.05f * phase)) * 0.333f + 1.0f;
        Vector3f direction;
        float falloff;
        if (!ZoneDirection(*zone, bounds, direction, falloff))
            continue;
        pulse *= falloff;
        force.x += pulse * zone->main * direction.x;
        force.y += pulse * zone->main * direction.y;
        force.z += pulse * zone->main * direction.z;
        force.w += pulse * zone->turbulence;
    }
    return force;
}

Vector3f WindManager::ComputeWindVector(const AABB& bounds, int32_t mode)
{
    Vector3f sum = Vector3f::zero;
    for (WindZone* zone = m_First; zone != nullptr; zone = zone->next)
    {
        Vector3f direction;
        float falloff;
        if (zone->mode == mode && ZoneDirection(*zone, bounds, direction, falloff))
            sum += direction * zone->main;
    }
    return sum;
}

WindManager* GetWindManager()
{
    return s_WindManager;
}

void CreateWindManager()
{
    if (s_WindManager != nullptr)
        return;
    s_WindManager = REDER_NEW(WindManager, kMemWind)();
    SetWindInterface(s_WindManager);
}

void DestroyWindManager()
{
    if (s_WindManager == nullptr)
        return;
    if (GetWindInterface() == s_WindManager)
        SetWindInterface(nullptr);
    REDER_DELETE(s_WindManager, kMemWind);
    s_WindManager = nullptr;
}
