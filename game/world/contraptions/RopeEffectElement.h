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

class RunningRopeEffect final : public System::Object
{
    REDER_CLASS(RunningRopeEffect, System::Object);
    Ref<RederEngine::GameObject> instance;
    Ref<RederEngine::GameObject> prefab;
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
