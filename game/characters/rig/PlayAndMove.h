// Play and move: a range played on a pose rig while, after a delay counted in animation frames,
// a transform slides along its local x or y over a further number of frames, so a displacement
// is timed to the animation drawn in place.
#pragma once
#include "api/core/Transform.h"
#include "game/framework/timing/GameAction.h"

// Slides a transform's local coordinate (0: x, 1: y) to a target over the action's duration.
class LocalAxisMoveAction : public TimedAction
{
    REDER_CLASS(LocalAxisMoveAction, TimedAction);
    void ctor(Ref<RederEngine::Transform> moved, float seconds, float target, int32_t axis);
    // Stops itself once the transform is gone.
    void Apply(float deltaTime, float progress) override;

    float targetValue;
    float distance; // the target less the coordinate at creation
    Ref<RederEngine::Transform> movedTransform;
    int32_t axis;
};

class LocalXMoveAction final : public LocalAxisMoveAction
{
    REDER_CLASS(LocalXMoveAction, LocalAxisMoveAction);
    void ctor(Ref<RederEngine::Transform> moved, float seconds, float target) { LocalAxisMoveAction::ctor(moved, seconds, target, 0); }
};

class LocalYMoveAction final : public LocalAxisMoveAction
{
    REDER_CLASS(LocalYMoveAction, LocalAxisMoveAction);
    void ctor(Ref<RederEngine::Transform> moved, float seconds, float target) { LocalAxisMoveAction::ctor(moved, seconds, target, 1); }
};

// A wait of a duration that shows nothing; on completion it starts the mover it holds.
class DelayedMoveStart final : public TimedAction
{
    REDER_CLASS(DelayedMoveStart, TimedAction);
    void ctor(float seconds, Ref<TimedAction> toStart, float moveSeconds);
    void Apply(float, float) override {}
    void OnWaitDone(Ref<System::Object> sender, Ref<ActionEventArgs> args);

    Ref<TimedAction> mover;
    float moveDuration;
};

struct TeleportInfo
{
    Ref<RederEngine::Transform> objToTeleport;
    RederEngine::Vector3 position;
};
REDER_VALUE_TYPE(TeleportInfo);

class TeleportActions final : public System::Object
{
    REDER_CLASS(TeleportActions, System::Object);
    // A completion callback: the action's user value is a boxed TeleportInfo.
    static void ApplyTeleportInfo(Ref<System::Object> action, Ref<ActionEventArgs> args);
};
