#include "packages/ui-toolkit/core/LayoutElement.h"

#include "api/core/RectTransform.h"
#include "api/core/ScriptAttributes.h"
#include "api/core/SerializationAttributes.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "packages/ui-toolkit/core/LayoutRebuildRequest.h"
#include "packages/ui-toolkit/core/VertexHelper.h"

namespace RederEngine::UI
{
void LayoutElement::ctor()
{
    m_MinWidth = m_MinHeight = m_PreferredWidth = m_PreferredHeight = m_FlexibleWidth = m_FlexibleHeight = -1;
    m_LayoutPriority = 1;
}

#define REDER_LAYOUT_SETTER(Name, Type, field) \
    void LayoutElement::Set##Name(Type value)   \
    {                                           \
        if (PropertySetter::SetValue(field, value)) \
            SetDirty();                         \
    }
REDER_LAYOUT_SETTER(IgnoreLayout, bool, m_IgnoreLayout)
REDER_LAYOUT_SETTER(MinWidth, float, m_MinWidth)
REDER_LAYOUT_SETTER(MinHeight, float, m_MinHeight)
REDER_LAYOUT_SETTER(PreferredWidth, float, m_PreferredWidth)
REDER_LAYOUT_SETTER(PreferredHeight, float, m_PreferredHeight)
REDER_LAYOUT_SETTER(FlexibleWidth, float, m_FlexibleWidth)
REDER_LAYOUT_SETTER(FlexibleHeight, float, m_FlexibleHeight)
REDER_LAYOUT_SETTER(LayoutPriority, int32_t, m_LayoutPriority)
#undef REDER_LAYOUT_SETTER

void LayoutElement::SetDirty()
{
    // Even an inactive element's ignore flag counts for its parent group.
    if (IsActive())
        LayoutRebuildRequest::RequestLayout(As<RectTransform>(get_transform()));
    else
        LayoutRebuildRequest::MarkLayoutChange(As<RectTransform>(get_transform()));
}

void LayoutElement::OnEnable()
{
    UIComponent::OnEnable();
    SetDirty();
}

void LayoutElement::OnDisable()
{
    SetDirty();
    UIComponent::OnDisable();
}

REDER_CLASS_BEGIN(LayoutElement, "RederEngine.UI", "LayoutElement")
    d.Attribute<AddComponentMenu>("Layout/Layout Element");
    REDER_IMPLEMENTS(ILayoutSizeProvider);
    REDER_IMPLEMENTS(ILayoutIgnorable);
    REDER_FIELD_ACCESS(m_IgnoreLayout, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(m_MinWidth, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(m_MinHeight, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(m_PreferredWidth, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(m_PreferredHeight, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(m_FlexibleWidth, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(m_FlexibleHeight, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(m_LayoutPriority, kFieldPrivate).Attribute<SerializeField>();
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(IgnoreLayout);
    REDER_METHOD(SetIgnoreLayout);
    REDER_METHOD(MinWidth);
    REDER_METHOD(SetMinWidth);
    REDER_METHOD(MinHeight);
    REDER_METHOD(SetMinHeight);
    REDER_METHOD(PreferredWidth);
    REDER_METHOD(SetPreferredWidth);
    REDER_METHOD(PreferredHeight);
    REDER_METHOD(SetPreferredHeight);
    REDER_METHOD(FlexibleWidth);
    REDER_METHOD(SetFlexibleWidth);
    REDER_METHOD(FlexibleHeight);
    REDER_METHOD(SetFlexibleHeight);
    REDER_METHOD(LayoutPriority);
    REDER_METHOD(SetLayoutPriority);
    REDER_METHOD(CalculateInputHorizontal);
    REDER_METHOD(CalculateInputVertical);
    REDER_METHOD(SetDirty);
    REDER_METHOD(OnEnable);
    REDER_METHOD(OnDisable);
    REDER_METHOD(OnTransformParentChanged);
    REDER_METHOD(OnBeforeTransformParentChanged);
    REDER_METHOD(OnDidApplyAnimationProperties);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ILayoutSizeProvider, "RederEngine.UI", "ILayoutSizeProvider")
REDER_CLASS_END()

REDER_CLASS_BEGIN(ILayoutDriver, "RederEngine.UI", "ILayoutDriver")
REDER_CLASS_END()

REDER_CLASS_BEGIN(ILayoutContainer, "RederEngine.UI", "ILayoutContainer")
    REDER_IMPLEMENTS(ILayoutDriver);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ILayoutSelfDriver, "RederEngine.UI", "ILayoutSelfDriver")
    REDER_IMPLEMENTS(ILayoutDriver);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ILayoutIgnorable, "RederEngine.UI", "ILayoutIgnorable")
REDER_CLASS_END()
} // namespace RederEngine::UI
