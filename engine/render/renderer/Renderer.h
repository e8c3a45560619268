// The component base of every renderer kind (mesh, skinned mesh, sprite, line, trail, particles):
// its materials and property blocks, shadow, probe, lightmap and sorting settings, static-batch
// information, its entry in the renderer scene while it is enabled, allowed and active, and its
// visibility events. It is at the same time the BaseRenderer that culling and the render loops read.
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/geometry/RendererBounds.h"
#include "engine/materials/Material.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/Transform.h"
#include "engine/objects/Component.h"
#include "engine/objects/MessageId.h"
#include "engine/objects/PPtr.h"
#include "engine/objects/Serialize.h"
#include "engine/render/nodes/BaseRenderer.h"

struct LODGroup;
class GameObject;
class Material;
class Renderer;
class Scene;
class ShaderPropertySheet;
class Transform;

// Flag bits of the Renderer's flags word beside those of RenderNode.h. Visibility cannot use bit
// 12, which render nodes read as the intermediate-renderer bit; it is not stored, so any free bit
// keeps stored data as it was.
enum RendererStateFlags : uint32_t
{
    kRendererCastShadowsMask = 3u << kRendererCastShadowsShift,
    kRendererMotionVectorsMask = 3u << kRendererMotionVectorsShift,
    kRendererReflectionProbeUsageMask = 3u << kRendererReflectionProbeUsageShift,
    kRendererCurrentlyVisible = 1u << 31,
};

inline constexpr uint32_t kNoSortingGroup = 0xFFFFF;

// The box of the GameObject's first Renderer in the space of that renderer's Transform; false and
// the empty box without a renderer or when its bounds are empty. Collider resets size to it.
bool GetLocalRendererBounds(GameObject& gameObject, AABB& outBounds);

// Message sent by a renderer whenever a camera starts or stops seeing it.
extern MessageId kOnBecameVisible;
extern MessageId kOnBecameInvisible;
extern MessageId kOnWillRenderObject;

// Texture streaming follows renderers entering and leaving the scene once it exists.
struct RendererStreamingHooks
{
    void (*add)(Renderer& renderer) = nullptr;
    void (*remove)(Renderer& renderer) = nullptr;
};
void SetRendererStreamingHooks(const RendererStreamingHooks& hooks);

struct StaticBatchInfo
{
    uint16_t firstSubMesh = 0;
    uint16_t subMeshCount = 0;

    static const char* GetTypeString() { return "StaticBatchInfo"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(firstSubMesh, "firstSubMesh");
        transfer.Transfer(subMeshCount, "subMeshCount");
    }
};

class Renderer : public Reder::Component, public BaseRenderer, public IRendererBoundsSource
{
    REDER_DECLARE_CLASS(Renderer, Reder::Component)
    REDER_DECLARE_TRANSFER()
public:
    Renderer(MemLabelId label, uint32_t kind);
    ~Renderer() override;

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(AwakeMode mode) override;
    void CheckConsistency() override;
    void ResetToDefaults() override;
    void SupportedMessageMaskChanged(uint32_t mask) override;
    void Deactivate(DeactivateMode mode) override;
    bool CanBeEnabled() const override { return true; }
    bool GetEnabled() const override { return m_Enabled != 0; }
    void SetEnabled(bool enabled) override;
    // Probe anchor: its Transform's instance ID (0 clears).
    void SetProbeAnchor(InstanceID anchor);
    InstanceID GetProbeAnchor() const { return m_ProbeAnchor.GetInstanceID(); }

    // Culling reports visibility changes.
    void BecameVisible() override;
    void BecameInvisible() override;
    void OnWillRenderObject() override;
    virtual void OnAddedToScene() {}
    virtual void OnRemovedFromScene() {}

    // BaseRenderer: the common part of every kind's node; kinds add geometry and callbacks.
    uint32_t FillRenderNode(RenderNodeQueue& queue, const RenderNodeFillContext& context) override;
    int GetLayer() const override;
    int GetMaterialCount() const override { return int(m_Materials.size()); }
    InstanceID GetMaterialID(int index) const override;

    // Materials.
    void SetMaterialCount(int count);
    virtual void SetMaterial(InstanceID material, int index);
    // A copy of the material at the index owned by this renderer (a new default one past the end).
    Material* GetInstantiatedMaterial(int index);
    const dynamic_array<InstanceID>& GetMaterialIDs() const { return m_Materials; }

    // Property blocks: null clears; a block with the sheet's hash keeps the sheet.
    void SetPropertyBlock(ShaderPropertySheet* block);
    void GetPropertyBlock(ShaderPropertySheet& out) const;
    ShaderPropertySheet* GetPropertyBlockSheet() const { return m_BlockProperties; }
    // Creates the sheet when there is none.
    ShaderPropertySheet& GetOrCreatePropertyBlockSheet();
    void SetPropertyBlockForMaterial(ShaderPropertySheet* block, int index);
    const dynamic_array<ShaderPropertySheet*>& GetPerMaterialBlocks() const { return m_PerMaterialBlocks; }

