// MoveTargetState: the walk state that takes movement targets (a WalkArgs command). Subclasses
// walk toward the target; this base stores, clears and reads it.
#pragma once
#include "game/characters/states/PrioritizedState.h"
#include "game/characters/states/WalkArgs.h"

class MoveTargetState : public PrioritizedState
{
    REDER_CLASS(MoveTargetState, PrioritizedState);

    static constexpr int32_t kSteering = 2;

    void ctor();
    WalkArgs get_Target() const { return target; }
    // Always taken.
    virtual bool SetTarget(WalkArgs value);
    // The target becomes a steering value (kind 2) of x.
    void SetSteering(float x);
    bool IsSteering() const { return target.kind == kSteering; }
    bool HasTarget() const;
    // A point to walk to, or a steering value worth following.
    bool HasTargetOrSteering() const;
    // Kind 1 without a point.
    void ClearTarget();
    void Stop();
    static bool IsArrived(float delta, float threshold);
    Ref<RederEngine::Transform> get_Model();

    // The steering step other states borrow.
    virtual void MoveToward(bool& started, float speed, float acceleration);
    // True while this state's own steering takes over from a borrowing state.
    virtual bool TakesSteering() { return false; }
    bool IsSteeringItself() { return running && TakesSteering(); }

    bool running;
    int32_t walkAnimState;
    WalkArgs target;
};
