// The rope element that plays show and hide effects along its rope.
#pragma once
#include "api/core/GameObject.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "game/world/contraptions/RopeAttachmentElement.h"

class RopeEffects final : public System::Object
{
    REDER_CLASS(RopeEffects, System::Object);
    Ref<RederEngine::GameObject> showEffect;
    Ref<RederEngine::GameObject> hideEffect;
};

// The timing record an effect instance keeps on itself: made the first time the instance is taken
// from the pool (how long its particles last is measured then), restarted at every play.
class RopeEffectTiming final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(RopeEffectTiming, RederEngine::MonoBehaviour);
    // The instance's record, made and measured on its first take; restarted now.
    static Ref<RopeEffectTiming> Prepare(Ref<RederEngine::GameObject> instance);
    // The longest of its systems' start delay, duration and particle lifetime; endless when one loops.
    void Measure();
    void Restart();
    bool get_IsAlive();

    float lifetime;
    float startTime;
};

class RunningRopeEffect final : public System::Object
{
    REDER_CLASS(RunningRopeEffect, System::Object);
    Ref<RederEngine::GameObject> instance;
    Ref<RederEngine::GameObject> prefab;
    Ref<RopeEffectTiming> timing;
};

class RopeEffectElement final : public RopeAttachmentElement
{
    REDER_CLASS(RopeEffectElement, RopeAttachmentElement);
    // Finished effects wait in the game's pools for the next show or hide, up to this many a prefab.
    static constexpr int32_t kPooledEffects = 3;
    void ctor();
    Ref<System::Object> OnInput(int32_t inputId, Ref<System::Object> value) override;
    // An instance of the prefab from the game's pools, emitting from the rope's mesh; nothing for a
    // destroyed prefab.
    void PlayEffect(Ref<RederEngine::GameObject> prefab);
    // Hands the effects that have finished back to the pools; switches itself off with none left.
    void PruneEffects();
    void Update() { PruneEffects(); }

    Ref<RopeEffects> effects;
    Ref<System::Collections::Generic::List<RunningRopeEffect>> running;
};
