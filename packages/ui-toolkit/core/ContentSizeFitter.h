// RederEngine.UI.ContentSizeFitter ("Layout/Content Size Fitter"): sizes its own rect, per axis,
// to the minimum or preferred size the layout reports for it.
#pragma once
#include "api/core/RectTransform.h"
#include "packages/ui-toolkit/core/LayoutInterfaces.h"
#include "packages/ui-toolkit/core/UIComponent.h"

namespace RederEngine::UI
{
enum class FitMode : int32_t
{
    NotFitted = 0,
    FitMinimum = 1,
    FitPreferred = 2,
};

class ContentSizeFitter : public UIComponent, public ILayoutSelfDriver
{
    REDER_CLASS(ContentSizeFitter, UIComponent);

    FitMode GetHorizontalFitMode() { return m_HorizontalFitMode; }
    void SetHorizontalFitMode(FitMode value);
    FitMode GetVerticalFitMode() { return m_VerticalFitMode; }
    void SetVerticalFitMode(FitMode value);
    Ref<RectTransform> GetRectTransform();
    // Asks for a layout of its rect while active.
    void Refresh();
    void DriveHorizontal() override { FitAxis(0); }
    void DriveVertical() override { FitAxis(1); }

    void OnEnable() override { Refresh(); }
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override { Refresh(); }

    FitMode m_HorizontalFitMode;
    FitMode m_VerticalFitMode;
    Ref<RectTransform> m_Rect;

private:
    void FitAxis(int32_t axis);
};
} // namespace RederEngine::UI

REDER_ENUM(RederEngine::UI::FitMode);
