#include "packages/ui-toolkit/core/LayoutGroupBase.h"
#include "packages/ui-toolkit/core/LayoutRoles.h"

#include "api/core/GameObject.h"
#include "api/core/SerializationAttributes.h"
#include "engine/scripting/bindings/TransformABI.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedCoroutine.h"
#include "packages/ui-toolkit/core/LayoutRebuildRequest.h"
#include "packages/ui-toolkit/core/Liveness.h"

namespace RederEngine::UI
{
using System::Collections::Generic::List;

void LayoutGroupBase::ctor()
{
    m_Padding = New<RectOffset>();
    m_RectChildren = New<List<RectTransform>>();
}

void LayoutGroupBase::SetPadding(Ref<RectOffset> value)
{
    if ((m_Padding.Get() == nullptr && value.Get() == nullptr) || (m_Padding.Get() != nullptr && m_Padding->Equals(value.Get())))
        return;
    m_Padding = value;
    SetDirty();
}

void LayoutGroupBase::SetChildAlignment(TextAnchor value)
{
    if (m_ChildAlignment == value)
        return;
    m_ChildAlignment = value;
    SetDirty();
}

Ref<RectTransform> LayoutGroupBase::GetRectTransform()
{
    if (!IsAlive(m_Rect))
        m_Rect = GetComponent<RectTransform>();
    return m_Rect;
}

void LayoutGroupBase::CalculateInputHorizontal()
{
    m_RectChildren->Clear();
    LayoutPartsScope scope;
    Ref<RectTransform> rect = GetRectTransform();
    for (int32_t i = 0; i < LayoutChildCount(rect.Get()); ++i)
    {
        Ref<RectTransform> child = LayoutChild(rect.Get(), i);
        if (!IsAlive(child) || !IsLayoutElementActive(child.Get()))
            continue;
        bool any = false, included = false;
        for (const LayoutPart& part : LayoutPartsOf(child.Get()))
        {
            if (part.roles->ignorable < 0)
                continue;
            any = true;
            included = !LayoutInterfaceAt<ILayoutIgnorable>(part.component, part.roles->ignorable)->IgnoreLayout();
            if (included)
                break;
        }
        if (!any || included)
            m_RectChildren->Add(child);
    }
}

void LayoutGroupBase::SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int32_t axis)
{
    (axis == 0 ? m_TotalMinSize.x : m_TotalMinSize.y) = totalMin;
    (axis == 0 ? m_TotalPreferredSize.x : m_TotalPreferredSize.y) = totalPreferred;
    (axis == 0 ? m_TotalFlexibleSize.x : m_TotalFlexibleSize.y) = totalFlexible;
}

float LayoutGroupBase::GetAlignmentOnAxis(int32_t axis)
{
    const int32_t alignment = int32_t(m_ChildAlignment);
    return axis == 0 ? float(alignment % 3) * 0.5f : float(alignment / 3) * 0.5f;
}

float LayoutGroupBase::GetStartOffset(int32_t axis, float requiredSpaceWithoutPadding)
{
    const float totalPadding = float(axis == 0 ? m_Padding->get_horizontal() : m_Padding->get_vertical());
    const Rect rect = GetRectTransform()->get_rect();
    const float available = axis == 0 ? rect.m_Width : rect.m_Height;
    const float leadingPadding = float(axis == 0 ? m_Padding->get_left() : m_Padding->get_top());
    return StartOffsetWithin(leadingPadding, totalPadding, available, GetAlignmentOnAxis(axis), requiredSpaceWithoutPadding);
}

void LayoutGroupBase::SetChildAlongAxis(Ref<RectTransform> child, int32_t axis, float position)
{
    if (child.Get() == nullptr)
        return;
    const Vector2 sizeDelta = child->get_sizeDelta();
    SetChildAlongAxis(child, axis, position, axis == 0 ? sizeDelta.x : sizeDelta.y);
}

