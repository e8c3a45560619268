#include "game/world/bodies/SweepGuard.h"

#include "engine/scripting/runtime/ClassRegistration.h"

#include <algorithm>
#include "api/physics3d/Collider.h"
#include "api/physics3d/Physics.h"

using RederEngine::Vector3;

void SweepGuard::Start()
{
    body = GetComponent<RederEngine::Rigidbody>();
    previousPosition = body->get_position();
    const Vector3 size = Vector3::Multiply(GetComponent<RederEngine::Collider>()->get_bounds().m_Extents, 2.0f);
    minExtent = std::min({size.x, size.y, size.z});
    reducedExtent = minExtent * (1.0f - skin);
    minExtentSquared = minExtent * minExtent;
}

void SweepGuard::FixedUpdate()
{
    const Vector3 delta = Vector3::Subtract(body->get_position(), previousPosition);
    const float squared = Vector3::SquaredLengthOf(delta);
    if (squared > minExtentSquared)
    {
        const float length = Vector3::LengthOf(delta);
        const Vector3 direction = Vector3::Divide(delta, length);
        RederEngine::RaycastHit hit{};
        if (RederEngine::Physics::Raycast(previousPosition, direction, hit, length, layers))
            body->set_position(Vector3::Subtract(hit.m_Point, Vector3::Multiply(direction, reducedExtent)));
    }
    previousPosition = body->get_position();
}

REDER_CLASS_BEGIN(SweepGuard, "", "SweepGuard")
    REDER_FIELD(layers);
    REDER_FIELD(skin);
    REDER_FIELD_ACCESS(minExtent, kFieldPrivate);
    REDER_FIELD_ACCESS(reducedExtent, kFieldPrivate);
    REDER_FIELD_ACCESS(minExtentSquared, kFieldPrivate);
    REDER_FIELD_ACCESS(previousPosition, kFieldPrivate);
    REDER_FIELD_ACCESS(body, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Start);
    REDER_METHOD(FixedUpdate);
REDER_CLASS_END()
