// Force over lifetime: accelerates every particle by a vector of three curves over its normalised
// age, given in the system's local space or in world space. Two-value modes take a random value
// per particle for its whole life, or new ones every frame from the module's own generator. Also
// the closed form for procedural systems and the displacement box for the bounds.
#pragma once
#include "engine/core/math/Matrix4x4.h"
#include "engine/core/math/Vector3.h"
#include "engine/core/random/RandomState.h"
#include "engine/particles/MinMaxCurve.h"
#include "engine/particles/ParticleSystemModule.h"
#include "engine/particles/modules/ParticleModuleTransfers.h"

class ParticleSystemParticles;
class ParticleSystemReadOnlyState;
struct ParticleSystemState;

// The per-particle random stream of the force values.
inline constexpr uint32_t kForceRandomOffset = 306581307u;

class ForceModule : public ParticleSystemModule
{
public:
    explicit ForceModule(MemLabelId label);
    // Off, in local space, per-particle randoms, every axis constant 0.
    void ResetToDefaults() override;

    static const char* GetTypeString() { return "ForceModule"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        TransferMinMaxCurve(x, transfer, "x");
        TransferMinMaxCurve(y, transfer, "y");
        TransferMinMaxCurve(z, transfer, "z");
        transfer.Transfer(inWorldSpace, "inWorldSpace");
        transfer.Transfer(randomizePerFrame, "randomizePerFrame");
        transfer.Align();
    }

    // Lane k of the per-frame generator starts from seed + 367 k.
    void SeedRandom(uint32_t seed);
    // velocity += dt x force for particles [from, to) (groups of four; the arrays are padded).
    void Update(const ParticleSystemReadOnlyState& settings, const ParticleSystemState& state, ParticleSystemParticles& particles, size_t from,
                size_t to, float dt);
    // The same with a step time per lane: dt[k] for the k-th particle of every group of four
    // (new particles, each over its own share of the step).
    void Update(const ParticleSystemReadOnlyState& settings, const ParticleSystemState& state, ParticleSystemParticles& particles, size_t from,
                size_t to, const float (&dt)[4]);
    // Particles [from, to) made at their age in closed form: the force's double integral over the
    // age moves them, its integral adds to their velocity.
    void IntegrateProcedural(const ParticleSystemReadOnlyState& settings, const ParticleSystemState& state, ParticleSystemParticles& particles,
                             size_t from, size_t to) const;
    // The displacement the force can give within time seconds (into the local box when the force
    // is in world space).
    void GetDisplacementBounds(Vector3f& lo, Vector3f& hi, const Matrix4x4f& worldToLocal, float time) const;

    MinMaxCurve x;
    MinMaxCurve y;
    MinMaxCurve z;
    bool inWorldSpace = false;
    bool randomizePerFrame = false;

private:
    RandomState m_Lanes[4];
};
