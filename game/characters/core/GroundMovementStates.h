// Ground movement besides walking to a target: patrolling and turning at ledges, wandering with
// pauses, the moving or standing animation by speed, dashing, hopping back before an attack, and
// running on a special surface.
#pragma once
#include "engine/scripting/runtime/ManagedDelegate.h"
#include "game/characters/states/PrioritizedState.h"

class PatrolState final : public CharacterState
{
    REDER_CLASS(PatrolState, CharacterState);
    bool TryStart() override;
    bool UpdateState() override;

    Ref<CharacterState> nextState;
    Ref<CharacterState> watchState;
    float patrolTime;
    float startTime;
    float lastVelocity;
};

// Never starts: turns the walk around where both look-ahead points are past a ledge.
class EdgeTurner final : public CharacterState
{
    REDER_CLASS(EdgeTurner, CharacterState);
    bool TryStart() override;
    bool UpdateState() override { return false; }
    // A ray down of length 2 that finds ground at x.
    bool FindsGround(float x, float y);

    float lookAhead;
};

struct FloatRange
{
    float first;
    float second;
    float Random() const;
    float RandomFromZero() const;
};
REDER_VALUE_TYPE(FloatRange);

// Polled while idle and always answering false: the wandering runs behind the idle character.
class WanderState final : public CharacterState
{
    REDER_CLASS(WanderState, CharacterState);
    void Start() override;
    bool TryStart() override;
    bool UpdateState() override { return false; }

    FloatRange walkTime;
    FloatRange pauseTime;
    bool walking;
    float nextChange;
};

class VelocityAnimator final : public CharacterState
{
    REDER_CLASS(VelocityAnimator, CharacterState);
    void ctor() { holdTime = 0.1f; }
    bool TryStart() override;
    bool UpdateState() override { return false; }

    int32_t standAnimState;
    int32_t moveAnimState;
    float speedThreshold;
    float countdown;
    float holdTime;
    bool waitForEnd;
};

class DashState final : public PrioritizedState
{
    REDER_CLASS(DashState, PrioritizedState);
    void ctor() { dashSpeed = 15.0f; }
    void Start() override;
    // A dash needs ground contact after the last one ended.
    bool IsReady();
    bool TryStart() override;
    bool TryActivate() override;
    void Enter() override;
    bool UpdateState() override;

    float dashSpeed;
    int32_t dashAnimState;
    float endTime;
    float signedSpeed;
};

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
