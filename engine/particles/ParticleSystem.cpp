#include "engine/particles/ParticleSystem.h"
#include <algorithm>
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/memory/Memory.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/TypeRegistry.h"
#include "engine/objects/Transform.h"
#include "engine/particles/ParticleSystemManager.h"
#include "engine/serialize/FieldRenameRegistry.h"
#include "engine/serialize/TransferImplement.h"

REDER_IMPLEMENT_CLASS_WITH_CALLBACKS(ParticleSystem, "ParticleSystem", "", 198, kTypeConcrete, ParticleSystem::InitializeClass, nullptr, nullptr)
REDER_IMPLEMENT_TRANSFER(ParticleSystem)

ParticleSystem::ParticleSystem(MemLabelId label)
    : Reder::Component(label), m_Particles(REDER_NEW(ParticleSystemParticles, label)(label)),
      m_ReadOnlyState(REDER_NEW(ParticleSystemReadOnlyState, label)(label)), m_State(REDER_NEW(ParticleSystemState, label)()),
      m_Modules(REDER_NEW(ParticleSystemModules, label)(label)), m_ManagerIndex(-1), m_JobPending(false), m_JobDeltaTime(0.0f)
{
}

ParticleSystem::~ParticleSystem()
{
    if (m_JobPending)
        SyncFence(m_JobFence);
    RemoveFromManager();
    m_Modules->lights.ReleaseAll();
    REDER_DELETE(m_State, GetMemoryLabel());
    REDER_DELETE(m_ReadOnlyState, GetMemoryLabel());
    ReleaseParticles(m_Particles, m_Modules);
}

ParticleSystemParticles* ParticleSystem::AcquireParticles()
{
    m_Particles->AddRef();
    return m_Particles;
}

void ParticleSystem::InitializeClass()
{
    // Older data stored the simulation speed as "speed".
    RegisterFieldRename("ParticleSystem", "speed", "simulationSpeed");
}

void ParticleSystem::ReleaseParticles(ParticleSystemParticles* particles, ParticleSystemModules* modules)
{
    if (!particles->Release())
        return;
    const MemLabelId label = particles->label;
    REDER_DELETE(particles, label);
    REDER_DELETE(modules, label);
}

void ParticleSystem::EnsureRenderer()
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    // By name: the renderer lives in the layer above.
    const TypeRecord* type = FindTypeByName("ParticleSystemRenderer");
    if (type != nullptr && gameObject->QueryComponentByType(type) != nullptr)
        return;
    core::string error;
    if (AddComponentByName(*gameObject, "ParticleSystemRenderer", error) == nullptr && !error.empty())
        ErrorString(FormatString("%s", error.c_str()).c_str());
}

void ParticleSystem::ResetFromSurroundings()
{
    Super::ResetFromSurroundings();
    EnsureRenderer();
}

void ParticleSystem::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_ReadOnlyState->ResetToDefaults();
    m_ReadOnlyState->randomSeed = GetParticleSystemManager().NextSeed();
    m_Modules->ResetAll();
}

void ParticleSystem::CheckConsistency()
{
    Super::CheckConsistency();
    ParticleSystemReadOnlyState& state = *m_ReadOnlyState;
    if (!state.looping)
        state.prewarm = false;
    else if (state.prewarm)
        state.startDelay.Reset(kMinMaxCurveScalar, 0.0f);
    m_Modules->shape.CheckConsistency();
    m_Modules->emission.CheckConsistency(state.lengthInSec);
    m_Modules->uv.CheckConsistency();
    m_Modules->customData.CheckConsistency();
}

void ParticleSystem::CleanupBeforeDestroy()
{
    MainThreadCleanup();
    Super::CleanupBeforeDestroy();
}

void ParticleSystem::MainThreadCleanup()
{
    // The update job may still emit from the shape's geometry; no frame is finished for a system
    // on its way out.
    if (m_JobPending)
        SyncFence(m_JobFence);
    m_Modules->shape.ReleaseSourceGeometry();
    m_Modules->shape.UnlinkMeshUser();
    m_Modules->lights.ReleaseAll();
}

void ParticleSystem::OnShapeMeshModified(const MessageData&)
{
    m_Modules->shape.OnMeshModified();
}

void ParticleSystem::OnShapeMeshDeleted(const MessageData&)
{
    m_Modules->shape.OnMeshDeleted();
}

bool ParticleSystem::IsGameObjectActive() const
{
    const GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr && gameObject->IsActive();
}

