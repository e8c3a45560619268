// Sub-emitters: systems that a parent system drives inside its own job and that emit at its
// particles. Every walk over sub-emitter chains keeps the systems it is on, so a chain that comes
// back to one of them (a cycle in the data) stops there instead of recursing for ever.
#include <algorithm>
#include "engine/core/logging/LogAssert.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/ParticleSystemManager.h"

namespace
{
// The per-particle random offset of a sub-emitter's emit probability.
constexpr uint32_t kSubEmitterProbabilityOffset = 1520730008u;

bool Contains(const dynamic_array<const ParticleSystem*>& path, const ParticleSystem* system)
{
    return std::find(path.begin(), path.end(), system) != path.end();
}

float MaxChainLifetime(const ParticleSystem& system, float lifetime, dynamic_array<const ParticleSystem*>& path)
{
    dynamic_array<ParticleSystem*> subEmitters(kMemTempAlloc);
    system.CollectSubEmitters(subEmitters);
    float result = 0.0f;
    for (ParticleSystem* sub : subEmitters)
    {
        if (Contains(path, sub))
            continue;
        const float total = sub->GetModules().initial.GetLargestStartLifetime() + lifetime;
        path.push_back(sub);
        result = std::max({result, total, MaxChainLifetime(*sub, total, path)});
        path.pop_back();
    }
    return result;
}
} // namespace

void ParticleSystem::CollectSubEmitters(dynamic_array<ParticleSystem*>& out, int32_t type) const
{
    out.clear();
    if (!m_Modules->sub.enabled)
        return;
    for (const SubEmitterEntry& entry : m_Modules->sub.subEmitters)
    {
        if (type >= 0 && entry.type != type)
            continue;
        ParticleSystem* system = ObjectCast<ParticleSystem>(ResolveInstanceID(entry.system));
        if (system == nullptr || system == this || std::find(out.begin(), out.end(), system) != out.end())
            continue;
        out.push_back(system);
    }
}

float ParticleSystem::GetMaxSubEmitterLifetime(float lifetime) const
{
    dynamic_array<const ParticleSystem*> path(kMemTempAlloc);
    path.push_back(this);
    return MaxChainLifetime(*this, lifetime, path);
}

void ParticleSystem::SpawnFromParent(const Vector3f& position, size_t count)
{
    if (count == 0)
        return;
    m_State->nonProceduralEvent = true;
    m_State->isSubEmitter = true;
    m_HasSpawnOrigin = true;
    m_SpawnOrigin = position;
    Emit(count, m_State->loopTime, 0.0f, 0.0f);
    m_HasSpawnOrigin = false;
}

void ParticleSystem::SpawnDeathSubEmitters(size_t index)
{
    const ParticleSystemParticles& particles = *m_Particles;
    const Vector3f position(particles.position[0][index], particles.position[1][index], particles.position[2][index]);
    const float r = ParticleRandom01(particles.randomSeed[index], kSubEmitterProbabilityOffset);
    for (const SubEmitterEntry& entry : m_Modules->sub.subEmitters)
    {
        if (entry.type != kSubEmitterDeath || (entry.probability < 1.0f && !(r < entry.probability)))
            continue;
        ParticleSystem* sub = ObjectCast<ParticleSystem>(ResolveInstanceID(entry.system));
        if (sub == nullptr || sub == this)
            continue;
        // While jobs run, only a sub-emitter in this system's own job may be written.
        if (sub->m_JobPending && sub->m_ScheduledRoot != m_ScheduledRoot)
            continue;
        // A death spawns the sub-emitter's first burst.
        const ParticleSystemEmissionData& emission = sub->GetModules().emission.GetData();
        if (emission.m_BurstCount == 0)
            continue;
        const int32_t count = EmissionModule::ComputeBurstCount(sub->GetState().emission, emission.bursts[0], 0.0f);
        sub->SpawnFromParent(position, size_t(std::max(count, 0)));
    }
}

void ParticleSystem::StartInParentJob(double time)
{
    ParticleSystemState& state = *m_State;
    state.isSubEmitter = true;
    if (IsGameObjectActive() && state.playState != kParticlePlayStatePlaying)
    {
        state.playState = kParticlePlayStatePlaying;
        state.resetEmitterVelocity = true;
        ComputeProceduralMode();
        AddToManager();
    }
    UpdateTransforms();
    state.stopEmitting = true;
    state.stopTime = time;
}