    // Sorting.
    void SetSortingLayerID(int32_t id);
    int32_t GetSortingLayerID() const;
    void SetSortingLayerValue(int16_t value);
    int16_t GetSortingLayerValue() const { return m_SortingLayer; }
    void SetSortingOrder(int16_t order);
    int16_t GetSortingOrder() const { return m_SortingOrder; }
    void UpdateSortingKey();

    // Static batching.
    void SetStaticBatchInfo(int firstSubMesh, int subMeshCount);
    void ClearStaticBatchInfo() { SetStaticBatchInfo(0, 0); }
    StaticBatchInfo GetStaticBatchInfo() const;
    bool IsStaticBatched() const { return m_Data.rendererData.staticBatchSubMeshCount != 0; }
    void SetStaticBatchRoot(InstanceID root) { m_StaticBatchRoot = PPtr<Transform>::FromInstanceID(root); }
    // The batch root, the identity transform, or the GameObject's own transform.
    Transform* GetTransformForRendering() const;
    Matrix4x4f GetRenderingMatrix() const;

    // Up to date first.
    const AABB& GetWorldAABB() override;
    const AABB& GetLocalAABB();
    // The world matrix and local bounds, up to date.
    void GetRenderData(Matrix4x4f& outWorldMatrix, AABB& outLocalBounds) override;
    // Of the GameObject's own Transform, which a batched renderer's world matrix need not follow.
    void GetTransformWorldToLocalMatrix(Matrix4x4f& outMatrix) override;
    const BaseRendererData& GetUpdatedRenderData();
    void SetLocalAABB(const AABB& bounds) { m_Data.localBounds = bounds; }
    void MarkTransformDirty();

    // Flags.
    int GetShadowCastingMode() const { return int((m_Data.rendererData.m_RendererFlags & kRendererCastShadowsMask) >> kRendererCastShadowsShift); }
    void SetShadowCastingMode(int mode);
    bool GetReceiveShadows() const { return (m_Data.rendererData.m_RendererFlags & kRendererReceiveShadows) != 0; }
    void SetReceiveShadows(bool on);
    bool GetDynamicOccludee() const { return (m_Data.rendererData.m_RendererFlags & kRendererDynamicOccludee) != 0; }
    bool IsVisible() const { return (m_Data.rendererData.m_RendererFlags & kRendererCurrentlyVisible) != 0 && m_SceneSlot != -1; }
    virtual void SetVisibleFlag(bool allowed);

    // Scene membership.
    int32_t GetSceneSlot() const { return m_SceneSlot; }
    // The renderer's slot in the texture streaming data; -1 when not registered there.
    int32_t& StreamingSlot() { return m_StreamingSlot; }
    bool IsInScene() const { return m_SceneSlot != -1; }
    void SetSceneHandle(int32_t slot) override { m_SceneSlot = slot; }
    void UpdateSceneRegistration();
    // The LOD group that lists the renderer in its LODs, or null; the scene node's LOD group index
    // and mask follow it.
    void SetOwnerLODGroup(LODGroup* group);
    LODGroup* GetOwnerLODGroup() const { return m_OwnerLODGroup; }
    // The scene worked off its queue of additions made while it was locked.
    void OnSceneQueueProcessed();
    void OnLayersChanged(const MessageData& data);

    int32_t GetLastMatrixFrame() const { return m_LastMatrixFrame; }
    void SetLastMatrixFrame(int32_t frame) { m_LastMatrixFrame = frame; }
    BaseRendererData& GetRenderDataInternal() { return m_Data; }
    int32_t& GetLightProbeCellHint() { return m_LightProbeCellHint; }
    InstanceID GetLightProbeVolumeOverrideID() const { return m_LightProbeVolumeOverride.GetInstanceID(); }

    static void InitializeClass();
    // The renderers of a GameObject tree that moved to another scene take that scene's mask.
    static void GameObjectChangedScene(GameObject& gameObject, Scene* newScene);
    static void CleanupClass();
    // The hidden identity transform of batched renderers without a root.
    static Transform* GetIdentityTransform();
    // GameObjects with a renderer in the scene, and how many; tests read it.
    static int GetRendererCountInScene(const GameObject& gameObject);
    static int32_t GetParentHierarchySystem();

protected:
    // What a queued node of every renderer kind gets alike: the base node, its custom properties
    // (one sheet for each of sheetCount materials when per-material blocks exist), probes and the
    // material list (the job form never builds material data).
    // One sheet for each of sheetCount materials when per-material blocks exist (the renderer's
    // own block where a material has none), else the renderer's block alone.
    void FillRenderNodeMaterialData(PagedBuffer& allocator, RenderNode& node, int sheetCount);
    template<bool JobForm>
    void FillQueuedNode(RenderNode& node, PagedBuffer& allocator, const LightProbeContext* lightProbes, int sheetCount);

    void AddToScene();
    void WriteLODData();
    void RemoveFromScene();
    void WriteEntryFlags();
    void SyncProbeAnchor();
    void TrimPerMaterialBlocks();
    bool ShouldBeInScene() const;

