// The effect part that plays the engine's animator: a state or a trigger. (The particle member of
// the effect family is ParticleEffect, in the presentation's effects.)
#pragma once
#include "api/animation/Animation.h"
#include "game/framework/pools/EffectPart.h"
#include "engine/scripting/runtime/ManagedString.h"

// Restarts its state from the beginning, or sets its trigger when it names no state; a disabled
// animator is switched on instead and starts in its default state.
class AnimatorPart final : public EffectPart
{
    REDER_CLASS(AnimatorPart, EffectPart);
    static constexpr const char* kPlayTrigger = "Play";

    void ctor() { stateHash = -1; }
    void Awake();
    void HashStateName();
    void FindAnimator();
    bool get_HasStateName() { return stateName && stateName->get_Length() > 0; }
    void Play() override;
    void Stop() override { animator->set_enabled(false); }
    // Busy while the animator has a current clip on layer 0.
    bool IsPlaying() override;

    Ref<RederEngine::Animator> animator;
    bool reportPlaying;
    Ref<System::String> stateName;
    int32_t stateHash;
};
