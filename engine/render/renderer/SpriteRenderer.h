// The renderer of one sprite with a tint, mirroring and a sprite-mask interaction, in three draw
// modes: simple draws the sprite's own geometry; sliced and tiled draw a mesh of its own generated
// from the sprite's borders for the renderer's size. It follows its sprite as one of the sprite's
// users and tells 2D colliders about its tiling.
#pragma once
#include <cstdint>
#include "engine/core/math/Color.h"
#include "engine/gfx/GfxDeviceTypes.h"
#include "engine/render/renderer/Renderer.h"
#include "engine/render/renderer/MeshRenderer.h"
#include "engine/render/renderer/SpriteRendererSpriteSource.h"
#include "engine/render/sprites/SpriteTiling.h"

enum SpriteDrawMode : int32_t
{
    kSpriteDrawModeSimple = 0,
    kSpriteDrawModeSliced = 1,
    kSpriteDrawModeTiled = 2,
};

enum SpriteMaskInteraction : int32_t
{
    kSpriteMaskInteractionNone = 0,
    kSpriteMaskInteractionVisibleInside = 1,
    kSpriteMaskInteractionVisibleOutside = 2,
};

// The payload of "OnSpriteTilingPropertyChange", laid out as the 2D colliders read it: the
// sprite's border and size in world units, its pivot, the renderer's size, the draw mode and the
// adaptive tiling settings.
struct SpriteTilingMessage
{
    Vector4f border;
    Vector2f pivot;
    Vector2f spriteSize;
    Vector2f rendererSize;
    float adaptiveThreshold = 0.0f;
    int32_t drawMode = 0;
    bool adaptiveTiling = false;
};

// A sprite node's draw record. It holds a reference on the mesh and on the device record it draws,
// so the sprite may change or go while the frame's nodes still draw it; the node's cleanup drops
// them (the last holder frees).
struct SpriteRenderNodeData
{
    MeshGPUData* gpuData;
    SharedMeshGeometry* mesh;
    float color[4];
    uint8_t flipX;
    uint8_t flipY;
    int32_t maskInteraction;
    // Replaces the first vertex stream of a deformed sprite; such nodes never batch.
    GfxBuffer* deformBuffer;
};

// Draws a run of sprite nodes (indices into the queue) for a pass reading the given channels; without
// dynamic batching each node is drawn alone.
typedef void (*SpriteNodeListDrawCallback)(const RenderNodeQueue& queue, const uint32_t* nodeIndices, uint32_t count, uint32_t channelMask,
                                           bool dynamicBatching);
// A node's batch slot holds a SpriteNodeListDrawCallback when its callbackKind[0] is this.
constexpr uint32_t kSpriteNodeListCallbackKind = 3;
// The batch slot is typed for batch draws; these store a list callback in it (with its kind, or
// kind 0 for none) and read it back, so no caller converts between the two function types.
void SetSpriteNodeListDraw(RenderNode& node, SpriteNodeListDrawCallback callback);
SpriteNodeListDrawCallback GetSpriteNodeListDraw(const RenderNode& node);

// Node callbacks of sprite nodes; the sprite drawing code installs them.
struct SpriteRendererNodeCallbacks
{
    RenderNodeDrawCallback draw = nullptr;
    RenderNodeDrawCallback drawDeformed = nullptr;
    SpriteNodeListDrawCallback drawList = nullptr;
};
void SetSpriteRendererNodeCallbacks(const SpriteRendererNodeCallbacks& callbacks);
// The node cleanup: drops the record's two references.
void ReleaseSpriteRenderNodeData(RenderNodeQueue& queue, uint32_t nodeIndex);

// A sprite reference stored as "PPtr<Sprite>".
struct SpriteReference
{
    InstanceID instanceID = 0;
    static const char* GetTypeString() { return "PPtr<Sprite>"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer) { TransferInstanceID(transfer, instanceID, kReferenceMetaFlags); }
};

class SpriteRenderer : public Renderer
{
    REDER_DECLARE_CLASS(SpriteRenderer, Renderer)
    REDER_DECLARE_TRANSFER()
public:
    explicit SpriteRenderer(MemLabelId label);
    ~SpriteRenderer() override;

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(AwakeMode mode) override;
    void CheckConsistency() override;
    void ResetToDefaults() override;
    uint32_t FillRenderNode(RenderNodeQueue& queue, const RenderNodeFillContext& context) override;
    // Entries of one run while their renderer kind is 3; answers the next output index. The job
    // form builds nothing: renderers whose data or materials are not ready go to the fallback list.
    static uint32_t PrepareSpriteRenderNodes(const RendererQueueFillContext& context, const SceneNode* entries, uint32_t count,
                                             uint32_t& consumed, uint32_t outputIndex);
    static uint32_t PrepareSpriteRenderNodesThreaded(const RendererQueueFillContext& context, const SceneNode* entries, uint32_t count,
                                                     uint32_t& consumed, uint32_t outputIndex);

    // The sprite's users' notifications.
    void OnSpriteDestroyed();
    void RefreshSprite();
    void UpdateSpriteBinding(bool updateBounds);

