// The particle module for colour by speed. Only its place in the module set, its constructed
// members and its stored enabled flag exist so far; its settings and kernels are added here later.
#pragma once
#include "engine/particles/ParticleSystemModule.h"
#include "engine/particles/MinMaxGradient.h"

class ColorBySpeedModule : public ParticleSystemModule
{
public:
    explicit ColorBySpeedModule(MemLabelId label) : gradient(label)
    {
        Reset();
    }

    void Reset() override { enabled = false; }

    static const char* GetTypeString() { return "ColorBySpeedModule"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
    }

    MinMaxGradient gradient;
};
