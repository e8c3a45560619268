// The 3D rigid body's force call, standing in until the 3D physics glue arrives: forces are
// summed so that callers can be checked.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/math/Vector3.h"

namespace RederEngine
{
class Rigidbody final : public Component
{
    REDER_CLASS(Rigidbody, Component);

    // Mode 0 is a force.
    void AddForce(Vector3 force, int32_t mode);
    void AddForce(Vector3 force) { AddForce(force, 0); }

    Vector3 addedForce;
};
} // namespace RederEngine

// Pushes a component's 3D body along x and z, scaled by the frame time.
class RigidbodyPusher final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(RigidbodyPusher, RederEngine::MonoBehaviour);
    static void Push(Ref<RederEngine::Component> component, float x, float z);
};
