// The kit's update manager as the engine drives it: systems, solution spaces and probe sets are
// allocated on the calling thread; everything that changes the solve is a command run in order
// on the kit's update thread, which spreads each solve pass over the engine's thread group.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include "engine/render/gi/EnlightenApi.h"

namespace Geo
{
class IGeoReleasable
{
public:
    virtual void Release() = 0;

protected:
    virtual ~IGeoReleasable() = default;
};
} // namespace Geo

namespace Enlighten
{
struct SystemAlbedoData;
struct WorkerFunctionParameterCommand;

// Kit texture format codes of the outputs.
constexpr int32_t kTextureFormatRGBA8 = 3;     // RGBM (range 5) for irradiance, plain for directions
constexpr int32_t kTextureFormatRGB9E5 = 11;
// Output format codes of the update manager and solution spaces.
constexpr int32_t kOutputFormatRGB9E5 = 5;
constexpr int32_t kOutputFormatRGBM = 6;

// One task of a solve pass, handed to one worker.
class IThreadGroupInterrupt
{
public:
    virtual bool ShouldStop() = 0;

protected:
    ~IThreadGroupInterrupt() = default;
};
struct ThreadGroupTask
{
    void* workerContext;
    IThreadGroupInterrupt* interrupt;   // may be null
    void* argument;
};
static_assert(sizeof(ThreadGroupTask) == 24);
// The kit's worker step: true while the task has more work.
bool RunWorkerStep(void* workerContext, void* argument);

class IThreadGroup : public Geo::IGeoReleasable
{
public:
    virtual void Restart() = 0;
    virtual void Stop() = 0;
    virtual int32_t GetThreadCount() = 0;
    // One task per worker (GetThreadCount of them); returns when all are done.
    virtual void Execute(ThreadGroupTask* tasks) = 0;
};

// Where the kit writes one output of a system: a rectangle of texels in the given format.
class IGpuTextureUpdater : public Geo::IGeoReleasable
{
public:
    virtual uint8_t* GetPixels() = 0;
    virtual int32_t GetRowPitch() = 0;
    virtual bool IsFormat(int32_t kitFormatCode) = 0;
};

// One output texture of a system, written through its updater.
class IGpuTexture
{
public:
    virtual IGpuTextureUpdater* GetTextureUpdater() = 0;

protected:
    ~IGpuTexture() = default;
};

struct UpdateManagerProperties
{
    int32_t outputFormat;        // kOutputFormatRGB9E5 or kOutputFormatRGBM
    int32_t one;
    int32_t directionalOutput;   // 0 or 1
    int32_t four;
    IThreadGroup* threadGroup;
    int64_t minusOne;
};

// Global solve parameters (32 bytes). A record whose sixth word is not above zero is ignored.
struct UpdateManagerWorkerProperties
{
    int32_t mode;
    float indirectOutputScale;
    float bounceScale;
    float updateParameter;
    float fifth;
    float sixth;
    int32_t zero;
    uint8_t flags;
};
static_assert(sizeof(UpdateManagerWorkerProperties) == 32);

// Kit light type codes.
constexpr int32_t kKitLightSpot = 0;
constexpr int32_t kKitLightPoint = 1;
constexpr int32_t kKitLightDirectional = 2;

// One real-time light as the solve sees it; colour is linear and already scaled by intensity.
struct InputLight
{
    int32_t type;
    float position[4];
    float direction[4];
    float colour[4];
    float range;
    float spotAngle;    // radians
    float innerAngle;   // radians
    int32_t cookie;
};

// The light commands by kind: each adds or replaces the light under its key.
struct DirectionalLight
{
    float direction[4];
    float colour[4];
};
struct Spotlight
{
    float position[4];
    float direction[4];
    float colour[4];
    float range;
    float spotAngle;    // radians
    float innerAngle;   // radians
    int32_t cookie;
};
struct PointLight
{
    float position[4];
    float colour[4];
    float range;
    int32_t cookie;
};
// How point and spot lights fall off: 16 values at the kit's fixed normalised distances (1 down to
// 0, the first two both at 1). The solve holds a reference while it uses the values.
class InputLightFalloffTable
{
public:
    virtual const float* GetValues() const = 0;
    virtual void AddReference() = 0;
    virtual void Release() = 0;

protected:
    virtual ~InputLightFalloffTable() = default;
};
// The normalised distance of each falloff value.
extern const float kInputLightFalloffDistances[16];

template<class Light>
struct UpdateLightCommandGeneric
{
    Geo::GeoGuid key;
    Light light;
};

class SolutionSpace
{
public:
    IGpuTexture* textures[2] = {nullptr, nullptr};   // irradiance, directional (may be null)
    int32_t outputFormat = kOutputFormatRGBM;
    int32_t outputWidth = 0;
    int32_t outputHeight = 0;
    float irradiance[3] = {0, 0, 0};   // the last solved value
    bool newOutputReady = false;
    bool validOutput[2] = {false, false};

    bool IsNewOutputReady() const { return newOutputReady; }
    bool IsValidOutput(int32_t output) const { return output >= 0 && output < 2 && validOutput[output]; }
    // Writes the solved value into every texel of the textures.
    void CommitOutput();
};

class BaseSystem
{
public:
    virtual ~BaseSystem() = default;
    Geo::GeoGuid guid;
    Geo::GeoGuid environmentGuid;
    SolutionSpace* solutionSpace = nullptr;
    float albedo[3] = {0, 0, 0};
    float emission[3] = {0, 0, 0};
    std::atomic<bool> pendingUpdate{true};
    std::atomic<bool> converged{false};

