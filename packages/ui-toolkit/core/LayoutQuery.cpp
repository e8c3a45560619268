#include "packages/ui-toolkit/core/LayoutQuery.h"

#include <algorithm>
#include <limits>
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "packages/ui-toolkit/core/LayoutRoles.h"
#include "packages/ui-toolkit/core/Liveness.h"

namespace RederEngine::UI
{
namespace
{
float MinWidthOf(ILayoutSizeProvider& p) { return p.MinWidth(); }
float PreferredWidthOf(ILayoutSizeProvider& p) { return p.PreferredWidth(); }
float FlexibleWidthOf(ILayoutSizeProvider& p) { return p.FlexibleWidth(); }
float MinHeightOf(ILayoutSizeProvider& p) { return p.MinHeight(); }
float PreferredHeightOf(ILayoutSizeProvider& p) { return p.PreferredHeight(); }
float FlexibleHeightOf(ILayoutSizeProvider& p) { return p.FlexibleHeight(); }
} // namespace

float LayoutQuery::GetMinWidth(Ref<RectTransform> rect) { return GetLayoutProperty(rect, &MinWidthOf, 0); }
float LayoutQuery::GetMinHeight(Ref<RectTransform> rect) { return GetLayoutProperty(rect, &MinHeightOf, 0); }
float LayoutQuery::GetFlexibleWidth(Ref<RectTransform> rect) { return GetLayoutProperty(rect, &FlexibleWidthOf, 0); }
float LayoutQuery::GetFlexibleHeight(Ref<RectTransform> rect) { return GetLayoutProperty(rect, &FlexibleHeightOf, 0); }

float LayoutQuery::GetPreferredWidth(Ref<RectTransform> rect)
{
    return std::max(GetLayoutProperty(rect, &MinWidthOf, 0), GetLayoutProperty(rect, &PreferredWidthOf, 0));
}

float LayoutQuery::GetPreferredHeight(Ref<RectTransform> rect)
{
    return std::max(GetLayoutProperty(rect, &MinHeightOf, 0), GetLayoutProperty(rect, &PreferredHeightOf, 0));
}

float LayoutQuery::GetLayoutProperty(Ref<RectTransform> rect, Selector selector, float defaultValue)
{
    Ref<Component> source;
    return GetLayoutProperty(rect, selector, defaultValue, source);
}

float LayoutQuery::GetLayoutProperty(Ref<RectTransform> rect, Selector selector, float defaultValue, Ref<Component>& source)
{
    source = nullptr;
    if (!IsAlive(rect))
        return 0;
    LayoutPartsScope scope;
    int32_t bestPriority = std::numeric_limits<int32_t>::min();
    float value = defaultValue;
    for (const LayoutPart& part : LayoutPartsOf(rect.Get()))
    {
        if (part.roles->provider < 0 || !IsActiveLayoutPart(part))
            continue;
        auto* provider = LayoutInterfaceAt<ILayoutSizeProvider>(part.component, part.roles->provider);
        const int32_t priority = provider->LayoutPriority();
        if (priority < bestPriority)
            continue;
        const float property = selector(*provider);
        if (property < 0)
            continue;
        if (priority > bestPriority)
        {
            bestPriority = priority;
            value = property;
            source = part.component;
        }
        else if (property > value)
        {
            value = property;
            source = part.component;
        }
    }
    return value;
}

namespace
{
// One property's pick: the highest priority with a non-negative answer, the largest within it.
// A provider below the priority reached is not asked.
struct Pick
{
    int32_t priority = std::numeric_limits<int32_t>::min();
    float value = 0;

    template<class Answer>
    void Offer(int32_t answerPriority, Answer answer)
    {
        if (answerPriority < priority)
            return;
        const float property = answer();
        if (property < 0)
            return;
        if (answerPriority > priority)
        {
            priority = answerPriority;
            value = property;
        }
        else if (property > value)
            value = property;
    }
};
} // namespace

LayoutQuery::Sizes LayoutQuery::GetSizes(Ref<RectTransform> rect, int32_t axis)
{
    if (!IsAlive(rect))
        return {0, 0, 0};
    LayoutPartsScope scope;
    // A group asks each child when it measures and again when it places it.
    const LayoutSizesRead read = ReadLayoutSizes(rect.Get(), axis);
    if (read.kept != nullptr)
        return {read.kept->min, read.kept->preferred, read.kept->flexible};
    Pick min, preferred, flexible;
    for (const LayoutPart& part : read.parts)
    {
        if (part.roles->provider < 0 || !IsActiveLayoutPart(part))
            continue;
        auto* provider = LayoutInterfaceAt<ILayoutSizeProvider>(part.component, part.roles->provider);
        const int32_t priority = provider->LayoutPriority();
        const bool horizontal = axis == 0;
        min.Offer(priority, [&] { return horizontal ? provider->MinWidth() : provider->MinHeight(); });
        preferred.Offer(priority, [&] { return horizontal ? provider->PreferredWidth() : provider->PreferredHeight(); });
        flexible.Offer(priority, [&] { return horizontal ? provider->FlexibleWidth() : provider->FlexibleHeight(); });
    }
    const Sizes sizes{min.value, std::max(min.value, preferred.value), flexible.value};
    KeepLayoutSizes(read.element, axis, {sizes.min, sizes.preferred, sizes.flexible});
    return sizes;
}

REDER_CLASS_BEGIN(LayoutQuery, "RederEngine.UI", "LayoutQuery")
    d.Flags(kTypeAttributeAbstract | kTypeAttributeSealed);
    REDER_METHOD(GetMinSize);
    REDER_METHOD(GetPreferredSize);
    REDER_METHOD(GetFlexibleSize);
    REDER_METHOD(GetMinWidth);
    REDER_METHOD(GetMinHeight);
    REDER_METHOD(GetPreferredWidth);
    REDER_METHOD(GetPreferredHeight);
    REDER_METHOD(GetFlexibleWidth);
    REDER_METHOD(GetFlexibleHeight);
REDER_CLASS_END()
} // namespace RederEngine::UI
