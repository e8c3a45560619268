// The component that owns one particle effect on a GameObject: its main settings, run-time state,
// 22 modules and particle storage. It decides when the effect plays, pauses, stops, is cleared and
// restarts, and enrols itself in the manager's update list, whose two frame steps update every
// playing system in jobs (ParticleSystemManager.h). The storage carries a reference count shared
// with the renderer's geometry jobs; whoever releases the last reference frees the storage and the
// modules.
#pragma once
#include <limits>
#include "engine/core/jobs/JobTypes.h"
#include "engine/objects/Component.h"
#include "engine/objects/Transform.h"
#include "engine/particles/ParticleSystemModules.h"
#include "engine/particles/ParticleSystemParticles.h"
#include "engine/particles/ParticleSystemReadOnlyState.h"
#include "engine/particles/ParticleSystemState.h"

// The clocks one frame of particle updates reads.
struct ParticleFrameTimes
{
    double time = 0.0;
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    float fixedDeltaTime = 0.02f;
    float fixedUnscaledDeltaTime = 0.02f;
    float maximumParticleDeltaTime = 0.03f;
};

// Which transform drives a system (UpdateTransforms).
enum ParticleTransformKind : int32_t
{
    kParticleTransformOwn = 0,
    kParticleTransformShapeSource = 1,
    kParticleTransformCustom = 2,
};

// Bits of the step flags.
enum ParticleStepFlags : uint32_t
{
    kParticleStepFixed = 1,
    kParticleStepProcedural = 2,
};

class ParticleSystem;
struct MessageData;

// One sub-emitter of a system for this frame, resolved on the main thread before its job.
struct ParticleSubEmitterRecord
{
    ParticleSystem* system;
    int32_t type;       // SubEmitterType
    int32_t properties; // SubEmitterProperties
    float probability;
};

// What a sub-emitter inherits from the parent particle it spawns at.
enum SubEmitterProperties : int32_t
{
    kInheritColor = 1,
    kInheritSize = 2,
    kInheritRotation = 4,
    kInheritLifetime = 8,
    kInheritAgeFraction = 16,
};

// Where and how a sub-emitter's particles start: at a parent particle (world space), with the
// values it inherits (colour, size and lifetime multiply the child's, rotation adds to it).
struct ParticleSpawnRequest
{
    Vector3f position{0.0f, 0.0f, 0.0f};
    Vector3f velocity{0.0f, 0.0f, 0.0f};
    ColorRGBA32 color{255, 255, 255, 255};
    Vector3f size{1.0f, 1.0f, 1.0f};
    Vector3f rotation{0.0f, 0.0f, 0.0f};
    Vector3f rotationAxis{0.0f, 0.0f, 1.0f};
    float lifetime = 1.0f;
    // The event's normalized parent time (kInheritAgeFraction), else infinity.
    float extra = std::numeric_limits<float>::infinity();
    // The span of the parent's life the spawn covers (seconds; 0 for events at one moment).
    float step = 0.0f;
    int32_t properties = 0;
};

// A script's emission with overrides: each start value whose flag is set comes from particle
// instead of the system's settings (the managed EmitParams layout).
struct ManagedEmitParams
{
    ManagedParticleRecord particle;
    bool positionSet;
    bool velocitySet;
    bool axisOfRotationSet;
    bool rotationSet;
    bool rotationalSpeedSet;
    bool startSizeSet;
    bool startColorSet;
    bool randomSeedSet;
    bool startLifetimeSet;
    // The shape module places the given position (once it exists, it does).
    bool applyShapeToPosition;
};
static_assert(sizeof(ManagedEmitParams) == 124 + 12, "the managed layout: the particle, ten flags, padding");

class ParticleSystem : public Reder::Component
{
    REDER_DECLARE_CLASS(ParticleSystem, Reder::Component)
    REDER_DECLARE_TRANSFER()
public:
    static constexpr int32_t kVersion = 6;
    // The most particles a system reserves room for up front.
    static constexpr int32_t kMaxReservedParticles = 50000;

    explicit ParticleSystem(MemLabelId label);
    ~ParticleSystem() override;

    // Main settings and modules to their defaults, with a new seed from the shared generator.
    void ResetToDefaults() override;
    // A system added to a GameObject brings its renderer along (EnsureRenderer).
    void ResetFromSurroundings() override;
    // Adds a ParticleSystemRenderer when the GameObject has none; a refusal is logged.
    void EnsureRenderer();
    // The component check, then looping/prewarm/start-delay rules and the modules' checks.
    void CheckConsistency() override;
    void CleanupBeforeDestroy() override;
    // What the modules reference goes on the main thread; the storage may outlive the component
    // in a geometry job.
    void MainThreadCleanup();
    void AwakeAfterLoad(AwakeMode mode) override;
    // Handlers of the messages of the mesh the shape module emits from (registered by the layer
    // that knows meshes).
    void OnShapeMeshModified(const MessageData& data);
    void OnShapeMeshDeleted(const MessageData& data);
    void Deactivate(DeactivateMode mode) override;

