// The particle module for collisions with planes and the world. Only its place in the module set, its constructed
// members and its stored enabled flag exist so far; its settings and kernels are added here later.
#pragma once
#include "engine/particles/ParticleSystemModule.h"
#include "engine/particles/MinMaxCurve.h"

class CollisionModule : public ParticleSystemModule
{
public:
    explicit CollisionModule(MemLabelId label) : dampen(label), bounce(label), energyLossOnCollision(label)
    {
        Reset();
    }

    void Reset() override
    {
        enabled = false;
        type = 0;
        mode = 0;
        quality = 0;
        sendCollisionMessages = false;
    }

    static const char* GetTypeString() { return "CollisionModule"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
    }

    MinMaxCurve dampen;
    MinMaxCurve bounce;
    MinMaxCurve energyLossOnCollision;
    // 0 planes, 1 world; for world collisions 0 high quality (a ray per particle each frame),
    // 1 medium and 2 low (rays from the frame's shared budget, low refreshing every fifth frame).
    int32_t type = 0;
    // World collisions: 0 with 3D colliders, 1 with 2D ones.
    int32_t mode = 0;
    int32_t quality = 0;
    // OnParticleCollision to the system and to every collider hit.
    bool sendCollisionMessages = false;
};
