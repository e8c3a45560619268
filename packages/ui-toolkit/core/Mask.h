// RederEngine.UI.Mask ("UI/Mask"): turns the graphic on its object into a stencil shape. While
// the canvas draws the mask's subtree only pixels inside the shape are drawn; after the subtree the
// renderer draws the shape again (its pop material) to restore the stencil. Each nesting level
// owns one stencil bit, eight in all.
#pragma once
#include "api/core/RectTransform.h"
#include "packages/ui-toolkit/core/GraphicInterfaces.h"
#include "packages/ui-toolkit/core/UIComponent.h"

namespace RederEngine::UI
{
class Graphic;

class Mask : public UIComponent, public IRaycastHitFilter, public IRenderMaterialModifier
{
    REDER_CLASS(Mask, UIComponent);

    void ctor() { m_ShowMaskGraphic = true; }
    Ref<RectTransform> GetRectTransform();
    Ref<Graphic> GetGraphic();
    bool GetShowMaskGraphic() { return m_ShowMaskGraphic; }
    void SetShowMaskGraphic(bool value);
    virtual bool IsMaskingActive();
    // Children of an enabled mask take pointer events only inside its rectangle.
    bool AcceptsPoint(Vector2 screenPoint, Ref<Camera> eventCamera) override;
    // The stencil-writing variant of the base; a mask nested eight deep warns and masks nothing.
    Ref<Material> ModifyMaterial(Ref<Material> baseMaterial) override;

    void OnEnable() override;
    void OnDisable() override;

    Ref<RectTransform> m_RectTransform;
    bool m_ShowMaskGraphic;
    Ref<Graphic> m_Graphic;
    Ref<Material> m_MaskMaterial;
    Ref<Material> m_UnmaskMaterial;
};
} // namespace RederEngine::UI
