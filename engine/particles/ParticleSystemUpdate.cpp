// The body of one system's frame: sub-steps, loop time, emission, ageing, killing and the ring
// buffer. Runs in the system's job (Update) or on the main thread (UpdateWithTime).
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>
#include "engine/core/math/FloatMath.h"
#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Rotation.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/ModuleInterfaces.h"
#include "engine/objects/TimeManager.h"
#include "engine/render/wind/WindManager.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/ParticleSystemManager.h"

namespace
{
// Ring buffer mode 1: particles never die of age.
constexpr float kRingBufferAgeCap = 99.99999f;

// The turn that brings a spawned emitter's forward axis towards its parent's travel: the closer
// the two already agree, the more of the emitter's own rotation stays.
Quaternionf TurnTowardsTravel(const Vector3f& forward, const Vector3f& travel)
{
    if (SqrMagnitude(travel) <= 1e-30f || SqrMagnitude(forward) <= 1e-30f)
        return Quaternionf::identity();
    const float agreement = std::clamp(Dot(Normalize(forward), Normalize(travel)), 0.0f, 1.0f);
    return Slerp(FromToQuaternionSafe(Normalize(forward), Normalize(travel)), Quaternionf::identity(), agreement);
}
} // namespace

float ParticleSystem::GetStepSize(bool fixedStep, bool useUnscaledTime, float dt, const ParticleFrameTimes& times)
{
    if (fixedStep)
    {
        if (!IsWorldPlaying())
            return 0.02f;
        return useUnscaledTime ? times.fixedUnscaledDeltaTime : times.fixedDeltaTime;
    }
    const float limit = times.maximumParticleDeltaTime;
    if (limit > 0.0f && dt > limit)
        return dt / std::ceil(dt / limit);
    return dt;
}

float ParticleSystem::NextSubStep(float accumulated, float previous, float step, float lengthInSec)
{
    if (accumulated > 10.0f)
        return previous > 1.0f ? previous : std::min(lengthInSec, 1.0f);
    if (accumulated <= 5.0f)
        return std::min(accumulated, step);
    return previous > 0.2f ? previous : std::min(lengthInSec, 0.2f);
}

void ParticleSystem::ConsumeStartDelay(float& delay, float& time)
{
    if (!(delay > 0.0f))
        return;
    delay -= time;
    time = delay >= 0.0f ? 0.0f : -delay;
    delay = std::max(delay, 0.0f);
}

void ParticleSystem::ComputeStartDelay()
{
    RandomState random;
    SeedParticleRandom(random, m_ReadOnlyState->randomSeed);
    const float r = RandomFloat01(random);
    m_State->startDelay = std::max(m_ReadOnlyState->startDelay.Evaluate(0.0f, r), 0.0f);
}

void ParticleSystem::SetStartDelay(float seconds)
{
    m_ReadOnlyState->startDelay.SetScalar(seconds);
    m_ReadOnlyState->startDelay.UpdateOptimizedCurves();
    ComputeStartDelay();
}

void ParticleSystem::SetSimulationSpeed(float speed)
{
    m_ReadOnlyState->simulationSpeed = !(speed >= 0.0f) ? 0.0f : std::min(speed, 100.0f);
}

void ParticleSystem::SetRandomSeed(uint32_t seed)
{
    m_ReadOnlyState->randomSeed = seed;
    m_ReadOnlyState->autoRandomSeed = false;
}

void ParticleSystem::SetCustomSimulationSpace(InstanceID transform)
{
    m_ReadOnlyState->moveWithCustomTransform = PPtr<Transform>::FromInstanceID(transform);
}

void ParticleSystem::GetTextureSheetTiles(int32_t& tilesX, int32_t& tilesY) const
{
    const UVModule& uv = m_Modules->uv;
    tilesX = uv.enabled ? uv.tilesX : 1;
    tilesY = uv.enabled ? uv.tilesY : 1;
}

void ParticleSystem::PrepareUpdateData()
{
    RefreshRigidbodyVelocity();
    PrepareSubEmitters();
    PrepareExternalForces();
    PrepareTriggers();
    PrepareShape();
    PrepareLights();
    PrepareCollisions();
}

void ParticleSystem::UpdateWithTime(uint32_t flags, float time)
{
    // Simulate and the catch-up of a culled system see the world as a frame's job does.
    UpdateTransforms();
    PrepareUpdateData();
    const float dt = m_State->playState == kParticlePlayStatePlaying ? time : 0.0f;
    Update(dt, flags, GetParticleSystemManager().times);
    FinishFrame();
}

