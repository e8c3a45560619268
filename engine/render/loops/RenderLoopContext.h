// What every render loop of one camera render reads: the camera's state copied at the start, the
// cull's shared node array and the two entry lists (opaque: queue 2500 and below; transparent:
// above) with one entry per node and material slot. Draw jobs hold references, so the context
// outlives the camera's call and is freed by whoever drops the last one.
#pragma once
#include <atomic>
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/math/Matrix4x4.h"
#include "engine/core/math/Rect.h"
#include "engine/core/math/Vector3.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/culling/CullResults.h"
#include "engine/render/lighting/ShadowCullData.h"
#include "engine/render/lighting/ObjectLightLists.h"
#include "engine/render/loops/ImageFilters.h"

class Camera;
class Shader;
class ShadowMapCache;
struct ShaderPassContext;
struct RenderNodeQueue;
struct SharedRendererScene;

inline constexpr int32_t kOpaqueQueueLimit = 2500;
inline constexpr uint32_t kNoSortingGroupIndex = 0xFFFFF;

enum TransparencySortMode : int32_t
{
    kSortDefault = 0,
    kSortPerspective = 1,
    kSortOrthographic = 2,
    kSortCustomAxis = 3,
};

struct RenderObjectEntry
{
    Shader* shader;
    // Bits 20-31: material instance ID; bits 0-19: the property block's content hash.
    uint32_t materialSortKey;
    uint32_t nodeIndex;
    int16_t renderQueue;
    uint16_t subMeshIndex;
    // -1 until a loop chooses one.
    int16_t subShaderIndex;
    int32_t rendererPriority;
    // Slot index in bits 1-15.
    uint16_t materialSlot;
    // Larger is nearer in every sort mode.
    float sortDistance;
    // Positive in front of the camera.
    float cameraDepth;
    uint32_t instancingKey;
    uint32_t layeringKey;
    // Group index in bits 12-31 (0xFFFFF: none), order inside the group in bits 0-11.
    uint32_t sortingGroup;
};

// One sorting group as the nodes inside it sort.
struct SortingGroupSortRecord
{
    Vector3f position;
    float value = 0.0f;
    int32_t index = 0;
    uint32_t layeringKey = 0;
};

struct RenderLoopContext;

// A camera's render-loop holder: the context of the render in progress (null between renders)
// and the camera's image-filter lists.
struct CameraRenderLoop
{
    ImageFilters* GetImageFilterLists() { return &imageFilters; }

    RenderLoopContext* current = nullptr;
    ImageFilters imageFilters;
};
CameraRenderLoop* CreateCameraRenderLoop();
// Null is ignored.
void DestroyCameraRenderLoop(CameraRenderLoop* loop);

// The camera's nine matrices as a render path starts: world-to-camera, projection, world-to-clip,
// the non-jittered projection, the culling matrix, and each eye's view and projection.
struct CameraMatrixSnapshot
{
    Matrix4x4f worldToCamera;
    Matrix4x4f projection;
    Matrix4x4f worldToClip;
    Matrix4x4f nonJitteredProjection;
    Matrix4x4f culling;
    Matrix4x4f stereoView[2];
    Matrix4x4f stereoProjection[2];
};

struct RenderLoopContext
{
    void AddRef() { refCount.fetch_add(1, std::memory_order_relaxed); }
    // The last reference frees the context and drops its hold on the shared scene.
    void Release();

    // Reads the renderer update counter, and the camera's matrices, rectangle, position, sort mode and
    // axis and type.
    void SetupCameraState(Camera& camera);
    // The cull's culling parameters and the camera's shadow-culling data, as the path started.
    void CopyCullingSnapshot(const CullResults& results);
    void ComputeSortDistances(const Vector3f& position, float bias, float& sortDistance, float& viewDepth) const;

    std::atomic<int32_t> refCount{1};
    Camera* camera = nullptr;
    ShadowMapCache* shadowMapCache = nullptr;
    Matrix4x4f worldToCamera;
    // The camera's matrices as the path started: the loops set the camera up again from this copy.
    CameraMatrixSnapshot cameraMatrices;
    float stereoSeparation = 0.0f;
    // The camera's matrices record of the copy, as the camera set-up takes it.
    CameraRenderMatrices GetRenderMatrices() const;
    // The camera's shadow-culling data (valid with hasShadowCullData) and the cull's culling
    // parameters: the loops read these copies, not the results.
    ShadowCullData shadowCullData;
    bool hasShadowCullData = false;
    const ShadowCullData* GetShadowCullData() const { return hasShadowCullData ? &shadowCullData : nullptr; }
    CullingParameters cullingParameters;
    Rectf pixelRect;
    Vector3f cameraPosition{0.0f, 0.0f, 0.0f};
    Vector3f sortAxis{0.0f, 0.0f, 1.0f};
    int32_t cameraType = 1;
    int32_t sortMode = kSortPerspective;
    int32_t replacement = 0;
    int32_t stackTargetType = 0;
    int32_t renderingPath = 1;
    // The renderer update manager's counter at the start of the path: nodes whose transform
    // changed with it moved this frame.
    int32_t rendererUpdateCounter = 0;
    SharedRendererScene* sharedScene = nullptr;
    RenderNodeQueue* nodes = nullptr;
    // The shared scene's sorting groups as the nodes inside them sort, taken at creation.
    dynamic_array<SortingGroupSortRecord> sortingGroupRecords;
    const SortingGroupSortRecord* sortingGroups = nullptr;
    uint32_t sortingGroupCount = 0;
    dynamic_array<RenderObjectEntry> opaque;
    dynamic_array<RenderObjectEntry> transparent;
    CameraRenderLoop* owner = nullptr;

    // Only Release destroys a context.
    ~RenderLoopContext();
};

RenderLoopContext* CreateRenderLoopContext(Camera* camera, SharedRendererScene* sharedScene, CameraRenderLoop& holder);
void ReleaseRenderLoopContext(CameraRenderLoop& holder);

// Entries for every node of the prepared range and each of its material slots. With a
// replacement shader a slot whose material has no matching subshader is skipped.
void BuildRenderObjectLists(RenderLoopContext& context, Shader* replacementShader = nullptr, int32_t replacementTag = 0);
// Schedules the scene's per-node light lists over its prepared nodes and its copy of the active
// lights (empty lists when there are none); readers wait on the lists' fence. On the deferred
// paths (2, 3) only nodes the forward loop may draw get one.
void ScheduleNodeLightLists(SharedRendererScene& scene, int renderingPath);

// Coarse distance buckets for front-to-back sorting, or for the default mode on GPUs that do not
// remove hidden surfaces themselves; never for mode 2 (no distance sort).
bool OpaqueSortUsesCoarseDistance(int opaqueSortMode, bool gpuRemovesHiddenSurfaces);
// The rule for the camera's opaque sort mode (mode 0 without a camera). None of our devices
// removes hidden surfaces itself.
bool CameraSortUsesCoarseDistance(const Camera* camera);

// The camera's halos, between its opaque and transparent objects; none under a replacement shader.
void RenderHalosForCamera(const RenderLoopContext& context, Camera& camera, ShaderPassContext& state);
