#include "game/world/effects/FacingContactAnimator.h"

#include "game/world/relays/DirectionalTriggerRelay.h"
#include "game/characters/pose/PoseMeshRenderer.h"
#include "game/characters/pose/PosePlayEntry.h"

void FacingContactAnimator::Awake()
{
    cachedTransform = get_transform();
    PlayIdle();
}

void FacingContactAnimator::OnTriggerEnter2D(Ref<RederEngine::Collider2D> other)
{
    if (const int32_t facing = ContactFacing(other, cachedTransform); facing != 0)
        PlayReaction(facing < 0 ? againstFacingAnimation : withFacingAnimation);
}

void FacingContactAnimator::PlayIdle()
{
    if (Ref<IPoseAnimator> pose = get_Target(); pose.Get() != nullptr)
        pose->Enqueue(idleAnimation)->blendTime = blendTime;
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
