// The particle module for turbulence. Only its place in the module set, its constructed
// members and its stored enabled flag exist so far; its settings and kernels are added here later.
#pragma once
#include "engine/particles/MinMaxCurve.h"
#include "engine/particles/ParticleSystemModule.h"

class NoiseModule : public ParticleSystemModule
{
public:
    explicit NoiseModule(MemLabelId label)
        : strength(label), strengthY(label), strengthZ(label), scrollSpeed(label), remap(label), remapY(label), remapZ(label), positionAmount(label),
          rotationAmount(label), sizeAmount(label)
    {
        Reset();
    }

    void Reset() override
    {
        enabled = false;
        frequency = 0.5f;
        damping = true;
        octaveMultiplier = 0.5f;
        octaveScale = 2.0f;
    }

    static const char* GetTypeString() { return "NoiseModule"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
    }

    // In memory only until the module's settings are stored (the animation bindings reach them).
    float frequency = 0.5f;
    bool damping = true;
    float octaveMultiplier = 0.5f;
    float octaveScale = 2.0f;
    MinMaxCurve strength;
    MinMaxCurve strengthY;
    MinMaxCurve strengthZ;
    MinMaxCurve scrollSpeed;
    MinMaxCurve remap;
    MinMaxCurve remapY;
    MinMaxCurve remapZ;
    MinMaxCurve positionAmount;
    MinMaxCurve rotationAmount;
    MinMaxCurve sizeAmount;
};