void ParticleSystem::AwakeAfterLoad(AwakeMode mode)
{
    Super::AwakeAfterLoad(mode);
    m_Modules->shape.owner = this;
    if (mode == AwakeMode(16) || mode == AwakeMode(0) || !IsGameObjectActive())
        return;
    // A loaded system draws from its stored seed from the first frame on, restarted or not.
    m_Modules->initial.SeedRandom(m_ReadOnlyState->randomSeed);
    m_Modules->shape.AwakeFromLoad(this, m_ReadOnlyState->randomSeed);
    m_Modules->collision.ResetRandomState(*m_ReadOnlyState);
    m_Modules->lights.Seed(m_ReadOnlyState->randomSeed);
    m_Modules->force.SeedRandom(m_ReadOnlyState->randomSeed);
    m_Modules->noise.OnSystemAwake();
    m_State->scriptSizeBound = 0.0f;
    m_State->nonProceduralEvent = false;
    m_State->scriptRotation3D = false;
    m_State->scriptSize3D = false;
    if (IsWorldPlaying() && m_ReadOnlyState->playOnAwake)
        Play(true);
    if (GetParticleCount() > 0 || m_State->playState == kParticlePlayStatePlaying)
        AddToManager();
}

void ParticleSystem::Deactivate(DeactivateMode mode)
{
    Super::Deactivate(mode);
    SyncJobs(true);
    m_State->needsRestart = true;
    m_State->stopEmitting = true;
    m_State->stopTime = GetParticleSystemManager().times.time;
    Clear();
    RemoveFromManager();
    SetTransformInterest(false);
}

void ParticleSystem::AddToManager()
{
    if (m_ManagerIndex >= 0)
        return;
    dynamic_array<ParticleSystem*>& systems = GetParticleSystemManager().systems;
    m_ManagerIndex = int32_t(systems.size());
    systems.push_back(this);
}

void ParticleSystem::RemoveFromManager()
{
    if (m_ManagerIndex < 0)
        return;
    dynamic_array<ParticleSystem*>& systems = GetParticleSystemManager().systems;
    const size_t index = size_t(m_ManagerIndex);
    m_ManagerIndex = -1;
    ParticleSystem* last = systems.back();
    systems.pop_back();
    if (last != this)
    {
        systems[index] = last;
        last->m_ManagerIndex = int32_t(index);
    }
    if (systems.size() <= systems.capacity() / 2)
        systems.shrink_to_fit();
}

void ParticleSystem::SetJobPending(const JobFence& fence, float deltaTime)
{
    m_JobPending = true;
    m_JobFence = fence;
    m_JobDeltaTime = deltaTime;
}

ParticleSystem* ParticleSystem::SyncJobs(bool complete)
{
    if (m_JobPending)
    {
        m_JobPending = false;
        SyncFence(m_JobFence);
        if (m_JobDeltaTime != 0.0f)
            FinishFrame();
    }
    if (complete)
        WaitForGeometryJobs();
    return this;
}

void ParticleSystem::ReserveParticles()
{
    // The most particles alive at once: the rate over the longest lifetime plus every burst.
    const InitialModule& initial = m_Modules->initial;
    const ParticleSystemEmissionData& emission = m_Modules->emission.GetData();
    float lifetime = std::max(initial.startLifetime.GetScalar(), initial.startLifetime.GetMinScalar());
    double estimate = double(std::max(emission.rateOverTime.GetScalar(), 0.0f)) * double(std::max(lifetime, 0.0f));
    for (int32_t i = 0; i < std::clamp(emission.m_BurstCount, 0, 8); ++i)
        estimate += std::max(0.0, double(std::max(emission.bursts[i].countCurve.GetScalar(), emission.bursts[i].countCurve.GetMinScalar())));
    estimate = std::min(estimate, double(kMaxReservedParticles));
    if (m_ReadOnlyState->ringBufferMode == 0)
        estimate = std::min(estimate, double(std::max(initial.maxNumParticles, 0)));
    const size_t rounded = (size_t(estimate) + 31) / 32 * 32;
    m_Particles->Reserve(rounded);
}

void ParticleSystem::Play(bool allowPrewarm)
{
    if (!IsGameObjectActive())
        return;
    ReserveParticles();
    ParticleSystemState& state = *m_State;
    if (state.drivenByParent)
    {
        if (state.playState == kParticlePlayStatePlaying)
            return;
        state.playState = kParticlePlayStatePlaying;
        state.needsRestart = true;
        state.transformChanged = true;
        AddToManager();
        return;
    }
    const bool restarting = state.needsRestart;
    if (restarting)
    {
        state.isSubEmitter = false;
        state.playState = kParticlePlayStatePlaying;
        state.loopTime = 0.0f;
        state.loopCount = 0;
        state.nonProceduralEvent = false;
        state.scriptRotation3D = false;
        state.scriptSize3D = false;
        state.accumulatedTime = 0.0f;
        ComputeProceduralMode();
        ResetRandomState();
        if (m_ReadOnlyState->prewarm)
        {
            if (allowPrewarm && m_ReadOnlyState->looping)
                Simulate(kParticleStepFixed | 2u, 0.0f);
        }
        else
            ComputeStartDelay();
    }
    if (!IsGameObjectActive())
        return;
    state.playState = kParticlePlayStatePlaying;
    state.stopEmitting = false;
    state.resetEmitterVelocity = true;
    UpdateTransforms();
    SetTransformInterest(true);
    if (restarting && state.procedural && !state.nonProceduralEvent)
        UpdateBounds();
    if (state.culled)
    {
        // Seen again, the renderer's became-visible brings the system back.
        SetRendererVisible(true);
        Cull();
    }
    else
        AddToManager();
}

