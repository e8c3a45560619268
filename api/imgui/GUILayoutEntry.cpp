#include "api/imgui/GUILayoutEntry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include "api/core/Gradient.h"
#include "api/imgui/Event.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedTypes.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

namespace RederEngine
{
namespace
{
// Placed positions and sizes round halves to the even neighbour.
float RoundToEven(float value) { return std::nearbyint(value); }

float ClampToLimits(float value, float minimum, float maximum)
{
    if (value < minimum)
        return minimum;
    return value > maximum ? maximum : value;
}

std::string Number(float value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%g", double(value));
    return text;
}

// The entry's limits along one axis, so that one placement serves both.
struct Axis
{
    bool horizontal;
    float& Min(GUILayoutEntry& e) const { return horizontal ? e.minWidth : e.minHeight; }
    float& Max(GUILayoutEntry& e) const { return horizontal ? e.maxWidth : e.maxHeight; }
    int32_t Stretch(GUILayoutEntry& e) const { return horizontal ? e.stretchX : e.stretchY; }
    int32_t Before(GUILayoutEntry& e) const { return horizontal ? e.get_marginLeft() : e.get_marginTop(); }
    int32_t After(GUILayoutEntry& e) const { return horizontal ? e.get_marginRight() : e.get_marginBottom(); }
    int32_t PaddingBefore(GUIStyle& s) const { return horizontal ? s.get_padding()->get_left() : s.get_padding()->get_top(); }
    int32_t PaddingAfter(GUIStyle& s) const { return horizontal ? s.get_padding()->get_right() : s.get_padding()->get_bottom(); }
    void Measure(GUILayoutEntry& e) const
    {
        if (horizontal)
            e.MeasureWidth();
        else
            e.MeasureHeight();
    }
    void Place(GUILayoutEntry& e, float position, float extent) const
    {
        if (horizontal)
            e.PlaceHorizontally(position, extent);
        else
            e.PlaceVertically(position, extent);
    }
};
} // namespace

// ---- GUISizeOption

void GUISizeOption::ctor(int32_t optionKind, Ref<System::Object> optionValue)
{
    kind = optionKind;
    value = optionValue;
}

float GUISizeOption::FloatValue() { return Unbox<float>(value); }
int32_t GUISizeOption::IntValue() { return Unbox<int32_t>(value); }

// ---- GUILayoutEntry

void GUILayoutEntry::ctor(float minW, float maxW, float minH, float maxH, Ref<GUIStyle> style)
{
    rect = Rect{0, 0, 0, 0};
    minWidth = minW;
    maxWidth = maxW;
    minHeight = minH;
    maxHeight = maxH;
    set_style(style.Get() != nullptr ? style : GUIStyle::get_emptyStyle());
}

void GUILayoutEntry::ctor(float minW, float maxW, float minH, float maxH, Ref<GUIStyle> style, GUISizeOptions options)
{
    rect = Rect{0, 0, 0, 0};
    minWidth = minW;
    maxWidth = maxW;
    minHeight = minH;
    maxHeight = maxH;
    set_style(style);
    TakeOptions(options);
}

int32_t GUILayoutEntry::get_marginLeft() { return m_Style->get_margin()->get_left(); }
int32_t GUILayoutEntry::get_marginRight() { return m_Style->get_margin()->get_right(); }
int32_t GUILayoutEntry::get_marginTop() { return m_Style->get_margin()->get_top(); }
int32_t GUILayoutEntry::get_marginBottom() { return m_Style->get_margin()->get_bottom(); }

void GUILayoutEntry::PlaceHorizontally(float x, float width)
{
    rect.m_XMin = x;
    rect.m_Width = width;
}

void GUILayoutEntry::PlaceVertically(float y, float height)
{
    rect.m_YMin = y;
    rect.m_Height = height;
}

void GUILayoutEntry::set_style(Ref<GUIStyle> style)
{
    m_Style = style;
    TakeStyle(style);
}

bool GUILayoutEntry::HasEmptyStyle() { return m_Style.Get() == GUIStyle::get_emptyStyle().Get(); }

void GUILayoutEntry::TakeStyle(Ref<GUIStyle> style)
{
    stretchX = style->get_fixedWidth() == 0 && style->get_stretchWidth() ? 1 : 0;
    stretchY = style->get_fixedHeight() == 0 && style->get_stretchHeight() ? 1 : 0;
    m_Style = style;
}

void GUILayoutEntry::TakeOptions(GUISizeOptions options)
{
    if (options.Get() == nullptr)
        return;
    for (int32_t i = 0; i < options->get_Length(); ++i)
    {
        Ref<GUISizeOption> option = (*options)[i];
        switch (option->kind)
        {
        case GUISizeOption::FixedWidth:
            minWidth = maxWidth = option->FloatValue();
            stretchX = 0;
            break;
        case GUISizeOption::FixedHeight:
            minHeight = maxHeight = option->FloatValue();
            stretchY = 0;
            break;
        case GUISizeOption::MinWidth:
            minWidth = option->FloatValue();
            maxWidth = std::max(maxWidth, minWidth);
            break;
        case GUISizeOption::MaxWidth:
            maxWidth = option->FloatValue();
            minWidth = std::min(minWidth, maxWidth);
            stretchX = 0;
            break;
        case GUISizeOption::MinHeight:
            minHeight = option->FloatValue();
            maxHeight = std::max(maxHeight, minHeight);
            break;
        case GUISizeOption::MaxHeight:
            maxHeight = option->FloatValue();
            minHeight = std::min(minHeight, maxHeight);
            stretchY = 0;
            break;
        case GUISizeOption::StretchWidth:
            stretchX = option->IntValue();
            break;
        case GUISizeOption::StretchHeight:
            stretchY = option->IntValue();
            break;
        default:
            break;
        }
    }
    if (maxWidth != 0 && maxWidth < minWidth)
        maxWidth = minWidth;
    if (maxHeight != 0 && maxHeight < minHeight)
        maxHeight = minHeight;
}

Ref<System::String> GUILayoutEntry::ToString()
{
    std::string line(size_t(std::max(StaticsOf<GUILayoutEntry>().debugIndent, 0)), ' ');
    line += m_Style.Get() != nullptr ? m_Style->get_name()->ToUtf8() : std::string("NULL style");
    line += " ";
    line += ManagedClassName(GetManagedClass());
    line += " (" + Number(rect.m_XMin) + "-" + Number(rect.m_XMin + rect.m_Width) + ", " + Number(rect.m_YMin) + "-" +
            Number(rect.m_YMin + rect.m_Height) + ")   -   W: " + Number(minWidth) + "-" + Number(maxWidth) + (stretchX != 0 ? "+" : "") +
            ", H: " + Number(minHeight) + "-" + Number(maxHeight) + (stretchY != 0 ? "+" : "");
    return Str(line.c_str());
}

// ---- GUILayoutGroup

void GUILayoutGroup::ctor()
{
    entries = New<System::Collections::Generic::List<GUILayoutEntry>>();
    vertical = true;
    resetPosition = false;
    spacing = 0;
    windowId = -1;
    cursor = 0;
    stretchableX = stretchableY = 100;
    heightOptionGiven = widthOptionGiven = false;
    childMinWidth = childMaxWidth = childMinHeight = childMaxHeight = 100;
    GUILayoutEntry::ctor(0, 0, 0, 0, GUIStyle::get_emptyStyle());
}

Ref<GUILayoutEntry> GUILayoutGroup::Next()
{
    if (cursor >= entries->get_Count())
    {
        const std::string message = "Getting control " + std::to_string(cursor) + "'s position in a group with only " +
                                    std::to_string(entries->get_Count()) + " controls when doing " +
                                    std::to_string(int32_t(Event::get_current()->get_rawType())) +
                                    "\nAborting";
        ThrowNew<System::ArgumentException>(Str(message.c_str()));
    }
    return (*entries)[cursor++];
}

void GUILayoutGroup::TakeStyle(Ref<GUIStyle> style)
{
    GUILayoutEntry::TakeStyle(style);
    Ref<RectOffset> margin = style->get_margin();
    groupMarginLeft = margin->get_left();
    groupMarginRight = margin->get_right();
    groupMarginTop = margin->get_top();
    groupMarginBottom = margin->get_bottom();
}

void GUILayoutGroup::TakeOptions(GUISizeOptions options)
{
    GUILayoutEntry::TakeOptions(options);
    if (options.Get() == nullptr)
        return;
    for (int32_t i = 0; i < options->get_Length(); ++i)
    {
        Ref<GUISizeOption> option = (*options)[i];
        switch (option->kind)
        {
        case GUISizeOption::FixedWidth:
        case GUISizeOption::MinWidth:
        case GUISizeOption::MaxWidth:
            widthOptionGiven = true;
            break;
        case GUISizeOption::FixedHeight:
        case GUISizeOption::MinHeight:
        case GUISizeOption::MaxHeight:
            heightOptionGiven = true;
            break;
        case GUISizeOption::Spacing:
            spacing = float(option->IntValue());
            break;
        default:
            break;
        }
    }
}

void GUILayoutGroup::MeasureWidth()
{
    // A group's width depends on a height option, as its height does on a width option.
    Measure(true, heightOptionGiven);
}

void GUILayoutGroup::MeasureHeight()
{
    Measure(false, widthOptionGiven);
}

void GUILayoutGroup::Measure(bool horizontalAxis, bool optionGiven)
{
    const Axis axis{horizontalAxis};
    const int32_t count = entries->get_Count();
    if (count == 0)
    {
        Ref<RectOffset> padding = m_Style->get_padding();
        axis.Min(*this) = axis.Max(*this) = float(horizontalAxis ? padding->get_horizontal() : padding->get_vertical());
        return;
    }
    float& childMin = horizontalAxis ? childMinWidth : childMinHeight;
    float& childMax = horizontalAxis ? childMaxWidth : childMaxHeight;
    int32_t& stretchable = horizontalAxis ? stretchableX : stretchableY;
    childMin = childMax = 0;
    stretchable = 0;
    int32_t firstMargin = 0, lastMargin = 0;
    if (vertical != horizontalAxis)
    {
        // Along the group's axis the children add up, neighbouring margins collapsing.
        for (int32_t i = 0; i < count; ++i)
        {
            GUILayoutEntry& child = *(*entries)[i];
            axis.Measure(child);
            const float gap = i == 0 ? 0.0f : float(std::max(lastMargin, axis.Before(child)));
            childMin += axis.Min(child) + spacing + gap;
            childMax += axis.Max(child) + spacing + gap;
            lastMargin = axis.After(child);
            stretchable += axis.Stretch(child);
        }
        childMin -= spacing;
        childMax -= spacing;
        firstMargin = axis.Before(*(*entries)[0]);
    }
    else
    {
        // Across it the largest child counts; a column's widths include the margins beyond the
        // smallest ones, a row's heights are taken bare.
        for (int32_t i = 0; i < count; ++i)
        {
            GUILayoutEntry& child = *(*entries)[i];
            axis.Measure(child);
            firstMargin = i == 0 ? axis.Before(child) : std::min(firstMargin, axis.Before(child));
            lastMargin = i == 0 ? axis.After(child) : std::min(lastMargin, axis.After(child));
            const float margins = horizontalAxis ? float(axis.Before(child) + axis.After(child)) : 0.0f;
            childMin = std::max(childMin, axis.Min(child) + margins);
            childMax = std::max(childMax, axis.Max(child) + margins);
            stretchable += axis.Stretch(child);
        }
        if (horizontalAxis)
        {
            childMin -= float(firstMargin + lastMargin);
            childMax -= float(firstMargin + lastMargin);
        }
    }
    FinishMeasure(horizontalAxis, firstMargin, lastMargin, optionGiven);
}

void GUILayoutGroup::FinishMeasure(bool horizontalAxis, int32_t firstMargin, int32_t lastMargin, bool optionGiven)
{
    const Axis axis{horizontalAxis};
    float& minimum = axis.Min(*this);
    float& maximum = axis.Max(*this);
    int32_t& stretch = horizontalAxis ? stretchX : stretchY;
    float before = 0, after = 0;
    if (!HasEmptyStyle() || optionGiven)
    {
        before = float(std::max(axis.PaddingBefore(*m_Style), firstMargin));
        after = float(std::max(axis.PaddingAfter(*m_Style), lastMargin));
    }
    else
    {
        // The children's outer margins become the group's own, for its parent to collapse.
        (horizontalAxis ? groupMarginLeft : groupMarginTop) = firstMargin;
        (horizontalAxis ? groupMarginRight : groupMarginBottom) = lastMargin;
    }
    minimum = std::max(minimum, (horizontalAxis ? childMinWidth : childMinHeight) + before + after);
    if (maximum == 0)
    {
        const bool styleStretches = horizontalAxis ? m_Style->get_stretchWidth() : m_Style->get_stretchHeight();
        stretch += (horizontalAxis ? stretchableX : stretchableY) + (styleStretches ? 1 : 0);
        maximum = (horizontalAxis ? childMaxWidth : childMaxHeight) + before + after;
    }
    else
        stretch = 0;
    maximum = std::max(maximum, minimum);
    const float fixed = horizontalAxis ? m_Style->get_fixedWidth() : m_Style->get_fixedHeight();
    if (fixed != 0)
    {
        minimum = maximum = fixed;
        stretch = 0;
    }
}

void GUILayoutGroup::PlaceHorizontally(float x, float width)
{
    GUILayoutEntry::PlaceHorizontally(x, width);
    const float start = resetPosition ? 0 : x;
    if (vertical)
        PlaceAcross(true, start, width);
    else
        PlaceAlong(true, start, width);
}

void GUILayoutGroup::PlaceVertically(float y, float height)
{
    GUILayoutEntry::PlaceVertically(y, height);
    if (entries->get_Count() == 0)
        return;
    const float start = resetPosition ? 0 : y;
    if (vertical)
        PlaceAlong(false, start, height);
    else
        PlaceAcross(false, start, height);
}

void GUILayoutGroup::PlaceAcross(bool horizontalAxis, float start, float extent)
{
    const Axis axis{horizontalAxis};
    const int32_t count = entries->get_Count();
    const auto place = [&](GUILayoutEntry& child, float position, float size) {
        axis.Place(child, position, axis.Stretch(child) != 0 ? size : ClampToLimits(size, axis.Min(child), axis.Max(child)));
    };
    if (!HasEmptyStyle())
    {
        for (int32_t i = 0; i < count; ++i)
        {
            GUILayoutEntry& child = *(*entries)[i];
            const float before = float(std::max(axis.Before(child), axis.PaddingBefore(*m_Style)));
            place(child, start + before, extent - float(std::max(axis.After(child), axis.PaddingAfter(*m_Style))) - before);
        }
        return;
    }
    const float base = start - float(axis.Before(*this));
    const float full = extent + float(axis.Before(*this) + axis.After(*this));
    for (int32_t i = 0; i < count; ++i)
    {
        GUILayoutEntry& child = *(*entries)[i];
        place(child, base + float(axis.Before(child)), full - float(axis.Before(child) + axis.After(child)));
    }
}

void GUILayoutGroup::PlaceAlong(bool horizontalAxis, float start, float extent)
{
    const Axis axis{horizontalAxis};
    const int32_t count = entries->get_Count();
    if (!HasEmptyStyle())
    {
        float before = float(axis.PaddingBefore(*m_Style)), after = float(axis.PaddingAfter(*m_Style));
        if (count > 0)
        {
            before = std::max(before, float(axis.Before(*(*entries)[0])));
            after = std::max(after, float(axis.After(*(*entries)[count - 1])));
        }
        start += before;
        extent -= after + before;
    }
    const float childMin = horizontalAxis ? childMinWidth : childMinHeight;
    const float childMax = horizontalAxis ? childMaxWidth : childMaxHeight;
    const int32_t stretchable = horizontalAxis ? stretchableX : stretchableY;
    const float available = extent - spacing * float(count - 1);
    const float t = childMin == childMax ? 0.0f : std::clamp((available - childMin) / (childMax - childMin), 0.0f, 1.0f);
    const float extra = available > childMax && stretchable >= 1 ? (available - childMax) / float(stretchable) : 0.0f;
    int32_t lastMargin = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        GUILayoutEntry& child = *(*entries)[i];
        float size = axis.Min(child) + (axis.Max(child) - axis.Min(child)) * t;
        if (i > 0)
            start += float(std::max(lastMargin, axis.Before(child)));
        lastMargin = axis.After(child);
        size += extra * float(axis.Stretch(child));
        axis.Place(child, RoundToEven(start), RoundToEven(size));
        start += size + spacing;
    }
}