    void SetSolutionSpaces(SolutionSpace* space) { solutionSpace = space; }
    // Takes the albedo and emission the record names and asks for a solve.
    void SetAlbedoData(const SystemAlbedoData& data);
};

// What a system solves with: its material buffers (the remaining fields are the kit's).
struct SystemAlbedoData
{
    uint8_t reserved[16] = {};
    const AlbedoBuffer* albedoBuffer = nullptr;
    const EmissiveBuffer* emissiveBuffer = nullptr;
    uint64_t zero = 0;
    uint8_t one = 1;
};

// A parameter handed to one object of the solve (by GUID) through one of its setters.
template<class Target, class Parameter>
struct SetParameterCommand
{
    using Setter = void (Target::*)(const Parameter&);
    Geo::GeoGuid guid;
    Setter setter;
    Parameter parameter;
};

class CpuSystem : public BaseSystem
{
public:
    // Called on a worker after each solve of the system; the engine replaces it to track its
    // atlas outputs. Returns whether output was committed.
    virtual bool CommitOutput();
};

class BaseProbeSet
{
public:
    Geo::GeoGuid guid;
    Geo::GeoGuid environmentGuid;
    float* output = nullptr;   // probeCount records of 27 floats
    int32_t probeCount = 0;
    std::atomic<uint32_t> outputCounter{0};
};

class MultithreadCpuUpdateManager
{
public:
    explicit MultithreadCpuUpdateManager(const UpdateManagerProperties& properties);
    virtual ~MultithreadCpuUpdateManager();
    virtual void Release();
    // Starts one asynchronous solve pass.
    virtual void UpdateStep();
    // The factory the kit calls to make a system.
    virtual CpuSystem* CreateSystem();

    // Allocation on the calling thread. Null on bad input.
    BaseSystem* AllocateSystem(const InputWorkspace* workspace, const VisibilityData* visibility, int32_t flags);
    SolutionSpace* AllocateSolutionSpace(const RadSystemCore* core, IGpuTexture* irradiance, IGpuTexture* directional, int32_t outputFormat);
    BaseProbeSet* AllocateProbeSet(const RadProbeSetCore* core, int32_t coefficientsPerChannel, float* output, size_t outputBytes);
    void ReleaseProbeSet(BaseProbeSet* probeSet);

    // Commands, run in order on the update thread. The add commands refuse an object whose GUID
    // is already there (false).
    bool EnqueueAddSystem(BaseSystem* system);
    void EnqueueRemoveSystem(const Geo::GeoGuid& guid);   // also destroys the system
    void EnqueueReleaseSolutionSpaces(SolutionSpace* const* spaces, int32_t count);
    bool EnqueueAddProbeSet(BaseProbeSet* probeSet);
    void EnqueueRemoveProbeSet(const Geo::GeoGuid& guid);   // also releases the probe set
    void EnqueueSetWorkerProperties(const UpdateManagerWorkerProperties& properties);
    void EnqueueUpdateEnvironment(const Geo::GeoGuid& guid, int32_t resolution, const float* values);   // values copied
    void EnqueueRemoveEnvironment(const Geo::GeoGuid& guid);
    void EnqueueCommand(const UpdateLightCommandGeneric<DirectionalLight>& command);
    void EnqueueCommand(const UpdateLightCommandGeneric<Spotlight>& command);
    void EnqueueCommand(const UpdateLightCommandGeneric<PointLight>& command);
    void EnqueueRemoveLight(const Geo::GeoGuid& key);
    // Point and spot lights fall off by the table from here on (null: the kit's own curve); the
    // solve keeps its own reference.
    void EnqueueSetInputLightFalloffTable(InputLightFalloffTable* table);
    void EnqueueSetSystemEnvironment(const Geo::GeoGuid& system, const Geo::GeoGuid& environment);
    void EnqueueSetProbeSetEnvironment(const Geo::GeoGuid& probeSet, const Geo::GeoGuid& environment);
    // The buffers the record names are copied as the command is queued.
    void EnqueueCommand(const SetParameterCommand<BaseSystem, SystemAlbedoData>& command);
    // Runs the function on the update thread between the commands before and after it.
    void EnqueueCommand(const WorkerFunctionParameterCommand& command);
    void EnqueueIntCommand(int32_t value);
    // Every system solves again in the next pass.
    void EnqueueRefresh();

    // Blocks until every queued command and pass ran.
    void Flush();
    // Whether a solve pass is queued or running.
    bool IsUpdateRunning();
    // After a flush: every system gets one pending update / whether one is left.
    void GiveAllSystemsPendingUpdate();
    bool AnySystemPendingUpdate();
    bool IsSystemConverged(const Geo::GeoGuid& guid);
    uint32_t GetProbeSetOutputCounter(const BaseProbeSet* probeSet) const;
    // After a flush: the lights the solve holds.
    size_t GetLightCount();
    bool GetLight(const Geo::GeoGuid& key, InputLight& light);
    // Stops the update thread; queued commands run first.
    void Stop();

    struct Impl;

private:
    void EnqueueLight(const Geo::GeoGuid& key, const InputLight& light);

    Impl* m_Impl;
};

// A function run on the update thread with the solve's state at that point.
using WorkerFunction = void (*)(const MultithreadCpuUpdateManager::Impl& state, void* parameter);
struct WorkerFunctionParameterCommand
{
    WorkerFunction function;
    void* parameter;
};
// On the update thread: the lit colours of the system's input sample points into the buffer
// (its system and point count set, colours sized); false for a system the solve does not hold.
bool CopyInputLighting(const MultithreadCpuUpdateManager::Impl& state, const InputWorkspace* workspace, InputLightingBuffer& lighting);
} // namespace Enlighten