void ParticleSystem::Update(float deltaTime, uint32_t flags, const ParticleFrameTimes& times)
{
    ParticleSystemState& state = *m_State;
    const ParticleSystemReadOnlyState& settings = *m_ReadOnlyState;
    state.rayBudget = (int64_t(std::max(m_RaycastBudget, 0)) + 3) / 4 * 4;
    const Vector3f current = state.emitterMatrix.GetPosition();
    if (state.resetEmitterVelocity)
    {
        state.previousEmitterPosition = current;
        state.resetEmitterVelocity = false;
    }
    if (deltaTime > 0.0001f)
    {
        Vector3f travel = current - state.previousEmitterPosition;
        // The rigidbody's own displacement is replaced by the velocity it reports.
        if (state.hasRigidbodyVelocity)
            travel = travel - (state.rigidbodyPosition - state.previousRigidbodyPosition);
        state.emitterVelocity = travel * (1.0f / deltaTime);
        if (state.hasRigidbodyVelocity)
            state.emitterVelocity = state.emitterVelocity + state.rigidbodyVelocity;
    }
    m_Particles->collisionEvents.clear();
    PrepareParticleAttributes();

    const float dt = deltaTime * std::max(settings.simulationSpeed, 0.0f);
    const float step = GetStepSize((flags & kParticleStepFixed) != 0, settings.useUnscaledTime, dt, times);
    if (!(step >= 0.00001f))
    {
        m_Modules->shape.ReleaseMeshData();
        return;
    }
    state.accumulatedTime += dt;

    const EmissionModule& emission = m_Modules->emission;
    if (!state.stopEmitting && emission.enabled && emission.GetData().rateOverDistance.GetScalar() > 0.0f)
    {
        const float elapsed = state.accumulatedTime + state.loopTime;
        const float loopEnd = settings.looping ? std::fmod(elapsed, settings.lengthInSec) : std::min(settings.lengthInSec, elapsed);
        const uint64_t n = EmissionModule::ComputeDistanceCount(state.emission, emission.GetData(), state.emitterVelocity, loopEnd, dt,
                                                                settings.lengthInSec);
        if (n > 0)
            Emit(n, loopEnd, dt, 0.0f);
    }
    StepTime(flags, step);
    if ((flags & kParticleStepProcedural) != 0)
        ProceduralUpdate();
    // Sizes that no step needed are worked out once for the frame.
    if (!NeedsSizePerStep() || (flags & kParticleStepProcedural) != 0)
        UpdateSizeModules(0, m_Particles->GetParticleCount());
    UpdateBounds();
    // The geometry is read only while the update emits; the next one acquires it again.
    m_Modules->shape.ReleaseMeshData();
}

void ParticleSystem::StepTime(uint32_t flags, float step)
{
    ParticleSystemState& state = *m_State;
    const ParticleSystemReadOnlyState& settings = *m_ReadOnlyState;
    const bool fixed = (flags & kParticleStepFixed) != 0;
    const bool procedural = (flags & kParticleStepProcedural) != 0;
    const float length = settings.lengthInSec;
    float a = state.accumulatedTime;
    float h = step;
    if (!(a >= (fixed ? step : 0.000001f)))
        return;
    do
    {
        h = NextSubStep(a, h, step, length);
        const float before = state.loopTime;
        bool wrapped = false;
        if (state.startDelay < h)
        {
            state.loopTime += h - state.startDelay;
            if (settings.looping && state.loopTime > length)
            {
                state.loopTime -= length;
                ++state.loopCount;
                wrapped = true;
            }
            else if (!settings.looping)
                state.loopTime = std::min(state.loopTime, length);
        }
        const float after = state.loopTime;
        if (!settings.looping && after >= length && !state.stopEmitting)
            Stop(1);
        if (m_Modules->shape.enabled)
            m_Modules->shape.AdvancePhases(length, after, h);

        if (procedural)
        {
            for (ParticlePendingEmission& batch : state.pendingEmissions)
                batch.age += h;
        }
        else
            AgeParticles(h);
        UpdateModulesAfterAgeing(h, procedural);

        if (!state.stopEmitting)
        {
            float p = h;
            if (before == 0.0f)
                ConsumeStartDelay(state.startDelay, p);
            if (p > 0.0f && m_Modules->emission.enabled)
            {
                uint64_t rate = 0;
                const int64_t n = EmissionModule::ComputeRateAndBurstCount(state.emission, rate, m_Modules->emission.GetData(),
                                                                           before + (wrapped ? 0.000001f : 0.0f), after, length);
                if (n > 0 && procedural)
                    AddPendingEmission(uint64_t(n), after, p);
                else if (n > 0)
                    Emit(uint64_t(n), after, p, std::max(a / h - 1.0f, 0.0f));
            }
        }
        a = state.accumulatedTime - h;
        state.accumulatedTime = a;
        // The force fields of the next step read the bounds.
        if (!procedural && a >= h && m_Modules->externalForces.enabled)
            UpdateBounds();
    } while (a >= (fixed ? h : 0.000001f));
}

void ParticleSystem::UpdateModulesAfterAgeing(float h, bool procedural)
{
    // Particles are where collisions left them before the trail, the sizes and the sub-emitters
    // read them.
    if (!procedural)
    {
        if (m_Modules->collision.enabled)
            UpdateCollisions(h);
        if (m_Modules->trigger.enabled)
            UpdateTriggers(h);
    }
    if (m_Modules->lights.enabled)
        UpdateLights();
    if (procedural)
        return;
    // Trails record where collisions and triggers left the particles; birth sub-emitters come
    // last, so a particle killed earlier in the step emits nothing more.
    UpdateTrails(0, m_Particles->GetParticleCount(), h);
    if (NeedsSizePerStep())
        UpdateSizeModules(0, m_Particles->GetParticleCount());
    if (m_Modules->sub.enabled)
        SpawnBirthSubEmitters(0, m_Particles->GetParticleCount(), h);
}

