// The render-side interface every renderer presents to culling and to the render loops: a block
// of per-renderer draw data, a few queries (layer, materials), and the helpers with which each kind
// fills its RenderNode. Component renderers carry it as a second base; intermediate renderers
// derive from it directly.
#pragma once
#include <cstdint>
#include "engine/core/callbacks/CallbackArray.h"
#include "engine/core/math/Quaternion.h"
#include "engine/objects/Object.h"
#include "engine/render/loops/ProbeLighting.h"
#include "engine/render/nodes/RenderNode.h"

class Camera;
class PagedBuffer;
struct ShadowCullData;

struct BaseRendererData
{
    Matrix4x4f worldMatrix;
    Matrix4x4f previousMatrix;
    AABB worldBounds;
    AABB localBounds;
    uint32_t transformType = 0;
    uint32_t previousMatrixFrame = 0;
    RendererData rendererData;
};

struct RenderNodeFillContext
{
    float lodFade = 0.0f;
    uint32_t nodeIndex = 0;
    PagedBuffer* allocator = nullptr;
    const LightProbeContext* lightProbes = nullptr;
};

// What the per-kind update callbacks are told about the view they update for.
struct RendererUpdateCameraData
{
    uint32_t cameraType = 1;
    Matrix4x4f givenMatrix;
    Matrix4x4f worldToView;
    Matrix4x4f cullingMatrix;
    Quaternionf rotation;
    Vector3f velocity;
    float frustumWidthAtFar = 0.0f;
    float nearClip = 0.0f;
    float farClip = 0.0f;
    uint8_t orthographic = 0;
    uint8_t isShadowView = 0;

    static RendererUpdateCameraData FromCamera(Camera& camera, const Matrix4x4f& givenMatrix);
    // A shadow map's view of the camera's snapshot: camera type 1, the view's own values.
    static RendererUpdateCameraData FromShadowView(const ShadowCullData& view, const Matrix4x4f& givenMatrix);
};

class BaseRenderer
{
public:
    explicit BaseRenderer(uint32_t kind);
    virtual ~BaseRenderer();
    BaseRenderer(const BaseRenderer&) = delete;
    BaseRenderer& operator=(const BaseRenderer&) = delete;

    // The node index filled, or ~0u when there is nothing to draw.
    virtual uint32_t FillRenderNode(RenderNodeQueue& queue, const RenderNodeFillContext& context) = 0;
    // Hands the renderer to its kind's update callbacks for the current camera.
    virtual void QueueUpdate();
    virtual int GetLayer() const = 0;
    virtual int GetMaterialCount() const = 0;
    virtual InstanceID GetMaterialID(int index) const = 0;
    virtual InstanceID GetStaticBatchMeshID() const { return 0; }
    // The renderer scene's notifications; renderers outside the scene ignore them.
    virtual void BecameVisible() {}
    virtual void BecameInvisible() {}
    virtual void SetSceneHandle(int32_t) {}
    // Sends "OnWillRenderObject" to the renderer's scripts.
    virtual void OnWillRenderObject() {}

    // One sorting-group slot in every kind: the slot index is not used.
    virtual int GetSortingGroupSlotCount() const { return 1; }
    virtual uint32_t GetSortingGroupID(int slot) const;
    virtual void SetSortingGroupID(uint32_t id, int slot);
    virtual uint32_t GetSortingGroupOrder() const { return m_Data.rendererData.m_SortingGroupKey & 0xFFF; }
    virtual void SetSortingGroupOrder(uint32_t order);
    // The sorting key in the low half, the sorting-group word in the high half.
    virtual uint64_t GetSortingWord() const;
    virtual void SetSortingWord(uint64_t value);

    uint32_t GetRendererKind() const { return m_Data.rendererData.m_RendererFlags & kRendererKindMask; }
    BaseRendererData& GetRendererData() { return m_Data; }
    const BaseRendererData& GetRendererData() const { return m_Data; }
    ShaderPropertySheet* GetCustomProperties() const { return m_BlockProperties; }
    // Takes a reference on the new sheet and drops the old one's.
    void SetCustomProperties(ShaderPropertySheet* sheet);

    // The helpers of the kinds' FillRenderNode.
    static void InitRenderNode(const BaseRenderer& renderer, RenderNode& node, float lodFade);
    static void FillRenderNodeCustomProperties(ShaderPropertySheet* const* sheets, int count, PagedBuffer& allocator, RenderNode& node);
    // Main thread: loads and builds materials as needed.
    static void FillRenderNodeMaterialList(const BaseRenderer& renderer, PagedBuffer& allocator, RenderNode& node);
    // Job threads: only when every material is loaded and built.
    static bool AreMaterialsReadyForThreadedFill(const BaseRenderer& renderer);
    static void FillRenderNodeMaterialListThreaded(const BaseRenderer& renderer, PagedBuffer& allocator, RenderNode& node);
    static void SetupNodeProbes(InstanceID anchor, int32_t& tetrahedronHint, uint16_t lppvIndex, const LightProbeContext& context,
                                RenderNode& node);
    static void ClearNodeProbes(RenderNode& node);

protected:
    BaseRendererData m_Data;
    ShaderPropertySheet* m_BlockProperties = nullptr;
};

// Per renderer kind, the callbacks that prepare visible renderers before a camera draws them
// (lines, trails and particles build their geometry there).
typedef CallbackArray<BaseRenderer* const*, int, const RendererUpdateCameraData&> RendererUpdateCallbacks;
RendererUpdateCallbacks& GetRendererUpdateCallbacks(uint32_t kind);

struct VisibleRenderersByKind
{
    BaseRenderer* const* renderers[kRendererKindCount] = {};
    int counts[kRendererKindCount] = {};
};
void InvokeRendererUpdateCallbacks(const VisibleRenderersByKind& visible, const RendererUpdateCameraData& cameraData);

// The lighting context's two probe flags: the scene has light-probe data, and it has tetrahedra.
struct NodeLightingContext
{
    bool hasLightProbes = false;
    bool hasLightProbeTetrahedra = false;
};

enum NodeLightingMode : int
{
    kNodeLightingBakedLightmap = 0,
    kNodeLightingNone = 1,
    kNodeLightingLightmapAndProbes = 3,
    kNodeLightingProbes = 4,
    kNodeLightingExplicitProbeIndex = 5,
};

int GetNodeLightingMode(const NodeLightingContext& context, const RenderNode& node, bool allowProbesWithLightmaps);
