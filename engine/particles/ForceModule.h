// The particle module for force over lifetime. Only its place in the module set, its constructed
// members and its stored enabled flag exist so far; its settings and kernels are added here later.
#pragma once
#include "engine/particles/ParticleSystemModule.h"
#include "engine/particles/MinMaxCurve.h"

class ForceModule : public ParticleSystemModule
{
public:
    explicit ForceModule(MemLabelId label) : x(label), y(label), z(label)
    {
        Reset();
    }

    void Reset() override
    {
        enabled = false;
        randomizePerFrame = false;
    }

    static const char* GetTypeString() { return "ForceModule"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
    }

    MinMaxCurve x;
    MinMaxCurve y;
    MinMaxCurve z;
    // In memory only until the module's settings are stored (the animation bindings reach it).
    bool randomizePerFrame = false;
};