    void SetSprite(InstanceID sprite);
    InstanceID GetSprite() const { return m_Sprite.instanceID; }
    SpriteRendererSpriteSource* GetCachedSprite() const { return m_CachedSprite; }
    void SetDrawMode(int32_t mode);
    int32_t GetDrawMode() const { return m_DrawMode; }
    void SetSize(const Vector2f& size);
    const Vector2f& GetSize() const { return m_Size; }
    void SetFlip(bool flipX, bool flipY);
    void SetColor(const ColorRGBAf& color) { m_Color = color; }
    const ColorRGBAf& GetColor() const { return m_Color; }
    void SetMaskInteraction(int32_t interaction);
    // A vertex buffer drawn in place of the sprite's first stream (null: none).
    void SetDeformBuffer(GfxBuffer* buffer) { m_DeformBuffer = buffer; }
    void SetSpriteSortPoint(int32_t point) { m_SpriteSortPoint = point; }
    int32_t GetMaskInteraction() const { return m_MaskInteraction; }
    void SetTileMode(int32_t mode, float adaptiveThreshold);
    int32_t GetTileMode() const { return m_SpriteTileMode; }
    float GetAdaptiveModeThreshold() const { return m_AdaptiveModeThreshold; }

    AABB GetSpriteBounds(int32_t drawMode) const;
    using Renderer::GetRenderData;
    SpriteRendererRenderData* GetRenderData();
    bool PrepareRenderData();
    // Whether the render data can be drawn as it is; builds and waits for nothing (jobs ask).
    bool IsRenderDataReady() const;
    SpriteRendererRenderData* GetSlicedRenderData() const { return m_SlicedRenderData; }
    SpriteRenderData* GetSlicedMesh() const { return m_SlicedMesh; }
    // The node bounds of sort point "pivot": the local box kept around the (flipped) pivot.
    AABB CalculateSpriteNodeBounds() const;
    bool IsGenerationPending() const { return m_GenerationPending; }

    void UpdateMaterialProperties();
    void UpdateRenderData();
    void KeepVisualSize();

    // The stencil state of a mask interaction (0, 1 or 2).
    static const GfxStencilState& GetMaskInteractionStencilState(int32_t interaction);
    // The device's states of the three descriptions, made when the graphics device starts and
    // dropped when it shuts down; null for another device or before it started.
    static void CreateMaskStencilStates();
    static void ReleaseMaskStencilStates();
    static const DeviceStencilState* GetMaskStencilState(const GfxDevice& device, int32_t interaction);
    static void RegisterSlicedRenderData(SpriteRendererRenderData* record);
    static void UnregisterSlicedRenderData(SpriteRendererRenderData* record);
    static bool IsSlicedRenderDataRegistered(const SpriteRendererRenderData* record);
    static void InitializeClass();
    static void CleanupClass();

private:
    void ReplaceSlicedRenderData();
    void RefreshSlicedView();
    template<bool JobForm>
    static uint32_t FillQueue(const RendererQueueFillContext& context, const SceneNode* entries, uint32_t count, uint32_t& consumed,
                              uint32_t outputIndex);
    // False (and nothing filled) when the render data holds nothing to draw.
    bool FillSpriteNode(RenderNode& node, PagedBuffer& allocator, SpriteRendererRenderData& data);
    // Warns, and answers true, when the renderer has more than one material: it then draws nothing.
    bool WarnOfExtraMaterials() const;

    SpriteRendererSpriteSource* m_CachedSprite = nullptr;
    SpriteReference m_Sprite;
    ColorRGBAf m_Color{1.0f, 1.0f, 1.0f, 1.0f};
    bool m_FlipX = false;
    bool m_FlipY = false;
    int32_t m_MaskInteraction = 0;
    int32_t m_SpriteSortPoint = 0;
    JobFence m_GenerationFence;
    // The generated mesh of sliced and tiled modes and what the renderer's readers see of it.
    SpriteRenderData* m_SlicedMesh = nullptr;
    SpriteRendererRenderData* m_SlicedRenderData = nullptr;
    GfxBuffer* m_DeformBuffer = nullptr;
    Vector2f m_Size{1.0f, 1.0f};
    int32_t m_DrawMode = 0;
    float m_AdaptiveModeThreshold = 0.5f;
    int32_t m_SpriteTileMode = 0;
    int32_t m_PreviousDrawMode = 0;
    bool m_WasSpriteAssigned = false;
    bool m_GenerationPending = false;
    SpriteTilingJobData m_TilingJob;
};

template<class TransferFunction>
void SpriteRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Sprite, "m_Sprite");
    transfer.Transfer(m_Color, "m_Color");
    transfer.Align();
    transfer.Transfer(m_FlipX, "m_FlipX");
    transfer.Transfer(m_FlipY, "m_FlipY");
    transfer.Align();
    transfer.Transfer(m_DrawMode, "m_DrawMode");
    transfer.Transfer(m_Size, "m_Size", 0x200000);
    transfer.Transfer(m_AdaptiveModeThreshold, "m_AdaptiveModeThreshold");
    transfer.Transfer(m_SpriteTileMode, "m_SpriteTileMode");
    transfer.Transfer(m_WasSpriteAssigned, "m_WasSpriteAssigned", 0x800001);
    transfer.Align();
    transfer.Transfer(m_MaskInteraction, "m_MaskInteraction");
    transfer.Transfer(m_SpriteSortPoint, "m_SpriteSortPoint", 0x800000);
}
