// RederEngine.UI.LayoutElement ("Layout/Layout Element"): layout sizes stated by hand. A negative
// size is no answer, so a fresh element changes nothing.
#pragma once
#include "packages/ui-toolkit/core/LayoutInterfaces.h"
#include "packages/ui-toolkit/core/UIComponent.h"

namespace RederEngine::UI
{
class LayoutElement : public UIComponent, public ILayoutSizeProvider, public ILayoutIgnorable
{
    REDER_CLASS(LayoutElement, UIComponent);

    void ctor();
    bool IgnoreLayout() override { return m_IgnoreLayout; }
    void SetIgnoreLayout(bool value);
    float MinWidth() override { return m_MinWidth; }
    void SetMinWidth(float value);
    float MinHeight() override { return m_MinHeight; }
    void SetMinHeight(float value);
    float PreferredWidth() override { return m_PreferredWidth; }
    void SetPreferredWidth(float value);
    float PreferredHeight() override { return m_PreferredHeight; }
    void SetPreferredHeight(float value);
    float FlexibleWidth() override { return m_FlexibleWidth; }
    void SetFlexibleWidth(float value);
    float FlexibleHeight() override { return m_FlexibleHeight; }
    void SetFlexibleHeight(float value);
    int32_t LayoutPriority() override { return m_LayoutPriority; }
    void SetLayoutPriority(int32_t value);
    void CalculateInputHorizontal() override {}
    void CalculateInputVertical() override {}

    // Asks for a layout around the element while it is active.
    void SetDirty();
    void OnEnable() override;
    void OnDisable() override;
    void OnTransformParentChanged() override { SetDirty(); }
    void OnBeforeTransformParentChanged() override { SetDirty(); }
    void OnDidApplyAnimationProperties() override { SetDirty(); }

    bool m_IgnoreLayout;
    float m_MinWidth;
    float m_MinHeight;
    float m_PreferredWidth;
    float m_PreferredHeight;
    float m_FlexibleWidth;
    float m_FlexibleHeight;
    int32_t m_LayoutPriority;
};
} // namespace RederEngine::UI