void ParticleSystem::Stop(int32_t behaviour)
{
    ParticleSystemState& state = *m_State;
    state.needsRestart = true;
    state.stopEmitting = true;
    state.stopTime = GetParticleSystemManager().times.time;
    // Batches still pending are particles yet to appear: a procedural pass ends with them.
    if (behaviour == 0 || (behaviour == 1 && GetParticleCount() == 0 && state.pendingEmissions.empty()))
        Clear();
}

void ParticleSystem::Pause()
{
    m_State->playState = kParticlePlayStatePaused;
    m_State->needsRestart = false;
    RemoveFromManager();
}

void ParticleSystem::Clear()
{
    m_Particles->Resize(0);
    m_Particles->collisionEvents.clear();
    m_Particles->trailHistory.Clear();
    ParticleSystemState& state = *m_State;
    state.cullTime = 0.0;
    state.stopTime = 0.0;
    state.ringBufferCursor = 0;
    state.pendingEmissions.clear();
    if (state.stopEmitting)
    {
        state.playState = kParticlePlayStateStopped;
        m_Modules->lights.RecycleLights();
    }
    // A setting changed while playing decides the mode the cleared system goes on in.
    ComputeProceduralMode();
    UpdateBounds();
}

void ParticleSystem::Simulate(uint32_t flags, float time)
{
    const bool restart = (flags & 2u) != 0;
    const uint32_t stepFlags = flags & kParticleStepFixed;
    if (!restart)
    {
        m_State->playState = kParticlePlayStatePlaying;
        UpdateWithTime(stepFlags, time);
    }
    else
    {
        ResetRandomState();
        m_State->needsRestart = true;
        m_State->stopEmitting = true;
        m_State->stopTime = GetParticleSystemManager().times.time;
        Clear();
        Play(false);
        const bool prewarmTime = time == 0.0f || !m_ReadOnlyState->looping;
        float p = prewarmTime ? time : 0.0f;
        if (prewarmTime && m_State->loopTime == 0.0f)
            ConsumeStartDelay(m_State->startDelay, p);
        float simulationTime = 0.0f;
        if (!Prewarm(simulationTime, p))
        {
            m_State->needsRestart = true;
            m_State->stopEmitting = true;
            m_State->stopTime = GetParticleSystemManager().times.time;
            Clear();
            RefreshSubEmitters();
            return;
        }
        const bool procedural = m_State->procedural && !m_State->nonProceduralEvent;
        UpdateWithTime(stepFlags | (procedural ? uint32_t(kParticleStepProcedural) : 0u), simulationTime);
        if (!prewarmTime)
            UpdateWithTime(stepFlags, time);
    }
    m_State->playState = kParticlePlayStatePaused;
    m_State->needsRestart = false;
    RemoveFromManager();
    RefreshSubEmitters();
}

void ParticleSystem::RefreshSubEmitters()
{
    // The simulation spawned into them outside the frame: their bounds and geometry are stale.
    if (!m_Modules->sub.enabled)
        return;
    dynamic_array<ParticleSystem*> subEmitters(kMemTempAlloc);
    CollectSubEmitters(subEmitters);
    for (ParticleSystem* subEmitter : subEmitters)
    {
        subEmitter->UpdateBounds();
        subEmitter->RefreshRendererGeometry();
    }
}

bool ParticleSystem::IsAlive() const
{
    if (m_State->culled && !CouldStillBeAlive(GetParticleSystemManager().times.time))
        return false;
    return m_State->playState != kParticlePlayStateStopped || GetParticleCount() > 0;
}

bool ParticleSystem::IsPlaying() const
{
    if (m_State->culled)
        return CouldStillBeAlive(GetParticleSystemManager().times.time) && m_State->playState == kParticlePlayStatePlaying;
    return m_State->playState == kParticlePlayStatePlaying;
}

bool ParticleSystem::IsStopped() const
{
    if (m_State->culled)
        return !CouldStillBeAlive(GetParticleSystemManager().times.time) || m_State->playState == kParticlePlayStateStopped;
    return m_State->playState == kParticlePlayStateStopped;
}