Ref<System::String> GUILayoutGroup::ToString()
{
    int32_t& indent = StaticsOf<GUILayoutEntry>().debugIndent;
    std::string text = GUILayoutEntry::ToString()->ToUtf8() + " Margins: " + Number(childMinHeight) + " {\n";
    indent += 4;
    for (int32_t i = 0; i < entries->get_Count(); ++i)
        text += (*entries)[i]->ToString()->ToUtf8() + "\n";
    indent -= 4;
    text += std::string(size_t(std::max(indent, 0)), ' ') + "}";
    return Str(text.c_str());
}

// ---- GUIScrollGroup

void GUIScrollGroup::ctor()
{
    canScrollX = canScrollY = true;
    GUILayoutGroup::ctor();
}

namespace
{
// A scrolling axis reports at most 32 points of minimum (the content scrolls instead), or the
// minimum and maximum a script gave.
void LimitScrollingAxis(float& minimum, float& maximum, int32_t& stretch, float givenMin, float givenMax)
{
    if (minimum > 32 || givenMin != 0)
        minimum = givenMin != 0 ? givenMin : 32;
    if (givenMax != 0)
    {
        maximum = givenMax;
        stretch = 0;
    }
}
} // namespace

void GUIScrollGroup::MeasureWidth()
{
    const float givenMin = minWidth, givenMax = maxWidth;
    if (canScrollX)
        minWidth = maxWidth = 0;
    GUILayoutGroup::MeasureWidth();
    measuredMinWidth = minWidth;
    measuredMaxWidth = maxWidth;
    if (canScrollX)
        LimitScrollingAxis(minWidth, maxWidth, stretchX, givenMin, givenMax);
}

