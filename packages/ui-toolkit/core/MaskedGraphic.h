// RederEngine.UI.MaskedGraphic: the base of the drawable elements that masks cut: it draws with
// the stencil test of its depth below the enabled masks of its stencil scope, and takes the clip
// rectangle and culling of rectangular masks.
#pragma once
#include "api/core/RederEvent.h"
#include "packages/ui-toolkit/core/Graphic.h"
#include "packages/ui-toolkit/core/GraphicInterfaces.h"

namespace RederEngine::UI
{
class CullStateChangedEvent final : public RederEvent1<bool>
{
    REDER_CLASS(CullStateChangedEvent, RederEvent1<bool>);
};

class RectMask2D;

class MaskedGraphic : public Graphic, public IRenderMaterialModifier, public IRectClippable, public IStencilMaskable
{
    REDER_CLASS(MaskedGraphic, Graphic);

    void ctor();
    bool GetMaskable() { return m_Maskable; }
    void SetMaskable(bool value);
    Ref<CullStateChangedEvent> GetCullChanged() { return m_OnCullStateChanged; }
    void SetCullChanged(Ref<CullStateChangedEvent> value) { m_OnCullStateChanged = value; }
    int32_t StencilValue() const { return m_StencilValue; }

    // The stencil-testing variant for the graphic's depth; the base when unmasked or when its own
    // object carries an active mask.
    Ref<Material> ModifyMaterial(Ref<Material> baseMaterial) override;
    void RecalculateMasking() override;
    Ref<GameObject> ClippableGameObject() override { return get_gameObject(); }
    void RecalculateClipping() override { UpdateClipParent(); }
    Ref<RectTransform> ClippableRectTransform() override { return GetRectTransform(); }
    void Cull(Rect clipRect, bool validRect) override;
    void SetClipRect(Rect clipRect, bool validRect) override;
    void UpdateCull(bool cull);
    // The graphic's corners in its root canvas's space, as an axis-aligned rectangle.
    Rect RootCanvasRect();

    void OnEnable() override;
    void OnDisable() override;
    void OnTransformParentChanged() override;
    void OnCanvasHierarchyChanged() override;

    bool m_StencilDirty;
    Ref<Material> m_StencilMaterial;
    Ref<RectMask2D> m_ParentMask;
    bool m_Maskable;
    Ref<CullStateChangedEvent> m_OnCullStateChanged;
    int32_t m_StencilValue;
    Ref<System::Array<Vector3>> m_Corners;

private:
    // Joins the rect mask that clips it now, leaving (and unculled by) the previous one.
    void UpdateClipParent();
    bool HasActiveMaskOnObject();
    void ReleaseStencilMaterial();
};
} // namespace RederEngine::UI
