// The engine's side of particle systems for the visual components' tests: each system keeps its
// playing and emission switches, its start lifetime and speed, how often it was cleared, and live
// particles that a test puts in.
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
    std::vector<RederEngine::ParticleSystem::Particle> particles;
};

void InstallParticleDouble();
void ResetParticleDouble();
ParticleState& ParticlesOf(const Ref<RederEngine::ParticleSystem>& system);
} // namespace GameTests
