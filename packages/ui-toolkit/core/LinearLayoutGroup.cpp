#include "packages/ui-toolkit/core/LinearLayoutGroup.h"

#include <algorithm>
#include "api/core/ScriptAttributes.h"
#include "api/core/SerializationAttributes.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "packages/ui-toolkit/core/LayoutQuery.h"
#include "packages/ui-toolkit/core/LayoutRoles.h"

namespace RederEngine::UI
{
void LinearLayoutGroup::ctor()
{
    LayoutGroupBase::ctor();
    m_ExpandWidth = m_ExpandHeight = m_ControlWidth = m_ControlHeight = true;
}

template<class T>
void LinearLayoutGroup::ChangeSetting(T& stored, T value)
{
    if (stored == value)
        return;
    stored = value;
    SetDirty();
}

void LinearLayoutGroup::SetGap(float value) { ChangeSetting(m_Gap, value); }
void LinearLayoutGroup::SetExpandWidth(bool value) { ChangeSetting(m_ExpandWidth, value); }
void LinearLayoutGroup::SetExpandHeight(bool value) { ChangeSetting(m_ExpandHeight, value); }
void LinearLayoutGroup::SetControlWidth(bool value) { ChangeSetting(m_ControlWidth, value); }
void LinearLayoutGroup::SetControlHeight(bool value) { ChangeSetting(m_ControlHeight, value); }

namespace
{
// A group asks each of its children in turn: the records of the ones a few places ahead are
// fetched meanwhile.
void PrefetchChildAhead(System::Collections::Generic::List<RectTransform>& children, int32_t index, int32_t count)
{
    constexpr int32_t kAhead = 4;
    if (index + 2 * kAhead < count)
        __builtin_prefetch(children[index + 2 * kAhead].Get());
    if (index + kAhead < count)
        PrefetchLayoutElementOf(children[index + kAhead].Get());
}
} // namespace

LinearLayoutGroup::ChildSize LinearLayoutGroup::ChildSizes(Ref<RectTransform> child, int32_t axis, bool control, bool expand)
{
    ChildSize sizes{};
    if (!control)
    {
        const Vector2 sizeDelta = child->get_sizeDelta();
        sizes.min = sizes.preferred = axis == 0 ? sizeDelta.x : sizeDelta.y;
    }
    else
    {
        const LayoutQuery::Sizes answers = LayoutQuery::GetSizes(child, axis);
        sizes.min = answers.min;
        sizes.preferred = answers.preferred;
        sizes.flexible = answers.flexible;
    }
    if (expand)
        sizes.flexible = std::max(sizes.flexible, 1.0f);
    return sizes;
}

void LinearLayoutGroup::MeasureAxis(int32_t axis, bool isVertical)
{
    const float pad = float(axis == 0 ? m_Padding->get_horizontal() : m_Padding->get_vertical());
    const bool control = axis == 0 ? m_ControlWidth : m_ControlHeight;
    const bool expand = axis == 0 ? m_ExpandWidth : m_ExpandHeight;
    const bool alongOther = isVertical != (axis == 1);
    float totalMin = pad, totalPreferred = pad, totalFlexible = 0;
    const int32_t count = m_RectChildren->get_Count();
    for (int32_t i = 0; i < count; ++i)
    {
        PrefetchChildAhead(*m_RectChildren, i, count);
        const ChildSize sizes = ChildSizes((*m_RectChildren)[i], axis, control, expand);
        if (alongOther)
        {
            totalMin = std::max(sizes.min + pad, totalMin);
            totalPreferred = std::max(sizes.preferred + pad, totalPreferred);
            totalFlexible = std::max(sizes.flexible, totalFlexible);
        }
        else
        {
            totalMin += sizes.min + m_Gap;
            totalPreferred += sizes.preferred + m_Gap;
            totalFlexible += sizes.flexible;
        }
    }
    if (!alongOther && count > 0)
    {
        totalMin -= m_Gap;
        totalPreferred -= m_Gap;
    }
    totalPreferred = std::max(totalMin, totalPreferred);
    SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

void LinearLayoutGroup::ArrangeAxis(int32_t axis, bool isVertical)
{
    const Rect rect = GetRectTransform()->get_rect();
    const float size = axis == 0 ? rect.m_Width : rect.m_Height;
    const float pad = float(axis == 0 ? m_Padding->get_horizontal() : m_Padding->get_vertical());
    const bool control = axis == 0 ? m_ControlWidth : m_ControlHeight;
    const bool expand = axis == 0 ? m_ExpandWidth : m_ExpandHeight;
    const bool alongOther = isVertical != (axis == 1);
    const float align = GetAlignmentOnAxis(axis);
    const int32_t count = m_RectChildren->get_Count();
    auto sizeDeltaOf = [axis](const Ref<RectTransform>& child) {
        const Vector2 d = child->get_sizeDelta();
        return axis == 0 ? d.x : d.y;
    };

    if (alongOther)
    {
        // Placing children leaves the group's own rect as it is: its size and padding hold.
        const float inner = size - pad;
        const float leading = float(axis == 0 ? m_Padding->get_left() : m_Padding->get_top());
        for (int32_t i = 0; i < count; ++i)
        {
            PrefetchChildAhead(*m_RectChildren, i, count);
            Ref<RectTransform> child = (*m_RectChildren)[i];
            const ChildSize sizes = ChildSizes(child, axis, control, expand);
            const float upper = sizes.flexible > 0 ? size : sizes.preferred;
            const float space = inner < sizes.min ? sizes.min : std::min(inner, upper);
            const float start = StartOffsetWithin(leading, pad, size, align, space);
            if (control)
                SetChildAlongAxis(child, axis, start, space);
            else
                SetChildAlongAxis(child, axis, start + (space - sizeDeltaOf(child)) * align);
        }
        return;
    }

    const float totalMin = GetTotalMinSize(axis), totalPreferred = GetTotalPreferredSize(axis), totalFlexible = GetTotalFlexibleSize(axis);
    float pos = float(axis == 0 ? m_Padding->get_left() : m_Padding->get_top());
    if (totalFlexible == 0 && totalPreferred < size)
        pos = GetStartOffset(axis, totalPreferred - pad);
    float lerp = 0;
    if (totalMin != totalPreferred)
        lerp = std::clamp((size - totalMin) / (totalPreferred - totalMin), 0.0f, 1.0f);
    float extra = 0;
    if (size > totalPreferred && totalFlexible > 0)
        extra = (size - totalPreferred) / totalFlexible;
    for (int32_t i = 0; i < count; ++i)
    {
        PrefetchChildAhead(*m_RectChildren, i, count);
        Ref<RectTransform> child = (*m_RectChildren)[i];
        const ChildSize sizes = ChildSizes(child, axis, control, expand);
        const float childSize = sizes.min + (sizes.preferred - sizes.min) * lerp + sizes.flexible * extra;
        if (control)
            SetChildAlongAxis(child, axis, pos, childSize);
        else
            SetChildAlongAxis(child, axis, pos + (childSize - sizeDeltaOf(child)) * align);
        pos += childSize + m_Gap;
    }
}

REDER_CLASS_BEGIN(LinearLayoutGroup, "RederEngine.UI", "LinearLayoutGroup")
    d.Flags(kTypeAttributeAbstract);
    REDER_FIELD_ACCESS(m_Gap, kFieldFamily).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(m_ExpandWidth, kFieldFamily).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(m_ExpandHeight, kFieldFamily).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(m_ControlWidth, kFieldFamily).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(m_ControlHeight, kFieldFamily).Attribute<SerializeField>();
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(GetGap);
    REDER_METHOD(SetGap);
    REDER_METHOD(GetExpandWidth);
    REDER_METHOD(SetExpandWidth);
    REDER_METHOD(GetExpandHeight);
    REDER_METHOD(SetExpandHeight);
    REDER_METHOD(GetControlWidth);
    REDER_METHOD(SetControlWidth);
    REDER_METHOD(GetControlHeight);
    REDER_METHOD(SetControlHeight);
    REDER_METHOD(MeasureAxis);
    REDER_METHOD(ArrangeAxis);
REDER_CLASS_END()

REDER_CLASS_BEGIN(HorizontalLayoutGroup, "RederEngine.UI", "HorizontalLayoutGroup")
    d.Attribute<AddComponentMenu>("Layout/Horizontal Layout Group");
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(CalculateInputHorizontal);
    REDER_METHOD(CalculateInputVertical);
    REDER_METHOD(DriveHorizontal);
    REDER_METHOD(DriveVertical);
REDER_CLASS_END()

REDER_CLASS_BEGIN(VerticalLayoutGroup, "RederEngine.UI", "VerticalLayoutGroup")
    d.Attribute<AddComponentMenu>("Layout/Vertical Layout Group");
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(CalculateInputHorizontal);
    REDER_METHOD(CalculateInputVertical);
    REDER_METHOD(DriveHorizontal);
    REDER_METHOD(DriveVertical);
REDER_CLASS_END()
} // namespace RederEngine::UI
