// RederEngine.UI.LayoutGroupBase: what every layout group shares: padding, child alignment, the
// children that take part in the layout, the group's own size answers, placing one child along
// one axis, and when the group asks for a new layout.
#pragma once
#include "api/core/Gradient.h"
#include "api/core/RectTransform.h"
#include "api/core/math/Vector2.h"
#include "api/text/TextGenerator.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "packages/ui-toolkit/core/LayoutInterfaces.h"
#include "packages/ui-toolkit/core/UIComponent.h"

namespace RederEngine::UI
{
class LayoutGroupBase : public UIComponent, public ILayoutSizeProvider, public ILayoutContainer
{
    REDER_CLASS(LayoutGroupBase, UIComponent);

    void ctor();
    Ref<RectOffset> GetPadding() { return m_Padding; }
    void SetPadding(Ref<RectOffset> value);
    TextAnchor GetChildAlignment() { return m_ChildAlignment; }
    void SetChildAlignment(TextAnchor value);
    Ref<RectTransform> GetRectTransform();
    Ref<System::Collections::Generic::List<RectTransform>> RectChildren() { return m_RectChildren; }

    // Collects the children that take part; derived groups run it first.
    void CalculateInputHorizontal() override;
    float MinWidth() override { return m_TotalMinSize.x; }
    float PreferredWidth() override { return m_TotalPreferredSize.x; }
    float FlexibleWidth() override { return m_TotalFlexibleSize.x; }
    float MinHeight() override { return m_TotalMinSize.y; }
    float PreferredHeight() override { return m_TotalPreferredSize.y; }
    float FlexibleHeight() override { return m_TotalFlexibleSize.y; }
    int32_t LayoutPriority() override { return 0; }

    float GetTotalMinSize(int32_t axis) { return axis == 0 ? m_TotalMinSize.x : m_TotalMinSize.y; }
    float GetTotalPreferredSize(int32_t axis) { return axis == 0 ? m_TotalPreferredSize.x : m_TotalPreferredSize.y; }
    float GetTotalFlexibleSize(int32_t axis) { return axis == 0 ? m_TotalFlexibleSize.x : m_TotalFlexibleSize.y; }
    void SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int32_t axis);
    // 0, 0.5 or 1: left, centre, right; upper, middle, lower.
    float GetAlignmentOnAxis(int32_t axis);
    // Measured downwards from the top edge on axis 1; the surplus may be negative.
    float GetStartOffset(int32_t axis, float requiredSpaceWithoutPadding);
    // GetStartOffset from the padding and own size read once, for a group placing many children.
    static float StartOffsetWithin(float leadingPadding, float totalPadding, float available, float alignment, float requiredSpaceWithoutPadding)
    {
        const float required = requiredSpaceWithoutPadding + totalPadding;
        const float surplus = available - required;
        return leadingPadding + surplus * alignment;
    }
    // Against the parent's left (axis 0) or top (axis 1) edge; the first form keeps the size.
    void SetChildAlongAxis(Ref<RectTransform> child, int32_t axis, float position);
    void SetChildAlongAxis(Ref<RectTransform> child, int32_t axis, float position, float size);
    bool IsRootLayoutGroup();
    // Within the layout stage the request waits one frame.
    void SetDirty();

    void OnEnable() override;
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override;
    void OnTransformChildrenChanged() { SetDirty(); }
    void OnDidApplyAnimationProperties() override { SetDirty(); }

    Ref<RectOffset> m_Padding;
    TextAnchor m_ChildAlignment;
    Ref<RectTransform> m_Rect;
    Vector2 m_TotalMinSize;
    Vector2 m_TotalPreferredSize;
    Vector2 m_TotalFlexibleSize;
    Ref<System::Collections::Generic::List<RectTransform>> m_RectChildren;

private:
    static Ref<System::Collections::IEnumerator> RequestLayoutNextFrame(Ref<RectTransform> rect);
};
} // namespace RederEngine::UI
