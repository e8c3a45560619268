#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/math/Vector3.h"
#include "engine/scripting/runtime/ManagedDelegate.h"
#include "game/framework/timing/TimedAction.h"

// Eases the target's local position from where it is at start to `end`.
class LocalMoveAction final : public TimedAction
{
    REDER_CLASS(LocalMoveAction, TimedAction);
    void ctor(Ref<RederEngine::Transform> moved, float seconds, RederEngine::Vector3 endPosition);
    // Not started without a target.
    void Start() override;
    void Apply(float deltaTime, float progress) override;
    RederEngine::Vector3 get_StartPosition() { return end - delta; }

    Ref<RederEngine::Transform> target;
    RederEngine::Vector3 end;
    RederEngine::Vector3 delta;
};

// Closes the gap between the mover and a leader that may keep moving: the mover ends on the
// leader's position of the last frame.
class FollowMoveAction final : public TimedAction
{
    REDER_CLASS(FollowMoveAction, TimedAction);
    void ctor(Ref<RederEngine::Component> moved, Ref<RederEngine::Component> followed, float seconds);
    void Start() override;
    void Apply(float deltaTime, float progress) override;

    Ref<RederEngine::Component> mover;
    Ref<RederEngine::Component> leader;
    RederEngine::Vector3 end;
    RederEngine::Vector3 delta;
};

// Reaches `end` while an initial velocity's contribution fades with the remaining progress.
class VelocityMoveAction final : public TimedAction
{
    REDER_CLASS(VelocityMoveAction, TimedAction);
    void ctor(Ref<RederEngine::Transform> moved, float seconds, RederEngine::Vector3 endPosition, RederEngine::Vector3 startVelocity);
    static Ref<VelocityMoveAction> ForObject(Ref<RederEngine::GameObject> moved, float seconds, RederEngine::Vector3 endPosition,
                                             RederEngine::Vector3 startVelocity);
    void Start() override;
    void Apply(float deltaTime, float progress) override;

    Ref<RederEngine::Transform> target;
    RederEngine::Vector3 end;
    RederEngine::Vector3 velocity;
    float lastT;
};
