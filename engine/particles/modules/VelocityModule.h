// Velocity over lifetime: adds a linear velocity, an orbit about a centre near the system's
// origin and a radial motion away from it to each particle's animated velocity, and scales each
// particle's whole motion by its speed modifier. The particles' own velocity is never changed.
#pragma once
#include "engine/core/math/Matrix4x4.h"
#include "engine/core/math/Vector3.h"
#include "engine/particles/MinMaxCurve.h"
#include "engine/particles/ParticleSystemModule.h"
#include "engine/particles/modules/ParticleModuleTransfers.h"

class ParticleSystemParticles;
class ParticleSystemReadOnlyState;
struct ParticleSystemState;

class VelocityModule : public ParticleSystemModule
{
public:
    explicit VelocityModule(MemLabelId label);
    // Off, every curve constant 0 but the speed modifier, constant 1.
    void ResetToDefaults() override;

    static const char* GetTypeString() { return "VelocityModule"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Whether the particles need their speed-modifier array (filled with 1 when added).
    bool NeedsSpeedModifier() const
    {
        return enabled && !(speedModifier.GetMode() == kMinMaxCurveScalar && speedModifier.GetScalar() == 1.0f);
    }
    // One step of dt for particles [fromIndex, toIndex). x, y and z in different modes log an error and add
    // nothing.
    void Update(const ParticleSystemReadOnlyState& readOnlyState, const ParticleSystemState& state, ParticleSystemParticles& particles, size_t fromIndex,
                size_t toIndex, float dt) const;
    // Particles [fromIndex, toIndex) made at their age in closed form: the linear velocity's distance since
    // birth added to their positions, its value to their animated velocity.
    void UpdateProcedural(const ParticleSystemReadOnlyState& readOnlyState, const ParticleSystemState& state, ParticleSystemParticles& particles,
                          size_t fromIndex, size_t toIndex) const;
    // The displacement the linear velocity can give within time seconds.
    void CalculateProceduralBounds(Vector3f& lo, Vector3f& hi, const Matrix4x4f& worldToLocal, float time) const;

    MinMaxCurve x;
    MinMaxCurve y;
    MinMaxCurve z;
    MinMaxCurve orbitalX;
    MinMaxCurve orbitalY;
    MinMaxCurve orbitalZ;
    MinMaxCurve orbitalOffsetX;
    MinMaxCurve orbitalOffsetY;
    MinMaxCurve orbitalOffsetZ;
    MinMaxCurve radial;
    MinMaxCurve speedModifier;
    bool inWorldSpace = false;

private:
    // The curves in stored order, with their stored names.
    struct CurveField
    {
        MinMaxCurve VelocityModule::*member;
        const char* name;
    };
    static const CurveField kCurveFields[11];
};
