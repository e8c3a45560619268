// SweepGuard: keeps a fast 3D body from passing through thin geometry. Each fixed step, when the
// body moved further than its smallest size, a ray along the move finds what it crossed and the
// body is put back just before it.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/physics3d/Rigidbody.h"

class SweepGuard final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(SweepGuard, RederEngine::MonoBehaviour);
    void ctor() { skin = 0.1f; }
    void Start();
    void FixedUpdate();

    int32_t layers;
    float skin;
    float minExtent;
    float reducedExtent;
    float minExtentSquared;
    RederEngine::Vector3 previousPosition;
    Ref<RederEngine::Rigidbody> body;
};
