// The particle module for trigger volumes. Only its place in the module set, its constructed
// members and its stored enabled flag exist so far; its settings and kernels are added here later.
#pragma once
#include "engine/particles/ParticleSystemModule.h"

class TriggerModule : public ParticleSystemModule
{
public:
    explicit TriggerModule(MemLabelId label)
    {
        static_cast<void>(label);
        Reset();
    }

    void Reset() override
    {
        enabled = false;
        radiusScale = 1.0f;
    }

    static const char* GetTypeString() { return "TriggerModule"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
    }

    // In memory only until the module's settings are stored (the animation bindings reach it).
    float radiusScale = 1.0f;
};
