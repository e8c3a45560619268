#include "game/world/pieces/EffectAnimationParts.h"

#include "api/core/GameObject.h"
#include "engine/scripting/runtime/ManagedText.h"

void AnimatorPart::Awake()
{
    FindAnimator();
    HashStateName();
}

void AnimatorPart::HashStateName()
{
    if (get_HasStateName())
        stateHash = RederEngine::Animator::StringToHash(stateName);
}

void AnimatorPart::FindAnimator()
{
    if (!RederEngine::Object::OperatorBool(animator))
        animator = GetComponent<RederEngine::Animator>();
}

void AnimatorPart::Play()
{
    if (!animator->get_enabled())
    {
        animator->set_enabled(true);
        return;
    }
    if (stateHash == -1)
        animator->SetTrigger(Str(kPlayTrigger));
    else
        animator->Play(stateHash, -1, 0.0f);
}

bool AnimatorPart::IsPlaying()
{
    if (!reportPlaying)
        return false;
    Ref<System::Array<RederEngine::AnimatorClipInfo>> clips = animator->GetCurrentAnimatorClipInfo(0);
    return clips && clips->get_Length() > 0;
}

REDER_CLASS_BEGIN(AnimatorPart, "", "AnimatorPart")
    REDER_FIELD(animator);
    REDER_FIELD(reportPlaying);
    REDER_FIELD(stateName);
    REDER_FIELD(stateHash);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Awake);
    REDER_METHOD(HashStateName);
    REDER_METHOD(FindAnimator);
    REDER_METHOD(get_HasStateName);
REDER_CLASS_END()
