#include "game/world/pieces/LegacyAnimationPart.h"

#include "api/core/GameObject.h"

void LegacyAnimationPart::FindAnimation()
{
    if (animationComponent && animationComponent->get_gameObject() == get_gameObject())
        return;
    animationComponent = get_gameObject()->GetComponent<RederEngine::Animation>();
}

bool LegacyAnimationPart::IsLooping()
{
    Ref<RederEngine::AnimationClip> clip = animationComponent->get_clip();
    return RederEngine::Object::OperatorBool(clip) && clip->get_isLooping();
}

REDER_CLASS_BEGIN(LegacyAnimationPart, "", "LegacyAnimationPart")
    REDER_FIELD(reportPlaying);
    REDER_FIELD(animationComponent);
    REDER_METHOD(FindAnimation);
REDER_CLASS_END()
