// Lights that follow particles: a share of the born particles (chosen at random or evenly) is
// marked to carry a copy of a template light, coloured, dimmed and sized from the particle.
// The light instances are built each step by the light side (installed with the renderer, where
// the engine's light data lives) and handed to the light setup of the cameras.
#pragma once
#include <memory>
#include "engine/core/math/Color.h"
#include "engine/core/math/Matrix4x4.h"
#include "engine/core/random/RandomState.h"
#include "engine/objects/PPtr.h"
#include "engine/particles/MinMaxCurve.h"
#include "engine/particles/ParticleSystemModule.h"

class ColorBySpeedModule;
class ColorModule;
class LightsModule;
class ParticleSystem;
class ParticleSystemParticles;

// What one step's light building reads.
struct ParticleLightBuildInput
{
    const ParticleSystemParticles* particles = nullptr;
    // The colour modules a particle's colour goes through, each null when disabled.
    const ColorModule* colorOverLifetime = nullptr;
    const ColorBySpeedModule* colorBySpeed = nullptr;
    Matrix4x4f toWorld = Matrix4x4f::identity; // identity in world simulation space
    float uniformScale = 1.0f;                 // the cube root of the system's scale, at least 1e-5
    size_t from = 0, to = 0;
};

// A module's pool of light instances.
class IParticleLightInstances
{
public:
    virtual ~IParticleLightInstances() = default;
    // Main thread, before the update job: takes the template light again (none: no lights).
    virtual void RefreshTemplate(const LightsModule& module, const ParticleSystem& system) = 0;
    // Update job, end of a step: recycles the last step's lights and builds this one's.
    virtual void Build(const LightsModule& module, const ParticleLightBuildInput& input) = 0;
    // The last step's lights go back to the pool once the light setup lets go of them.
    virtual void Recycle() = 0;
};
// Without a factory (no light side installed) the module only selects its particles.
typedef IParticleLightInstances* (*ParticleLightInstancesFactory)();
void SetParticleLightInstancesFactory(ParticleLightInstancesFactory factory);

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
    void ResetToDefaults() override;

    static const char* GetTypeString() { return "LightsModule"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Awake and re-seeding: the random selection follows the system's seed again.
    void Seed(uint32_t systemSeed);
    // Marks which of the particles from first on carry a light; count is the size of the batch
    // just born (the even selection decides those and clears the rest).
    void SelectParticles(ParticleSystemParticles& particles, size_t first, size_t count);
    // Main thread, before the system's update job.
    void RefreshTemplate(const ParticleSystem& system);
    // End of each update step: the lights of the marked particles in [from, to).
    void Update(const ParticleLightBuildInput& input);
    void RecycleLights();
    // Clean-up before the system goes: the template and every instance are let go.
    void ReleaseAll() { m_Instances.reset(); }
    IParticleLightInstances* GetInstances() const { return m_Instances.get(); }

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
    RandomState selectionRandom;
    float ratioAccumulator = 0.0f;
    std::unique_ptr<IParticleLightInstances> m_Instances;
};