void GUIScrollGroup::MeasureHeight()
{
    const float givenMin = minHeight, givenMax = maxHeight;
    if (canScrollY)
        minHeight = maxHeight = 0;
    GUILayoutGroup::MeasureHeight();
    measuredMinHeight = minHeight;
    measuredMaxHeight = maxHeight;
    if (showBarX)
    {
        const float bar = barStyleX->get_fixedHeight() + float(barStyleX->get_margin()->get_top());
        minHeight += bar;
        maxHeight += bar;
    }
    if (canScrollY)
        LimitScrollingAxis(minHeight, maxHeight, stretchY, givenMin, givenMax);
}

void GUIScrollGroup::PlaceHorizontally(float x, float width)
{
    float available = width;
    if (showBarY)
        available -= barStyleY->get_fixedWidth() + float(barStyleY->get_margin()->get_left());
    if (canScrollX && available < measuredMinWidth)
    {
        showBarX = true;
        minWidth = measuredMinWidth;
        maxWidth = measuredMaxWidth;
        GUILayoutGroup::PlaceHorizontally(x, measuredMinWidth);
        rect.m_Width = width;
        contentWidth = measuredMinWidth;
        return;
    }
    showBarX = false;
    if (canScrollX)
    {
        minWidth = measuredMinWidth;
        maxWidth = measuredMaxWidth;
    }
    GUILayoutGroup::PlaceHorizontally(x, available);
    rect.m_Width = width;
    contentWidth = available;
}

