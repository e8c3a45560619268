// The effect part that plays the engine's legacy Animation component: its default clip, whose
// looping keeps the effect alive while it plays.
#pragma once
#include "api/animation/Animation.h"
#include "game/framework/pools/EffectPart.h"

class LegacyAnimationPart final : public EffectPart
{
    REDER_CLASS(LegacyAnimationPart, EffectPart);
    // Keeps the set component when it is on this object, else takes this object's.
    void FindAnimation();
    // A component without a clip has nothing that loops.
    bool IsLooping() override;
    void Play() override { animationComponent->Play(); }
    void Stop() override { animationComponent->Stop(); }
    void Pause() override { animationComponent->Stop(); }
    bool IsPlaying() override { return reportPlaying && animationComponent->get_isPlaying(); }

    bool reportPlaying;
    Ref<RederEngine::Animation> animationComponent;
};
