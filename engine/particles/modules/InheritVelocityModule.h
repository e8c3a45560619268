// Particles move with the object that emits them: a share of the emitter's velocity, the
// multiplier over the particle's life, is added to their motion; mode 0 keeps the velocity the
// emitter had at the particle's birth, mode 1 follows the emitter's current one. Only systems
// simulating in world space inherit anything.
#pragma once
#include <algorithm>
#include "engine/core/math/Vector3.h"
#include "engine/particles/MinMaxCurve.h"
#include "engine/particles/ParticleSystemModule.h"
#include "engine/particles/modules/ParticleModuleTransfers.h"

class ParticleSystemParticles;
class ParticleSystemReadOnlyState;
struct ParticleSystemState;

enum InheritVelocityMode : int32_t
{
    kInheritVelocityInitial = 0,
    kInheritVelocityCurrent = 1,
};

inline constexpr uint32_t kInheritVelocityRandomOffset = 0x0033E627u;

class InheritVelocityModule : public ParticleSystemModule
{
public:
    explicit InheritVelocityModule(MemLabelId label) : m_Curve(label) { ResetToDefaults(); }

    void ResetToDefaults() override
    {
        enabled = false;
        m_Mode = kInheritVelocityInitial;
        m_Curve.Reset(kMinMaxCurveScalar, 0.0f);
    }

    static const char* GetTypeString() { return "InheritVelocityModule"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(m_Mode, "m_Mode");
        m_Mode = std::clamp(m_Mode, int32_t(kInheritVelocityInitial), int32_t(kInheritVelocityCurrent));
        TransferMinMaxCurveClamped(m_Curve, transfer, "m_Curve");
    }

    // Whether new particles keep their birth velocity per particle (mode 0 with a curve).
    bool NeedsBirthVelocity() const { return enabled && m_Mode == kInheritVelocityInitial && !m_Curve.IsConstantMode(); }
    // At birth: mode 0 with a constant multiplier adds the emitter velocity to particle i once;
    // with a curve it stores the velocity for the steps.
    void Start(ParticleSystemParticles& particles, size_t i, const Vector3f& emitterVelocity) const;
    // Adds the inherited velocity of [fromIndex, toIndex) to animatedVelocity.
    void Update(const ParticleSystemReadOnlyState& readOnlyState, const ParticleSystemState& state, ParticleSystemParticles& particles, size_t fromIndex,
                size_t toIndex) const;

    int32_t m_Mode = kInheritVelocityInitial;
    MinMaxCurve m_Curve;
};
