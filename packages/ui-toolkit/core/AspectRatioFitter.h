// RederEngine.UI.AspectRatioFitter ("Layout/Aspect Ratio Fitter"): keeps its rect at a width to
// height ratio, one side following the other, or fitted inside or covering its parent.
#pragma once
#include "api/core/RectTransform.h"
#include "packages/ui-toolkit/core/LayoutInterfaces.h"
#include "packages/ui-toolkit/core/UIComponent.h"

namespace RederEngine::UI
{
enum class AspectFitMode : int32_t
{
    Off = 0,
    WidthDrivesHeight = 1,
    HeightDrivesWidth = 2,
    FitInsideParent = 3,
    CoverParent = 4,
};

class AspectRatioFitter : public UIComponent, public ILayoutSelfDriver
{
    REDER_CLASS(AspectRatioFitter, UIComponent);

    void ctor() { m_AspectRatio = 1; }
    AspectFitMode GetAspectMode() { return m_AspectMode; }
    void SetAspectMode(AspectFitMode value);
    float GetAspectRatio() { return m_AspectRatio; }
    void SetAspectRatio(float value);
    Ref<RectTransform> GetRectTransform();
    void Refresh() { ApplyRatio(); }
    // A ratio of 0 or less, or not a number, leaves the rect as it is.
    void ApplyRatio();
    void DriveHorizontal() override {}
    void DriveVertical() override {}

    void OnEnable() override { ApplyRatio(); }
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override { ApplyRatio(); }

    AspectFitMode m_AspectMode;
    float m_AspectRatio;
    Ref<RectTransform> m_Rect;
};
} // namespace RederEngine::UI

REDER_ENUM(RederEngine::UI::AspectFitMode);
