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
    AddToManager();
}

void ParticleSystem::EmitParticlesExternal(int32_t count)
{
    if (count <= 0)
        return;
    StartAsSubEmitter();
    m_State->nonProceduralEvent = true;
    const Matrix4x4f saved = m_State->emitterMatrix;
    UpdateTransforms();
    Emit(uint64_t(count), m_State->loopTime, 0.0f, 0.0f);
    m_State->emitterMatrix = saved;
    UpdateBounds();
}

size_t ParticleSystem::GetParticles(ManagedParticleRecord* out, int64_t count, int64_t offset)
{
    const int64_t live = int64_t(GetParticleCount());
    if (out == nullptr || count <= 0 || offset < 0 || offset >= live)
        return 0;
    const size_t copied = size_t(std::min(count, live - offset));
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
    m_State->nonProceduralEvent = true;
    if (!particles.usesRotationAxis)
        particles.AddRotationAxis();
    particles.SetAccumulatorCount(2);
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