Vector3f ParticleSystem::GetGravity() const
{
    const Vector3f gravity = m_Modules->initial.GetGravity();
    if (m_ReadOnlyState->moveWithTransform == kSimulationSpaceWorld)
        return gravity;
    return m_State->inverseMatrix.MultiplyVector3(gravity);
}

void ParticleSystem::PrepareParticleAttributes()
{
    ParticleSystemParticles& particles = *m_Particles;
    const ParticleSystemModules& modules = *m_Modules;
    // The 3D groups follow the modules; a script's own 3D particles keep theirs.
    const bool rotation3D = modules.initial.rotation3D || (modules.shape.enabled && modules.shape.alignToDirection) ||
                            (modules.rotation.enabled && modules.rotation.separateAxes) ||
                            (modules.rotationBySpeed.enabled && modules.rotationBySpeed.separateAxes);
    if (rotation3D && !particles.uses3DRotation)
        particles.Add3DRotation();
    else if (!rotation3D && particles.uses3DRotation && !m_State->scriptRotation3D)
        particles.Clear3DRotation();
    const bool size3D = modules.initial.size3D || (modules.size.enabled && modules.size.separateAxes) ||
                        (modules.sizeBySpeed.enabled && modules.sizeBySpeed.separateAxes);
    if (size3D && !particles.uses3DSize)
        particles.Add3DSize();
    else if (!size3D && particles.uses3DSize && !m_State->scriptSize3D)
        particles.Clear3DSize();
    if (m_State->rendererMode == kParticleRendererMeshes && !particles.usesRotationAxis)
        particles.AddRotationAxis();
    if (modules.lights.enabled && !particles.usesLightBits)
        particles.AddLightBits();
    if (modules.trail.enabled && modules.trail.splitSubEmitterRibbons && !particles.usesRibbonGroup)
        particles.AddRibbonGroup();
    // Values the modules left behind would go on sizing and speeding particles: without a module
    // that writes them, the particles fall back to their start size and their own speed.
    const bool sizes = modules.size.enabled || modules.sizeBySpeed.enabled || modules.noise.NeedsSizeArrays();
    if ((modules.size.enabled || modules.sizeBySpeed.enabled) && !particles.usesCurrentSize)
        particles.AddCurrentSize();
    // Written only when they change: the last frame's geometry jobs may still read them.
    else if (!sizes && particles.usesCurrentSize)
        particles.usesCurrentSize = false;
    if (!modules.velocity.NeedsSpeedModifier() && particles.usesSpeedModifier)
        particles.usesSpeedModifier = false;
    if ((modules.rotation.enabled || modules.rotationBySpeed.enabled) && !particles.usesAngularVelocity)
        particles.AddAngularVelocity();
    if (modules.inheritVelocity.NeedsBirthVelocity() && !particles.usesInheritedVelocity)
        particles.AddInheritedVelocity();
    if (modules.velocity.NeedsSpeedModifier() && !particles.usesSpeedModifier)
        particles.AddSpeedModifier();
    // The noise arrays come with a renderer noise stream (or noise that changes sizes). What the
    // particles have gathered stays; a frame's sample would go on being drawn after the noise
    // stopped, so that array goes.
    const uint32_t noiseStreams = m_State->rendererNoiseStreams;
    const bool keepAccumulated = modules.noise.enabled && (noiseStreams & kParticleRendererNoiseAccumulated) != 0;
    const bool keepFrame = modules.noise.enabled && ((noiseStreams & kParticleRendererNoiseFrame) != 0 || modules.noise.NeedsSizeArrays());
    if (keepAccumulated && !particles.usesNoiseA)
        particles.AddNoiseA();
    if (keepFrame != particles.usesNoiseB)
        keepFrame ? particles.AddNoiseB() : particles.RemoveNoiseB();
    if (modules.noise.NeedsSizeArrays() && !particles.usesCurrentSize)
        particles.AddCurrentSize();
    if (modules.trail.RecordsPositions() && !particles.usesTrailHistory)
        particles.AddTrailHistory();
    // Out of per-particle mode the history is no longer kept (its block stays for a switch back).
    else if (!modules.trail.RecordsPositions() && particles.usesTrailHistory)
    {
        particles.trailHistory.Clear();
        particles.usesTrailHistory = false;
    }
    if (modules.customData.enabled)
        for (int stream = 0; stream < 2; ++stream)
            if (modules.customData.mode[stream] != kCustomDataOff && !particles.usesCustomData[stream])
                particles.AddCustomData(stream);
}

