// The particle module for where new particles are placed. Only its place in the module set, its constructed
// members and its stored enabled flag exist so far; its settings and kernels are added here later.
#pragma once
#include "engine/particles/ParticleSystemModule.h"

class ShapeModule : public ParticleSystemModule
{
public:
    explicit ShapeModule(MemLabelId label)
    {
        static_cast<void>(label);
        Reset();
    }

    void Reset() override { enabled = true; }

    static const char* GetTypeString() { return "ShapeModule"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
    }
};
