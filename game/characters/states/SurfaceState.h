// The states of a character on a contraption's surface: standing on it and hopping back off it.
#pragma once
#include "api/core/math/Vector2.h"
#include "engine/scripting/runtime/ManagedDelegate.h"
#include "game/characters/states/CharacterState.h"

class HopBackState final : public CharacterState
{
    REDER_CLASS(HopBackState, CharacterState);
    void ctor();
    bool TryStart() override;
    bool UpdateState() override { return false; }

    float range;
    Ref<CharacterState> attackState;
    RederEngine::Vector2 hopVelocity;
    int32_t maxHops;
    int32_t hops;
    float cooldown;
    float lastAttack;
};

class SurfaceHandler final : public DelegateOf<SurfaceHandler, void(bool)>
{
    REDER_CLASS(SurfaceHandler, System::MulticastDelegate);
};

// Runs while the body stands on a contraption of the surface layer.
class SurfaceState final : public CharacterState
{
    REDER_CLASS(SurfaceState, CharacterState);
    bool IsOnSurface();
    bool TryStart() override;
    bool UpdateState() override;
    void Enter() override;
    void Exit() override;
    int32_t get_Priority() override { return priority; }
    void set_Priority(int32_t value) override { priority = value; }
    // For scene wiring.
    void Activate();

    int32_t surfaceLayer;
    int32_t priority;
    int32_t surfaceAnimState;
    Ref<RederEngine::Behaviour> disabledWhileOn;
    Ref<SurfaceHandler> onSurfaceChanged;
    int32_t jumpAnimation; // the take-off animation a jump from this surface plays
    bool specialGround;    // the ground pound reads it when it lands
};
