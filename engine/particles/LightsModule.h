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

    void Reset() override
    {
        enabled = false;
        ratio = 0.0f;
        randomDistribution = true;
        useParticleColor = true;
        sizeAffectsRange = true;
        alphaAffectsIntensity = true;
    }

    static const char* GetTypeString() { return "LightsModule"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
    }

    MinMaxCurve rangeCurve;
    MinMaxCurve intensityCurve;
    // In memory only until the module's settings are stored (the animation bindings reach them).
    float ratio = 0.0f;
    bool randomDistribution = true;
    bool useParticleColor = true;
    bool sizeAffectsRange = true;
    bool alphaAffectsIntensity = true;
};
