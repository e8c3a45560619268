// Turns a model after its body's rotation, a little each step.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/physics2d/PhysicsScene2D.h"
#include "api/physics2d/Rigidbody2D.h"

// Closes 2 percent of the remaining turn toward the body's rotation each step, the shorter way.
class RotationFollower final : public System::Object
{
    REDER_CLASS(RotationFollower, System::Object);
    void ctor(Ref<RederEngine::Transform> followed, Ref<RederEngine::Rigidbody2D> source)
    {
        target = followed;
        body = source;
    }
    void Step();

    Ref<RederEngine::Transform> target;
    Ref<RederEngine::Rigidbody2D> body;
    float angle; // radians
};
