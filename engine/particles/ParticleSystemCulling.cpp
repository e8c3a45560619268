// Procedural mode and culling: a system whose state follows from time alone may stop simulating
// while nobody sees it and later jump to the right state.
#include <algorithm>
#include <cmath>
#include "engine/objects/GameManager.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/ParticleSystemManager.h"

namespace
{
// Closed-form integration needs constants or curves of the polynomial form.
bool Qualifies(const MinMaxCurve& curve)
{
    return curve.FitsPiecewise();
}

} // namespace

void ParticleSystem::ComputeProceduralMode()
{
    const ParticleSystemReadOnlyState& settings = *m_ReadOnlyState;
    const ParticleSystemModules& modules = *m_Modules;
    bool procedural = settings.moveWithTransform == kSimulationSpaceLocal && settings.stopAction == kStopActionNone;
    procedural = procedural && modules.emission.GetData().rateOverDistance.GetScalar() == 0.0f && !modules.externalForces.enabled &&
                 !modules.clampVelocity.enabled && !modules.rotationBySpeed.enabled && !modules.collision.enabled && !modules.trigger.enabled &&
                 !modules.sub.enabled && !modules.noise.enabled;
    // Trails per particle record history that time alone cannot give back; ribbons join the
    // particles as they are.
    procedural = procedural && !modules.trail.RecordsPositions();
    procedural = procedural && modules.initial.gravityModifier.IsConstantMode() && std::isfinite(modules.initial.startLifetime.GetScalar());
    procedural = procedural && !modules.shape.IsTimeDriven();
    if (procedural && modules.rotation.enabled)
    {
        const RotationModule& rotation = modules.rotation;
        procedural = Qualifies(rotation.curve) && (!rotation.separateAxes || (Qualifies(rotation.x) && Qualifies(rotation.y)));
    }
    if (procedural && modules.velocity.enabled)
    {
        // The closed form integrates the linear velocity alone.
        const VelocityModule& velocity = modules.velocity;
        procedural = Qualifies(velocity.x) && Qualifies(velocity.y) && Qualifies(velocity.z) && velocity.orbitalX.GetScalar() == 0.0f &&
                     velocity.orbitalY.GetScalar() == 0.0f && velocity.orbitalZ.GetScalar() == 0.0f && velocity.radial.GetScalar() == 0.0f &&
                     !velocity.NeedsSpeedModifier();
    }
    if (procedural && modules.force.enabled)
        procedural = Qualifies(modules.force.x) && Qualifies(modules.force.y) && Qualifies(modules.force.z) && !modules.force.randomizePerFrame;
    m_State->procedural = procedural;
}

bool ParticleSystem::CouldStillBeAlive(double now) const
{
    const ParticleSystemReadOnlyState& settings = *m_ReadOnlyState;
    const ParticleSystemState& state = *m_State;
    const double lifetime = m_Modules->initial.GetLargestStartLifetime();
    if (!settings.looping && now - state.cullTime + state.loopTime > double(settings.lengthInSec) + lifetime)
        return false;
    if (state.stopEmitting && now - state.stopTime > lifetime)
        return false;
    return true;
}

void ParticleSystem::CheckCulling(bool rendererVisible)
{
    if (rendererVisible || m_State->culled)
        return;
    const ParticleSystemReadOnlyState& settings = *m_ReadOnlyState;
    const bool cull = settings.cullingMode == kCullingPauseAndCatchup || settings.cullingMode == kCullingPause ||
                      (settings.cullingMode == kCullingAutomatic && settings.looping && m_State->procedural && !m_State->nonProceduralEvent);
    if (cull)
        Cull();
}

void ParticleSystem::SetRendererVisible(bool visible)
{
    GameObject* gameObject = GetGameObjectPtr();
    const ParticleRendererCalls& calls = GetParticleRendererCalls();
    if (gameObject != nullptr && calls.setVisible != nullptr)
        calls.setVisible(*gameObject, visible);
}

