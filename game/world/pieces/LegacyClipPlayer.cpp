#include "game/world/pieces/LegacyClipPlayer.h"

#include "api/core/GameObject.h"

void LegacyAnimationPart::FindAnimation()
{
    if (animationComponent && animationComponent->get_gameObject() == get_gameObject())
        return;
    animationComponent = get_gameObject()->GetComponent<LegacyClipPlayer>();
}

REDER_CLASS_BEGIN(LegacyClipPlayer, "", "LegacyClipPlayer")
    REDER_FIELD(clipLength);
    REDER_FIELD(looping);
    REDER_FIELD(playing);
    REDER_FIELD(playCount);
    REDER_METHOD(Play);
    REDER_METHOD(Stop);
    REDER_METHOD(get_isPlaying);
    REDER_METHOD(get_ClipLength);
REDER_CLASS_END()

REDER_CLASS_BEGIN(LegacyAnimationPart, "", "LegacyAnimationPart")
    REDER_FIELD(reportPlaying);
    REDER_FIELD(animationComponent);
    REDER_METHOD(FindAnimation);
REDER_CLASS_END()
