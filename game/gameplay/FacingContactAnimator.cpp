#include "game/gameplay/FacingContactAnimator.h"

#include "api/core/Transform.h"
#include "api/physics2d/Rigidbody2D.h"
#include "game/characters/pose/PoseMeshRenderer.h"

void FacingContactAnimator::Awake()
{
    cachedTransform = get_transform();
    PlayIdle();
}

void FacingContactAnimator::OnTriggerEnter2D(Ref<RederEngine::Collider2D> other)
{
    Ref<RederEngine::Rigidbody2D> body = other->get_attachedRigidbody();
    if (!RederEngine::Object::OperatorBool(body))
        return;
    const float vx = body->get_velocity().x;
    if (vx == 0.0f)
        return;
    const bool facingRight = cachedTransform->get_localScale().x > 0.0f;
    PlayReaction((vx > 0.0f) != facingRight ? againstFacingAnimation : withFacingAnimation);
}

void FacingContactAnimator::PlayIdle()
{
    if (Ref<IPoseAnimator> pose = get_Target(); pose.Get() != nullptr)
        pose->Enqueue(idleAnimation);
}

void FacingContactAnimator::PlayReaction(int32_t index)
{
    if (Ref<IPoseAnimator> pose = get_Target(); pose.Get() != nullptr)
        pose->PlayBlended(index, blendTime);
    PlayIdle();
}

Ref<IPoseAnimator> FacingContactAnimator::get_Target()
{
    return RederEngine::Object::OperatorBool(target) ? As<IPoseAnimator>(target) : nullptr;
}

void FacingContactAnimator::set_Target(Ref<RederEngine::Object> value)
{
    target = As<RederEngine::Component>(value).Get() != nullptr ? value : nullptr;
}

REDER_CLASS_BEGIN(FacingContactAnimator, "", "FacingContactAnimator")
    REDER_FIELD(idleAnimation);
    REDER_FIELD(withFacingAnimation);
    REDER_FIELD(againstFacingAnimation);
    REDER_FIELD(blendTime);
    REDER_FIELD_ACCESS(cachedTransform, kFieldPrivate);
    REDER_FIELD_ACCESS(target, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Awake);
    REDER_METHOD(OnTriggerEnter2D);
    REDER_METHOD(PlayIdle);
    REDER_METHOD(PlayReaction);
    REDER_METHOD(get_Target);
    REDER_METHOD(set_Target);
REDER_CLASS_END()
