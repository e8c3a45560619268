// What culling one camera produces: the visible nodes of every node list with the job fences that
// guard them, the gathered script-message and per-kind lists, lights with their shadow records and
// casters, and, once rendering starts, the shared renderer scene (its render-node queue) the render
// loops and their jobs read instead of live objects.
#pragma once
#include <atomic>
#include <cstdint>
#include "engine/core/geometry/MinMaxAABB.h"
#include "engine/core/geometry/Plane.h"
#include "engine/core/jobs/JobTypes.h"
#include "engine/core/math/Matrix4x4.h"
#include "engine/render/lighting/LightCulling.h"
#include "engine/render/lighting/ObjectLightLists.h"
#include "engine/render/lighting/ShadowCasterCulling.h"
#include "engine/render/lighting/ShadowCullData.h"
#include "engine/render/loops/ProbeLighting.h"
#include "engine/render/loops/SceneCullingKernels.h"
#include "engine/render/culling/IntermediateRendererLists.h"
#include "engine/render/nodes/BaseRenderer.h"
#include "engine/render/nodes/RenderNode.h"
#include "engine/render/nodes/RenderNodeQueuePrepare.h"
#include "engine/render/probes/LightProbeProxyVolume.h"
#include "engine/render/probes/ReflectionProbeAssignment.h"
#include "engine/render/probes/ReflectionProbeCulling.h"
#include "engine/render/sprites/SortingGroupManager.h"

class Shader;

struct LODParameters
{
    bool orthographic = false;
    Vector3f cameraPosition{0.0f, 0.0f, 0.0f};
    float fieldOfView = 60.0f;
    float orthoSize = 5.0f;
    int32_t cameraPixelHeight = 0;
};

enum LayerCullKind : int32_t
{
    kLayerCullNone = 0,
    kLayerCullPlanar = 1,
    kLayerCullSpherical = 2,
};

// The camera's side of its culling parameters; the cull copies them into the kernels' record.
struct CullingParameters
{
    void Init(const LODParameters& lod, uint32_t cullingMask, uint64_t sceneCullMask, const Plane* planes, int planeCount);

    LODParameters lodParameters;
    uint32_t cullingMask = 0xFFFFFFFFu;
    uint64_t sceneCullMask = 0x8000000000000000ull;
    Plane planes[6];
    int32_t planeCount = 0;
    Matrix4x4f cullingMatrix;
    Vector3f position{0.0f, 0.0f, 0.0f};
    // Planar: the far plane's normal with each entry as its distance; spherical: radii around
    // the camera (0: no limit).
    float layerCullDistances[32] = {};
    int32_t layerCull = kLayerCullNone;
    CustomCullingCallback customCull = nullptr;
    void* customCullUserData = nullptr;
};

// The six node lists of a cull (SceneCullingParameters::renderers).
enum CullNodeList : int
{
    kCullListStatic = 0,
    kCullListRenderers = 1,
    kCullListSceneIntermediate = 2,
    kCullListCameraIntermediate = 3,
    kCullListCount = kSceneNodeListCount,
};

// A renderer whose GameObject handles "OnWillRenderObject", with the node it was visible as: the
// message goes out only while that node still holds the renderer.
struct WillRenderObjectEntry
{
    BaseRenderer* renderer;
    int32_t list;
    int32_t nodeIndex;
};

// One shadow-casting visible light: the index of its record in the active lights and its
// receivers' bounds (empty until the shadow code fills it).
struct ShadowRecord
{
    int32_t lightIndex = -1;
    MinMaxAABB receiverBounds;
};

// The snapshot render loops read. Reference-counted: it outlives the results while jobs hold it.
struct LightmapSettingsSharedData;

struct SharedRendererScene
{
    void AddRef() { refCount.fetch_add(1, std::memory_order_relaxed); }
    void Release();

    // The label the scene was allocated with, and freed with by its last release.
    MemLabelId label = kMemTempJobAlloc;
    std::atomic<int32_t> refCount{1};
    // One reference on the lightmap block current when the scene was filled, or null.
    LightmapSettingsSharedData* lightmapData = nullptr;
    RenderNodeQueue queue{kMemTempJobAlloc};
    RenderNodeQueue secondQueue{kMemTempJobAlloc};
    // The cull's lights, each held once more: draw jobs read them after the results are gone.
    ActiveLights activeLights;
    // Per node of queue, the lights that reach it, best first: a job started with the scene;
    // wait on its fence before reading.
    PerObjectLightIndices lightLists;
    // What the list job reads, kept until the scene goes.
    std::vector<LightCullRecord> lightListLights;
    std::vector<RendererCullRecord> lightListRenderers;
    std::vector<ObjectLightListMaterial> lightListMaterials;
    dynamic_array<VisibleReflectionProbe> visibleReflectionProbes;
    // Per node of queue, the visible probes that reach it, and the probes it blends from them
    // (both filled when the results ask for assignment).
    PerObjectProbeIndices reflectionProbeLists;
    ReflectionProbeAssignments reflectionProbeAssignments;
    ReflectionProbeSnapshot reflectionProbes;
    LightProbeProxyVolumeSnapshot proxyVolumes;
    // The scene's light probes as the queue's renderers interpolate from them.
    LightProbeContext lightProbes;
    // Each sorting group's place and sort key as this frame's groups update left them.
    dynamic_array<SortingGroupInfo> sortingGroups;
};

