// Angular velocity over lifetime: about z, or about all three axes, following curves over the
// particle's normalised age, in a per-particle random direction. Each step adds it to the
// angular velocity the initial module cleared; procedural systems get the rotation since birth
// at once.
#pragma once
#include "engine/particles/MinMaxCurve.h"
#include "engine/particles/ParticleSystemModule.h"
#include "engine/particles/modules/ParticleModuleTransfers.h"

class ParticleSystemParticles;

inline constexpr uint32_t kRotationValueRandomOffset = 0x6AED452Eu;

class RotationModule : public ParticleSystemModule
{
public:
    explicit RotationModule(MemLabelId label);
    // Off, z only at pi/4 radians a second.
    void ResetToDefaults() override;

    static const char* GetTypeString() { return "RotationModule"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        TransferMinMaxCurve(x, transfer, "x");
        TransferMinMaxCurve(y, transfer, "y");
        TransferMinMaxCurve(curve, transfer, "curve");
        transfer.Transfer(separateAxes, "separateAxes");
        transfer.Align();
    }

    // Particles [from, to): angular velocity += sign x value; flip is the initial module's
    // randomizeRotationDirection. Nothing without angular velocity arrays.
    void Update(ParticleSystemParticles& particles, size_t from, size_t to, float flip) const;
    // Particles [from, to) made at their age: rotation += lifetime x sign x the value's integral.
    void ApplyProcedural(ParticleSystemParticles& particles, size_t from, size_t to, float flip) const;

    // Angular velocity about x, y (separate axes only) and z, radians a second.
    MinMaxCurve x;
    MinMaxCurve y;
    MinMaxCurve curve;
    bool separateAxes = false;
};
