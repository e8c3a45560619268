#include "game/characters/body/CharacterBody.h"

#include "engine/scripting/runtime/ClassRegistration.h"

#include "api/core/Time.h"
#include "api/core/Transform.h"

using RederEngine::Object;

void CharacterBody::ctor()
{
    groundNormal = {0.0f, 1.0f};
    minGroundNormalY = 0.5f;
    groundMask = -1;
}

void CharacterBody::LeaveGround(float) {}

void CharacterBody::UpdateGround(bool) {}

bool CharacterBody::get_IsGrounded()
{
    return RederEngine::Time::get_time() < groundedUntil;
}

Ref<RederEngine::Rigidbody2D> CharacterBody::GetGroundBody()
{
    if (!Object::OperatorBool(groundCollider))
        return nullptr;
    return groundCollider->get_attachedRigidbody();
}

bool CharacterBody::IsGripEnabled()
{
    return Object::OperatorBool(grip) && grip->get_enabled();
}

void CharacterBody::SetGripEnabled(bool on)
{
    if (Object::OperatorBool(grip) && grip->get_enabled() != on)
        grip->set_enabled(on);
}

Ref<RederEngine::Transform> CharacterBody::get_Transform()
{
    if (!Object::OperatorBool(cachedTransform))
        cachedTransform = get_transform();
    return cachedTransform;
}

RederEngine::Vector2 CharacterBody::get_FootPoint()
{
    const RederEngine::Vector3 p = get_Transform()->TransformPoint({footOffset.x, footOffset.y, 0.0f});
    return {p.x, p.y};
}

REDER_CLASS_BEGIN(GroundFilter, "", "GroundFilter")
    REDER_METHOD(Invoke);
REDER_CLASS_END()

REDER_CLASS_BEGIN(CharacterBody, "", "CharacterBody")
    REDER_FIELD(body);
    REDER_FIELD(cachedTransform);
    REDER_FIELD(footOffset);
    REDER_FIELD(groundCollider);
    REDER_FIELD(groundNormal);
    REDER_FIELD(minGroundNormalY);
    REDER_FIELD(contactFlags);
    REDER_FIELD(groundedUntil);
    REDER_FIELD(lastAirborneTime);
    REDER_FIELD(groundMask);
    REDER_FIELD(grip);
    REDER_FIELD(groundFilter);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(LeaveGround);
    REDER_METHOD(UpdateGround);
    REDER_METHOD(get_IsGrounded);
    REDER_METHOD(RefreshContacts);
    REDER_METHOD(ProbeGround);
    REDER_METHOD(get_CanReleaseWall);
    REDER_METHOD(HasContact);
    REDER_METHOD(GetGroundBody);
    REDER_METHOD(IsGripEnabled);
    REDER_METHOD(SetGripEnabled);
    REDER_METHOD(get_Rigidbody);
    REDER_METHOD(get_Transform);
    REDER_METHOD(get_FootPoint);
REDER_CLASS_END()