void ParticleSystem::RefreshRendererGeometry()
{
    GameObject* gameObject = GetGameObjectPtr();
    const ParticleRendererCalls& calls = GetParticleRendererCalls();
    if (gameObject != nullptr && calls.refreshGeometry != nullptr)
        calls.refreshGeometry(*gameObject);
}

void ParticleSystem::Cull()
{
    if (!IsWorldPlaying())
        return;
    m_State->culled = true;
    m_State->cullTime = GetParticleSystemManager().times.time;
    RemoveFromManager();
}

void ParticleSystem::Uncull()
{
    ParticleSystemState& state = *m_State;
    if (!state.culled)
        return;
    state.culled = false;
    const ParticleSystemReadOnlyState& settings = *m_ReadOnlyState;
    const double now = GetParticleSystemManager().times.time;
    if (state.playState != kParticlePlayStatePlaying || !CouldStillBeAlive(now))
    {
        state.needsRestart = true;
        state.stopEmitting = true;
        state.stopTime = now;
        Clear();
        return;
    }
    const bool stopEmitting = state.stopEmitting;
    const double stopTime = state.stopTime;
    const bool needsRestart = state.needsRestart;
    auto wrapped = [&settings](double span) { return float(settings.looping ? std::fmod(span, double(settings.lengthInSec)) : span); };
    if (settings.cullingMode == kCullingPauseAndCatchup)
    {
        const double culledAt = state.cullTime;
        const double elapsed = now - culledAt;
        if (stopTime > culledAt)
        {
            const double span = stopTime - culledAt;
            state.stopEmitting = false;
            Simulate(kParticleStepFixed, wrapped(span));
            state.stopEmitting = true;
            Simulate(kParticleStepFixed, wrapped(elapsed - span));
        }
        else if (elapsed > 0.0)
            Simulate(kParticleStepFixed, wrapped(elapsed));
    }
    state.needsRestart = false;
    Play(true);
    state.stopEmitting = stopEmitting;
    state.stopTime = stopTime;
    state.needsRestart = needsRestart;
}

void ParticleSystem::DistributeRaycastBudget(ParticleSystem* const* systems, size_t count, int32_t budget)
{
    dynamic_array<ParticleSystem*> shared(kMemTempAlloc);
    for (size_t i = 0; i < count; ++i)
    {
        ParticleSystem& system = *systems[i];
        const CollisionModule& collision = system.m_Modules->collision;
        if (collision.quality != system.m_CollisionQualitySeen)
        {
            system.m_CollisionQualitySeen = collision.quality;
            system.m_RaycastInterval = system.m_RaycastCountdown = collision.quality == 2 ? 4 : 0;
        }
        system.m_RaycastBudget = 0;
        if (collision.enabled && collision.type == 1 && system.m_RaycastCountdown == 0 && system.IsGameObjectActive())
        {
            if (collision.quality < 1)
                system.m_RaycastBudget = int32_t(std::min<size_t>(system.GetParticleCount(), INT32_MAX));
            else
                shared.push_back(&system);
        }
        system.m_RaycastCountdown = system.m_RaycastCountdown > 0 ? system.m_RaycastCountdown - 1 : system.m_RaycastInterval;
    }
    if (shared.empty())
        return;
    int64_t left = std::max(budget, 0);
    int64_t share = left / int64_t(shared.size());
    if (share < 1)
        share = 0;
    for (ParticleSystem* system : shared)
    {
        const int64_t granted = std::min<int64_t>(share, int64_t(system->GetParticleCount()));
        system->m_RaycastBudget = int32_t(granted);
        left = std::max<int64_t>(left - granted, 0);
    }
    for (ParticleSystem* system : shared)
    {
        const int64_t more = std::min<int64_t>(int64_t(system->GetParticleCount()) - system->m_RaycastBudget, left);
        if (more <= 0)
            continue;
        system->m_RaycastBudget += int32_t(more);
        left -= more;
    }
}
