// The list of particle systems to update each frame and the two frame steps over it:
// BeginUpdateAll (PreLateUpdate) updates every listed system in its own job and waits for them;
// EndUpdateAll (PostLateUpdate) finishes each system's frame and ends those whose particles have
// all died, running their stop actions.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/jobs/JobTypes.h"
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
    // The raycast budget of a frame where no quality settings exist (tools, tests).
    int32_t raycastBudget = 256;
    // Counts BeginUpdateAll calls: a system scheduled this frame carries the count.
    uint64_t frame = 0;
    // This frame's particle and trail geometry jobs: they read the systems' storage. The device's
    // fences, and the jobs' own, which the device tells once it has scheduled a batch: a threaded
    // device does that on its render thread, behind the main thread.
    dynamic_array<int32_t> geometryFences;
    struct GeometryJobs
    {
        std::mutex mutex;
        std::condition_variable told;
        std::vector<JobFence> fences;
        uint32_t scheduled = 0; // batches handed to a device (main thread)
        uint32_t scheduledTold = 0; // of them, batches whose fence the device has told
    } geometryJobs;

    uint32_t NextSeed() { return random.Next(); }
};

ParticleSystemManager& GetParticleSystemManager();
// Seeds the shared generator; engine start-up passes an unpredictable seed, tests a fixed one.
void SetParticleSystemSharedSeed(uint32_t seed);

void ParticleSystemBeginUpdateAll(const ParticleFrameTimes& times);
// Called by the renderer for each geometry job fence it schedules; ParticleSystem::SyncJobs(true)
// waits for them (ParticleSystem::WaitForGeometryJobs) before a caller changes the particles.
void ParticleSystemAddGeometryFence(int32_t fence);
// Called by the renderer right before it hands a batch of geometry jobs to a device, with
// ParticleSystemGeometryJobsScheduled as the batch's setup function, which the device calls (on
// the thread that schedules the jobs) with the batch's job fence, empty when no job runs.
void ParticleSystemAddGeometryJobs();
void ParticleSystemGeometryJobsScheduled(const JobFence& fence);
// Waits for the geometry jobs whose fences the device has told so far; safe on the device's own
// thread (which tells them), where every job of the frames it processed is among them.
void ParticleSystemSyncScheduledGeometryJobs();
void ParticleSystemEndUpdateAll();
// Hands the collider forces the frame's collisions gathered to the physics modules (2D or 3D by
// each system's collision mode). Runs right after BeginUpdateAll.
void ParticleSystemFlushColliderContacts();
// Renderer refresh, BeginUpdateAll, FlushColliderContacts and EndUpdateAll at once: the engine
// runs it (GlobalCallbacks::updateAllParticleSystems) when every system must be up to date
// outside the loop.
void ParticleSystemCompleteUpdate();
// The transform-change interest (position, rotation, scale) and the hierarchy-change interest
// (with the callback that copies playOnAwake down) of playing systems; registered once.
void RegisterParticleSystemTransformInterests();
void UnregisterParticleSystemTransformInterests();
// The renderer's bit of the transform-change interest; 0 before it is registered.
uint64_t GetParticleSystemTRSInterestMask();
// What a system asks of the particle renderer on its GameObject, which lives in a library above
// this one; the renderer class installs it. Without it a system behaves as having no renderer.
enum ParticleRendererVisibility
{
    kParticleRendererNone = -1,      // no particle renderer on the GameObject
    kParticleRendererOutOfScene = 0, // not registered in the renderer scene
    kParticleRendererUnseen = 1,     // registered, no camera sees it
    kParticleRendererSeen = 2,
};
struct ParticleRendererCalls
{
    ParticleRendererVisibility (*visibility)(GameObject& gameObject) = nullptr;
    // The renderer's set-visible operation: rendering allowed or not.
    void (*setVisible)(GameObject& gameObject, bool visible) = nullptr;
    // Bounds and geometry are rebuilt before the next render.
    void (*refreshGeometry)(GameObject& gameObject) = nullptr;
    // A second material slot for the trails while the trail module is on; one slot without.
    void (*matchTrailMaterials)(GameObject& gameObject, bool trails) = nullptr;
    // The renderer's render mode (false without a renderer), its stretch scales and the noise
    // its vertex streams show (kParticleRendererNoise* bits).
    bool (*drawMode)(GameObject& gameObject, int32_t& renderMode, float& velocityScale, float& lengthScale, uint32_t& noiseStreams) = nullptr;
    // The renderer-update pass over the particle renderers whose transforms changed.
    void (*updateRenderers)() = nullptr;
};
// The render modes the simulation cares about: stretched particles reach back along their
// velocity (bounds); mesh particles turn about their own axis of rotation.
inline constexpr int32_t kParticleRendererStretched = 1;
inline constexpr int32_t kParticleRendererMeshes = 4;
inline constexpr uint32_t kParticleRendererNoiseAccumulated = 1;
inline constexpr uint32_t kParticleRendererNoiseFrame = 2;
void SetParticleRendererCalls(const ParticleRendererCalls& calls);
const ParticleRendererCalls& GetParticleRendererCalls();

// SyncJobs(false) of every listed system.
void ParticleSystemSyncAll();
// The frame clocks from the time manager.
ParticleFrameTimes GetParticleFrameTimesFromTimeManager();
