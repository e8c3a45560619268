#include "packages/ui-toolkit/core/ContentSizeFitter.h"

#include "api/core/ScriptAttributes.h"
#include "api/core/SerializationAttributes.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "packages/ui-toolkit/core/LayoutQuery.h"
#include "packages/ui-toolkit/core/LayoutRebuildRequest.h"
#include "packages/ui-toolkit/core/Liveness.h"

namespace RederEngine::UI
{
void ContentSizeFitter::SetHorizontalFit(FitMode value)
{
    if (m_HorizontalFit == value)
        return;
    m_HorizontalFit = value;
    Refresh();
}

void ContentSizeFitter::SetVerticalFit(FitMode value)
{
    if (m_VerticalFit == value)
        return;
    m_VerticalFit = value;
    Refresh();
}

Ref<RectTransform> ContentSizeFitter::GetRectTransform()
{
    if (!IsAlive(m_Rect))
        m_Rect = GetComponent<RectTransform>();
    return m_Rect;
}

void ContentSizeFitter::Refresh()
{
    if (IsActive())
        LayoutRebuildRequest::RequestLayout(GetRectTransform());
}

void ContentSizeFitter::OnDisable() { LayoutRebuildRequest::RequestLayout(GetRectTransform()); }

void ContentSizeFitter::FitAxis(int32_t axis)
{
    const FitMode mode = axis == 0 ? m_HorizontalFit : m_VerticalFit;
    if (mode == FitMode::NotFitted)
        return;
    Ref<RectTransform> rect = GetRectTransform();
    const float size = mode == FitMode::FitMinimum ? LayoutQuery::GetMinSize(rect, axis) : LayoutQuery::GetPreferredSize(rect, axis);
    rect->SetSizeWithCurrentAnchors(axis, size);
}

REDER_CLASS_BEGIN(ContentSizeFitter, "RederEngine.UI", "ContentSizeFitter")
    d.Attribute<AddComponentMenu>("Layout/Content Size Fitter");
    REDER_IMPLEMENTS(ILayoutSelfDriver);
    REDER_IMPLEMENTS(ILayoutDriver);
    REDER_FIELD_ACCESS(m_HorizontalFit, kFieldFamily).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(m_VerticalFit, kFieldFamily).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(m_Rect, kFieldPrivate);
    REDER_METHOD(GetHorizontalFit);
    REDER_METHOD(SetHorizontalFit);
    REDER_METHOD(GetVerticalFit);
    REDER_METHOD(SetVerticalFit);
    REDER_METHOD(Refresh);
    REDER_METHOD(DriveHorizontal);
    REDER_METHOD(DriveVertical);
    REDER_METHOD(OnEnable);
    REDER_METHOD(OnDisable);
    REDER_METHOD(OnRectTransformDimensionsChange);
REDER_CLASS_END()
} // namespace RederEngine::UI

REDER_VALUE_TYPE_BEGIN(RederEngine::UI::FitMode, "RederEngine.UI", "FitMode")
    REDER_ENUM_VALUE(NotFitted);
    REDER_ENUM_VALUE(FitMinimum);
    REDER_ENUM_VALUE(FitPreferred);
REDER_VALUE_TYPE_END()
