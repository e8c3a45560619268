// Effect parts that play the engine's own players: particle systems, and an animator state or
// trigger.
#pragma once
#include "api/animation/Animation.h"
#include "api/particles/ParticleSystem.h"
#include "game/characters/PrefabPool.h"

// Plays, stops, pauses and colours its particle systems together (its own object's and its
// children's when none are set).
class ParticleEffectPart final : public EffectPart
{
    REDER_CLASS(ParticleEffectPart, EffectPart);
    void FindSystems();
    bool IsLooping() override;
    void Play() override;
    void Stop() override;
    void Pause() override;
    bool IsPlaying() override;
    RederEngine::Color GetColor() override;
    void SetColor(RederEngine::Color color) override;

    Ref<System::Array<RederEngine::ParticleSystem>> systems;
};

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
    // Busy while the animator plays anything; the animator's clip queries have not landed, so its
    // bound playables stand for a current clip on layer 0.
    bool IsPlaying() override { return reportPlaying && animator->get_hasBoundPlayables(); }

    Ref<RederEngine::Animator> animator;
    bool reportPlaying;
    Ref<System::String> stateName;
    int32_t stateHash;
};
