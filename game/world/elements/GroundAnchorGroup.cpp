#include "game/world/elements/GroundAnchorGroup.h"

#include "api/core/Time.h"
#include "api/core/Transform.h"
#include "api/physics2d/Collider2D.h"
#include "api/physics2d/Joint2D.h"
#include "api/physics2d/Physics2D.h"
#include "api/physics2d/Rigidbody2D.h"
#include "engine/scripting/runtime/ClassRegistration.h"

using RederEngine::Object;
using RederEngine::Vector2;
using RederEngine::Vector3;

void GroundAnchorGroup::ctor()
{
    cooldownUntil = -1.0f;
    probeDistance = 0.5f;
}

bool GroundAnchorGroup::IsCoolingDown()
{
    return cooldownUntil > RederEngine::Time::get_time();
}

void GroundAnchorGroup::Update()
{
    if (Ref<RederEngine::Rigidbody2D> ground = pendingGround; ground)
    {
        pendingGround = nullptr;
        if (Object::OperatorBool(ground))
            Anchor(ground);
    }
    if (!IsCoolingDown())
        GroundCheck();
}

bool GroundAnchorGroup::GroundCheck()
{
    const Vector3 at = get_transform()->get_position();
    RederEngine::RaycastHit2D hit = RederEngine::Physics2D::Raycast({at.x, at.y}, {0.0f, -1.0f}, probeDistance, kGroundMask);
    if (!RederEngine::RaycastHit2D::ToBool(hit))
        return false;
    Ref<RederEngine::Rigidbody2D> ground = hit.get_collider()->get_attachedRigidbody();
    if (!Object::OperatorBool(ground))
        return false;
    for (int32_t i = 0; i < parts->get_Length(); ++i)
    {
        Ref<AnchorPart> part = (*parts)[i];
        part->part->get_transform()->set_localPosition({part->restX, part->restY, 0.0f});
    }
    cooldownUntil = RederEngine::Time::get_time() + cooldown;
    pendingGround = ground;
    return true;
}

void GroundAnchorGroup::Anchor(Ref<RederEngine::Rigidbody2D> ground)
{
    Ref<RederEngine::Transform> groundTransform = ground->get_transform();
    for (int32_t i = 0; i < parts->get_Length(); ++i)
    {
        Ref<AnchorPart> part = (*parts)[i];
        part->joint->set_connectedBody(ground);
        const Vector3 local = groundTransform->InverseTransformPoint(part->part->get_transform()->get_position());
        part->joint->set_connectedAnchor(Vector2{local.x, local.y});
        part->joint->set_angle(part->jointAngle);
    }
}

REDER_CLASS_BEGIN(AnchorPart, "", "AnchorPart")
    REDER_FIELD(part);
    REDER_FIELD(joint);
    REDER_FIELD(restX);
    REDER_FIELD(restY);
    REDER_FIELD(jointAngle);
REDER_CLASS_END()

REDER_CLASS_BEGIN(GroundAnchorGroup, "", "GroundAnchorGroup")
    REDER_FIELD(cooldown);
    REDER_FIELD(cooldownUntil);
    REDER_FIELD(parts);
    REDER_FIELD(probeDistance);
    REDER_FIELD_ACCESS(pendingGround, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(IsCoolingDown);
    REDER_METHOD(Update);
    REDER_METHOD(GroundCheck);
    REDER_METHOD(Anchor);
    REDER_METHOD(get_GizmoColor);
REDER_CLASS_END()

REDER_CLASS_BEGIN(CharacterValueState, "", "CharacterValueState")
    REDER_FIELD(value);
    REDER_METHOD(get_Value);
    REDER_METHOD(set_Value);
REDER_CLASS_END()