void ParticleSystem::PrepareExternalForces()
{
    ReleaseExternalForceRecords(m_ExternalForces);
    if (!m_Modules->externalForces.enabled)
        return;
    std::vector<WindZoneSource> zones;
    if (IWind* wind = GetWindInterface())
        for (const WindZone* zone = wind->GetWindZones(); zone != nullptr; zone = zone->next)
            if (zone->transform != nullptr)
                zones.emplace_back(*zone);
    std::vector<const IWindSource*> sources;
    for (const WindZoneSource& zone : zones)
        sources.push_back(&zone);
    m_Modules->externalForces.CollectForces(sources.data(), sources.size(), float(GetTimeManager().GetTimeSinceSceneLoad()), m_ExternalForces);
}

void ParticleSystem::PrepareTriggers()
{
    if (m_Modules->trigger.enabled)
        m_Modules->trigger.ResolveColliders(m_TriggerColliders);
}

void ParticleSystem::PrepareShape()
{
    if (!m_Modules->shape.enabled)
        return;
    m_Modules->shape.owner = this;
    m_Modules->shape.PrepareTexture();
    m_Modules->shape.PrepareMesh(GetInstanceID());
}

void ParticleSystem::PrepareLights()
{
    if (m_Modules->lights.enabled)
        m_Modules->lights.RefreshTemplate(*this);
}

void ParticleSystem::UpdateLights()
{
    LightsModule& lights = m_Modules->lights;
    if (lights.GetInstances() == nullptr)
        return;
    const ParticleSystemState& state = *m_State;
    ParticleLightBuildInput input;
    input.particles = m_Particles;
    if (m_ReadOnlyState->moveWithTransform != kSimulationSpaceWorld)
        input.toWorld = state.simulationMatrix;
    const Vector3f& scale = state.emitterScale;
    input.uniformScale = std::max(1e-5f, std::cbrt(std::fabs(scale.x * scale.y * scale.z)));
    input.to = m_Particles->GetParticleCount();
    input.colorOverLifetime = m_Modules->color.enabled ? &m_Modules->color : nullptr;
    input.colorBySpeed = m_Modules->colorBySpeed.enabled ? &m_Modules->colorBySpeed : nullptr;
    lights.Update(input);
}

void ParticleSystem::PrepareCollisions()
{
    CollisionModule& collision = m_Modules->collision;
    m_Particles->SetCollisionEventsEnabled(collision.enabled && collision.collisionMessages);
    m_CollisionPlanes.clear();
    m_CollisionWorld = ParticleCollisionWorld();
    if (!collision.enabled)
        return;
    collision.PreparePlanes(m_CollisionPlanes);
    collision.TransformPlanesToSimulationSpace(*m_ReadOnlyState, *m_State, m_CollisionPlanes);
    if (GameObject* owner = GetGameObjectPtr())
        m_CollisionWorld = collision.FindWorldQueries(*owner);
}

void ParticleSystem::UpdateCollisions(float h)
{
    m_Modules->collision.Update(m_CollisionPlanes, m_CollisionWorld, *m_ReadOnlyState, *m_State, *m_Particles, 0, m_Particles->GetParticleCount(), h,
                                &RaiseCollisionEvent, this);
}

void ParticleSystem::RaiseCollisionEvent(void* system, size_t index, float u)
{
    ParticleSystem& self = *static_cast<ParticleSystem*>(system);
    if (self.m_Modules->sub.enabled)
        self.SpawnSubEmitters(kSubEmitterCollision, index, 0.0f, u / self.m_Particles->invStartLifetime[index], u);
}

void ParticleSystem::UpdateTriggers(float h)
{
    const Matrix4x4f* toWorld = m_ReadOnlyState->moveWithTransform == kSimulationSpaceWorld ? nullptr : &m_State->emitterMatrix;
    m_Modules->trigger.Update(m_TriggerColliders, *m_Particles, 0, m_Particles->GetParticleCount(), h, toWorld, &RaiseTriggerEvent, this);
}

void ParticleSystem::RaiseTriggerEvent(void* system, size_t index)
{
    ParticleSystem& self = *static_cast<ParticleSystem*>(system);
    if (!self.m_Modules->sub.enabled)
        return;
    const float age = Clamp01(self.m_Particles->agePercent[index] * 0.01f);
    self.SpawnSubEmitters(kSubEmitterTrigger, index, 0.0f, age / self.m_Particles->invStartLifetime[index], age);
}

void ParticleSystem::UpdateModules(size_t from, size_t to, float h, float systemTime, const Vector3f& gravity, bool regularStep,
                                   uint32_t stages)
{
    ParticleSystemParticles& particles = *m_Particles;
    const ParticleSystemModules& modules = *m_Modules;
    const float flip = modules.initial.randomizeRotationDirection;
    if ((stages & kModulesBeforeForce) != 0)
        UpdateModulesBeforeForce(from, to, h, systemTime, gravity, regularStep);
    if ((stages & kModulesForce) != 0 && modules.force.enabled)
        m_Modules->force.Update(*m_ReadOnlyState, *m_State, particles, from, to, h);
    if ((stages & kModulesAfterForce) == 0)
        return;
    if (modules.clampVelocity.enabled)
        modules.clampVelocity.Update(*m_ReadOnlyState, *m_State, particles, from, to, h);
    if (modules.rotationBySpeed.enabled)
        modules.rotationBySpeed.Update(particles, from, to, flip);
    if (modules.customData.enabled)
        modules.customData.Update(particles, from, to);
}

