// The drawable state of one UI element: a mesh, up to eight materials (and a second list for the
// record drawn after the element's children), textures, colour, clip rectangle and culling. It
// draws nothing itself: setters record what changed in a dirty word and list the renderer with
// the canvas manager; the canvas update copies exactly the changed state into the renderer's
// records in its canvas's render list.
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/math/Color.h"
#include "engine/core/math/Rect.h"
#include "engine/objects/Component.h"
#include "engine/objects/Serialize.h"
#include "engine/ui/CanvasRenderData.h"

class Material;
class Mesh;
class Texture;

namespace UI
{
class Canvas;

enum CanvasRendererDirtyBits : uint16_t
{
    kDirtyBounds = 0x001,
    kDirtyMatrix = 0x002,
    kDirtyLocalBounds = 0x004,
    kDirtyMaterials = 0x008,
    kDirtyClipping = 0x010,
    kDirtyMesh = 0x020,
    kDirtyColor = 0x040,
    kDirtyInheritedAlpha = 0x080,
    kDirtyIndex = 0x100,
    kDirtyCull = 0x200,
    kDirtyActivation = 0x400,
    kDirtyRequestRebatch = 0x800,
};

class CanvasRenderer : public Reder::Component
{
    REDER_DECLARE_CLASS(CanvasRenderer, Reder::Component)
    REDER_DECLARE_TRANSFER()
public:
    explicit CanvasRenderer(MemLabelId label);
    ~CanvasRenderer() override;

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(AwakeMode mode) override;
    void CheckConsistency() override;
    void WillDestroyComponent() override;
    void Deactivate(DeactivateMode mode) override;

    void SetMesh(Mesh* mesh);
    void SetMaterialCount(int32_t count);
    void SetPopMaterialCount(int32_t count);
    int32_t GetMaterialCount() const { return int32_t(m_Materials.size()); }
    int32_t GetPopMaterialCount() const { return int32_t(m_PopMaterials.size()); }
    void SetMaterial(Material* material, int32_t index);
    void SetPopMaterial(Material* material, int32_t index);
    int32_t GetMaterialID(int32_t index) const { return m_Materials[size_t(index)]; }
    void SetTexture(Texture* texture);
    void SetAlphaTexture(Texture* texture);
    void SetColor(const ColorRGBAf& color);
    const ColorRGBAf& GetColor() const { return m_Color; }
    void EnableRectClipping(const Rectf& rect);
    void DisableRectClipping();
    void SetCull(bool cull);
    bool GetCull() const { return m_Cull != 0; }
    void SetCullTransparentMesh(bool cull) { m_CullTransparentMesh = cull ? 1 : 0; }
    void SetHasPopInstruction(bool value);
    bool GetHasPopInstruction() const { return m_HasPopInstruction != 0; }
    void Clear();
    int32_t GetAbsoluteDepth() const;
    bool HasMoved();

    // The canvas side.
    void SyncRenderData();
    void AttachToCanvas(Canvas* canvas, bool pop);
    void SetCanvas(Canvas* canvas);
    Canvas* GetCanvas() const { return m_Canvas; }
    // Finds the canvas again after a parent change.
    void FindCanvas();
    static void UpdateTRSChanges();
    static void UpdateSiblingChanges();

    uint16_t GetDirtyFlags() const { return m_DirtyFlags; }
    void ClearDirtyFlags() { m_DirtyFlags = 0; }
    const RenderRegistration& GetMainRegistration() const { return m_MainRegistration; }
    const RenderRegistration& GetPopRegistration() const { return m_PopRegistration; }
    const Rectf& GetClipRect() const { return m_ClipRect; }
    bool IsRectClipping() const { return m_RectClipping != 0; }
    SharedMeshGeometry* GetSharedMesh() const { return m_SharedMesh; }

    void OnCanvasGroupChanged(const MessageData& data);
    void OnCanvasHierarchyChanged(const MessageData& data);

    static void InitializeClass();
    static void CleanupClass();

private:
    void MarkDirty(uint16_t bits);
    void UpdateContributions();
    void MarkParentListsRecollect(Canvas* canvas);

    ColorRGBAf m_Color{1, 1, 1, 1};
    SharedMeshGeometry* m_SharedMesh = nullptr;
    MinMaxBox m_LocalBounds;
    dynamic_array<int32_t> m_Materials;
    dynamic_array<int32_t> m_PopMaterials;
    int32_t m_TextureID = 0;
    int32_t m_AlphaTextureID = 0;
    Vector4f m_TexelSize{0, 0, 0, 0};
    uint8_t m_IsAlphaOnlyTexture = 0;
    uint16_t m_DirtyFlags = 0;
    uint8_t m_Cull = 0;
    uint8_t m_CullTransparentMesh = 0;
    uint8_t m_RectClipping = 0;
    Rectf m_ClipRect;
    uint8_t m_HasPopInstruction = 0;
    Canvas* m_Canvas = nullptr;
    uint32_t m_VertexContribution = 0;
    uint32_t m_IndexContribution = 0;
    uint8_t m_TransformSystemsRegistered = 0;
    RenderRegistration m_MainRegistration;
    RenderRegistration m_PopRegistration;
};

template<class TransferFunction>
void CanvasRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    bool cull = m_CullTransparentMesh != 0;
    transfer.Transfer(cull, "m_CullTransparentMesh", 0x800000);
    m_CullTransparentMesh = cull ? 1 : 0;
}
} // namespace UI
