// The engine's side of particle systems for the visual components' tests: each system keeps its
// playing and emission switches, its start values, duration and loop flag, how often it was
// cleared, the time simulated since its last restart, what scripts emitted, and live particles
// that a test puts in. A system is alive while playing or while it has live particles.
#pragma once
#include <map>
#include <vector>
#include "api/particles/ParticleSystem.h"

namespace GameTests
{
struct ParticleState
{
    bool playing = false;
    bool emitting = false;
    int32_t clears = 0;
    float startLifetime = 5.0f;
    float startSpeed = 5.0f;
    float startSize = 1.0f;
    float duration = 5.0f;
    bool loop = false;
    bool paused = false;
    // The constant start colour and the gradient mode last written.
    int32_t startColourMode = 0;
    RederEngine::Color startColour{1.0f, 1.0f, 1.0f, 1.0f};
    float simulated = -1.0f;
    std::vector<RederEngine::ParticleSystem::EmitParams> emitted;
    std::vector<RederEngine::ParticleSystem::Particle> particles;
};

void InstallParticleDouble();
void ResetParticleDouble();
ParticleState& ParticlesOf(const Ref<RederEngine::ParticleSystem>& system);
} // namespace GameTests