void GUIScrollGroup::PlaceVertically(float y, float height)
{
    float available = height;
    if (showBarX)
        available -= barStyleX->get_fixedHeight() + float(barStyleX->get_margin()->get_top());
    if (canScrollY && available < measuredMinHeight)
    {
        if (!showBarX && !showBarY)
        {
            // The vertical bar takes width: the content is placed again, narrower.
            const float savedWidth = rect.m_Width;
            contentWidth = std::max(rect.m_Width - barStyleY->get_fixedWidth() - float(barStyleY->get_margin()->get_left()), measuredMinWidth);
            PlaceHorizontally(rect.m_XMin, contentWidth);
            MeasureHeight();
            rect.m_Width = savedWidth;
        }
        const float savedMin = minHeight, savedMax = maxHeight;
        minHeight = measuredMinHeight;
        maxHeight = measuredMaxHeight;
        GUILayoutGroup::PlaceVertically(y, measuredMinHeight);
        minHeight = savedMin;
        maxHeight = savedMax;
        rect.m_Height = height;
        contentHeight = measuredMinHeight;
        return;
    }
    if (canScrollY)
    {
        minHeight = measuredMinHeight;
        maxHeight = measuredMaxHeight;
    }
    GUILayoutGroup::PlaceVertically(y, available);
    rect.m_Height = height;
    contentHeight = available;
}