void ParticleSystem::UpdateModulesBeforeForce(size_t from, size_t to, float h, float systemTime, const Vector3f& gravity, bool regularStep)
{
    ParticleSystemParticles& particles = *m_Particles;
    const ParticleSystemModules& modules = *m_Modules;
    // The initial module first: gravity, and the per-step values cleared for the others.
    const bool rotationSpeeds = modules.rotation.enabled || modules.rotationBySpeed.enabled;
    modules.initial.Update(particles, from, to, h, systemTime, gravity, rotationSpeeds);
    const float flip = modules.initial.randomizeRotationDirection;
    if (modules.externalForces.enabled && !(m_ExternalForces.winds.empty() && m_ExternalForces.fields.empty()))
    {
        const bool world = m_ReadOnlyState->moveWithTransform == kSimulationSpaceWorld;
        Vector3f center, extent;
        GetWorldBounds(center, extent);
        modules.externalForces.Update(m_ExternalForces, particles, from, to, h, world ? Matrix4x4f() : m_State->emitterMatrix,
                                      world ? Matrix4x4f() : m_State->inverseMatrix, center, extent);
    }
    if (modules.rotation.enabled)
        modules.rotation.Update(particles, from, to, flip);
    if (modules.velocity.enabled)
        modules.velocity.Update(*m_ReadOnlyState, *m_State, particles, from, to, h);
    if (modules.noise.enabled)
        m_Modules->noise.Update(*m_ReadOnlyState, particles, from, to, h, regularStep, systemTime);
    if (modules.inheritVelocity.enabled)
        modules.inheritVelocity.Update(*m_ReadOnlyState, *m_State, particles, from, to);
}

bool ParticleSystem::NeedsSizePerStep() const
{
    const ParticleSystemModules& modules = *m_Modules;
    const ClampVelocityModule& clamp = modules.clampVelocity;
    return (clamp.enabled && clamp.drag.GetScalar() != 0.0f && clamp.multiplyDragByParticleSize) || modules.collision.enabled ||
           (modules.lights.enabled && modules.lights.sizeAffectsRange) || (modules.trail.enabled && modules.trail.sizeAffectsWidth) ||
           modules.trigger.enabled;
}

void ParticleSystem::UpdateSizeModules(size_t from, size_t to)
{
    const SizeModule& size = m_Modules->size;
    ParticleSystemParticles& particles = *m_Particles;
    if (size.enabled)
    {
        if (!particles.usesCurrentSize)
            particles.AddCurrentSize();
        size.Update(particles, from, to);
    }
    if (m_Modules->sizeBySpeed.enabled)
    {
        if (!particles.usesCurrentSize)
            particles.AddCurrentSize();
        m_Modules->sizeBySpeed.UpdateSizes(particles, from, to, size.enabled);
    }
    if (m_Modules->noise.enabled)
        m_Modules->noise.UpdateSize(particles, size.enabled || m_Modules->sizeBySpeed.enabled, from, to);
}

void ParticleSystem::KillParticle(size_t index)
{
    ParticleSystemParticles& particles = *m_Particles;
    if (m_Modules->sub.enabled)
        SpawnDeathSubEmitters(index);
    const size_t last = particles.GetParticleCount() - 1;
    if (index != last)
        particles.CopyParticle(index, last);
    particles.Resize(last);
}

