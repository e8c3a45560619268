// What culling one camera produces: the visible nodes of every renderer list with the job fences
// that guard them, and, once rendering starts, the shared renderer scene the render loops and
// their jobs read instead of live objects.
#pragma once
#include <atomic>
#include <cstdint>
#include "engine/core/geometry/Plane.h"
#include "engine/core/jobs/JobTypes.h"
#include "engine/core/math/Matrix4x4.h"
#include "engine/render/lighting/LightCulling.h"
#include "engine/render/lighting/ShadowCullData.h"
#include "engine/render/culling/IntermediateRendererLists.h"
#include "engine/render/nodes/BaseRenderer.h"
#include "engine/render/nodes/RenderNode.h"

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

class RendererScene;

// Called by each culling job on its range after the built-in tests; it may remove indices.
typedef void (*CustomCullingCallback)(const AABB* bounds, uint32_t* indices, int32_t& count, void* userData);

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

// The renderer scene, then the scene's and the camera's intermediate renderers.
enum CullList : int
{
    kCullListRenderers = 0,
    kCullListSceneIntermediate = 1,
    kCullListCameraIntermediate = 2,
    kCullListCount = 3,
};

struct CullingIndexBuffer
{
    uint32_t* indices = nullptr;
    int32_t size = 0;
    int32_t capacity = 0;
};

struct SceneCullingParameters
{
    RendererScene* rendererScene = nullptr;
    const SceneNodeList* intermediate[2] = {};
    CullingIndexBuffer visible[kCullListCount];
    bool useOcclusion = false;

    // The renderer behind a visible index of a list.
    BaseRenderer* RendererAt(int list, uint32_t index) const;
    int32_t ListSize(int list) const;
};

// The snapshot render loops read. Reference-counted: it outlives the results while jobs hold it.
struct SharedRendererScene
{
    void AddRef() { refCount.fetch_add(1, std::memory_order_relaxed); }
    void Release();

    std::atomic<int32_t> refCount{1};
    RenderNodeQueue queue;
    RenderNodeQueue secondQueue;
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
    // The visible renderers of every list grouped by renderer kind; valid while the results live.
    const VisibleRenderersByKind& GetVisibleRenderersByKind();
    void AllocateIndexBuffer(CullingIndexBuffer& buffer, int32_t count);
    void FreeIndexBuffer(CullingIndexBuffer& buffer);

    JobFence fences[4];
    // One per culled list; SyncFences waits on them first.
    JobFence listFences[kCullListCount];
    CullingParameters cullingParameters;
    SceneCullingParameters sceneCullingParameters;
    bool cullShadowCasters = false;
    bool cullLights = false;
    bool stereo = false;
    int32_t renderingPath = 1;
    // The lights that can affect the camera, filled by the light culling of the cull.
    ActiveLights activeLights;
    // The camera's shadow snapshot, valid when hasShadowCullData.
    ShadowCullData shadowCullData;
    bool hasShadowCullData = false;
    bool isValid = false;
    // This cull locked the renderer scene; destroying the results unlocks it.
    bool unlocksRendererScene = false;
    SharedRendererScene* sharedScene = nullptr;

private:
    dynamic_array<BaseRenderer*> m_VisibleByKind[kRendererKindCount];
    VisibleRenderersByKind m_VisibleRenderersByKind;
};

// Each non-empty list gets jobs writing the visible indices into its buffer (in place, without a
// job queue), guarded by that list's fence.
void ScheduleRendererCullingJobs(CullResults& results);
int CountNonEmptyRendererLists(const SceneCullingParameters& lists);
