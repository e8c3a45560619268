// Rotation by speed: angular velocity from curves over the particle's speed mapped from a range
// onto 0..1, about z or about all three axes, in a per-particle random direction.
#pragma once
#include "engine/core/math/Vector2.h"
#include "engine/particles/MinMaxCurve.h"
#include "engine/particles/ParticleSystemModule.h"
#include "engine/particles/modules/ParticleModuleTransfers.h"

class ParticleSystemParticles;

inline constexpr uint32_t kRotationBySpeedRandomOffset = 0xDEC4AEA1u;

class RotationBySpeedModule : public ParticleSystemModule
{
public:
    explicit RotationBySpeedModule(MemLabelId label);
    // Off, range 0..1, z only at pi/4 radians a second.
    void ResetToDefaults() override;

    static const char* GetTypeString() { return "RotationBySpeedModule"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        TransferMinMaxCurve(x, transfer, "x");
        TransferMinMaxCurve(y, transfer, "y");
        TransferMinMaxCurve(curve, transfer, "curve");
        transfer.Transfer(separateAxes, "separateAxes");
        transfer.Align();
        transfer.Transfer(range, "range", 0x200000);
        range.x = std::max(range.x, 0.0f);
        range.y = std::max(range.y, 0.0f);
    }

    // Particles [from, to): angular velocity += sign x value at the speed; flip as the rotation
    // module's. Nothing without angular velocity arrays.
    void Update(ParticleSystemParticles& particles, size_t from, size_t to, float flip) const;

    MinMaxCurve x;
    MinMaxCurve y;
    MinMaxCurve curve;
    Vector2f range{0.0f, 1.0f};
    bool separateAxes = false;
};