    // Playback. Every main-thread caller syncs first (SyncJobs).
    void Play(bool allowPrewarm = true);
    // 0: stop emitting and clear; 1: stop emitting, the particles live on.
    void Stop(int32_t behaviour);
    void Pause();
    void Clear();
    // flags: kParticleStepFixed, bit 1 restart.
    void Simulate(uint32_t flags, float time);
    bool IsAlive() const;
    bool IsPlaying() const;
    bool IsStopped() const;
    size_t GetParticleCount() const { return m_Particles->GetParticleCount(); }
    // A constant start delay: the curve's scalar, and the current play's delay drawn again.
    void SetStartDelay(float seconds);
    // Script accessors: the speed within [0, 100]; a seed of one's own turns automatic seeds off;
    // the texture sheet's tiles (1 × 1 unless the sheet module is enabled).
    void SetSimulationSpeed(float speed);
    void SetRandomSeed(uint32_t seed);
    void SetCustomSimulationSpace(InstanceID transform);
    // After a script changed a setting: the state no longer follows from time alone.
    void MarkModifiedByScript();
    void GetTextureSheetTiles(int32_t& tilesX, int32_t& tilesY) const;

    // The same over the particle system of a transform's GameObject and, with withChildren, those
    // of every descendant in child order (script calls use these).
    static void PlayWithChildren(Transform& root, bool withChildren);
    static void PauseWithChildren(Transform& root, bool withChildren);
    static void StopWithChildren(Transform& root, bool withChildren, int32_t behaviour);
    static void ClearWithChildren(Transform& root, bool withChildren);
    static bool IsAliveWithChildren(Transform& root, bool withChildren);
    static void SimulateWithChildren(Transform& root, bool withChildren, uint32_t flags, float time);

    // Waits for this system's pending update job and finishes its frame; complete also waits for
    // the renderer's geometry jobs. Returns the system so calls can be chained.
    ParticleSystem* SyncJobs(bool complete = false);
    // The renderer's geometry jobs of every system, which read the particles, are finished.
    static void WaitForGeometryJobs();

    // Script access.
    void EmitParticlesExternal(int32_t count);
    // One complete particle; nothing when its remaining lifetime is not positive.
    void EmitParticle(const ManagedParticleRecord& particle);
    // count particles, each start value from parameters where its flag is set.
    void EmitWithParameters(const ManagedEmitParams& parameters, int32_t count);
    // Copies up to count particles from offset; an offset outside the live range copies nothing.
    // Returns the number copied.
    size_t GetParticles(ManagedParticleRecord* out, int64_t count, int64_t offset);
    // Replaces particles from offset (clamped to the live count; negative refused) and sets the
    // count to offset + count; particles already dead are removed at once.
    void SetParticles(const ManagedParticleRecord* records, int64_t count, int64_t offset);

    // One frame of this system (the job body), and the main-thread form that Simulate uses.
    void Update(float deltaTime, uint32_t flags, const ParticleFrameTimes& times);
    void UpdateWithTime(uint32_t flags, float time);
    // After the job, on the main thread: the scripts' collision and trigger messages, interests.
    void FinishFrame();
    // OnParticleCollision to gameObject and each collider's GameObject, once per run of events
    // with one collider (the events are sorted by collider).
    static void SendCollisionMessages(const ParticleSystemParticles& particles, GameObject& gameObject);
    // OnParticleTrigger to the system's GameObject; then no particle is beyond dead.
    void SendTriggerMessage();
    static void ClearTriggerLists(ParticleSystemParticles& particles);

    // Restart: a new seed (automatic seeds from the shared generator), reseeded emission and
    // modules; the same for each sub-emitter of the enabled sub-emitter module.
    void ResetRandomState();
    void ResetOwnRandomState();
    // How much time a restart simulation has to run for time t; false when nothing can be alive
    // (or float precision fails: then an error is logged).
    bool Prewarm(float& simulationTime, float time);
    // delay absorbs the start of time.
    static void ConsumeStartDelay(float& delay, float& time);
    // The sub-step length for a frame of dt.
    static float GetStepSize(bool fixedStep, bool useUnscaledTime, float dt, const ParticleFrameTimes& times);
    // The next sub-step for a backlog of accumulated seconds (coarse steps eat large backlogs).
    static float NextSubStep(float accumulated, float previous, float step, float lengthInSec);

