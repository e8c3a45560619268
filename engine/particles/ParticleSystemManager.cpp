#include "engine/particles/ParticleSystemManager.h"
#include <algorithm>
#include <vector>
#include "engine/core/jobs/JobBatchDispatcher.h"
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/ModuleInterfaces.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/TimeManager.h"
#include "engine/particles/ParticleRandom.h"
#include "engine/player/QualitySettings.h"
#include "engine/physics2d/IPhysics2D.h"
#include "engine/objects/IPhysics.h"

namespace
{
// One system of a job and its delta time; a job is its root followed by the root's sub-emitter
// chain, parents before their sub-emitters.
struct ParticleSystemUpdateData
{
    ParticleSystem* system;
    float deltaTime;
    int32_t depth = 0; // in its root's sub-emitter chain
};

struct ParticleUpdateJobData
{
    size_t first;
    size_t count;
};

dynamic_array<ParticleSystemUpdateData> s_JobEntries(kMemParticles);
dynamic_array<ParticleUpdateJobData> s_JobData(kMemParticles);

bool QueriesPhysics(const ParticleSystem& system)
{
    const ParticleSystemModules& modules = system.GetModules();
    return modules.trigger.enabled || (modules.collision.enabled && modules.collision.type == 1);
}

// The jobs query the physics worlds while they run: bring the worlds up to date first.
void MakePhysicsQueriesReady()
{
    if (IPhysics2D* physics = GetPhysicsManager2D())
        physics->AutoSyncTransforms();
    if (IPhysics* physics = GetPhysicsModuleInterface())
        physics->AutoSyncTransforms();
}

void UpdateJob(void* userData)
{
    const ParticleUpdateJobData& data = *static_cast<const ParticleUpdateJobData*>(userData);
    const uint32_t flags = IsWorldPlaying() ? 0u : uint32_t(kParticleStepFixed);
    for (size_t i = data.first; i < data.first + data.count; ++i)
        s_JobEntries[i].system->Update(s_JobEntries[i].deltaTime, flags, GetParticleSystemManager().times);
}

float DeltaTimeFor(const ParticleSystem& system, const ParticleFrameTimes& times)
{
    if (system.GetState().playState != kParticlePlayStatePlaying)
        return 0.0f;
    return system.GetReadOnlyState().useUnscaledTime ? times.unscaledDeltaTime : times.deltaTime;
}

// A root's update data for the frame, prepared; its sub-emitters get theirs from
// CollectSubEmitterUpdates.
ParticleSystemUpdateData CreateUpdateData(ParticleSystem& system, const ParticleFrameTimes& times)
{
    system.PrepareUpdateData();
    return ParticleSystemUpdateData{&system, DeltaTimeFor(system, times)};
}

void LogSubEmitterCycle(const ParticleSystem& system)
{
    ErrorStringObject("Particle system sub-emitters form a cycle; the chain stops where it comes back to a system already on it.",
                      system.GetInstanceID());
}

// Every sub-emitter below system is driven by its parent from now on. Listed sub-emitters are
// walked too: a listed system marked here is skipped by the frame's marking loop, so its own
// sub-emitters would otherwise stay roots and run twice.
void MarkSubEmitters(ParticleSystem& system, dynamic_array<const ParticleSystem*>& path)
{
    dynamic_array<ParticleSystem*> subEmitters(kMemTempAlloc);
    system.CollectSubEmitters(subEmitters);
    for (ParticleSystem* sub : subEmitters)
    {
        if (std::find(path.begin(), path.end(), sub) != path.end())
        {
            LogSubEmitterCycle(system);
            continue;
        }
        ParticleSystemState& state = sub->GetState();
        state.needsRestart = true;
        state.nonProceduralEvent = true;
        state.drivenByParent = true;
        state.isSubEmitter = true;
        path.push_back(sub);
        MarkSubEmitters(*sub, path);
        path.pop_back();
    }
}

// Whether sub, already in root's chain (entries from first on), stays where it is; a place deeper
// than the earlier one takes it over, so it runs after every parent that spawns into it. The moved
// entry keeps the delta time it was given before its parent started it.
bool KeepsEarlierPlace(const ParticleSystem& sub, size_t first, int32_t depth, float& deltaTime)
{
    for (size_t e = first; e < s_JobEntries.size(); ++e)
    {
        if (s_JobEntries[e].system != &sub)
            continue;
        if (s_JobEntries[e].depth >= depth)
            return true;
        deltaTime = s_JobEntries[e].deltaTime;
        s_JobEntries.erase(s_JobEntries.begin() + e);
        return false;
    }
    return true;
}

// Appends the sub-emitter chain below parent to the job entries, depth first.
void CollectSubEmitterUpdates(ParticleSystem& parent, const ParticleSystem& root, size_t first, int32_t depth, dynamic_array<const ParticleSystem*>& path,
                              ParticleSystemManager& manager)
{
    dynamic_array<ParticleSystem*> subEmitters(kMemTempAlloc);
    parent.CollectSubEmitters(subEmitters);
    for (ParticleSystem* sub : subEmitters)
    {
        if (std::find(path.begin(), path.end(), sub) != path.end())
            continue;
        if (sub->GetScheduledFrame() == manager.frame)
        {
            if (sub->GetScheduledRoot() != &root)
                // Another parent's job drives it already this frame.
                ErrorStringObject("Sub-emitters must be children of the system that spawns them", parent.GetInstanceID());
            else if (float deltaTime = 0.0f; !KeepsEarlierPlace(*sub, first, depth, deltaTime))
            {
                s_JobEntries.push_back(ParticleSystemUpdateData{sub, deltaTime, depth});
                path.push_back(sub);
                CollectSubEmitterUpdates(*sub, root, first, depth + 1, path, manager);
                path.pop_back();
            }
            continue;
        }
        sub->SyncJobs(false);
        sub->SetScheduled(manager.frame, &root);
        sub->PrepareSubEmitters();
        sub->PrepareExternalForces();
        sub->PrepareTriggers();
        sub->PrepareShape();
        sub->PrepareLights();
        sub->PrepareCollisions();
        // A sub-emitter that was not playing takes no time in the frame its parent starts it.
        const float deltaTime = DeltaTimeFor(*sub, manager.times);
        sub->StartInParentJob(manager.times.time);
        s_JobEntries.push_back(ParticleSystemUpdateData{sub, deltaTime, depth});
        path.push_back(sub);
        CollectSubEmitterUpdates(*sub, root, first, depth + 1, path, manager);
        path.pop_back();
    }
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

namespace
{
ParticleRendererCalls s_RendererCalls;
}

void SetParticleRendererCalls(const ParticleRendererCalls& calls)
{
    s_RendererCalls = calls;
}

const ParticleRendererCalls& GetParticleRendererCalls()
{
    return s_RendererCalls;
}

void ParticleSystemSyncAll()
{
    ParticleSystemManager& manager = GetParticleSystemManager();
    for (size_t i = 0; i < manager.systems.size(); ++i)
        manager.systems[i]->SyncJobs(false);
}

bool ParticleSystem::UpdateAllTransforms(bool notifyRenderer)
{
    ParticleSystemManager& manager = GetParticleSystemManager();
    bool finishedJob = false;
    // Finishing a frame can take a system off the list.
    for (size_t i = 0; i < manager.systems.size(); ++i)
    {
        ParticleSystem* system = manager.systems[i];
        ParticleSystemState& state = system->GetState();
        if (system->GetSimulationTransform() == kParticleTransformOwn && !state.resetEmitterVelocity && !state.transformChanged)
            continue;
        finishedJob = finishedJob || system->IsJobPending();
        system->SyncJobs(false)->UpdateTransforms();
        if (notifyRenderer && state.transformChanged)
        {
            system->RefreshRendererGeometry();
            state.transformChanged = false;
        }
    }
    return finishedJob;
}

void ParticleSystemFlushColliderContacts()
{
    ParticleSystemManager& manager = GetParticleSystemManager();
    dynamic_array<ParticleForce2D> forces2D(kMemTempAlloc);
    std::vector<ParticleForceRecord> forces3D;
    for (ParticleSystem* system : manager.systems)
    {
        dynamic_array<ParticleColliderForce>& forces = system->GetState().colliderForces;
        if (forces.empty())
            continue;
        if (system->GetModules().collision.collisionMode == 1)
        {
            if (IPhysics2D* physics = GetPhysicsManager2D())
            {
                forces2D.clear();
                for (const ParticleColliderForce& force : forces)
                    forces2D.push_back(ParticleForce2D{force.force, force.point, force.rigidbody});
                physics->ApplyParticleForces(forces2D);
            }
        }
        else if (IRaycast* physics = GetRaycastInterface())
        {
            forces3D.clear();
            for (const ParticleColliderForce& force : forces)
                forces3D.push_back(ParticleForceRecord{force.force, force.point, force.rigidbody});
            physics->ApplyParticleForces(forces3D);
        }
        forces.clear();
    }
}

void ParticleSystemCompleteUpdate()
{
    ParticleSystem::UpdateAllTransforms(true);
    ParticleSystemBeginUpdateAll(GetParticleFrameTimesFromTimeManager());
    ParticleSystemFlushColliderContacts();
    ParticleSystemEndUpdateAll();
}

void ParticleSystemAddGeometryFence(int32_t fence)
{
    GetParticleSystemManager().geometryFences.push_back(fence);
}

void ParticleSystemAddGeometryJobs()
{
    ParticleSystemManager::GeometryJobs& jobs = GetParticleSystemManager().geometryJobs;
    std::lock_guard<std::mutex> lock(jobs.mutex);
    ++jobs.scheduled;
}

void ParticleSystemGeometryJobsScheduled(const JobFence& fence)
{
    ParticleSystemManager::GeometryJobs& jobs = GetParticleSystemManager().geometryJobs;
    std::lock_guard<std::mutex> lock(jobs.mutex);
    if (fence.group != nullptr)
        jobs.fences.push_back(fence);
    ++jobs.scheduledTold;
    jobs.told.notify_all();
}

void ParticleSystem::WaitForGeometryJobs()
{
    ParticleSystemManager& manager = GetParticleSystemManager();
    GfxDevice* device = GetGfxDevice();
    if (device != nullptr)
        for (int32_t& fence : manager.geometryFences)
            device->EndGeometryJob(&fence);
    manager.geometryFences.clear();
    // Ending a threaded device's fences only queues the ends: the jobs themselves are waited for,
    // once the device has scheduled them all.
    std::vector<JobFence> fences;
    {
        ParticleSystemManager::GeometryJobs& jobs = manager.geometryJobs;
        std::unique_lock<std::mutex> lock(jobs.mutex);
        jobs.told.wait(lock, [&jobs] { return jobs.scheduledTold == jobs.scheduled; });
        fences.swap(jobs.fences);
        jobs.scheduled = jobs.scheduledTold = 0;
    }
    for (auto it = fences.rbegin(); it != fences.rend(); ++it)
        SyncFence(*it);
}

void ParticleSystemSyncScheduledGeometryJobs()
{
    ParticleSystemManager::GeometryJobs& jobs = GetParticleSystemManager().geometryJobs;
    std::vector<JobFence> fences;
    {
        std::lock_guard<std::mutex> lock(jobs.mutex);
        fences = jobs.fences;
    }
    for (const JobFence& fence : fences)
        SyncFenceNoClear(fence);
}

void ParticleSystemBeginUpdateAll(const ParticleFrameTimes& times)
{
    ParticleSystemManager& manager = GetParticleSystemManager();
    ++manager.frame;
    // The updates write what last frame's geometry jobs read: a threaded device may still run them.
    ParticleSystem::WaitForGeometryJobs();
    // Moved renderers take their new place before the systems follow their transforms.
    if (const ParticleRendererCalls& renderers = GetParticleRendererCalls(); renderers.updateRenderers != nullptr)
        renderers.updateRenderers();
    ParticleSystem::UpdateAllTransforms(true);
    for (size_t i = 0; i < manager.systems.size(); ++i)
    {
        ParticleSystem* system = manager.systems[i];
        system->SyncJobs(false);
        system->GetState().drivenByParent = false;
        GameObject* gameObject = system->GetGameObjectPtr();
        if (gameObject != nullptr && s_RendererCalls.matchTrailMaterials != nullptr)
            s_RendererCalls.matchTrailMaterials(*gameObject, system->GetModules().trail.enabled);
        ParticleSystemState& state = system->GetState();
        if (gameObject == nullptr || s_RendererCalls.drawMode == nullptr ||
            !s_RendererCalls.drawMode(*gameObject, state.rendererMode, state.stretchVelocityScale, state.stretchLengthScale, state.rendererNoiseStreams))
        {
            state.rendererMode = -1;
            state.rendererNoiseStreams = 0;
        }
    }
    manager.times = times;
    dynamic_array<const ParticleSystem*> path(kMemTempAlloc);
    for (size_t i = 0; i < manager.systems.size(); ++i)
    {
        ParticleSystem* system = manager.systems[i];
        if (system->GetState().drivenByParent)
            continue;
        path.clear();
        path.push_back(system);
        MarkSubEmitters(*system, path);
    }

    dynamic_array<ParticleSystem*> roots(kMemTempAlloc);
    for (ParticleSystem* system : manager.systems)
    {
        if (!system->GetState().drivenByParent)
            roots.push_back(system);
    }

    // The current quality level grants the rays; without quality settings the manager's own budget holds.
    const QualitySettings* quality = FindQualitySettings();
    const int32_t raycastBudget = quality != nullptr && quality->GetLevelCount() > 0 ? quality->GetCurrent().particleRaycastBudget : manager.raycastBudget;
    ParticleSystem::DistributeRaycastBudget(manager.systems.data(), manager.systems.size(), raycastBudget);

    // The job data must not move while jobs run: every chain is built before the first job.
    s_JobEntries.clear();
    s_JobData.resize_uninitialized(roots.size());
    for (size_t i = 0; i < roots.size(); ++i)
    {
        ParticleSystem* root = roots[i];
        root->SetScheduled(manager.frame, root);
        root->UpdateTransforms();
        const size_t first = s_JobEntries.size();
        s_JobEntries.push_back(CreateUpdateData(*root, times));
        path.clear();
        path.push_back(root);
        CollectSubEmitterUpdates(*root, *root, first, 1, path, manager);
        s_JobData[i] = ParticleUpdateJobData{first, s_JobEntries.size() - first};
    }

    if (std::any_of(s_JobEntries.begin(), s_JobEntries.end(), [](const ParticleSystemUpdateData& entry) { return QueriesPhysics(*entry.system); }))
        MakePhysicsQueriesReady();

    dynamic_array<JobFence> fences(kMemTempAlloc);
    fences.resize_initialized(roots.size());
    {
        JobBatchDispatcher batch(0, 100);
        for (size_t i = 0; i < roots.size(); ++i)
        {
            batch.ScheduleJobDepends(fences[i], UpdateJob, &s_JobData[i], JobFence());
            for (size_t e = s_JobData[i].first; e < s_JobData[i].first + s_JobData[i].count; ++e)
                s_JobEntries[e].system->SetJobPending(fences[i], s_JobEntries[e].deltaTime);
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
        state.playState = kParticlePlayStateStopped;
        system->GetModules().lights.RecycleLights();
        system->RemoveFromManager();
        system->SetTransformInterest(false);
        system->SetRendererVisible(false);
        const int32_t action = system->GetReadOnlyState().stopAction;
        GameObject* gameObject = system->GetGameObjectPtr();
        if (action == kStopActionNone || state.drivenByParent || state.isSubEmitter || !IsWorldPlaying() || gameObject == nullptr)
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