void ParticleSystem::AgeParticles(float h)
{
    ParticleSystemParticles& particles = *m_Particles;
    const ParticleSystemReadOnlyState& settings = *m_ReadOnlyState;
    const int32_t ringMode = settings.ringBufferMode;
    const size_t limit = size_t(std::max(m_Modules->initial.maxNumParticles, 0));
    const float cap = ringMode == 1 ? kRingBufferAgeCap : kParticleDeadAgePercent;
    const float loopEnd = settings.ringBufferLoopRange.y * 100.0f;
    const float loopBack = (settings.ringBufferLoopRange.y - settings.ringBufferLoopRange.x) * 100.0f;
    const size_t count = particles.GetParticleCount();
    // Deaths of the last step left stale slots behind the last group.
    particles.PadToGroupsOfFour();
    UpdateModules(0, count, h, m_State->loopTime / settings.lengthInSec, GetGravity(), true);
    float* age = particles.agePercent.data();
    const float* inv = particles.invStartLifetime.data();
    const float step = h * 100.0f;
    // Ring mode 2 sets the first slots' ages back, before the cap.
    const size_t looped = ringMode == 2 ? std::min(count, limit) : 0;
    for (size_t i = 0; i < looped; ++i)
    {
        const float a = age[i] + step * inv[i];
        age[i] = std::min(a >= loopEnd ? a - loopBack : a, cap);
    }
    for (size_t i = looped; i < count; ++i)
        age[i] = std::min(age[i] + step * inv[i], cap);
    // A dead particle kept for its trail stands still while the trail runs out.
    if (m_Modules->trail.RecordsPositions() && !m_Modules->trail.dieWithParticles)
        for (size_t i = 0; i < count; ++i)
            if (age[i] > 100.0f && KeepsTrail(i))
                for (int c = 0; c < 3; ++c)
                    particles.velocity[c][i] = particles.animatedVelocity[c][i] = 0.0f;
    // One array at a time, so each loop stays a straight run over memory.
    for (int c = 0; c < 3; ++c)
    {
        float* position = particles.position[c].data();
        const float* velocity = particles.velocity[c].data();
        const float* animated = particles.animatedVelocity[c].data();
        if (particles.usesSpeedModifier)
        {
            const float* speed = particles.speedModifier.data();
            for (size_t i = 0; i < count; ++i)
                position[i] += (velocity[i] + animated[i]) * h * speed[i];
        }
        else
            for (size_t i = 0; i < count; ++i)
                position[i] += (velocity[i] + animated[i]) * h;
    }
    if (ringMode != 1)
    {
        for (size_t i = ringMode == 2 ? limit : 0; i < particles.GetParticleCount();)
        {
            if (particles.agePercent[i] > 100.0f && !KeepsTrail(i))
                KillParticle(i);
            else
                ++i;
        }
    }
    if (particles.usesAngularVelocity)
    {
        for (int c = particles.uses3DRotation ? 0 : 2; c < 3; ++c)
            for (size_t i = 0; i < particles.GetParticleCount(); ++i)
                particles.rotation[c][i] += particles.angularVelocity[c][i] * h;
    }
}

void ParticleSystem::Emit(uint64_t count, float loopTime, float stepLength, float delayFraction)
{
    const size_t limit = size_t(std::max(m_Modules->initial.maxNumParticles, 0));
    if (m_ReadOnlyState->ringBufferMode == 0)
    {
        const size_t live = m_Particles->GetParticleCount();
        if (live >= limit)
            return;
        EmitChunk(size_t(std::min<uint64_t>(count, limit - live)), loopTime, stepLength, delayFraction);
        return;
    }
    // A ring buffer takes every particle, each replacing the one at the cursor (with no room at
    // all each is born and finished at once). Chunks of at most the limit keep the storage
    // bounded; whole groups of four keep the start values' generator lanes where one emission of
    // them all would put them.
    const uint64_t chunk = std::max<uint64_t>((uint64_t(limit) + 3) / 4 * 4, 4);
    for (uint64_t index = 0; index < count; index += chunk)
        EmitChunk(size_t(std::min(count - index, chunk)), loopTime, stepLength, delayFraction, index);
}

void ParticleSystem::EmitChunk(size_t count, float loopTime, float stepLength, float delayFraction, uint64_t index)
{
    if (count == 0)
        return;
    ParticleSystemParticles& particles = *m_Particles;
    const size_t first = AllocateNewParticles(count);
    StartParticles(first, count, loopTime, stepLength, delayFraction, index);
    if (m_Modules->lights.enabled)
        m_Modules->lights.SelectParticles(particles, first, count);
    ApplyRingBuffer();
}

size_t ParticleSystem::AllocateNewParticles(size_t count)
{
    ParticleSystemParticles& particles = *m_Particles;
    const size_t first = particles.GetParticleCount();
    particles.Reserve((first + count + 31) / 32 * 32);
    particles.Resize(first + count);
    return first;
}

