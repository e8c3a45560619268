// Restart: new seeds, and the time a restart simulation (prewarm) has to run.
#include <algorithm>
#include <cmath>
#include "engine/core/logging/LogAssert.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/ParticleSystemManager.h"

void ParticleSystem::ResetRandomState()
{
    ResetOwnRandomState();
    // Sub-emitters restart with their parent; theirs are not walked further.
    if (!m_Modules->sub.enabled)
        return;
    dynamic_array<ParticleSystem*> subEmitters(kMemTempAlloc);
    CollectSubEmitters(subEmitters);
    for (ParticleSystem* subEmitter : subEmitters)
        subEmitter->ResetOwnRandomState();
}

void ParticleSystem::ResetOwnRandomState()
{
    ParticleSystemReadOnlyState& settings = *m_ReadOnlyState;
    if (settings.autoRandomSeed)
        settings.randomSeed = GetParticleSystemManager().NextSeed();
    m_State->emission.Reset(settings.randomSeed);
    // A fixed seed repeats every particle.
    m_Modules->initial.SeedRandom(settings.randomSeed);
    m_Modules->shape.ResetRandomState(settings.randomSeed);
    m_Modules->collision.ResetRandomState(settings);
    m_Modules->lights.Seed(settings.randomSeed);
    m_Modules->force.SeedRandom(settings.randomSeed);
    m_Modules->noise.OnSystemReseed();
}

bool ParticleSystem::Prewarm(float& simulationTime, float time)
{
    const ParticleSystemReadOnlyState& settings = *m_ReadOnlyState;
    const float f = GetParticleSystemManager().times.fixedDeltaTime;
    const float T = m_Modules->initial.GetLargestStartLifetime();
    const float D = settings.lengthInSec;
    if (!settings.looping && T + D < time)
        return false;
    const float S = m_Modules->sub.enabled ? GetMaxSubEmitterLifetime(T) : 0.0f;
    const float L = std::max(S, T);
    const float r = f > 0.0f ? std::fmod(time, f) : 0.0f;
    float k = time - L - r;
    float q = L + r;
    if (!settings.prewarm)
    {
        k = std::max(k, 0.0f);
        q = std::min(q, time);
    }
    simulationTime = q / std::max(settings.simulationSpeed, 0.001f);
    float m = k >= 0.0f ? k : k + D * std::ceil(-k / D);
    m_State->loopTime = std::fmod(m, D);

    const float total = std::fabs(k) + m;
    if (!(total + f != total && m + f != m && m <= m + f))
    {
        ErrorStringObject("Precision issue while prewarming particle system - 'Duration' or 'Start Lifetime' is likely a too large value.",
                          GetInstanceID());
        return false;
    }
    EmissionState phase;
    phase.Reset(settings.randomSeed);
    const ParticleSystemEmissionData& emission = m_Modules->emission.GetData();
    while (total > m + 0.0001f)
    {
        const float v = m + f;
        if (m_Modules->emission.enabled)
        {
            uint64_t rate = 0;
            EmissionModule::ComputeDistanceCount(phase, emission, m_State->emitterVelocity, std::fmod(m, D), f, D);
            EmissionModule::ComputeRateAndBurstCount(phase, rate, emission, std::fmod(m, D), std::fmod(v, D), D);
        }
        if (v + 0.0001f >= total)
            break;
        m = v;
    }
    m_State->emission.accumulator = (k >= 0.0f ? phase.accumulator : 1.0f - phase.accumulator) + 0.0001f;
    return true;
}
