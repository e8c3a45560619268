// Limit velocity over lifetime and drag: particles faster than a limit (of their speed, or of
// each axis in local or world space) lose a frame-rate independent fraction of the excess per
// step, and drag removes speed by a curve, optionally by cross-section and squared speed. The
// modules' animated velocity is kept: only the stored velocity changes.
#pragma once
#include "engine/particles/MinMaxCurve.h"
#include "engine/particles/ParticleSystemModule.h"
#include "engine/particles/modules/ParticleModuleTransfers.h"

class ParticleSystemParticles;
class ParticleSystemReadOnlyState;
struct ParticleSystemState;

inline constexpr uint32_t kClampLimitRandomOffset = 0x13371337u;
inline constexpr uint32_t kClampDragRandomOffset = 0xA6790296u;

class ClampVelocityModule : public ParticleSystemModule
{
public:
    explicit ClampVelocityModule(MemLabelId label);
    // Off, no dampening, no drag, both drag multipliers on; the limits stay as they are.
    void ResetToDefaults() override;

    static const char* GetTypeString() { return "ClampVelocityModule"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        TransferLimit(x, transfer, "x");
        TransferLimit(y, transfer, "y");
        TransferLimit(z, transfer, "z");
        TransferLimit(magnitude, transfer, "magnitude");
        transfer.Transfer(separateAxis, "separateAxis");
        transfer.Transfer(inWorldSpace, "inWorldSpace");
        transfer.Transfer(multiplyDragByParticleSize, "multiplyDragByParticleSize");
        transfer.Transfer(multiplyDragByParticleVelocity, "multiplyDragByParticleVelocity");
        transfer.Align();
        TransferFloat01(dampen, transfer, "dampen");
        TransferMinMaxCurveNonNegative(drag, transfer, "drag");
    }

    // The limit, then the drag, over particles [from, to) for a step of dt.
    void Update(const ParticleSystemReadOnlyState& settings, const ParticleSystemState& state, ParticleSystemParticles& particles, size_t from,
                size_t to, float dt) const;

    MinMaxCurve x;
    MinMaxCurve y;
    MinMaxCurve z;
    MinMaxCurve magnitude;
    MinMaxCurve drag;
    bool inWorldSpace = false;
    bool separateAxis = false;
    bool multiplyDragByParticleSize = true;
    bool multiplyDragByParticleVelocity = true;
    float dampen = 0.0f;

private:
    // Limits are never negative; they have no upper bound.
    template<class TransferFunction>
    static void TransferLimit(MinMaxCurve& curve, TransferFunction& transfer, const char* name)
    {
        transfer.Transfer(curve, name);
        ClampScalarsNonNegative(curve);
    }
    void LimitSpeed(ParticleSystemParticles& particles, size_t from, size_t to, float f) const;
    void LimitAxes(const ParticleSystemReadOnlyState& settings, const ParticleSystemState& state, ParticleSystemParticles& particles, size_t from,
                   size_t to, float f) const;
    void ApplyDrag(ParticleSystemParticles& particles, size_t from, size_t to, float dt) const;
};
