// The particle module for force fields. Only its place in the module set, its constructed
// members and its stored enabled flag exist so far; its settings and kernels are added here later.
#pragma once
#include "engine/particles/ParticleSystemModule.h"

class ExternalForcesModule : public ParticleSystemModule
{
public:
    explicit ExternalForcesModule(MemLabelId label)
    {
        static_cast<void>(label);
        Reset();
    }

    void Reset() override
    {
        enabled = false;
        multiplier = 1.0f;
    }

    static const char* GetTypeString() { return "ExternalForcesModule"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
    }

    // In memory only until the module's settings are stored (the animation bindings reach it).
    float multiplier = 1.0f;
};