    ParticleSystemReadOnlyState& GetReadOnlyState() { return *m_ReadOnlyState; }
    const ParticleSystemReadOnlyState& GetReadOnlyState() const { return *m_ReadOnlyState; }
    ParticleSystemState& GetState() { return *m_State; }
    const ParticleSystemState& GetState() const { return *m_State; }
    ParticleSystemModules& GetModules() { return *m_Modules; }
    const ParticleSystemModules& GetModules() const { return *m_Modules; }
    ParticleSystemParticles& GetParticles() { return *m_Particles; }
    const ParticleSystemParticles& GetParticles() const { return *m_Particles; }

    // A geometry job's hold on the storage (and the modules).
    ParticleSystemParticles* AcquireParticles();
    // Drops one hold; the last one frees the storage and the modules it came with.
    static void InitializeClass();
    static void ReleaseParticles(ParticleSystemParticles* particles, ParticleSystemModules* modules);
    // Recomputes the matrices of the listed systems whose transforms follow something that moves
    // on its own (a renderer they emit from, a custom space) or that asked for it; notify also
    // tells the renderers of those whose transform changed.
    // True when it finished a system's pending job on the way.
    static bool UpdateAllTransforms(bool notifyRenderer);

    // The manager's update list.
    void AddToManager();
    void RemoveFromManager();
    bool IsInManager() const { return m_ManagerIndex >= 0; }
    int32_t GetManagerIndex() const { return m_ManagerIndex; }
    void SetManagerIndex(int32_t index) { m_ManagerIndex = index; }
    // The job of this frame.
    void SetJobPending(const JobFence& fence, float deltaTime);
    bool IsJobPending() const { return m_JobPending; }

    // Whether the state at any time follows from the time alone (see the .cpp for the rule).
    void ComputeProceduralMode();
    // Whether a culled or stopped system may still have live particles at time now.
    bool CouldStillBeAlive(double now) const;
    // Culls the system when its renderer is invisible and its culling mode allows it (the
    // particle renderer calls this).
    void CheckCulling(bool rendererVisible);
    // The particle renderer's set-visible operation and geometry refresh; nothing without one.
    void SetRendererVisible(bool visible);
    void RefreshRendererGeometry();
    // After a script simulation: the sub-emitters' bounds and renderers catch up.
    void RefreshSubEmitters();
    // Pauses the system as culled; resumes it, catching up as its culling mode says.
    void Cull();
    void Uncull();

    // The distinct systems among the usable sub-emitters (SubModule::GetSubEmitters): the walks
    // over sub-emitter chains (marking, scheduling, seeding, Play/Stop/Clear) go through these.
    void CollectSubEmitters(dynamic_array<ParticleSystem*>& out) const;
    // The longest total lifetime along the sub-emitter chains below this system, counting from
    // lifetime; a chain that comes back to a system already on it stops there.
    float GetMaxSubEmitterLifetime(float lifetime) const;
    // Everything an update reads of the world, taken on the main thread after the transforms:
    // rigidbody velocity, sub-emitters, forces, triggers, shape, lights and collisions.
    void PrepareUpdateData();
    // Resolves this frame's sub-emitters (main thread, before the job reads them).
    void PrepareSubEmitters();
    // Collects this frame's wind records of the external forces (main thread, before the job).
    void PrepareExternalForces();
    // Resolves this frame's trigger colliders (main thread, before the job).
    void PrepareTriggers();
    // Main thread, before the update job: the shape's texel cache.
    void PrepareShape();
    // The lights module's template light, taken again before the update job.
    void PrepareLights();
    // The lights of the particles alive at the end of an update step.
    void UpdateLights();
    // This frame's collision planes in the simulation space or the physics queries of world
    // collisions, and whether the particles record collision events (main thread, before the
    // job, after the transforms).
    void PrepareCollisions();
    const dynamic_array<ParticleSubEmitterRecord>& GetSubEmitterRecords() const { return m_SubEmitterRecords; }
    // Spawns the sub-emitters of a category (SubEmitterType) at particle index; birth spawns
    // count the child's emission over the particle's age span [startTime, endTime] seconds.
    // The collision and trigger modules call this for their events.
    void SpawnSubEmitters(int32_t category, size_t index, float startTime, float endTime, float extra);
    // The death sub-emitters of particle index, before it is removed or overwritten.
    void SpawnDeathSubEmitters(size_t index) { SpawnSubEmitters(kSubEmitterDeath, index, 0.0f, 0.0f, 1.0f); }
    // count particles of this (sub-emitter) system at a parent particle, with emission's spacing.
    void SpawnFromParent(const ParticleSpawnRequest& request, EmissionState& emission, uint64_t count);
    // A script's spawn into sub-emitter subEmitterIndex at each given particle (null: every live
    // particle of this system).
    void TriggerSubEmitter(int32_t subEmitterIndex, const ManagedParticleRecord* particles, size_t count);
    // Marks the frame this system was put into a job, so a second parent can tell.
    uint64_t GetScheduledFrame() const { return m_ScheduledFrame; }
    const ParticleSystem* GetScheduledRoot() const { return m_ScheduledRoot; }
    // root: the system whose job runs this one this frame.
    void SetScheduled(uint64_t frame, const ParticleSystem* root)
    {
        m_ScheduledFrame = frame;
        m_ScheduledRoot = root;
    }
    // Starts a system that is not playing with stop emitting set, so that only what it is given
    // appears (script emission, spawns).
    void StartAsSubEmitter();
    // Puts a sub-emitter into its parent's job: it plays (stop emitting: it only emits what the
    // parent triggers).
    void StartInParentJob(double time);

