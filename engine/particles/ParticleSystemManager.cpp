#include "engine/particles/ParticleSystemManager.h"
#include "engine/core/jobs/JobBatchDispatcher.h"
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/ModuleInterfaces.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/TimeManager.h"
#include "engine/particles/ParticleRandom.h"

namespace
{
struct ParticleUpdateJobData
{
    ParticleSystem* system;
    float deltaTime;
};

dynamic_array<ParticleUpdateJobData> s_JobData(kMemParticles);

void UpdateJob(void* userData)
{
    const ParticleUpdateJobData& data = *static_cast<const ParticleUpdateJobData*>(userData);
    const uint32_t flags = IsWorldPlaying() ? 0u : uint32_t(kParticleStepFixed);
    data.system->Update(data.deltaTime, flags, GetParticleSystemManager().times);
}
} // namespace

ParticleSystemManager::ParticleSystemManager() : systems(kMemParticles)
{
    systems.reserve(32);
    SeedParticleRandom(random, 0);
}

ParticleSystemManager& GetParticleSystemManager()
{
    static ParticleSystemManager s_Manager;
    return s_Manager;
}

void SetParticleSystemSharedSeed(uint32_t seed)
{
    SeedParticleRandom(GetParticleSystemManager().random, seed);
}

ParticleFrameTimes GetParticleFrameTimesFromTimeManager()
{
    const TimeManager& time = GetTimeManager();
    ParticleFrameTimes times;
    times.time = time.GetCurTime();
    times.deltaTime = time.GetDeltaTime();
    times.unscaledDeltaTime = time.GetUnscaledDeltaTime();
    times.fixedDeltaTime = time.GetFixedDeltaTime();
    times.fixedUnscaledDeltaTime = time.GetFixedUnscaledDeltaTime();
    times.maximumParticleDeltaTime = time.GetMaximumParticleDeltaTime();
    return times;
}

void ParticleSystemSyncAll()
{
    ParticleSystemManager& manager = GetParticleSystemManager();
    for (size_t i = 0; i < manager.systems.size(); ++i)
        manager.systems[i]->SyncJobs(false);
}

void ParticleSystemBeginUpdateAll(const ParticleFrameTimes& times)
{
    ParticleSystemManager& manager = GetParticleSystemManager();
    for (size_t i = 0; i < manager.systems.size(); ++i)
    {
        ParticleSystem* system = manager.systems[i];
        system->SyncJobs(false);
        system->GetState().drivenByParent = false;
    }
    manager.times = times;

    dynamic_array<ParticleSystem*> roots(kMemTempAlloc);
    for (ParticleSystem* system : manager.systems)
    {
        if (!system->GetState().drivenByParent)
            roots.push_back(system);
    }

    // The job data must not move while jobs run.
    s_JobData.resize_uninitialized(roots.size());
    dynamic_array<JobFence> fences(kMemTempAlloc);
    fences.resize_initialized(roots.size());
    {
        JobBatchDispatcher batch(0, 100);
        for (size_t i = 0; i < roots.size(); ++i)
        {
            ParticleSystem* system = roots[i];
            const ParticleSystemReadOnlyState& settings = system->GetReadOnlyState();
            float dt = settings.useUnscaledTime ? times.unscaledDeltaTime : times.deltaTime;
            if (system->GetState().playState != kPlayStatePlaying)
                dt = 0.0f;
            system->UpdateTransforms();
            s_JobData[i] = ParticleUpdateJobData{system, dt};
            batch.ScheduleJobDepends(fences[i], UpdateJob, &s_JobData[i], JobFence());
            system->SetJobPending(fences[i], dt);
        }
        batch.KickJobs();
    }
    for (size_t i = fences.size(); i-- > 0;)
        SyncFence(fences[i]);
}

void ParticleSystemEndUpdateAll()
{
    ParticleSystemManager& manager = GetParticleSystemManager();
    dynamic_array<InstanceID> toDestroy(kMemTempAlloc);
    for (size_t i = 0; i < manager.systems.size();)
    {
        ParticleSystem* system = manager.systems[i];
        system->SyncJobs(false);
        ParticleSystemState& state = system->GetState();
        if (system->GetParticleCount() > 0 || !state.stopEmitting)
        {
            ++i;
            continue;
        }
        state.playState = kPlayStateStopped;
        system->RemoveFromManager();
        const int32_t action = system->GetReadOnlyState().stopAction;
        GameObject* gameObject = system->GetGameObjectPtr();
        if (action == kStopActionNone || state.drivenByParent || !IsWorldPlaying() || gameObject == nullptr)
            continue;
        switch (action)
        {
            case kStopActionDisable: gameObject->SetSelfActive(false); break;
            // Destroyed once every system has been looked at, as at the end of the frame.
            case kStopActionDestroy: toDestroy.push_back(gameObject->GetInstanceID()); break;
            case kStopActionCallback: system->SendMessage(kOnParticleSystemStopped); break;
            default: ErrorString("Unexpected ParticleSystemStopAction"); break;
        }
    }
    for (InstanceID id : toDestroy)
        if (Object* object = ResolveInstanceID(id))
            DestroyObjectHighLevel(object);
}