void ParticleSystem::StartParticles(size_t first, size_t count, float loopTime, float stepLength, float delayFraction, uint64_t index)
{
    ParticleSystemParticles& particles = *m_Particles;
    ParticleSystemState& state = *m_State;
    const ParticleSystemReadOnlyState& settings = *m_ReadOnlyState;
    InitialModule& initial = m_Modules->initial;
    const float length = settings.lengthInSec;
    ParticleEmissionSpan span;
    span.start = (loopTime - stepLength) / length;
    span.end = loopTime / length;
    span.interval = state.emission.interval;
    span.accumulator = state.emission.accumulator + float(index);
    const bool local = settings.moveWithTransform == kSimulationSpaceLocal;
    Vector3f origin = local ? Vector3f(0, 0, 0) : state.emitterMatrix.GetPosition();
    // Particles leave the emitter along its z axis until the shape places them (in world space
    // the axis as the emitter is turned; an axis scaled to nothing gives no direction); a spawned
    // particle starts at its parent and, without a shape, leaves along the forward axis turned
    // towards its direction of travel.
    Vector3f direction(0.0f, 0.0f, 1.0f);
    if (settings.moveWithTransform == kSimulationSpaceWorld)
    {
        const Vector3f axis = state.emitterMatrix.GetAxisZ();
        const float squared = SqrMagnitude(axis);
        direction = squared > 1e-30f ? axis * (1.0f / std::sqrt(squared)) : Vector3f(0.0f, 0.0f, 0.0f);
    }
    // A script emission leaves along the emitter's z axis as the matrix has it, scale and all, as
    // the shape's directions do.
    if (m_EmitParams != nullptr && !local)
        direction = state.emitterMatrix.GetAxisZ();
    if (m_Spawn != nullptr)
    {
        origin = local ? state.inverseMatrix.MultiplyPoint3(m_Spawn->position) : m_Spawn->position;
        if (Magnitude(m_Spawn->velocity) >= 0.00001f)
        {
            const Vector3f travel = local ? state.inverseMatrix.MultiplyVector3(m_Spawn->velocity) : m_Spawn->velocity;
            // An axis scaled to nothing has nothing to turn: the travel alone gives the way.
            direction = SqrMagnitude(direction) > 1e-30f ? RotateVectorByQuat(TurnTowardsTravel(direction, travel), Normalize(direction)) : travel;
        }
        direction = NormalizeSafe(direction, Vector3f(0.0f, 0.0f, 1.0f));
    }
    const Vector3f emitterVelocity = local ? Vector3f(0, 0, 0) : state.emitterVelocity;
    const float speedScale = settings.simulationSpeed > 0.0f ? stepLength / settings.simulationSpeed : 0.0f;
    const Vector3f gravity = GetGravity();
    const float systemTime = state.loopTime / length;
    if (m_EmitParams != nullptr)
        initial.StartScriptParticles(particles, first, count, systemTime, *m_EmitParams);
    else
        initial.Start(particles, first, count, span);
    for (size_t k = 0; k < count; ++k)
        for (int c = 0; c < 3; ++c)
        {
            particles.position[c][first + k] = origin[c];
            particles.velocity[c][first + k] = direction[c];
        }
    // Spawned particles take the shape around their parent's place.
    if (m_Modules->shape.enabled)
        ApplyShapeToNewParticles(first, count);
    particles.PadToGroupsOfFour();
    // The new particles' shares of the step: their first velocity stage, then their move. The
    // force module runs over whole groups of four, each lane with its particle's share.
    dynamic_array<Vector3f> shapeOffsets(count, Vector3f(0.0f, 0.0f, 0.0f), kMemTempJobAlloc);
    for (size_t k = 0; k < count; ++k)
    {
        const size_t i = first + k;
        const float tau = stepLength * span.Share(k);
        const float birth = span.BirthTime(k);
        const uint32_t seed = particles.randomSeed[i];
        shapeOffsets[k] = Vector3f(particles.position[0][i] - origin.x, particles.position[1][i] - origin.y, particles.position[2][i] - origin.z);
        const float speed = initial.startSpeed.Evaluate(initial.GetCurveTime(birth), ParticleRandom01(seed, kStartSpeedRandomOffset));
        for (int c = 0; c < 3; ++c)
            particles.velocity[c][i] *= speed;
        if (m_Modules->inheritVelocity.enabled)
            m_Modules->inheritVelocity.Start(particles, i, emitterVelocity);
        UpdateModules(i, i + 1, tau, systemTime, gravity, false, kModulesBeforeForce);
    }
    if (m_Modules->force.enabled)
        for (size_t group = first & ~size_t(3); group < first + count; group += 4)
        {
            float shares[4] = {0.0f, 0.0f, 0.0f, 0.0f};
            for (size_t i = std::max(group, first); i < std::min(group + 4, first + count); ++i)
                shares[i - group] = stepLength * span.Share(i - first);
            m_Modules->force.Update(*m_ReadOnlyState, state, particles, std::max(group, first), std::min(group + 4, first + count), shares);
        }
    for (size_t k = 0; k < count; ++k)
        UpdateModules(first + k, first + k + 1, stepLength * span.Share(k), systemTime, gravity, false, kModulesAfterForce);
    // A trail starts where the shape placed the particle; a script emission's particle stands
    // where its values put it only once it has moved.
    if (m_EmitParams == nullptr)
        UpdateTrails(first, first + count, 0.0f);
    for (size_t k = 0; k < count; ++k)
    {
        const size_t i = first + k;
        const float share = span.Share(k);
        const float tau = stepLength * share;
        const Vector3f& shapeOffset = shapeOffsets[k];
        // Its move over its share, as a whole step moves it: the modules' velocity counts too.
        const float move = tau * (particles.usesSpeedModifier ? particles.speedModifier[i] : 1.0f);
        for (int c = 0; c < 3; ++c)
            particles.position[c][i] += -speedScale * (delayFraction + share) * emitterVelocity[c] +
                                        (particles.velocity[c][i] + particles.animatedVelocity[c][i]) * move;
        if (particles.usesAngularVelocity)
            for (int c = particles.uses3DRotation ? 0 : 2; c < 3; ++c)
                particles.rotation[c][i] += particles.angularVelocity[c][i] * tau;
        if (m_EmitParams != nullptr)
        {
            ApplyEmitParams(i);
            if (m_EmitParams->positionSet && m_EmitParams->applyShapeToPosition)
                for (int c = 0; c < 3; ++c)
                    particles.position[c][i] += shapeOffset[c];
        }
        // A particle the shape's texture clipped stays dead.
        if (!(particles.agePercent[i] > 100.0f))
            particles.agePercent[i] = std::min(tau * 100.0f * particles.invStartLifetime[i], kParticleDeadAgePercent);
    }
    if (m_EmitParams != nullptr)
        UpdateTrails(first, first + count, 0.0f);
    if (NeedsSizePerStep())
        UpdateSizeModules(first, first + count);
    if (m_Modules->sub.enabled)
        SpawnBirthSubEmitters(first, count, -1.0f);
    for (size_t i = first; i < particles.GetParticleCount();)
    {
        if (particles.agePercent[i] > 100.0f)
            KillParticle(i);
        else
            ++i;
    }
}

