// The ground pound, with the ability events it raises.
#pragma once
#include "engine/scripting/runtime/ManagedDelegate.h"
#include "game/characters/states/AbilityState.h"

class PrefabPool;
namespace RederEngine
{
class Rigidbody2D;
}

class AbilityEventHandler final : public DelegateOf<AbilityEventHandler, void(int32_t)>
{
    REDER_CLASS(AbilityEventHandler, System::MulticastDelegate);
};
class AbilityFlagHandler final : public DelegateOf<AbilityFlagHandler, void(bool)>
{
    REDER_CLASS(AbilityFlagHandler, System::MulticastDelegate);
};

// The downward strike: a short hover, then a dive at a fixed speed until the body lands, with the
// hit area on throughout. Pushed by the hero's action command, never polled.
class GroundPoundState final : public AbilityState
{
    REDER_CLASS(GroundPoundState, AbilityState);
    void ctor() { landingEffectIndex = -1; }
    void Start() override;
    bool TryStart() override { return false; }
    bool TryBegin() override;
    bool UpdateState() override;
    void Exit() override;
    void Enter() override;
    // The stored priority when idle; while running the start priority for 0.16 s, then the strong one.
    int32_t get_Priority() override;
    void set_Priority(int32_t value) override { priority = value; }

    void SpawnLandingEffect();
    void RestoreBody();
    void StopEffect();
    // Something threw the hero up: the pound ends without a landing.
    bool CheckRebound();
    void RaiseEvent(int32_t code);

    static constexpr float kHoverTime = 0.08f;
    static constexpr float kDiveSpeed = 18.0f;

    Ref<PrefabPool> landingEffectPool;
    int32_t landingEffectIndex;
    Ref<RederEngine::Behaviour> poundEffect;
    int32_t poundAnimation;
    float enterTime;
    float savedDrag;
    bool velocitySet;
    int32_t strongPriority;
    int32_t startPriority;
    bool diving;
    Ref<AbilityEventHandler> events; // 0 entered, 1 dive started, 2 landed, 3 landing effect done

private:
    Ref<RederEngine::Rigidbody2D> Body();
    void SetEffectEnabled(bool on);
};
