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
    // Trails per particle record history that time alone cannot give back.
    procedural = procedural && !modules.trail.enabled;
    procedural = procedural && modules.initial.gravityModifier.IsConstantMode() && std::isfinite(modules.initial.startLifetime.GetScalar());
    if (procedural && modules.velocity.enabled)
        procedural = Qualifies(modules.velocity.x) && Qualifies(modules.velocity.y) && Qualifies(modules.velocity.z);
    if (procedural && modules.force.enabled)
        procedural = Qualifies(modules.force.x) && Qualifies(modules.force.y) && Qualifies(modules.force.z);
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
    if (state.playState != kPlayStatePlaying || !CouldStillBeAlive(now))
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
