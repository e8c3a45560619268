// Sub-emitters: systems that a parent system drives inside its own job and that emit at its
// particles. Every walk over sub-emitter chains keeps the systems it is on, so a chain that comes
// back to one of them (a cycle in the data) stops there instead of recursing for ever.
#include <algorithm>
#include <cmath>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/math/FloatMath.h"
#include "engine/core/memory/TempAllocScope.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/ParticleGradientKernels.h"
#include "engine/particles/ParticleSystemManager.h"

namespace
{
// The per-particle random offset of a sub-emitter's emit probability.
constexpr uint32_t kSubEmitterProbabilityOffset = 1520730008u;
// The per-particle random offset of a birth sub-emitter's start delay.
constexpr uint32_t kSubEmitterDelayOffset = 884974490u;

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

void ParticleSystem::CollectSubEmitters(dynamic_array<ParticleSystem*>& out) const
{
    out.clear();
    const SubModule& sub = m_Modules->sub;
    out.resize_uninitialized(sub.GetSubEmittersCount());
    int32_t counts[kSubEmitterTypeCount];
    const int written = sub.GetSubEmitters(this, out.data(), nullptr, nullptr, counts);
    // One system can be the sub-emitter of several events; the walks visit it once.
    size_t distinct = 0;
    for (int i = 0; i < written; ++i)
        if (std::find(out.begin(), out.begin() + distinct, out[size_t(i)]) == out.begin() + distinct)
            out[distinct++] = out[size_t(i)];
    out.resize_uninitialized(distinct);
}

float ParticleSystem::GetMaxSubEmitterLifetime(float lifetime) const
{
    dynamic_array<const ParticleSystem*> path(kMemTempAlloc);
    path.push_back(this);
    return MaxChainLifetime(*this, lifetime, path);
}

void ParticleSystem::PrepareSubEmitters()
{
    m_SubEmitterRecords.clear();
    const SubModule& sub = m_Modules->sub;
    const size_t capacity = sub.GetSubEmittersCount();
    TempAllocScope systems(capacity * sizeof(ParticleSystem*), alignof(ParticleSystem*));
    TempAllocScope properties(capacity * sizeof(int32_t), alignof(int32_t));
    TempAllocScope probabilities(capacity * sizeof(float), alignof(float));
    int32_t counts[kSubEmitterTypeCount];
    const int written = sub.GetSubEmitters(this, systems.Get<ParticleSystem*>(), properties.Get<int32_t>(), probabilities.Get<float>(), counts);
    // The outputs come grouped by type, each group as long as its count.
    int32_t type = 0;
    int32_t left = counts[0];
    for (int i = 0; i < written; ++i)
    {
        while (left == 0)
            left = counts[++type];
        --left;
        m_SubEmitterRecords.push_back(
            ParticleSubEmitterRecord{systems.Get<ParticleSystem*>()[i], type, properties.Get<int32_t>()[i], probabilities.Get<float>()[i]});
    }
    const int32_t births = std::min(counts[kSubEmitterBirth], 2);
    if (births > 0 && m_Particles->accumulatorCount < births)
        m_Particles->SetAccumulatorCount(births);
}

ManagedParticleRecord ParticleSystem::GetParentParticle(size_t index) const
{
    ManagedParticleRecord record;
    m_Particles->ExportParticles(&record, 1, index);
    return record;
}

void ParticleSystem::SpawnSubEmitters(int32_t category, size_t index, float startTime, float endTime, float extra)
{
    const ParticleSystemParticles& particles = *m_Particles;
    for (const ParticleSubEmitterRecord& record : m_SubEmitterRecords)
    {
        if (record.type != category)
            continue;
        // The spawn's random state follows the particle, so a seeded run repeats.
        RandomState random;
        SeedParticleRandom(random, particles.randomSeed[index] + m_State->emission.random.x);
        SpawnSubEmitterParticles(random, record, GetParentParticle(index), startTime, endTime, extra, nullptr);
    }
}

void ParticleSystem::SpawnBirthSubEmitters(size_t first, size_t count, float h)
{
    // h < 0: the particles were just born, and the child's bursts at time 0 fire for them.
    const bool newborn = h < 0.0f;
    ParticleSystemParticles& particles = *m_Particles;
    const size_t end = std::min(first + count, particles.GetParticleCount());
    int32_t slot = 0;
    for (const ParticleSubEmitterRecord& record : m_SubEmitterRecords)
    {
        if (record.type != kSubEmitterBirth)
            continue;
        const ParticleSystemReadOnlyState& child = record.system->GetReadOnlyState();
        const float timeLimit = child.looping ? std::numeric_limits<float>::max() : child.lengthInSec;
        for (size_t i = first; i < end; ++i)
        {
            const float inv = particles.invStartLifetime[i];
            const float delay = child.startDelay.Evaluate(0.0f, ParticleRandom01(particles.randomSeed[i], kSubEmitterDelayOffset));
            // Normalized age and seconds since the child's start delay, now and a step ago.
            const float nNow = particles.agePercent[i] * 0.01f - inv * delay;
            const float tNow = nNow / inv;
            if (!(nNow >= 0.0f && tNow < timeLimit && nNow < 1.0f))
                continue;
            const float step = newborn ? particles.agePercent[i] * 0.01f / inv : h;
            const float tPrev = ((particles.agePercent[i] - inv * step * 100.0f) * 0.01f - inv * delay) / inv;
            // A span that starts inside the delay starts the child; every other one starts
            // after the newborn span, so that bursts at 0 fire once.
            const float from = newborn || tPrev < -0.000001f ? 0.0f : std::max(tPrev, 0.000001f);
            const float to = newborn ? std::max(tNow, 0.000001f) : tNow;
            // The first two birth sub-emitters keep their fractional particles per parent; the
            // others take theirs from the elapsed time.
            float fraction = 0.0f;
            float* accumulator = &fraction;
            if (slot < particles.accumulatorCount)
                accumulator = &particles.accumulators[slot][i];
            else
            {
                const ParticleSystemEmissionData& emission = record.system->GetModules().emission.GetData();
                const Vector3f v(particles.velocity[0][i] + particles.animatedVelocity[0][i], particles.velocity[1][i] + particles.animatedVelocity[1][i],
                                 particles.velocity[2][i] + particles.animatedVelocity[2][i]);
                const float q = tNow * (emission.rateOverTime.GetScalar() + Magnitude(v) * emission.rateOverDistance.GetScalar());
                fraction = q - std::floor(q);
            }
            RandomState random;
            SeedParticleRandom(random, particles.randomSeed[i] + m_State->emission.random.x);
            SpawnSubEmitterParticles(random, record, GetParentParticle(i), from, to, nNow, accumulator);
        }
        ++slot;
    }
}

void ParticleSystem::SpawnSubEmitterParticles(RandomState& random, const ParticleSubEmitterRecord& record, const ManagedParticleRecord& parent,
                                              float startTime, float endTime, float extra, float* accumulator)
{
    if (!(record.probability > 0.0f))
        return;
    if (record.probability < 1.0f && record.probability < ParticleRandom01(parent.randomSeed, kSubEmitterProbabilityOffset))
        return;
    ParticleSystem& child = *record.system;
    // While jobs run, only a sub-emitter in this system's own job may be written.
    if (child.m_JobPending && child.m_ScheduledRoot != m_ScheduledRoot)
        return;

    ParticleSpawnRequest request;
    request.position = parent.position;
    request.velocity = parent.velocity + parent.animatedVelocity;
    if (m_ReadOnlyState->moveWithTransform != kSimulationSpaceWorld)
    {
        request.position = m_State->emitterMatrix.MultiplyPoint3(request.position);
        request.velocity = m_State->emitterMatrix.MultiplyVector3(request.velocity);
    }
    ApplyInheritedProperties(request, record.properties, parent, extra);
    request.step = std::max(endTime - startTime, 0.0f);

    const ParticleSystemEmissionData& emission = child.GetModules().emission.GetData();
    const float length = child.GetReadOnlyState().lengthInSec;
    EmissionState state;
    state.random = random;
    state.accumulator = accumulator != nullptr ? *accumulator : 0.0f;
    uint64_t distanceCount = 0;
    uint64_t timeCount = 0;
    if (record.type == kSubEmitterBirth)
    {
        if (emission.rateOverDistance.GetScalar() > 0.0f)
            distanceCount = EmissionModule::ComputeDistanceCount(state, emission, request.velocity, std::fmod(endTime, length),
                                                                 endTime - startTime, length);
        EmissionState distanceState = state;
        uint64_t rate = 0;
        const bool looping = child.GetReadOnlyState().looping;
        const float from = looping ? std::fmod(startTime, length) : std::min(startTime, length);
        const float to = looping ? (endTime - startTime >= length ? length : std::fmod(endTime, length)) : std::min(endTime, length);
        const int64_t n = EmissionModule::ComputeRateAndBurstCount(state, rate, emission, from, to, length);
        timeCount = uint64_t(std::max<int64_t>(n, 0));
        if (accumulator != nullptr)
            *accumulator = state.accumulator;
        if (distanceCount > 0)
            child.SpawnFromParent(request, distanceState, distanceCount);
    }
    else if (emission.m_BurstCount > 0)
        timeCount = uint64_t(std::max(EmissionModule::ComputeBurstCount(state, emission.bursts[0], 0.0f), 0));
    if (timeCount > 0)
        child.SpawnFromParent(request, state, timeCount);
}

void ParticleSystem::ApplyInheritedProperties(ParticleSpawnRequest& request, int32_t properties, const ManagedParticleRecord& parent,
                                              float extra) const
{
    if ((properties & kInheritColor) != 0)
    {
        ColorRGBA32 color = parent.color;
        if (m_Modules->color.enabled)
            m_Modules->color.EvaluateParticleColor(parent, color);
        if (m_Modules->colorBySpeed.enabled)
            m_Modules->colorBySpeed.ApplyToParticle(parent, color);
        request.color = color;
    }
    if ((properties & kInheritSize) != 0)
    {
        Vector3f size = parent.size;
        if ((parent.flags & ManagedParticleRecord::kSize3D) == 0)
            size.y = size.z = size.x;
        if (m_Modules->size.enabled)
        {
            float values[3] = {size.x, size.y, size.z};
            m_Modules->size.EvaluateForParticle(parent, true, values);
            size = Vector3f(values[0], values[1], values[2]);
            if ((parent.flags & ManagedParticleRecord::kSize3D) == 0)
                size.y = size.z = size.x;
        }
        if (m_Modules->sizeBySpeed.enabled)
        {
            float values[3] = {size.x, size.y, size.z};
            m_Modules->sizeBySpeed.ApplyToRecord(parent, 3, values);
            size = Vector3f(values[0], values[1], values[2]);
        }
        request.size = size;
    }
    if ((properties & kInheritRotation) != 0)
    {
        request.rotation = parent.rotation;
        request.rotationAxis = parent.rotationAxis;
    }
    if ((properties & kInheritLifetime) != 0)
        request.lifetime = parent.remainingLifetime;
    if ((properties & kInheritAgeFraction) != 0)
        request.extra = extra;
    request.properties = properties;
}

void ParticleSystem::SpawnFromParent(const ParticleSpawnRequest& request, EmissionState& emission, uint64_t count)
{
    if (count == 0)
        return;
    ParticleSystemState& state = *m_State;
    state.nonProceduralEvent = true;
    state.isSubEmitter = true;
    // Spawned particles start at the parent particle, leaving along its direction of travel,
    // with what they inherit as the start values' overrides.
    m_Spawn = &request;
    StartValueOverrides overrides;
    if ((request.properties & kInheritColor) != 0)
        overrides.colorTint = request.color;
    if ((request.properties & kInheritSize) != 0)
        for (int c = 0; c < 3; ++c)
            overrides.sizeMultiplier[c] = request.size[c];
    if ((request.properties & kInheritRotation) != 0)
        for (int c = 0; c < 3; ++c)
        {
            overrides.rotationOffset[c] = request.rotation[c];
            overrides.axis[c] = request.rotationAxis[c];
        }
    if ((request.properties & kInheritLifetime) != 0)
        overrides.lifetimeMultiplier = request.lifetime;
    InitialModule& initial = m_Modules->initial;
    initial.SetOverrides(overrides);
    PrepareParticleAttributes();
    const EmissionState own = state.emission;
    state.emission.interval = emission.interval;
    state.emission.accumulator = 0.0f;
    // Spawned over a span of the parent's life, the particles are spread over it: each born
    // as far back along the parent's travel as its share of the span, and aged by it.
    const Vector3f emitterVelocity = state.emitterVelocity;
    state.emitterVelocity = request.velocity;
    Emit(count, state.loopTime, request.step, 0.0f);
    state.emitterVelocity = emitterVelocity;
    emission.interval = state.emission.interval;
    state.emission = own;
    initial.SetOverrides(StartValueOverrides());
    m_Spawn = nullptr;
}

void ParticleSystem::TriggerSubEmitter(int32_t subEmitterIndex, const ManagedParticleRecord* particles, size_t count)
{
    const dynamic_array<SubEmitterData>& entries = m_Modules->sub.subEmitters;
    if (!m_Modules->sub.enabled || subEmitterIndex < 0 || size_t(subEmitterIndex) >= entries.size())
        return;
    const SubEmitterData& entry = entries[size_t(subEmitterIndex)];
    ParticleSystem* sub = ObjectCast<ParticleSystem>(ResolveInstanceID(entry.emitter));
    if (sub == nullptr || sub == this)
        return;
    sub->SyncJobs(false)->StartAsSubEmitter();
    // A script-driven emission takes the sub-emitter's current shape geometry for its spawns only.
    sub->PrepareShape();
    // Manual spawns use the first burst, as every event but birth does.
    const ParticleSubEmitterRecord record{sub, kSubEmitterReserved, entry.properties, entry.emitProbability};
    dynamic_array<ManagedParticleRecord> all(kMemTempAlloc);
    if (particles == nullptr)
    {
        all.resize_uninitialized(GetParticleCount());
        m_Particles->ExportParticles(all.data(), all.size(), 0);
        particles = all.data();
        count = all.size();
    }
    for (size_t i = 0; i < count; ++i)
    {
        RandomState random;
        SeedParticleRandom(random, particles[i].randomSeed + m_State->emission.random.x);
        SpawnSubEmitterParticles(random, record, particles[i], 0.0f, 0.0f, 1.0f, nullptr);
    }
    sub->GetModules().shape.ReleaseMeshData();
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
    RefreshRigidbodyVelocity();
    SetTransformInterest(true);
    state.stopEmitting = true;
    state.stopTime = time;
}
