// A particle system's stored form from outside: read into a new system with all its modules
// (binary form for an even first byte; for an odd one the type-tree form, whose root version the
// next two bits pick: 6, 5, 3 or 1, so the old-version conversions run), checked as after a load,
// then its settings used: curves evaluated and integrated, emission counted over a loop, and the
// system simulated for a second and given script particles back.
#include <cstdlib>
#include "engine/core/logging/LogCapture.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/particles/ParticleSystem.h"
#include "fuzz/FuzzObjects.h"
#include "fuzz/FuzzStoredObject.h"
#include "fuzz/FuzzSupport.h"

namespace
{
TypeTree g_Trees[4];
const int16_t kTreeVersions[4] = {6, 5, 3, 1};

void RegisterParticleFuzzClasses()
{
    ParticleSystem::RegisterClass("ParticleSystem");
}

void WriteParticleSeeds()
{
    ParticleSystem* system = NewObject<ParticleSystem>();
    system->ResetToDefaults();
    WriteObjectFuzzSeed("defaults-binary", 0, *system);
    WriteObjectFuzzSeed("defaults-tree", 1, *system);
    ParticleSystemEmissionData& emission = system->GetModules().emission.GetData();
    emission.m_BurstCount = 3;
    emission.bursts[1].cycleCount = 0;
    emission.bursts[2].countCurve.Reset(kMinMaxCurveTwoCurves, 5.0f);
    emission.rateOverTime.Reset(kMinMaxCurveCurve, 20.0f);
    system->GetReadOnlyState().startDelay.Reset(kMinMaxCurveTwoScalars, 2.0f);
    system->GetModules().color.gradient.Reset(kMinMaxGradientTwoGradients);
    system->GetReadOnlyState().autoRandomSeed = false;
    system->GetReadOnlyState().randomSeed = 99;
    WriteObjectFuzzSeed("bursts-binary", 0, *system);
    WriteObjectFuzzSeed("bursts-tree", 1, *system);
    WriteObjectFuzzSeed("bursts-tree-version-3", 5, *system);

    // The lifetime modules filled: start values, sizes, sheet, custom data, inherit velocity,
    // sub-emitters.
    ParticleSystemModules& modules = system->GetModules();
    modules.initial.size3D = modules.initial.rotation3D = true;
    modules.initial.startSizeY.Reset(kMinMaxCurveTwoScalars, 3.0f);
    modules.initial.gravityModifier.Reset(kMinMaxCurveCurve, 0.5f);
    modules.initial.startColor.Reset(kMinMaxGradientTwoColors);
    modules.size.enabled = modules.size.separateAxes = true;
    modules.uv.enabled = true;
    modules.uv.mode = kUVModeSprites;
    modules.uv.sprites.resize_initialized(3);
    modules.uv.tilesX = modules.uv.tilesY = 4;
    modules.uv.animationType = kUVAnimationSingleRow;
    modules.customData.enabled = true;
    modules.customData.mode[0] = kCustomDataVector;
    modules.customData.mode[1] = kCustomDataColor;
    modules.customData.vector[0][1].Reset(kMinMaxCurveTwoCurves, 2.0f);
    modules.inheritVelocity.enabled = true;
    modules.inheritVelocity.m_Curve.Reset(kMinMaxCurveCurve, 1.0f);
    modules.sub.enabled = true;
    modules.sub.subEmitters.push_back(SubEmitterData{system->GetInstanceID(), kSubEmitterDeath, 0x1F, 0.5f});
    modules.sub.subEmitters.push_back(SubEmitterData{0, kSubEmitterBirth, 0x03, 1.0f});
    WriteObjectFuzzSeed("modules-binary", 0, *system);
    WriteObjectFuzzSeed("modules-tree", 1, *system);
    WriteObjectFuzzSeed("modules-tree-version-1", 7, *system);

    // The force modules filled: velocity with orbits, noise, external forces with a field list,
    // lights, colour by speed.
    modules.velocity.enabled = true;
    modules.velocity.y.Reset(kMinMaxCurveTwoScalars, 2.0f);
    modules.velocity.orbitalZ.Reset(kMinMaxCurveCurve, 1.0f);
    modules.velocity.speedModifier.Reset(kMinMaxCurveTwoCurves, 1.5f);
    modules.noise.enabled = modules.noise.separateAxes = modules.noise.remapEnabled = true;
    modules.noise.octaves = 3;
    modules.externalForces.enabled = true;
    modules.externalForces.influenceFilter = kInfluenceByLayersAndList;
    modules.externalForces.influenceList.push_back(ForceFieldReference{system->GetInstanceID()});
    modules.lights.enabled = true;
    modules.lights.ratio = 0.5f;
    modules.colorBySpeed.enabled = true;
    modules.colorBySpeed.range = Vector2f(1.0f, 3.0f);
    WriteObjectFuzzSeed("forces-binary", 0, *system);
    WriteObjectFuzzSeed("forces-tree", 1, *system);
    DestroyObject(system);
}

void UseSystem(ParticleSystem& system)
{
    system.CheckConsistency();
    const ParticleSystemReadOnlyState& state = system.GetReadOnlyState();
    const MinMaxCurve& delay = state.startDelay;
    delay.Evaluate(0.5f, 0.5f);
    delay.FindMinMaxIntegrated();
    delay.FindMinMaxDoubleIntegrated();
    const ParticleSystemEmissionData& data = system.GetModules().emission.GetData();
    data.rateOverTime.FindMinMaxIntegrated();
    MinMaxMergedGradients merged;
    system.GetModules().color.gradient.BuildMergedGradients(merged);
    system.GetModules().color.gradient.Evaluate(0.3f, 0.6f);

    EmissionState emission;
    emission.Reset(state.randomSeed);
    const float dt = state.lengthInSec / 16.0f;
    for (int i = 0; i < 20; ++i)
    {
        uint64_t rate = 0;
        const float t0 = float(i % 16) * dt;
        EmissionModule::ComputeRateAndBurstCount(emission, rate, data, t0, float((i + 1) % 16) * dt, state.lengthInSec);
        EmissionModule::ComputeDistanceCount(emission, data, Vector3f(1.0f, 0.0f, 0.0f), t0, dt, state.lengthInSec);
    }

    system.Simulate(kParticleStepFixed, 1.0f);
    ParticleSystemModules& modules = system.GetModules();
    modules.uv.BuildSpriteUVTable();
    float frames[12];
    if (system.GetParticleCount() <= 8)
        modules.uv.Update(system.GetParticles(), frames);
    system.TriggerSubEmitter(0, nullptr, 0);
    ManagedParticleRecord records[8];
    const size_t copied = system.GetParticles(records, 8, 0);
    system.SetParticles(records, int64_t(copied), 1);
    system.EmitParticlesExternal(3);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartFuzzProcess();
    StartFuzzObjectModel(&RegisterParticleFuzzClasses);
    if (FuzzSeedFolder() != nullptr)
    {
        WriteParticleSeeds();
        std::exit(0);
    }
    BuildFuzzTypeTrees<ParticleSystem>(g_Trees, kTreeVersions);
    KeepCurrentObjects();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    LogCapture quiet;
    ParticleSystem* system = ReadFuzzStoredObject<ParticleSystem>(data, size, g_Trees);
    UseSystem(*system);
    DestroyAllObjects();
    return 0;
}