// ---- GUIWrappingEntry

void GUIWrappingEntry::ctor(Ref<GUIStyle> style, Ref<GUIContent> source, GUISizeOptions options)
{
    GUILayoutEntry::ctor(0, 0, 0, 0, style);
    content = New<GUIContent>(source);
    TakeOptions(options);
    forcedMinHeight = minHeight;
    forcedMaxHeight = maxHeight;
}

void GUIWrappingEntry::MeasureWidth()
{
    if (minWidth != 0 && maxWidth != 0)
        return;
    float minimum = 0, maximum = 0;
    m_Style->CalcMinMaxWidth(content, minimum, maximum);
    if (minWidth == 0)
        minWidth = std::ceil(minimum);
    if (maxWidth == 0)
        maxWidth = std::ceil(maximum);
}

void GUIWrappingEntry::MeasureHeight()
{
    if (forcedMinHeight != 0 && forcedMaxHeight != 0)
        return;
    const float height = m_Style->CalcHeight(content, rect.m_Width);
    minHeight = forcedMinHeight != 0 ? forcedMinHeight : height;
    maxHeight = forcedMaxHeight != 0 ? forcedMaxHeight : height;
}

REDER_CLASS_BEGIN(GUISizeOption, "RederEngine", "GUISizeOption")
    REDER_FIELD(kind);
    REDER_FIELD(value);
    REDER_CONSTRUCTOR(void(int32_t, Ref<System::Object>));
