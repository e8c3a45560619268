// RederEngine.UI.LayoutQuery: combines the answers of every layout size provider on one rect
// transform into one size: the highest priority with a non-negative answer decides, and within it
// the largest answer wins.
#pragma once
#include "api/core/RectTransform.h"
#include "packages/ui-toolkit/core/LayoutInterfaces.h"

namespace RederEngine::UI
{
class LayoutQuery final : public System::Object
{
    REDER_CLASS(LayoutQuery, System::Object);
    using Selector = float (*)(ILayoutSizeProvider&);

    // Axis 0 is horizontal, 1 vertical.
    static float GetMinSize(Ref<RectTransform> rect, int32_t axis) { return axis == 0 ? GetMinWidth(rect) : GetMinHeight(rect); }
    static float GetPreferredSize(Ref<RectTransform> rect, int32_t axis) { return axis == 0 ? GetPreferredWidth(rect) : GetPreferredHeight(rect); }
    static float GetFlexibleSize(Ref<RectTransform> rect, int32_t axis) { return axis == 0 ? GetFlexibleWidth(rect) : GetFlexibleHeight(rect); }
    static float GetMinWidth(Ref<RectTransform> rect);
    static float GetMinHeight(Ref<RectTransform> rect);
    // Never below the minimum.
    static float GetPreferredWidth(Ref<RectTransform> rect);
    static float GetPreferredHeight(Ref<RectTransform> rect);
    static float GetFlexibleWidth(Ref<RectTransform> rect);
    static float GetFlexibleHeight(Ref<RectTransform> rect);
    struct Sizes
    {
        float min, preferred, flexible;
    };
    // GetMinSize, GetPreferredSize and GetFlexibleSize at once, each provider read once.
    static Sizes GetSizes(Ref<RectTransform> rect, int32_t axis);
    // 0 for a null or destroyed rect, whatever the default; source is the deciding provider.
    static float GetLayoutProperty(Ref<RectTransform> rect, Selector selector, float defaultValue, Ref<Component>& source);
    static float GetLayoutProperty(Ref<RectTransform> rect, Selector selector, float defaultValue);
};
} // namespace RederEngine::UI
