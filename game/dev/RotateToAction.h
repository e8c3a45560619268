// A timed action that turns a transform to given local Euler angles, straight through the
// difference (350 to 10 degrees turns back by 340, without wrapping).
#pragma once
#include "api/core/Transform.h"
#include "game/framework/timing/TimedAction.h"

class RotateToAction final : public TimedAction
{
    REDER_CLASS(RotateToAction, TimedAction);

    void ctor() { TimedAction::ctor(0.0f); }
    void Init(Ref<RederEngine::Transform> transform, float seconds, float x, float y, float z);
    // The difference is taken from where the target stands when the action starts.
    void Start() override;
    void Apply(float deltaTime, float progress) override;
    RederEngine::Vector3 get_StartAngles() { return {targetAngles.x - delta.x, targetAngles.y - delta.y, targetAngles.z - delta.z}; }
    Ref<RederEngine::Transform> get_TargetTransform() { return target; }

    RederEngine::Vector3 targetAngles;
    RederEngine::Vector3 delta;
    Ref<RederEngine::Transform> target;
};
