// A timed action that takes a transform's local scale from where it is at start to a target scale.
#pragma once
#include "api/core/math/Vector3.h"
#include "game/framework/timing/TimedAction.h"

namespace RederEngine
{
class Transform;
}

class ScaleTween final : public TimedAction
{
    REDER_CLASS(ScaleTween, TimedAction);
    void ctor(Ref<RederEngine::Transform> scaled, float seconds, RederEngine::Vector3 scale);
    // Not started once the target is gone.
    void Start() override;
    // A target destroyed meanwhile stops the action instead.
    void Apply(float deltaTime, float progress) override;
    RederEngine::Vector3 StartScale() { return targetScale - delta; }

    RederEngine::Vector3 targetScale;
    RederEngine::Vector3 delta;
    Ref<RederEngine::Transform> target;
};
