// Size over lifetime: while enabled, a particle's current size is its birth size times a factor
// read from a curve at its normalized age (one curve per axis with separateAxes). A negative
// factor gives size 0.
#pragma once
#include "engine/particles/MinMaxCurve.h"
#include "engine/particles/ParticleSystemModule.h"
#include "engine/particles/ParticleSystemParticles.h"
#include "engine/particles/modules/ParticleModuleTransfers.h"

// The per-particle random number of the size curves.
inline constexpr uint32_t kSizeModuleRandomOffset = 0x8D2C8431u;

class SizeModule : public ParticleSystemModule
{
public:
    explicit SizeModule(MemLabelId label);
    void ResetToDefaults() override;

    static const char* GetTypeString() { return "SizeModule"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        TransferMinMaxCurve(curve, transfer, "curve");
        TransferMinMaxCurve(y, transfer, "y");
        TransferMinMaxCurve(z, transfer, "z");
        transfer.Transfer(separateAxes, "separateAxes");
        transfer.Align();
    }

    // currentSize of [fromIndex, toIndex) from the birth sizes (x only unless the particles keep 3D sizes).
    void Update(ParticleSystemParticles& particles, size_t fromIndex, size_t toIndex) const;
    // Multiplies values (x, and y, z with threeAxes) by the factor of a particle record.
    void EvaluateForParticle(const ManagedParticleRecord& particle, bool threeAxes, float (&values)[3]) const;

    MinMaxCurve curve;
    MinMaxCurve y;
    MinMaxCurve z;
    bool separateAxes = false;

private:
    const MinMaxCurve& AxisCurve(int axis) const { return !separateAxes || axis == 0 ? curve : (axis == 1 ? y : z); }
};
