// Size by speed: the particle's speed, mapped from a range onto 0..1, picks a factor from a curve
// (one for every axis, or one per axis) that multiplies its size, never below 0.
#pragma once
#include "engine/core/math/Vector2.h"
#include "engine/particles/MinMaxCurve.h"
#include "engine/particles/ParticleSystemModule.h"
#include "engine/particles/modules/ParticleModuleTransfers.h"

class ParticleSystemParticles;
struct ManagedParticleRecord;

inline constexpr uint32_t kSizeBySpeedRandomOffset = 0xF3857F6Fu;

class SizeBySpeedModule : public ParticleSystemModule
{
public:
    explicit SizeBySpeedModule(MemLabelId label);
    // Off, range 0..1, the ramp from 0 to 1 on every axis.
    void ResetToDefaults() override;

    static const char* GetTypeString() { return "SizeBySpeedModule"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        TransferMinMaxCurve(curve, transfer, "curve");
        TransferMinMaxCurve(y, transfer, "y");
        TransferMinMaxCurve(z, transfer, "z");
        transfer.Transfer(range, "range", 0x200000);
        transfer.Transfer(separateAxes, "separateAxes");
        transfer.Align();
        range.x = range.x > 0.0f ? range.x : 0.0f;
        range.y = range.y > 0.0f ? range.y : 0.0f;
    }

    // currentSize of [from, to): the size module's result (sizeWritten) or the birth size, times
    // the factor at the particle's speed.
    void UpdateSizes(ParticleSystemParticles& particles, size_t from, size_t to, bool sizeWritten) const;
    // The same on one particle's first axes values.
    void ApplyToRecord(const ManagedParticleRecord& particle, int axes, float (&values)[3]) const;

    MinMaxCurve curve;
    MinMaxCurve y;
    MinMaxCurve z;
    Vector2f range{0.0f, 1.0f};
    bool separateAxes = false;

private:
    const MinMaxCurve& AxisCurve(int axis) const { return !separateAxes || axis == 0 ? curve : (axis == 1 ? y : z); }
    float Factor(int axis, const Vector3f& velocity, float r) const;
};
