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
#include "engine/particles/modules/ParticleModuleTransfers.h"

class ParticleSystemParticles;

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

// Per-particle random offsets of the start values (each property draws its own number).
inline constexpr uint32_t kStartLifetimeRandomOffset = 0x1F7A3B52u;
inline constexpr uint32_t kStartSpeedRandomOffset = 0x96AA4DE3u;
inline constexpr uint32_t kStartSizeRandomOffset = 0x2B6D4F19u;
inline constexpr uint32_t kStartSizeYRandomOffset = 0x4E1C7A05u;
inline constexpr uint32_t kStartSizeZRandomOffset = 0x6A93B2D7u;
inline constexpr uint32_t kStartRotationRandomOffset = 0x73E5C1B9u;
inline constexpr uint32_t kStartRotationXRandomOffset = 0x15D8F4A3u;
inline constexpr uint32_t kStartRotationYRandomOffset = 0x38B06E4Fu;
inline constexpr uint32_t kStartColorRandomOffset = 0x5AC7219Du;
inline constexpr uint32_t kRotationDirectionRandomOffset = 0xFF2BB1A4u;
inline constexpr uint32_t kGravityModifierRandomOffset = 0xE2B7C3C3u;

// Lets the next gravity without physics warn again (tests).
void ResetParticleGravityWarning();

class InitialModule : public ParticleSystemModule
{
public:
    static constexpr int32_t kVersion = 3;

    explicit InitialModule(MemLabelId label);

    void Reset() override;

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

    // Start values of particle i (its seed already chosen) born at normalized time t: lifetime,
    // size, rotation, colour and the per-step values, with the overrides applied.
    void Start(ParticleSystemParticles& particles, size_t i, uint32_t seed, float t) const;
    // First step of every velocity stage over [from, to): gravity (gravity: world gravity in
    // simulation space, t the system's normalized time) and the per-step values cleared.
    void Update(ParticleSystemParticles& particles, size_t from, size_t to, float dt, float t, const Vector3f& gravity,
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
