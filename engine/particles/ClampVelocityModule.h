// The particle module for speed limit and drag. Only its place in the module set, its constructed
// members and its stored enabled flag exist so far; its settings and kernels are added here later.
#pragma once
#include "engine/particles/ParticleSystemModule.h"
#include "engine/particles/MinMaxCurve.h"

class ClampVelocityModule : public ParticleSystemModule
{
public:
    explicit ClampVelocityModule(MemLabelId label) : x(label), y(label), z(label), magnitude(label), drag(label)
    {
        Reset();
    }

    void Reset() override
    {
        enabled = false;
        dampen = 1.0f;
    }

    static const char* GetTypeString() { return "ClampVelocityModule"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
    }

    MinMaxCurve x;
    MinMaxCurve y;
    MinMaxCurve z;
    MinMaxCurve magnitude;
    MinMaxCurve drag;
    // In memory only until the module's settings are stored (the animation bindings reach it).
    float dampen = 1.0f;
};
