// The main module of every particle system: the start values each new particle receives
// (lifetime, speed, colour, size, rotation), the factor of the physics gravity and the particle
// limit. It is always enabled; its start kernel runs for every emission and its update kernel
// first in every velocity stage.
#pragma once
#include <cstdint>
#include <limits>
#include <utility>
#include "engine/core/math/Color.h"
#include "engine/core/math/Vector3.h"
#include "engine/particles/MinMaxCurve.h"
#include "engine/particles/MinMaxGradient.h"
#include "engine/particles/ParticleSystemModule.h"
#include "engine/particles/ShapeRandom.h"
#include "engine/particles/modules/ParticleModuleTransfers.h"

class ParticleSystemParticles;
struct ManagedEmitParams;

// What a sub-emitter's parent passes to the next emission; every other emission sees the
// defaults.
struct StartValueOverrides
{
    ColorRGBA32 colorTint{255, 255, 255, 255};
    float sizeMultiplier[3] = {1.0f, 1.0f, 1.0f};
    float rotationOffset[3] = {0.0f, 0.0f, 0.0f};
    float axis[3] = {0.0f, 0.0f, 1.0f};
    float lifetimeMultiplier = 1.0f;
    // The time the start curves are read at; infinity: the emission's own time.
    float curveTime = std::numeric_limits<float>::infinity();
    uint32_t ribbonGroup = 0;
};

// Offsets of the per-particle numbers drawn from a particle's seed (the start speed is drawn by
// the core).
inline constexpr uint32_t kStartSpeedRandomOffset = 0x96AA4DE3u;
inline constexpr uint32_t kRotationDirectionRandomOffset = 0xFF2BB1A4u;
inline constexpr uint32_t kGravityModifierRandomOffset = 0xE2B7C3C3u;

// When the particles of one emission are born: particle k at its share of the span between the
// normalized loop times start and end, the share spaced by interval from the accumulator's phase.
struct ParticleEmissionSpan
{
    float start = 0.0f;
    float end = 0.0f;
    float interval = 0.0f;
    float accumulator = 0.0f;

    float Share(size_t k) const;
    float BirthTime(size_t k) const;
};

// Lets the next gravity without physics warn again (tests).
void ResetParticleGravityWarning();

class InitialModule : public ParticleSystemModule
{
public:
    static constexpr int32_t kVersion = 3;

    explicit InitialModule(MemLabelId label);

    void ResetToDefaults() override;

    static const char* GetTypeString() { return "InitialModule"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // The largest start lifetime the curve can give.
    float GetLargestStartLifetime() const;
    // World-space gravity, before the modifier: the 3D physics module's, else the standard
    // gravity; zero while the modifier's scalar is 0.
    Vector3f GetGravity() const;
    // The time the start curves read for an emission at time t.
    float GetCurveTime(float t) const { return overrides.curveTime != std::numeric_limits<float>::infinity() ? overrides.curveTime : t; }
    void SetOverrides(const StartValueOverrides& values) { overrides = values; }

    // Seeds the start values' generators: lane j from seed + 367·j (on awake and at restart).
    void SeedRandom(uint32_t seed) { random.Seed(seed); }
    // Start values of the count particles from first, all of one emission, with the overrides
    // applied. Four particles share each step of the generators (one lane each), drawn in a
    // fixed order: seed, lifetime, size x, [size y, z], rotation z, [rotation x, y], colour.
    void Start(ParticleSystemParticles& particles, size_t first, size_t count, const ParticleEmissionSpan& span);
    // Start values of a batch the procedural path recorded: particle k is age + stepLength ×
    // share(k) old. The lifetime is drawn first; a group of four whose particles would all be dead
    // takes no slot. Appends from first, writes each appended particle's k to indices and returns
    // how many were appended. No overrides apply.
    size_t StartBatch(ParticleSystemParticles& particles, size_t first, size_t count, const ParticleEmissionSpan& span, float age, float stepLength,
                      uint32_t* indices);
    // Start values of the count particles from first of a script emission: the fields the
    // parameters set are copied from their particle, the others drawn field by field over all the
    // particles (rotation, size, colour, seed, lifetime), four at a time, read at the curve time J.
    // No overrides, offsets or rotation sign apply. Position and velocity are the caller's (the
    // emitter matrix applied to (0, 0, 1), not normalised).
    void StartScriptParticles(ParticleSystemParticles& particles, size_t first, size_t count, float J, const ManagedEmitParams& parameters);
    // First step of every velocity stage over [fromIndex, toIndex): gravity (gravity: world gravity in
    // simulation space, t the system's normalized time) and the per-step values cleared.
    void Update(ParticleSystemParticles& particles, size_t fromIndex, size_t toIndex, float dt, float t, const Vector3f& gravity,
                bool rotationSpeedWritten) const;

    MinMaxCurve startLifetime;
    MinMaxCurve startSpeed;
    MinMaxGradient startColor;
    MinMaxCurve startSize;
    MinMaxCurve startSizeY;
    MinMaxCurve startSizeZ;
    MinMaxCurve startRotationX;
    MinMaxCurve startRotationY;
    MinMaxCurve startRotation;
    MinMaxCurve gravityModifier;
    float randomizeRotationDirection = 0.0f;
    int32_t maxNumParticles = 1000;
    bool size3D = false;
    bool rotation3D = false;
    // Four xorshift128 generators, one lane per particle of a group; run-time only.
    SimdRandom random;
    StartValueOverrides overrides;
    // Read only from version 1 data; a positive value becomes an inherit-velocity module.
    float inheritVelocity = 0.0f;
};

template<class TransferFunction>
void InitialModule::Transfer(TransferFunction& transfer)
{
    enabled = true;
    transfer.SetVersion(kVersion);
    ParticleSystemModule::Transfer(transfer);
    transfer.Transfer(startLifetime, "startLifetime");
    ClampMinMaxCurveScalars(startLifetime, 0.0001f, 3.402823466e+38f);
    TransferMinMaxCurveClamped(startSpeed, transfer, "startSpeed");
    transfer.Transfer(startColor, "startColor");
    TransferMinMaxCurveNonNegative(startSize, transfer, "startSize");
    TransferMinMaxCurveNonNegative(startSizeY, transfer, "startSizeY");
    TransferMinMaxCurveNonNegative(startSizeZ, transfer, "startSizeZ");
    TransferMinMaxCurveAngle(startRotationX, transfer, "startRotationX");
    TransferMinMaxCurveAngle(startRotationY, transfer, "startRotationY");
    TransferMinMaxCurveAngle(startRotation, transfer, "startRotation");
    TransferFloat01(randomizeRotationDirection, transfer, "randomizeRotationDirection");
    transfer.Transfer(maxNumParticles, "maxNumParticles");
    maxNumParticles = std::max(maxNumParticles, 0);
    transfer.Transfer(size3D, "size3D");
    transfer.Transfer(rotation3D, "rotation3D");
    transfer.Align();
    if constexpr (TransferFunction::kIsReading)
    {
        if (transfer.IsVersionSmallerOrEqual(1))
            transfer.Transfer(inheritVelocity, "inheritVelocity");
        if (transfer.IsVersionSmallerOrEqual(2))
        {
            float modifier = 0.0f;
            transfer.Transfer(modifier, "gravityModifier");
            gravityModifier.Reset(kMinMaxCurveScalar, modifier);
            ClampMinMaxCurveScalars(gravityModifier, -kParticleValueLimit, kParticleValueLimit);
            return;
        }
    }
    TransferMinMaxCurveClamped(gravityModifier, transfer, "gravityModifier");
}
