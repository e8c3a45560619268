// The particle module for collisions with planes and the world. Only its place in the module set, its constructed members and
// its stored enabled flag exist so far; its settings and kernels are added here later.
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

    void Reset() override { enabled = false; }

    static const char* GetTypeString() { return "CollisionModule"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
    }

    MinMaxCurve dampen;
    MinMaxCurve bounce;
    MinMaxCurve energyLossOnCollision;
};
