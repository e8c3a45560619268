// The engine-wide manager of enabled reflection probes: once a frame it rebuilds the probe data
// renderers read (one bounds and one GPU entry per cube probe, plus the sky as slots 0 and 1), and
// it renders realtime probes from queued refresh requests, spread over frames by each probe's time
// slicing, with a hidden probe camera, pooled render states and the cube filters.
#pragma once
#include <cstdint>
#include <deque>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/hash/Hash128.h"
#include "engine/core/math/AABB.h"
#include "engine/core/math/Matrix4x4.h"
#include "engine/core/math/Vector4.h"
#include "engine/core/threads/Mutex.h"
#include "engine/gfx/GfxDeviceTypes.h"
#include "engine/objects/Object.h"

class ReflectionProbe;
class RenderTexture;
class Texture;
class Camera;

enum ProbeRefreshStep : int32_t
{
    kProbeStepRenderFaces = 0,
    kProbeStepConvolve = 1,
    kProbeStepFinish = 2,
    kProbeStepEverything = 3,
};

inline constexpr uint32_t kAllCubeFaces = 63;
inline constexpr int kMinProbeResolution = 16;
inline constexpr int kMaxProbeResolution = 2048;

struct ProbeRefreshRequest
{
    ReflectionProbe* probe;
    uint32_t faceMask;
    int32_t step;
};

// Pooled: a free state with the same key is reused by the next probe that needs one.
struct ProbeRenderState
{
    Hash128 key;
    bool free = false;
    RenderTexture* faceTexture = nullptr;
    RenderTexture* secondTexture = nullptr;
    bool ownsTextures = false;
    // Faces of faceTexture rendered since the state was taken (63: all six).
    uint32_t renderedFaces = 0;
};

typedef AABB ProbeBounds;

struct ProbeGPUData
{
    TextureID textureID = 0;
    Vector4f hdrDecodeValues;
    Vector3f boxOffset;
    float blendDistance = 0.0f;
    Matrix4x4f probeToWorld;
    int32_t importance = 0;
    InstanceID textureInstanceID = 0;
    uint8_t boxProjection = 0;
    uint8_t hasAnchor = 0;
    InstanceID probeInstanceID = 0;
    uint64_t sceneHandle = 0;
    uint32_t cullingMask = 0;
    // The scenes whose cameras see the probe.
    uint64_t sceneCullingMask = ~uint64_t(0);
};

struct DefaultProbeData
{
    ProbeBounds bounds;
    TextureID textureID = 0;
    Vector4f hdrDecodeValues;
    uint8_t reserved[16] = {};
};

struct ProbeDataSet
{
    dynamic_array<ProbeBounds> bounds;
    dynamic_array<ProbeGPUData> gpu;
    // The rebuild holds it; culling jobs hold it while they read.
    Mutex mutex;
};

// The work a refresh request does on the GPU. The real capture (ReflectionProbeCapture.cpp) is
// installed at start-up; tests install recording fakes.
struct ReflectionProbeCaptureFunctions
{
    void (*renderFaces)(ReflectionProbe& probe, ProbeRenderState& state, uint32_t faceMask) = nullptr;
    // firstPass: mip 1 of every face; otherwise mips 2 and up, the final pass.
    void (*convolve)(ProbeRenderState& state, bool firstPass) = nullptr;
    void (*copyInto)(ProbeRenderState& state, Texture& destination) = nullptr;
};
ReflectionProbeCaptureFunctions& GetReflectionProbeCaptureFunctions();

// The managed side: ReflectionProbe's two static events. Null: nothing is raised.
struct ReflectionProbeEventHooks
{
    // event 0: added, 1: about to be removed.
    void (*probeEvent)(ReflectionProbe& probe, int event) = nullptr;
    void (*defaultReflectionSet)(InstanceID texture) = nullptr;
    // Whether the real-time GI data is ready (set by the GI module); null answers ready.
    bool (*giDataReady)() = nullptr;
};
ReflectionProbeEventHooks& GetReflectionProbeEventHooks();

class ReflectionProbes
{
public:
    ReflectionProbes();
    ~ReflectionProbes();
    ReflectionProbes(const ReflectionProbes&) = delete;
    ReflectionProbes& operator=(const ReflectionProbes&) = delete;

    // Returns whether a finishing request was processed.
    bool Update();
    void AddProbe(ReflectionProbe& probe);
    void RemoveProbe(ReflectionProbe& probe);
    void SetDefaultReflection(InstanceID texture, float intensity);
    void ScheduleRefresh(int32_t step, ReflectionProbe& probe, uint32_t faceMask);
    // Refreshes the probe's GPU entry (texture and decode values) from its current texture.
    void UpdateProbeTexture(ReflectionProbe& probe);
    Camera* GetProbeCamera();

    // The texture of an ID, else the default reflection texture (usedDefault set).
    Texture* GetTextureOrDefault(InstanceID texture, bool& usedDefault) const;
    Vector4f GetDefaultHDRDecodeValues(const Texture* texture) const;

    const dynamic_array<ReflectionProbe*>& GetProbes() const { return m_Probes; }
    ProbeDataSet& GetProbeData() { return m_ProbeData; }
    const DefaultProbeData& GetDefaultProbeData(int slot) const { return m_DefaultProbeData[slot & 1]; }
    size_t GetPendingFullRefreshCount() const { return m_PendingFullRefresh.size(); }
    size_t GetTimeSlicedRequestCount() const { return m_TimeSlicedRequests.size(); }
    const dynamic_array<ProbeRenderState*>& GetRenderStates() const { return m_RenderStates; }
    bool IsIdle() const { return m_Idle; }
    // Releases the free render states: with their textures at a memory clean-up, without at shut-down.
    void ReleaseFreeRenderStates(bool destroyTextures);

    // Builds a render texture for the probe at a size (clamped to 16..2048 with a warning).
    static RenderTexture* CreateProbeTexture(ReflectionProbe& probe, int size, bool mipMapsAllowed);

private:
    void RebuildProbeData();
    void FillGPUData(ReflectionProbe& probe, ProbeGPUData& data);
    void ExecuteRequest(const ProbeRefreshRequest& request);
    void RenderFaces(ReflectionProbe& probe, uint32_t faceMask);
    void FinishProbe(ReflectionProbe& probe);
    ProbeRenderState* AcquireRenderState(ReflectionProbe& probe);
    void DropRequestsOf(ReflectionProbe& probe);

    InstanceID m_DefaultTexture = 0;
    float m_DefaultIntensity = 1.0f;
    InstanceID m_ProbeCamera = 0;
    dynamic_array<ReflectionProbe*> m_Probes;
    int32_t m_RealtimeProbesAllowed = -1;
    dynamic_array<ProbeRenderState*> m_RenderStates;
    dynamic_array<ProbeRefreshRequest> m_PendingFullRefresh;
    std::deque<ProbeRefreshRequest> m_TimeSlicedRequests;
    ProbeDataSet m_ProbeData;
    DefaultProbeData m_DefaultProbeData[2];
    bool m_Idle = true;
};

// Null before CreateReflectionProbes and after DestroyReflectionProbes.
ReflectionProbes* FindReflectionProbes();
ReflectionProbes& GetReflectionProbes();
// Also makes and frees the anchor manager and the clean-up callback.
void CreateReflectionProbes();
void DestroyReflectionProbes();
// The render manager's tick before the cameras: the reflection system's realtime-probe update.
void TickReflectionProbesBeforeRender();
