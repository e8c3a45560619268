// Lights that follow particles: a share of the born particles (chosen at random or evenly) is
// marked to carry a copy of a template light, coloured, dimmed and sized from the particle.
// The light instances themselves, built per step and handed to the light setup, join when the
// particle system reaches the engine's light data; until then the module selects and stores.
#pragma once
#include "engine/core/random/RandomState.h"
#include "engine/objects/PPtr.h"
#include "engine/particles/MinMaxCurve.h"
#include "engine/particles/ParticleSystemModule.h"

class ParticleSystemParticles;

// A reference to the template light, kept by instance ID (the light component lives above the
// particle system).
struct ParticleLightReference
{
    InstanceID instanceID = 0;
    static const char* GetTypeString() { return "PPtr<Light>"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferInstanceID(transfer, instanceID, kReferenceMetaFlags);
    }
};

class LightsModule : public ParticleSystemModule
{
public:
    explicit LightsModule(MemLabelId label);
    // The settings' defaults; the template reference stays.
    void Reset() override;

    static const char* GetTypeString() { return "LightsModule"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Awake and re-seeding: the random selection follows the system's seed again.
    void Seed(uint32_t systemSeed);
    // Marks which of the particles from first on carry a light; count is the size of the batch
    // just born (the even selection decides those and clears the rest).
    void SelectParticles(ParticleSystemParticles& particles, size_t first, size_t count);

    ParticleLightReference light;
    float ratio = 0.0f;
    bool randomDistribution = true;
    bool useParticleColor = true;
    bool sizeAffectsRange = true;
    bool alphaAffectsIntensity = true;
    MinMaxCurve rangeCurve;
    MinMaxCurve intensityCurve;
    int32_t maxLights = 20;

private:
    RandomState m_SelectionRandom;
    float m_RatioAccumulator = 0.0f;
};
