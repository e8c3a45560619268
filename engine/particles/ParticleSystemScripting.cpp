// What scripts do to a system's particles: emit a number of them, read them, replace them.
#include <algorithm>
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/ParticleSystemManager.h"

void ParticleSystem::StartAsSubEmitter()
{
    ParticleSystemState& state = *m_State;
    if (!IsGameObjectActive() || state.playState == kParticlePlayStatePlaying)
        return;
    state.playState = kParticlePlayStatePlaying;
    state.stopEmitting = true;
    state.resetEmitterVelocity = true;
    if (!state.drivenByParent && state.needsRestart)
        ResetRandomState();
    UpdateTransforms();
    SetTransformInterest(true);
    ComputeProceduralMode();
    AddToManager();
}

void ParticleSystem::MarkModifiedByScript()
{
    ComputeProceduralMode();
    m_State->nonProceduralEvent = true;
}

namespace
{
// The emitter matrices and scales a script emission recomputes and then gives back.
struct SavedEmitterFrame
{
    explicit SavedEmitterFrame(const ParticleSystemState& state)
        : emitter(state.emitterMatrix), simulation(state.simulationMatrix), inverse(state.inverseMatrix), rotation(state.emitterRotationMatrix),
          emitterScale(state.emitterScale), localScale(state.localScale)
    {
    }
    void Restore(ParticleSystemState& state) const
    {
        state.emitterMatrix = emitter;
        state.simulationMatrix = simulation;
        state.inverseMatrix = inverse;
        state.emitterRotationMatrix = rotation;
        state.emitterScale = emitterScale;
        state.localScale = localScale;
    }
    Matrix4x4f emitter, simulation, inverse;
    Matrix3x3f rotation;
    Vector3f emitterScale, localScale;
};

bool IsZero(const Vector3f& v)
{
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}
} // namespace

void ParticleSystem::EmitParticlesExternal(int32_t count)
{
    if (count <= 0)
        return;
    StartAsSubEmitter();
    m_State->nonProceduralEvent = true;
    const SavedEmitterFrame saved(*m_State);
    UpdateTransforms();
    PrepareSubEmitters();
    PrepareParticleAttributes();
    PrepareShape();
    const size_t first = m_Particles->GetParticleCount();
    Emit(uint64_t(count), m_State->loopTime, 0.0f, 0.0f);
    m_Modules->shape.ReleaseMeshData();
    if (!NeedsSizePerStep())
        UpdateSizeModules(std::min(first, m_Particles->GetParticleCount()), m_Particles->GetParticleCount());
    saved.Restore(*m_State);
    UpdateBounds();
}

void ParticleSystem::AddScriptArrays(const ManagedParticleRecord& r, bool rotation3D, bool size3D)
{
    ParticleSystemParticles& particles = *m_Particles;
    if (!IsZero(r.angularVelocity) && !particles.usesAngularVelocity)
        particles.AddAngularVelocity();
    if (rotation3D && !m_State->scriptRotation3D)
    {
        particles.Add3DRotation();
        m_State->scriptRotation3D = true;
    }
    if (size3D && !m_State->scriptSize3D)
    {
        particles.Add3DSize();
        m_State->scriptSize3D = true;
    }
}

void ParticleSystem::EmitParticle(const ManagedParticleRecord& particle)
{
    m_State->nonProceduralEvent = true;
    ManagedParticleRecord r = particle;
    r.remainingLifetime = std::min(r.remainingLifetime, r.startLifetime);
    m_State->scriptSizeBound = std::max({m_State->scriptSizeBound, r.size.x, r.size.y, r.size.z});
    if (!(r.remainingLifetime > 0.0f))
        return;
    StartAsSubEmitter();
    PrepareSubEmitters();
    PrepareParticleAttributes();
    AddScriptArrays(r, (r.flags & ManagedParticleRecord::kRotation3D) != 0, (r.flags & ManagedParticleRecord::kSize3D) != 0);
    // The inherit-velocity module reads the emitter's velocity at birth (none in local space).
    r.inheritedVelocity = m_ReadOnlyState->moveWithTransform == kSimulationSpaceWorld ? m_State->emitterVelocity : Vector3f(0.0f, 0.0f, 0.0f);
    ParticleSystemParticles& particles = *m_Particles;
    const size_t first = particles.GetParticleCount();
    if (m_ReadOnlyState->ringBufferMode == 0 && first >= size_t(std::max(m_Modules->initial.maxNumParticles, 0)))
        return;
    // The kernels read whole groups of four: the record fills the rest of its group, one is kept.
    const size_t groupEnd = (first + 4) & ~size_t(3);
    particles.Reserve((groupEnd + 31) / 32 * 32);
    particles.Resize(groupEnd);
    for (size_t i = first; i < groupEnd; ++i)
        particles.ImportParticles(&r, 1, i);
    UpdateSizeModules(first, groupEnd);
    particles.Resize(first + 1);
    if (m_Modules->lights.enabled)
        m_Modules->lights.SelectParticles(particles, first, 1);
    ApplyRingBuffer();
    UpdateBounds();
}