REDER_CLASS_END()

REDER_CLASS_BEGIN(GUILayoutEntry, "RederEngine", "GUILayoutEntry")
    REDER_STATICS();
    REDER_STATIC_FIELD(debugIndent);
    REDER_FIELD(minWidth);
    REDER_FIELD(maxWidth);
    REDER_FIELD(minHeight);
    REDER_FIELD(maxHeight);
    REDER_FIELD(rect);
    REDER_FIELD(stretchX);
    REDER_FIELD(stretchY);
    REDER_FIELD(m_Style);
    REDER_CONSTRUCTOR(void(float, float, float, float, Ref<GUIStyle>));
    REDER_CONSTRUCTOR(void(float, float, float, float, Ref<GUIStyle>, GUISizeOptions));
    REDER_METHOD(get_marginLeft);
    REDER_METHOD(get_marginRight);
    REDER_METHOD(get_marginTop);
    REDER_METHOD(get_marginBottom);
    REDER_METHOD(get_marginHorizontal);
    REDER_METHOD(get_marginVertical);
    REDER_METHOD(MeasureWidth);
    REDER_METHOD(MeasureHeight);
    REDER_METHOD(PlaceHorizontally);
    REDER_METHOD(PlaceVertically);
    REDER_METHOD(TakeStyle);
    REDER_METHOD(TakeOptions);
    REDER_METHOD(get_style);
    REDER_METHOD(set_style);
    REDER_METHOD(ToString);
REDER_CLASS_END()

REDER_CLASS_BEGIN(GUILayoutGroup, "RederEngine", "GUILayoutGroup")
    REDER_FIELD(entries);
    REDER_FIELD(vertical);
    REDER_FIELD(resetPosition);
    REDER_FIELD(spacing);
    REDER_FIELD(windowId);
    REDER_FIELD(cursor);
    REDER_FIELD(stretchableX);
    REDER_FIELD(stretchableY);
    REDER_FIELD(heightOptionGiven);
    REDER_FIELD(widthOptionGiven);
    REDER_FIELD(childMinWidth);
    REDER_FIELD(childMaxWidth);
    REDER_FIELD(childMinHeight);
    REDER_FIELD(childMaxHeight);
    REDER_FIELD(groupMarginLeft);
    REDER_FIELD(groupMarginRight);
    REDER_FIELD(groupMarginTop);
    REDER_FIELD(groupMarginBottom);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Add);
    REDER_METHOD(Next);
    REDER_METHOD(Rewind);
REDER_CLASS_END()

REDER_CLASS_BEGIN(GUIScrollGroup, "RederEngine", "GUIScrollGroup")
    REDER_FIELD(measuredMinWidth);
    REDER_FIELD(measuredMaxWidth);
    REDER_FIELD(measuredMinHeight);
    REDER_FIELD(measuredMaxHeight);
    REDER_FIELD(contentWidth);
    REDER_FIELD(contentHeight);
    REDER_FIELD(canScrollX);
    REDER_FIELD(canScrollY);
    REDER_FIELD(showBarX);
    REDER_FIELD(showBarY);
    REDER_FIELD(barStyleX);
    REDER_FIELD(barStyleY);
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()

REDER_CLASS_BEGIN(GUIWrappingEntry, "RederEngine", "GUIWrappingEntry")
    REDER_FIELD(content);
    REDER_FIELD(forcedMinHeight);
    REDER_FIELD(forcedMaxHeight);
    REDER_CONSTRUCTOR(void(Ref<GUIStyle>, Ref<GUIContent>, GUISizeOptions));
REDER_CLASS_END()
} // namespace RederEngine
