// The particle module for trails behind particles. Only its place in the module set, its constructed
// members and its stored enabled flag exist so far; its settings and kernels are added here later.
#pragma once
#include "engine/particles/ParticleSystemModule.h"
#include "engine/particles/MinMaxCurve.h"
#include "engine/particles/MinMaxGradient.h"

class TrailModule : public ParticleSystemModule
{
public:
    explicit TrailModule(MemLabelId label) : lifetime(label), colorOverLifetime(label), widthOverTrail(label), colorOverTrail(label)
    {
        Reset();
    }

    void Reset() override
    {
        enabled = false;
        ratio = 1.0f;
        minVertexDistance = 0.2f;
        dieWithParticles = true;
        sizeAffectsWidth = true;
        sizeAffectsLifetime = false;
        inheritParticleColor = true;
        shadowBias = 0.5f;
    }

    static const char* GetTypeString() { return "TrailModule"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
    }

    MinMaxCurve lifetime;
    MinMaxGradient colorOverLifetime;
    MinMaxCurve widthOverTrail;
    MinMaxGradient colorOverTrail;
    // In memory only until the module's settings are stored (the animation bindings reach them).
    float ratio = 1.0f;
    float minVertexDistance = 0.2f;
    bool dieWithParticles = true;
    bool sizeAffectsWidth = true;
    bool sizeAffectsLifetime = false;
    bool inheritParticleColor = true;
    float shadowBias = 0.5f;
};