    // The world-collision rays granted this frame (DistributeRaycastBudget); the job rounds them
    // up to a multiple of 4.
    int32_t GetRaycastBudget() const { return m_RaycastBudget; }
    // Shares budget rays among the listed systems that collide with the world this frame.
    static void DistributeRaycastBudget(ParticleSystem* const* systems, size_t count, int32_t budget);

    // The state's bounding box in simulation space: measured from the particles, or for a
    // procedural system without script or spawn events, everything its settings can reach.
    void UpdateBounds();
    // The box as centre and extent in world space.
    void GetWorldBounds(Vector3f& center, Vector3f& extent) const;
    // The particles of the pending emission batches of a procedural simulation, in closed form.
    void ProceduralUpdate();
    // The colours the renderer draws (start colour times the colour module; sRGB bytes made
    // linear with linear), and the texture-sheet frames when sheetFrames is given (room for the
    // count rounded up to 4).
    void EvaluateRenderColors(ColorRGBA32* colors, bool linear, float* sheetFrames) const;
    // The same from a storage and module state a geometry job holds (any thread).
    static void EvaluateRenderColors(const ParticleSystemParticles& particles, const ParticleSystemModules& modules, ColorRGBA32* colors,
                                     bool linear, float* sheetFrames);

    // The emitter, simulation and inverse matrices, rotation and scales of the state, by the
    // scaling mode and the simulation space (identity without a Transform).
    void UpdateTransforms();
    ParticleTransformKind GetSimulationTransform() const;
    // Turns the transform-change and hierarchy-change interests of the system's Transform on or
    // off (playing systems hear about moves; stopped ones do not).
    void SetTransformInterest(bool on);
    bool HasTransformInterest() const;
    // Writes system's playOnAwake to every particle system below its transform (its place in the
    // hierarchy changed).
    static void CopyPlayOnAwakeDown(ParticleSystem& system);
    // The velocity of the rigidbody the emitter moves with (useRigidbodyForVelocity), before a
    // frame's update.
    void RefreshRigidbodyVelocity();

private:
    bool IsGameObjectActive() const;
    void ReserveParticles();
    void ComputeStartDelay();
    float GetLoopTimeAfter(float elapsed) const;
    void StepTime(uint32_t flags, float step);
    void AgeParticles(float h);
    void KillParticle(size_t index);
    ManagedParticleRecord GetParentParticle(size_t index) const;
    void SpawnSubEmitterParticles(RandomState& random, const ParticleSubEmitterRecord& record, const ManagedParticleRecord& parent, float startTime,
                                  float endTime, float extra, float* accumulator);
    void ApplyInheritedProperties(ParticleSpawnRequest& request, int32_t properties, const ManagedParticleRecord& parent, float extra) const;
    void SpawnBirthSubEmitters(size_t first, size_t count, float h);
    // Whether a module reads sizes within the frame's steps, so they are worked out every step.
    bool NeedsSizePerStep() const;
    void UpdateSizeModules(size_t from, size_t to);
    // The optional particle arrays the enabled modules need.
    void PrepareParticleAttributes();
    // The modules that change velocities (and custom data) over [from, to) for a step of h.
    // The trigger module after a step of h; its events fire the trigger sub-emitters.
    void UpdateTriggers(float h);
    static void RaiseTriggerEvent(void* system, size_t index);
    // The collision module after a step; its hits fire the collision sub-emitters.
    void UpdateCollisions(float h);
    static void RaiseCollisionEvent(void* system, size_t index, float u);
    // After a step's ageing: birth spawns, triggers and collisions (not for procedural steps),
    // lights, and the sizes when a module reads them per step.
    void UpdateModulesAfterAgeing(float h, bool procedural);
    // regularStep: the system's own step (not a new particle's share of one).
    // The modules run before the force module, the force module, and those after it.
    enum ModuleStages : uint32_t
    {
        kModulesBeforeForce = 1u,
        kModulesForce = 2u,
        kModulesAfterForce = 4u,
        kModulesAll = 7u,
    };
    void UpdateModules(size_t from, size_t to, float h, float systemTime, const Vector3f& gravity, bool regularStep,
                       uint32_t stages = kModulesAll);
    void UpdateModulesBeforeForce(size_t from, size_t to, float h, float systemTime, const Vector3f& gravity, bool regularStep);
    void ApplyEmitParams(size_t i);
    void AddScriptArrays(const ManagedParticleRecord& record, bool rotation3D, bool size3D);
    // World gravity in the simulation space (the initial module's modifier is applied by its
    // kernel).
    Vector3f GetGravity() const;
    void Emit(uint64_t count, float loopTime, float stepLength, float delayFraction);
    // Emits count particles, the first of them the index-th of the emission (later chunks of a
    // large ring-buffer emission keep their place in the step).
    void EmitChunk(size_t count, float loopTime, float stepLength, float delayFraction, uint64_t index = 0);
    // Makes room for count particles after the live ones (storage reserved in blocks of 32) and
    // returns the first new index.
    size_t AllocateNewParticles(size_t count);
    void StartParticles(size_t first, size_t count, float loopTime, float stepLength, float delayFraction, uint64_t index);
    void ApplyShapeToNewParticles(size_t first, size_t count);
    // Records trail positions of particles [from, to) after a step of h seconds (0 for newborns).
    void UpdateTrails(size_t from, size_t to, float h);
    // A dead particle stays while its trail has positions and the trail outlives it.
    bool KeepsTrail(size_t i) const;
    void ApplyRingBuffer();
    void AddPendingEmission(uint64_t count, float loopTime, float stepLength);

