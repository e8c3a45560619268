// The hero's abilities that the commands reach (the ground pound, the device and the wall),
// standing in until the abilities arrive: what the hero asks of them and what they report.
#pragma once
#include "api/core/math/Vector2.h"
#include "engine/scripting/runtime/ManagedDelegate.h"
#include "game/characters/AbilityState.h"

class PoseMeshRenderer;

class AbilityEventHandler final : public DelegateOf<AbilityEventHandler, void(int32_t)>
{
    REDER_CLASS(AbilityEventHandler, System::MulticastDelegate);
};
class AbilityFlagHandler final : public DelegateOf<AbilityFlagHandler, void(bool)>
{
    REDER_CLASS(AbilityFlagHandler, System::MulticastDelegate);
};

// The downward strike: it starts when it can take the character and runs until the body lands.
class GroundPoundState final : public AbilityState
{
    REDER_CLASS(GroundPoundState, AbilityState);
    void ctor() { landingEffectIndex = -1; }
    bool TryStart() override { return false; }
    bool TryBegin() override;
    bool UpdateState() override;
    void Exit() override;

    Ref<RederEngine::Behaviour> poundEffect;
    int32_t landingEffectIndex;
    float diveSpeed;
    Ref<AbilityEventHandler> events; // 0 entered, 1 dive started, 2 landed, 3 landing effect done
};

// The two pose renderers the hero is drawn with.
class HeroAppearance final : public System::Object
{
    REDER_CLASS(HeroAppearance, System::Object);
    Ref<PoseMeshRenderer> front;
    Ref<PoseMeshRenderer> back;
};

// Holding and driving a device: the hero lets go by a command or jumps off where allowed.
class DeviceState final : public AbilityState
{
    REDER_CLASS(DeviceState, AbilityState);
    bool TryStart() override { return false; }
    bool UpdateState() override { return true; }
    void Release();

    Ref<HeroAppearance> appearance;
    bool allowJumpOff;
    RederEngine::Vector2 anchor;
    Ref<AbilityFlagHandler> onChanged;
};

// Clinging to a wall.
class WallState final : public AbilityState
{
    REDER_CLASS(WallState, AbilityState);
    bool TryStart() override { return false; }
    bool UpdateState() override { return false; }
    // Lets go; no clinging again for the seconds.
    void Release(float seconds);

    float clingBlockedUntil;
};
