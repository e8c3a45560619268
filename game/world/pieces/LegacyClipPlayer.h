// Stands in for the legacy clip player until the animation components land: plays one clip of a
// known length, looping or not. And the effect part that plays such a clip.
#pragma once
#include "game/characters/core/EffectPart.h"
#include "game/characters/core/PrefabPool.h"
#include "game/characters/core/PoolSlot.h"

class LegacyClipPlayer final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(LegacyClipPlayer, RederEngine::MonoBehaviour);
    void Play()
    {
        ++playCount;
        playing = true;
    }
    void Stop() { playing = false; }
    bool get_isPlaying() const { return playing; }
    float get_ClipLength() const { return clipLength; }

    float clipLength;
    bool looping;
    bool playing;
    int32_t playCount;
};

class LegacyAnimationPart final : public EffectPart
{
    REDER_CLASS(LegacyAnimationPart, EffectPart);
    // Keeps the set player when it is on this object, else takes this object's.
    void FindAnimation();
    bool IsLooping() override { return animationComponent->looping; }
    void Play() override { animationComponent->Play(); }
    void Stop() override { animationComponent->Stop(); }
    void Pause() override { animationComponent->Stop(); }
    bool IsPlaying() override { return reportPlaying && animationComponent->get_isPlaying(); }

    bool reportPlaying;
    Ref<LegacyClipPlayer> animationComponent;
};
