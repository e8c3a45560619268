// The flat record a camera's render-node queue holds for each visible renderer, and the queue
// that owns the references its nodes take. Every renderer kind fills nodes through the helpers of
// BaseRenderer.h; the render loops draw them through the node's callbacks.
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/jobs/JobTypes.h"
#include "engine/core/math/AABB.h"
#include "engine/core/math/Matrix4x4.h"
#include "engine/core/math/SphericalHarmonicsL2.h"
#include "engine/core/math/Vector4.h"
#include "engine/core/memory/PageAllocator.h"

class BaseRenderer;
class ShaderPropertySheet;
class SharedMaterialData;
struct RenderNodeQueue;

// From the static-batch info to the priority: what a node copies of its renderer as one block,
// so the node has its own flags word.
struct RendererData
{
    uint16_t staticBatchFirstSubMesh = 0;
    uint16_t staticBatchSubMeshCount = 0;
    // (sorting-layer value << 16, top bit inverted) | (sorting order + 0x8000).
    uint32_t m_SortKey = 0x80008000u;
    // Bits 12-31: sorting-group ID (0xFFFFF: none); bits 0-11: order inside the group.
    uint32_t m_SortingGroupKey = 0xFFFFF000u;
    Vector4f lightmapTilingOffset{1.0f, 1.0f, 0.0f, 0.0f};
    Vector4f lightmapTilingOffsetDynamic{1.0f, 1.0f, 0.0f, 0.0f};
    uint16_t lightmapIndex = 0xFFFF;
    uint16_t lightmapIndexDynamic = 0xFFFF;
    uint32_t m_RendererFlags = 0;
    uint32_t renderingLayerMask = 1;
    int32_t rendererPriority = 0;
};

// Flags word of RendererData.
enum RendererFlags : uint32_t
{
    kRendererKindMask = 0x3F,
    kRendererCastShadowsShift = 6,
    kRendererReceiveShadows = 1u << 8,
    // Set on a node whose draw binds last frame's positions (skinned motion vectors).
    kRendererHasLastPositionData = 1u << 9,
    kRendererMotionVectorsShift = 10,
    kRendererIsIntermediate = 1u << 12,
    kRendererReflectionProbeUsageShift = 13,
    kRendererLightProbeUsageShift = 15,
    kRendererLightProbeUsageMask = 7u << 15,
    kRendererDynamicOccludee = 1u << 18,
    // Cast shadows on, receive shadows, motion vectors 1, dynamic occludee.
    kRendererDefaultFlags = 0x40540,
};

enum RendererType : uint32_t
{
    kRendererMesh = 1,
    kRendererSkinnedMesh = 2,
    kRendererSprite = 3,
    kRendererTrail = 5,
    kRendererLine = 6,
    kRendererParticleSystem = 7,
    kRendererIntermediate = 12,
    kRendererKindCount = 14,
};

enum LightProbeUsage : uint32_t
{
    kLightProbeUsageOff = 0,
    kLightProbeUsageBlendProbes = 1,
    kLightProbeUsageProxyVolume = 2,
    kLightProbeUsageCustomProvided = 3,
    kLightProbeUsageExplicitIndex = 4,
};

// One property sheet of a node: the sheet (a reference taken), (full hash << 1) with bit 0 clear,
// the layout hash. A slot holding several points at an array of these and has bit 0 of its
// second word set; its third word is then the entry count.
struct RenderNodeCustomProperties
{
    void* pointer = nullptr;
    uint32_t hashWord = 0;
    uint32_t layoutHash = 0;

    bool IsArray() const { return (hashWord & 1u) != 0; }
    uint32_t GetCount() const { return IsArray() ? layoutHash : (pointer != nullptr ? 1u : 0u); }
    const RenderNodeCustomProperties* GetEntries() const
    {
        return IsArray() ? static_cast<const RenderNodeCustomProperties*>(pointer) : this;
    }
};

struct RenderNodeMaterial
{
    SharedMaterialData* sharedData;   // a reference taken
    int32_t customRenderQueue;
};

// The channel mask is what the applied pass reads of the vertex channels.
typedef void (*RenderNodeDrawCallback)(const RenderNodeQueue& queue, uint32_t nodeIndex, uint32_t channelMask, int subsetIndex);
typedef void (*RenderNodeCleanupCallback)(RenderNodeQueue& queue, uint32_t nodeIndex);

struct RenderNode
{
    Matrix4x4f worldMatrix;
    Matrix4x4f previousMatrix;
    AABB worldBounds;
    AABB localBounds;
    uint32_t transformType = {};
    uint32_t previousMatrixFrame = {};
    RendererData rendererData;
    uint32_t afterRendererData = {};
    int32_t layer = {};
    int32_t materialCount = {};
    RenderNodeCustomProperties customProperties;
    float lodFade = {};
    // Added to the distance the depth sorts go by; 0 for ordinary renderers.
    float sortBias = {};
    uint8_t kindByte = {};
    // The LODs of its group the renderer belongs to (bit i for LOD i); 0 outside any group.
    uint8_t lodMask = {};
    uint32_t meshDataWord = {};
    uint16_t lightProbeProxyVolumeIndex = {};
    uint16_t afterProxyVolumeIndex = {};
    int16_t reflectionProbeIndex = {};
    int16_t reflectionProbeImportance = {};
    AABB reflectionProbeBox;
    SphericalHarmonicsL2 lightProbeSH;
    // Usage 3: the hint alone, no SH data.
    int32_t lightProbeReference = {};
    RenderNodeMaterial* materials = {};
    void* drawData = {};
    RenderNodeDrawCallback drawCallback = {};
    RenderNodeDrawCallback drawBatchCallback = {};
    RenderNodeCleanupCallback cleanupCallback = {};
    uint32_t callbackKind[2] = {};
    BaseRenderer* renderer = {};
    // The renderer object's instance ID (0 for renderers that are not objects) and the mesh it is
    // statically batched into (0: not statically batched).
    int32_t rendererInstanceID = {};
    int32_t staticBatchID = {};
    // The drawn mesh's geometry identifier (0 for kinds without one).
    uint64_t geometryID = {};

    uint32_t GetRendererKind() const { return rendererData.m_RendererFlags & kRendererKindMask; }
    uint32_t GetLightProbeUsage() const { return (rendererData.m_RendererFlags & kRendererLightProbeUsageMask) >> kRendererLightProbeUsageShift; }
};

// A camera's visible renderers as nodes. Node data comes from the queue's pages; clearing drops the
// references the nodes took and frees the pages. Jobs that read the nodes (instanced-property fills)
// register their fences; the queue waits for them before its nodes are released or reused.
struct RenderNodeQueue
{
    // The node array, page allocator and fence list take the label (a camera's queue lives as long
    // as one frame's jobs: the temporary-job label).
    explicit RenderNodeQueue(MemLabelId label = kMemRenderer);
    ~RenderNodeQueue();
    RenderNodeQueue(const RenderNodeQueue&) = delete;
    RenderNodeQueue& operator=(const RenderNodeQueue&) = delete;

    // Waits for the pending fences first; keepMemory keeps the node array's storage for reuse.
    void Clear(bool keepMemory = false);
    void AddPendingFence(const JobFence& fence);
    void SyncPendingFences();
    bool HasPendingFences() const { return !pendingFences.empty(); }

    dynamic_array<RenderNode> nodes;
    PageAllocator pages;
    dynamic_array<JobFence> pendingFences;
    // Nodes of visible and intermediate renderers, then those projectors appended after them.
    uint32_t preparedCount = 0;
    uint32_t extraCount = 0;
};