    ShaderPropertySheet*& BlockProperties() { return m_BlockProperties; }
    dynamic_array<InstanceID> m_Materials;
    int32_t m_SceneSlot = -1;
    dynamic_array<ShaderPropertySheet*> m_PerMaterialBlocks;
    PPtr<Transform> m_StaticBatchRoot;
    int32_t m_LightProbeCellHint = -1;
    PPtr<Transform> m_ProbeAnchor;
    // The anchor added to the probe anchors: the stored one while in the scene, else none.
    PPtr<Transform> m_RegisteredProbeAnchor;
    PPtr<GameObject> m_LightProbeVolumeOverride;
    LODGroup* m_OwnerLODGroup = nullptr;
    int32_t m_StreamingSlot = -1;
    uint8_t m_Enabled = 1;
    uint8_t m_RenderingAllowed = 1;
    int32_t m_LastMatrixFrame = -1;
    int32_t m_SortingLayerID = 0;
    int16_t m_SortingOrder = 0;
    int16_t m_SortingLayer = 0;
};

// One flag field of the flags word as a stored byte: reading replaces only the field's bits.
template<class TransferFunction>
void TransferRendererFlagField(TransferFunction& transfer, uint32_t& flags, uint32_t shift, uint32_t width, const char* name, uint32_t metaFlags)
{
    const uint32_t mask = (1u << width) - 1u;
    uint8_t value = uint8_t((flags >> shift) & mask);
    transfer.Transfer(value, name, metaFlags);
    if constexpr (TransferFunction::kIsReading)
        flags = (flags & ~(mask << shift)) | ((uint32_t(value) & mask) << shift);
}

template<class TransferFunction>
void Renderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    RendererData& data = m_Data.rendererData;
    bool enabled = m_Enabled != 0;
    transfer.Transfer(enabled, "m_Enabled", 1);
    if constexpr (TransferFunction::kIsReading)
        m_Enabled = enabled ? 1 : 0;
    TransferRendererFlagField(transfer, data.m_RendererFlags, kRendererCastShadowsShift, 2, "m_CastShadows", 0);
    TransferRendererFlagField(transfer, data.m_RendererFlags, 8, 1, "m_ReceiveShadows", 256);
    TransferRendererFlagField(transfer, data.m_RendererFlags, 18, 1, "m_DynamicOccludee", 256);
    TransferRendererFlagField(transfer, data.m_RendererFlags, kRendererMotionVectorsShift, 2, "m_MotionVectors", 0);
    TransferRendererFlagField(transfer, data.m_RendererFlags, kRendererLightProbeUsageShift, 3, "m_LightProbeUsage", 0);
    TransferRendererFlagField(transfer, data.m_RendererFlags, kRendererReflectionProbeUsageShift, 2, "m_ReflectionProbeUsage", 0);
    transfer.Align();
    transfer.Transfer(data.renderingLayerMask, "m_RenderingLayerMask");
    transfer.Transfer(data.rendererPriority, "m_RendererPriority");
    transfer.Transfer(data.lightmapIndex, "m_LightmapIndex", 0x800001);
    transfer.Transfer(data.lightmapIndexDynamic, "m_LightmapIndexDynamic", 0x800001);
    transfer.Transfer(data.lightmapTilingOffset, "m_LightmapTilingOffset", 0x800001);
    transfer.Transfer(data.lightmapTilingOffsetDynamic, "m_LightmapTilingOffsetDynamic", 0x800001);

    // Stored as PPtr<Material>; held as instance IDs.
    dynamic_array<PPtr<Material>> materials(kMemTempAlloc);
    if constexpr (!TransferFunction::kIsReading)
    {
        materials.resize_uninitialized(m_Materials.size());
        for (size_t i = 0; i < m_Materials.size(); ++i)
            materials[i] = PPtr<Material>::FromInstanceID(m_Materials[i]);
    }
    bool haveMaterials = TransferArray(transfer, materials, "m_Materials", 12);
    if constexpr (TransferFunction::kIsReading || TransferFunction::kIsRemapping)
    {
        if (haveMaterials)
        {
            m_Materials.resize_uninitialized(materials.size());
            for (size_t i = 0; i < materials.size(); ++i)
                m_Materials[i] = materials[i].GetInstanceID();
        }
    }

    StaticBatchInfo batch = GetStaticBatchInfo();
    transfer.Transfer(batch, "m_StaticBatchInfo", 1);
    if constexpr (TransferFunction::kIsReading)
    {
        data.staticBatchFirstSubMesh = batch.firstSubMesh;
        data.staticBatchSubMeshCount = batch.subMeshCount;
    }
    transfer.Transfer(m_StaticBatchRoot, "m_StaticBatchRoot", 1);
    transfer.Transfer(m_ProbeAnchor, "m_ProbeAnchor");
    transfer.Transfer(m_LightProbeVolumeOverride, "m_LightProbeVolumeOverride");
    transfer.Align();
    transfer.Transfer(m_SortingLayerID, "m_SortingLayerID", 0x800001);
    transfer.Transfer(m_SortingLayer, "m_SortingLayer", 1);
    transfer.Transfer(m_SortingOrder, "m_SortingOrder", 1);
    transfer.Align();
}
