#pragma once
#include "api/core/Transform.h"
#include "game/framework/timing/TimedAction.h"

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
