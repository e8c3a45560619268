// The particle module for turbulence. Only its place in the module set, its constructed
// members and its stored enabled flag exist so far; its settings and kernels are added here later.
#pragma once
#include "engine/particles/ParticleSystemModule.h"

class NoiseModule : public ParticleSystemModule
{
public:
    explicit NoiseModule(MemLabelId label)
    {
        static_cast<void>(label);
        Reset();
    }

    void Reset() override { enabled = false; }

    static const char* GetTypeString() { return "NoiseModule"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
    }
};
