// The particle module for trails behind particles: its settings and stored form, and in its
// per-particle mode the recording of each particle's recent positions (the renderer builds the
// trail geometry from them).
#pragma once
#include <algorithm>
#include "engine/core/math/Matrix4x4.h"
#include "engine/particles/MinMaxCurve.h"
#include "engine/particles/MinMaxGradient.h"
#include "engine/particles/ParticleSystemModule.h"

class ParticleSystemParticles;

enum TrailMode : int32_t
{
    kTrailModePerParticle = 0,
    kTrailModeRibbon = 1,
};

class TrailModule : public ParticleSystemModule
{
public:
    explicit TrailModule(MemLabelId label) : lifetime(label), colorOverLifetime(label), widthOverTrail(label), colorOverTrail(label)
    {
        ResetToDefaults();
    }

    void ResetToDefaults() override;

    bool RecordsPositions() const { return enabled && mode == kTrailModePerParticle; }
    // Records the positions of particles [fromIndex, toIndex) after a step of h seconds. localToWorld is
    // applied to positions when they are recorded in world space from another simulation space.
    void Update(ParticleSystemParticles& particles, size_t fromIndex, size_t toIndex, float h, const Matrix4x4f* localToWorld);
    // Particle i's trail lifetime in seconds.
    float GetTrailLifetime(const ParticleSystemParticles& particles, size_t i) const;

    static const char* GetTypeString() { return "TrailModule"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    int32_t mode = kTrailModePerParticle;
    float ratio = 1.0f;
    MinMaxCurve lifetime;
    float minVertexDistance = 0.2f;
    int32_t textureMode = 0;
    int32_t ribbonCount = 1;
    float shadowBias = 0.5f;
    bool worldSpace = false;
    bool dieWithParticles = true;
    bool sizeAffectsWidth = true;
    bool sizeAffectsLifetime = false;
    bool inheritParticleColor = true;
    bool generateLightingData = false;
    bool splitSubEmitterRibbons = false;
    bool attachRibbonsToTransform = false;
    MinMaxGradient colorOverLifetime;
    MinMaxCurve widthOverTrail;
    MinMaxGradient colorOverTrail;
    // A stored change of mode or space empties every trail before the next update.
    bool resetRequested = false;
    // The trail clock; recorded positions carry its value.
    float trailTime = 0.0f;
};

template<class TransferFunction>
void TrailModule::Transfer(TransferFunction& transfer)
{
    ParticleSystemModule::Transfer(transfer);
    const int32_t oldMode = mode;
    transfer.Transfer(mode, "mode");
    mode = std::clamp(mode, int32_t(kTrailModePerParticle), int32_t(kTrailModeRibbon));
    resetRequested = resetRequested || mode != oldMode;
    transfer.Transfer(ratio, "ratio");
    ratio = ratio > 0.0f ? std::min(ratio, 1.0f) : 0.0f;
    transfer.Transfer(lifetime, "lifetime");
    ClampScalars01(lifetime);
    transfer.Transfer(minVertexDistance, "minVertexDistance");
    minVertexDistance = minVertexDistance > 0.0f ? minVertexDistance : 0.0f;
    transfer.Transfer(textureMode, "textureMode");
    textureMode = std::clamp(textureMode, 0, 3);
    transfer.Transfer(ribbonCount, "ribbonCount");
    ribbonCount = ribbonCount > 0 ? ribbonCount : 1;
    transfer.Transfer(shadowBias, "shadowBias");
    shadowBias = shadowBias > 0.0f ? shadowBias : 0.0f;
    const bool oldWorldSpace = worldSpace;
    transfer.Transfer(worldSpace, "worldSpace");
    resetRequested = resetRequested || worldSpace != oldWorldSpace;
    transfer.Transfer(dieWithParticles, "dieWithParticles");
    transfer.Transfer(sizeAffectsWidth, "sizeAffectsWidth");
    transfer.Transfer(sizeAffectsLifetime, "sizeAffectsLifetime");
    transfer.Transfer(inheritParticleColor, "inheritParticleColor");
    transfer.Transfer(generateLightingData, "generateLightingData");
    transfer.Transfer(splitSubEmitterRibbons, "splitSubEmitterRibbons");
    transfer.Transfer(attachRibbonsToTransform, "attachRibbonsToTransform");
    transfer.Align();
    transfer.Transfer(colorOverLifetime, "colorOverLifetime");
    transfer.Transfer(widthOverTrail, "widthOverTrail");
    ClampScalarsNonNegative(widthOverTrail);
    transfer.Transfer(colorOverTrail, "colorOverTrail");
}