struct CullResults
{
    CullResults();
    ~CullResults();
    CullResults(const CullResults&) = delete;
    CullResults& operator=(const CullResults&) = delete;

    void SyncFences();
    // Fills the first queue on the main thread on first call; the same object afterwards.
    SharedRendererScene* GetOrCreateSharedRendererScene();
    // The visible renderers of the kinds that registered update callbacks, gathered by the cull.
    const VisibleRenderersByKind& GetVisibleRenderersByKind();
    // Room for count indices (temporary job memory, aligned to 16), none used yet; an earlier
    // allocation of the buffer is freed first.
    static void AllocateIndexBuffer(IndexList& buffer, int32_t count);
    static void FreeIndexBuffer(IndexList& buffer);
    // Each node list's visible index list, with room for all of the list's nodes.
    void AllocateListIndexBuffers();
    BaseRenderer* VisibleRenderer(int list, int32_t position) const;

    JobFence visibilityFence;
    JobFence gatheringFence;
    JobFence lightCullingFence;
    JobFence reflectionProbeFence;
    CullingParameters cullingParameters;
    SceneCullingParameters sceneCullingParameters;
    // The camera's LOD selection, one set per LOD group manager index, read by culling and node filling.
    dynamic_array<LODDataSet> lodDataSets;
    // Per node list, the indices the visibility jobs kept.
    IndexList visible[kCullListCount];
    dynamic_array<WillRenderObjectEntry> willRenderObject;
    dynamic_array<BaseRenderer*> visibleByType[kRendererKindCount];
    // The culling options' replacement shader and tag: the render path draws with it.
    Shader* replacementShader = nullptr;
    int32_t replacementTagID = 0;
    bool cullShadowCasters = false;
    bool cullLights = false;
    bool stereo = false;
    // Baked shadow masks mixed with real-time shadows (quality shadow-mask mode 0).
    bool shadowMask = false;
    // What the caller of the cull passed through its options, untouched.
    void* passThrough[2] = {};
    int32_t renderingPath = 1;
    // What the light culling of the pass is given, filled by the camera.
    LightCullingView lightView;
    LightCullingContext lightContext;
    // The lights that can affect the camera, filled by the light culling of the cull.
    ActiveLights activeLights;
    // One entry per collected light, then per light the type callbacks added: its own index.
    std::vector<int32_t> lightIndexMap;
    std::vector<ShadowRecord> shadowRecords;
    // The camera's shadow snapshot, valid when hasShadowCullData.
    ShadowCullData shadowCullData;
    bool hasShadowCullData = false;
    // Per shadow-casting light, its casters; the scene below is what caster culling reads. The
    // records are made by a job behind the light culling: readers sync shadowCasterCullFence first.
    JobFence shadowCasterCullFence;
    std::vector<ShadowCasterCull> shadowCasters;
    // What adds nodes to the camera's queue once it is filled (the enabled projectors at the cull);
    // released with the results.
    RenderNodeProviders renderNodeProviders;
    ShadowCasterScene casterScene;
    // Probe culling: the candidate and visible probe indices the job reads and writes until
    // reflectionProbeFence is synced, then the visible probes copied from them.
    dynamic_array<uint32_t> probeCandidates;
    dynamic_array<uint32_t> visibleProbeIndices;
    size_t visibleProbeCount = 0;
    dynamic_array<VisibleReflectionProbe> visibleReflectionProbes;
    // Per-object light lists and probe assignment in the shared scene.
    bool assignPerObjectData = true;
    bool isValid = false;
    // This cull locked the renderer scene; destroying the results unlocks it.
    bool unlocksRendererScene = false;
    SharedRendererScene* sharedScene = nullptr;

private:
    VisibleRenderersByKind m_VisibleRenderersByKind;
};

// The second half of a camera's cull: visibility jobs over the six node lists, the gathering of
// renderers that want "OnWillRenderObject" or a per-kind update, light culling with shadow
// indices, caster culling, the renderer scene's visibility and the script messages.
void CullScene(CullResults& results);
// Schedules the probe culling job over every probe of the manager on reflectionProbeFence.
void ScheduleReflectionProbeCulling(CullResults& results);
// Waits for the probe culling and copies the visible probes into the results.
void CopyVisibleReflectionProbes(CullResults& results);
// Visibility jobs over every non-empty node list (at least 256 nodes a job), one fence for all.
void ScheduleRendererCullingJobs(CullResults& results);
// Fills the queue from the cull's visible lists (flags of RenderNodeQueueFlags), the nodes lit
// from lightProbes when given; true when nodes were added.
bool PrepareCameraRenderNodeQueue(CullResults& results, uint32_t flags, RenderNodeQueue& queue, const LightProbeContext* lightProbes = nullptr);
// Shadow indices of the active lights [from, to): a visible light that casts shadows gets the
// next shadow record, every other one -1.
void AssignShadowIndices(ActiveLights& lights, size_t from, size_t to, std::vector<ShadowRecord>& records);
// Locks the renderer scene and sends "OnWillRenderObject" to each entry whose node still holds it.
void SendOnWillRenderObject(const dynamic_array<WillRenderObjectEntry>& entries, const SceneCullingParameters& parameters);
