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

    void Reset() override { enabled = false; }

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
};
