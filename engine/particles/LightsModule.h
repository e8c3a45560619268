// The particle module for lights that follow particles. Only its place in the module set, its constructed
// members and its stored enabled flag exist so far; its settings and kernels are added here later.
#pragma once
#include "engine/particles/ParticleSystemModule.h"
#include "engine/particles/MinMaxCurve.h"

class LightsModule : public ParticleSystemModule
{
public:
    explicit LightsModule(MemLabelId label) : rangeCurve(label), intensityCurve(label)
    {
        Reset();
    }

    void Reset() override { enabled = false; }

    static const char* GetTypeString() { return "LightsModule"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
    }

    MinMaxCurve rangeCurve;
    MinMaxCurve intensityCurve;
};
