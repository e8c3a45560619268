// The particle module for angular velocity over lifetime. Only its place in the module set, its constructed
// members and its stored enabled flag exist so far; its settings and kernels are added here later.
#pragma once
#include "engine/particles/ParticleSystemModule.h"

class RotationModule : public ParticleSystemModule
{
public:
    explicit RotationModule(MemLabelId label)
    {
        static_cast<void>(label);
        Reset();
    }

    void Reset() override { enabled = false; }

    static const char* GetTypeString() { return "RotationModule"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
    }
};
