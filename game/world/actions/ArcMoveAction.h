// A timed action that carries a transform or a 2D body from where it is at start to a destination
// along a parabola: the acceleration bends the path, the engine's gravity gives a thrown arc.
#pragma once
#include "api/core/Transform.h"
#include "api/physics2d/Rigidbody2D.h"
#include "game/framework/timing/TimedAction.h"

class ArcMoveAction final : public TimedAction
{
    REDER_CLASS(ArcMoveAction, TimedAction);
    void ctor(Ref<RederEngine::Transform> transform, float seconds, RederEngine::Vector3 target, RederEngine::Vector3 curve);
    void ctor(Ref<RederEngine::Rigidbody2D> body, float seconds, RederEngine::Vector3 target, RederEngine::Vector3 curve);
    // Curved by the engine's 3D gravity as it is now.
    void ctor(Ref<RederEngine::Transform> transform, float seconds, RederEngine::Vector3 target);
    void Start() override;
    void Apply(float deltaTime, float progress) override;
    RederEngine::Vector3 get_Destination() const { return destination; }
    // Where the path is at the remaining time `remaining`, given the start velocity term.
    static RederEngine::Vector3 PathPoint(RederEngine::Vector3 target, RederEngine::Vector3 curve, RederEngine::Vector3 velocity, float remaining);
    // The velocity term that makes the path leave `from` with `seconds` to go.
    static RederEngine::Vector3 StartVelocity(RederEngine::Vector3 from, RederEngine::Vector3 target, RederEngine::Vector3 curve, float seconds);

    RederEngine::Vector3 acceleration;
    Ref<RederEngine::Transform> transformTarget;
    RederEngine::Vector3 destination;
    RederEngine::Vector3 launchVelocity;
    Ref<RederEngine::Rigidbody2D> bodyTarget;
};