void LayoutGroupBase::SetChildAlongAxis(Ref<RectTransform> child, int32_t axis, float position, float size)
{
    if (child.Get() == nullptr)
        return;
    constexpr int32_t kLeftEdge = 0, kTopEdge = 2;
    const int32_t edge = axis == 0 ? kLeftEdge : kTopEdge;
    // One internal call for the rect transform's four reads and four writes: a group places
    // every child this way. A rebuild that keeps what did not change learns what moved.
    const bool keeping = LayoutVisits::IsKeeping();
    const uint64_t before = keeping ? LayoutVisits::PlacementStamp() : 0;
    InternalCall<icall::RectTransform_SetInsetAndSizeFromParentEdge_Internal>()(child.Get(), edge, position, size);
    if (keeping)
        if (const uint64_t advance = LayoutVisits::PlacementStamp() - before)
            NoteLayoutPlacement(child.Get(), advance);
}

bool LayoutGroupBase::IsRootLayoutGroup()
{
    Ref<Transform> parent = get_transform()->get_parent();
    if (parent.Get() == nullptr)
        return true;
    Ref<List<Component>> components = ListRecycler<Component>::Acquire();
    parent->GetComponents(components);
    bool container = false;
    for (int32_t i = 0; i < components->get_Count() && !container; ++i)
        container = LayoutRolesOf((*components)[i].Get()).container;
    ListRecycler<Component>::Recycle(components);
    return !container;
}

Ref<System::Collections::IEnumerator> LayoutGroupBase::RequestLayoutNextFrame(Ref<RectTransform> rect)
{
    co_yield nullptr;
    LayoutRebuildRequest::RequestLayout(rect);
}

void LayoutGroupBase::SetDirty()
{
    if (!IsActive())
        return;
    if (UIRebuildScheduler::InLayoutPass())
        StartCoroutine(RequestLayoutNextFrame(GetRectTransform()));
    else
        LayoutRebuildRequest::RequestLayout(GetRectTransform());
}

void LayoutGroupBase::OnEnable()
{
    UIComponent::OnEnable();
    SetDirty();
}

void LayoutGroupBase::OnDisable()
{
    LayoutRebuildRequest::RequestLayout(GetRectTransform());
    UIComponent::OnDisable();
}

void LayoutGroupBase::OnRectTransformDimensionsChange()
{
    UIComponent::OnRectTransformDimensionsChange();
    if (IsRootLayoutGroup())
        SetDirty();
}

REDER_CLASS_BEGIN(LayoutGroupBase, "RederEngine.UI", "LayoutGroupBase")
    d.Flags(kTypeAttributeAbstract);
    REDER_IMPLEMENTS(ILayoutSizeProvider);
    REDER_IMPLEMENTS(ILayoutContainer);
    REDER_IMPLEMENTS(ILayoutDriver);
    REDER_FIELD_ACCESS(m_Padding, kFieldFamily).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(m_ChildAlignment, kFieldFamily).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(m_Rect, kFieldPrivate);
    REDER_FIELD_ACCESS(m_TotalMinSize, kFieldPrivate);
    REDER_FIELD_ACCESS(m_TotalPreferredSize, kFieldPrivate);
    REDER_FIELD_ACCESS(m_TotalFlexibleSize, kFieldPrivate);
    REDER_FIELD_ACCESS(m_RectChildren, kFieldFamily);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(GetPadding);
    REDER_METHOD(SetPadding);
    REDER_METHOD(GetChildAlignment);
    REDER_METHOD(SetChildAlignment);
    REDER_METHOD(GetRectTransform);
    REDER_METHOD(RectChildren);
    REDER_METHOD(CalculateInputHorizontal);
    REDER_METHOD(MinWidth);
    REDER_METHOD(PreferredWidth);
    REDER_METHOD(FlexibleWidth);
    REDER_METHOD(MinHeight);
    REDER_METHOD(PreferredHeight);
    REDER_METHOD(FlexibleHeight);
    REDER_METHOD(LayoutPriority);
    REDER_METHOD(GetAlignmentOnAxis);
    REDER_METHOD(GetStartOffset);
    REDER_METHOD(IsRootLayoutGroup);
    REDER_METHOD(SetDirty);
    REDER_METHOD(OnEnable);
    REDER_METHOD(OnDisable);
    REDER_METHOD(OnRectTransformDimensionsChange);
    REDER_METHOD(OnTransformChildrenChanged);
    REDER_METHOD(OnDidApplyAnimationProperties);
    REDER_INTERNAL_CALL_SITE(icall::RectTransform_SetInsetAndSizeFromParentEdge_Internal);
REDER_CLASS_END()
} // namespace RederEngine::UI
