// The list of particle systems to update each frame and the two frame steps over it:
// BeginUpdateAll (PreLateUpdate) updates every listed system in its own job and waits for them;
// EndUpdateAll (PostLateUpdate) finishes each system's frame and ends those whose particles have
// all died, running their stop actions.
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/random/RandomState.h"
#include "engine/particles/ParticleSystem.h"

struct ParticleSystemManager
{
    ParticleSystemManager();

    dynamic_array<ParticleSystem*> systems;
    // Shared generator of new automatic seeds.
    RandomState random;
    // The clocks of the frame being updated (jobs read them).
    ParticleFrameTimes times;
    // The quality level's particle raycast budget for a frame.
    int32_t raycastBudget = 256;
    // Counts BeginUpdateAll calls: a system scheduled this frame carries the count.
    uint64_t frame = 0;

    uint32_t NextSeed() { return random.Next(); }
};

ParticleSystemManager& GetParticleSystemManager();
// Seeds the shared generator; engine start-up passes an unpredictable seed, tests a fixed one.
void SetParticleSystemSharedSeed(uint32_t seed);

void ParticleSystemBeginUpdateAll(const ParticleFrameTimes& times);
void ParticleSystemEndUpdateAll();
// SyncJobs(false) of every listed system.
void ParticleSystemSyncAll();
// The frame clocks from the time manager.
ParticleFrameTimes GetParticleFrameTimesFromTimeManager();