void ParticleSystem::UpdateTrails(size_t from, size_t to, float h)
{
    ParticleSystemParticles& particles = *m_Particles;
    TrailModule& trail = m_Modules->trail;
    if (!trail.RecordsPositions())
    {
        // Off or drawing ribbons: nothing is kept for a later switch back.
        if (particles.usesTrailHistory && h > 0.0f)
            particles.trailHistory.Clear();
        return;
    }
    const bool world = m_ReadOnlyState->moveWithTransform == kSimulationSpaceWorld;
    trail.Update(particles, from, to, h, world ? nullptr : &m_State->emitterMatrix);
}

bool ParticleSystem::KeepsTrail(size_t i) const
{
    const TrailModule& trail = m_Modules->trail;
    const ParticleSystemParticles& particles = *m_Particles;
    return trail.RecordsPositions() && !trail.dieWithParticles && particles.usesTrailHistory && i < particles.trailHistory.GetTrackedParticles() &&
           particles.trailHistory.GetPointCount(i) > 0;
}

void ParticleSystem::ApplyShapeToNewParticles(size_t first, size_t count)
{
    ParticleSystemState& state = *m_State;
    EmitterAxes axes;
    for (int c = 0; c < 3; ++c)
        axes.axis[c] = Vector3f(c == 0 ? 1.0f : 0.0f, c == 1 ? 1.0f : 0.0f, c == 2 ? 1.0f : 0.0f);
    // World-space particles take the emitter's axes; local ones are placed in its own space.
    if (m_ReadOnlyState->moveWithTransform != kSimulationSpaceLocal)
    {
        axes.axis[0] = state.emitterMatrix.GetAxisX();
        axes.axis[1] = state.emitterMatrix.GetAxisY();
        axes.axis[2] = state.emitterMatrix.GetAxisZ();
    }
    // Spawned at a parent particle, the shape faces the parent's direction of travel.
    if (m_Spawn != nullptr && Magnitude(m_Spawn->velocity) >= 0.00001f)
    {
        const bool local = m_ReadOnlyState->moveWithTransform == kSimulationSpaceLocal;
        const Vector3f travel = local ? state.inverseMatrix.MultiplyVector3(m_Spawn->velocity) : m_Spawn->velocity;
        const Quaternionf turn = TurnTowardsTravel(axes.axis[2], travel);
        for (int c = 0; c < 3; ++c)
            axes.axis[c] = RotateVectorByQuat(turn, axes.axis[c]);
    }
    ShapeEmitTiming timing;
    timing.step = state.emission.interval;
    timing.offset = state.emission.accumulator;
    const bool axisGiven = m_EmitParams != nullptr && m_EmitParams->axisOfRotationSet;
    m_Modules->shape.ApplyShape(*m_Particles, state.emitterScale, timing, axes, first, !axisGiven, count);
}

void ParticleSystem::ApplyRingBuffer()
{
    ParticleSystemParticles& particles = *m_Particles;
    const int32_t mode = m_ReadOnlyState->ringBufferMode;
    const size_t limit = size_t(std::max(m_Modules->initial.maxNumParticles, 0));
    const size_t count = particles.GetParticleCount();
    if (mode == 0 || count <= limit)
        return;
    int32_t& cursor = m_State->ringBufferCursor;
    if (limit == 0)
    {
        // With no room at all every particle is finished; mode 1 gives each its death.
        if (mode == 1 && m_Modules->sub.enabled)
            for (size_t i = 0; i < count; ++i)
                SpawnDeathSubEmitters(i);
        cursor = 0;
        particles.Resize(0);
        return;
    }
    // Each particle beyond the limit takes the cursor's slot, the oldest first, old ones too when
    // the limit was lowered under the live count; in mode 1 the overwritten particle dies (mode 2
    // rotates it out of the ring unseen).
    for (size_t i = limit; i < count; ++i)
    {
        if (cursor < 0 || size_t(cursor) >= limit)
            cursor = 0;
        if (mode == 1 && m_Modules->sub.enabled)
            SpawnDeathSubEmitters(size_t(cursor));
        particles.CopyParticle(size_t(cursor), i);
        cursor = int32_t((size_t(cursor) + 1) % limit);
    }
    particles.Resize(limit);
}
