// The strike of a freezing attack, played as a pooled effect part: when played, its trigger opens
// for two updates and freezes every character it touches, once per body and opening, spawning a
// hit effect on each struck character.
#pragma once
#include "api/physics2d/Collider2D.h"
#include "api/physics2d/Rigidbody2D.h"
#include "game/characters/states/FreezeState.h"
#include "game/framework/pools/EffectPart.h"
#include "game/framework/pools/PoolSlot.h"
#include "engine/scripting/runtime/ManagedHashSet.h"

class FreezeZone final : public EffectPart
{
    REDER_CLASS(FreezeZone, EffectPart);
    static constexpr uint8_t kOpenUpdates = 2;

    void Awake();
    void Init();
    void Play() override;
    void Stop() override { Close(); }
    // Busy while the freeze period runs.
    bool IsPlaying() override { return freezeState->UpdateState(); }
    RederEngine::Color GetColor() override { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    void Update();
    void OnTriggerEnter2D(Ref<RederEngine::Collider2D> collider);

    Ref<RederEngine::Behaviour> zoneCollider;
    Ref<FreezeState> freezeState;
    uint8_t openUpdates;
    Ref<PoolSlot> hitEffect;
    Ref<System::Collections::Generic::HashSet<RederEngine::Rigidbody2D>> touched;

private:
    void Close();
};
