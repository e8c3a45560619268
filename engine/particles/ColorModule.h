// Colour over lifetime: tints every particle by a gradient over its normalised age. The stored
// colours never change; the tint is applied when colours are made for drawing (the gradient
// kernels) and, for one particle, when another part needs its current colour.
#pragma once
#include "engine/particles/MinMaxGradient.h"
#include "engine/particles/ParticleSystemModule.h"

struct ManagedParticleRecord;
class ParticleSystemParticles;

class ColorModule : public ParticleSystemModule
{
public:
    explicit ColorModule(MemLabelId label) : gradient(label)
    {
        gradient.Reset(kMinMaxGradientColor);
        ResetToDefaults();
    }

    // Off, a white gradient.
    void ResetToDefaults() override
    {
        enabled = false;
        gradient.Reset(kMinMaxGradientGradient);
    }

    static const char* GetTypeString() { return "ColorModule"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(gradient, "gradient");
    }

    // Every particle's output colour (already its stored colour) times the module's colour at its
    // age, the product rounded.
    void Apply(const ParticleSystemParticles& particles, ColorRGBA32* colors) const;
    // color times the module's colour for one particle, each channel (c x (g + 1)) >> 8; the age
    // is 0 for a particle without a start lifetime.
    void EvaluateParticleColor(const ManagedParticleRecord& particle, ColorRGBA32& color) const;

    MinMaxGradient gradient;
};