    ParticleSystemParticles* m_Particles;
    ParticleSystemReadOnlyState* m_ReadOnlyState;
    ParticleSystemState* m_State;
    ParticleSystemModules* m_Modules;
    int32_t m_ManagerIndex;
    bool m_JobPending;
    uint64_t m_ScheduledFrame = 0;
    const ParticleSystem* m_ScheduledRoot = nullptr;
    int32_t m_CollisionQualitySeen = -1;
    int32_t m_RaycastInterval = 0;
    int32_t m_RaycastCountdown = 0;
    int32_t m_RaycastBudget = 0;
    // The spawn being emitted (sub-emitter spawning), else null.
    const ParticleSpawnRequest* m_Spawn = nullptr;
    // The script emission being emitted (EmitWithParameters), else null.
    const ManagedEmitParams* m_EmitParams = nullptr;
    dynamic_array<ParticleSubEmitterRecord> m_SubEmitterRecords{kMemParticles};
    ExternalForceRecords m_ExternalForces{kMemParticles};
    ParticleTriggerColliders m_TriggerColliders{kMemParticles};
    dynamic_array<ParticleCollisionPlane> m_CollisionPlanes{kMemParticles};
    ParticleCollisionWorld m_CollisionWorld;
    JobFence m_JobFence;
    float m_JobDeltaTime;
};

template<class TransferFunction>
void ParticleSystem::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(kVersion);
    ParticleSystemReadOnlyState& settings = *m_ReadOnlyState;
    const int32_t cullingMode = settings.cullingMode;
    const int32_t simulationSpace = settings.moveWithTransform;
    const int32_t scalingMode = settings.scalingMode;
    settings.Transfer(transfer);
    m_Modules->Transfer(transfer);
    if constexpr (TransferFunction::kIsReading)
    {
        // A loaded system has to restart before time alone can tell its state.
        ComputeProceduralMode();
        m_State->nonProceduralEvent = true;
        if (settings.moveWithTransform != simulationSpace || settings.scalingMode != scalingMode)
            m_State->transformChanged = true;
        // Older data culled procedural systems and always simulated the others.
        if (transfer.IsVersionSmallerOrEqual(5))
            settings.cullingMode = m_State->procedural ? kCullingAutomatic : kCullingAlwaysSimulate;
        if (cullingMode != kCullingAlwaysSimulate && settings.cullingMode == kCullingAlwaysSimulate)
            Uncull();
    }
}