void ParticleSystem::EmitWithParameters(const ManagedEmitParams& parameters, int32_t count)
{
    if (count <= 0)
        return;
    m_State->nonProceduralEvent = true;
    StartAsSubEmitter();
    const SavedEmitterFrame saved(*m_State);
    UpdateTransforms();
    PrepareSubEmitters();
    const ManagedParticleRecord& r = parameters.particle;
    const bool rotation3D = parameters.rotationSet && (r.rotation.x != 0.0f || r.rotation.y != 0.0f);
    const bool size3D = parameters.startSizeSet && !(r.size.x == r.size.y && r.size.y == r.size.z);
    ManagedParticleRecord arrays = r;
    if (!parameters.rotationalSpeedSet)
        arrays.angularVelocity = Vector3f(0.0f, 0.0f, 0.0f);
    AddScriptArrays(arrays, rotation3D, size3D);
    if (parameters.startSizeSet)
        m_State->scriptSizeBound = std::max({m_State->scriptSizeBound, r.size.x, r.size.y, r.size.z});
    PrepareParticleAttributes();
    PrepareShape();
    m_EmitParams = &parameters;
    const size_t first = m_Particles->GetParticleCount();
    Emit(uint64_t(count), m_State->loopTime, 0.0f, 0.0f);
    m_EmitParams = nullptr;
    m_Modules->shape.ReleaseMeshData();
    UpdateSizeModules(std::min(first, m_Particles->GetParticleCount()), m_Particles->GetParticleCount());
    saved.Restore(*m_State);
    UpdateBounds();
}

void ParticleSystem::ApplyEmitParams(size_t i)
{
    ParticleSystemParticles& particles = *m_Particles;
    const ManagedEmitParams& p = *m_EmitParams;
    const ManagedParticleRecord& r = p.particle;
    for (int c = 0; c < 3; ++c)
    {
        if (p.positionSet)
            particles.position[c][i] = r.position[c];
        if (p.velocitySet)
            particles.velocity[c][i] = r.velocity[c];
        if (p.axisOfRotationSet && particles.usesRotationAxis)
            particles.rotationAxis[c][i] = r.rotationAxis[c];
        if (c == 2 || particles.uses3DRotation)
        {
            if (p.rotationSet)
                particles.rotation[c][i] = r.rotation[c];
            if (p.rotationalSpeedSet && particles.usesAngularVelocity)
                particles.angularVelocity[c][i] = r.angularVelocity[c];
        }
        if (p.startSizeSet && (c == 0 || particles.uses3DSize))
            particles.size[c][i] = r.size[c];
    }
    if (p.startColorSet)
        particles.color[i] = r.color;
    if (p.randomSeedSet)
        particles.randomSeed[i] = r.randomSeed;
    if (p.startLifetimeSet)
        particles.invStartLifetime[i] = 1.0f / std::max(r.startLifetime, 0.0001f);
}

size_t ParticleSystem::GetParticles(ManagedParticleRecord* out, int64_t count, int64_t offset)
{
    const int64_t live = int64_t(GetParticleCount());
    if (out == nullptr || count <= 0 || offset < 0 || offset >= live)
        return 0;
    const size_t copied = size_t(std::min(count, live - offset));
    if (!m_Particles->usesRotationAxis)
        m_Particles->AddRotationAxis();
    m_Particles->SetAccumulatorCount(2);
    m_Particles->ExportParticles(out, copied, size_t(offset));
    return copied;
}

void ParticleSystem::SetParticles(const ManagedParticleRecord* records, int64_t count, int64_t offset)
{
    if (records == nullptr || count < 0 || offset < 0)
        return;
    ParticleSystemParticles& particles = *m_Particles;
    offset = std::min<int64_t>(offset, int64_t(particles.GetParticleCount()));
    PrepareSubEmitters();
    m_State->nonProceduralEvent = true;
    if (!particles.usesRotationAxis)
        particles.AddRotationAxis();
    particles.SetAccumulatorCount(2);
    PrepareParticleAttributes();
    for (int64_t k = 0; k < count; ++k)
    {
        const ManagedParticleRecord& r = records[k];
        m_State->scriptSizeBound = std::max({m_State->scriptSizeBound, r.size.x, r.size.y, r.size.z});
        if ((r.flags & ManagedParticleRecord::kRotation3D) != 0 && !m_State->scriptRotation3D)
        {
            particles.Add3DRotation();
            m_State->scriptRotation3D = true;
        }
        if ((r.flags & ManagedParticleRecord::kSize3D) != 0 && !m_State->scriptSize3D)
        {
            particles.Add3DSize();
            m_State->scriptSize3D = true;
        }
    }
    const size_t total = size_t(offset + count);
    particles.Reserve((total + 31) / 32 * 32);
    particles.Resize(total);
    // The remaining lifetime never exceeds the start lifetime.
    for (int64_t k = 0; k < count; ++k)
    {
        ManagedParticleRecord r = records[k];
        r.remainingLifetime = std::min(r.remainingLifetime, r.startLifetime);
        particles.ImportParticles(&r, 1, size_t(offset + k));
    }
    for (size_t i = size_t(offset) / 4 * 4; i < particles.GetParticleCount();)
    {
        if (particles.agePercent[i] > 100.0f)
            KillParticle(i);
        else
            ++i;
    }
    UpdateBounds();
}
