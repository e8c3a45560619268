#include "packages/ui-toolkit/core/ContentSizeFitter.h"

#include "api/core/ScriptAttributes.h"
#include "api/core/SerializationAttributes.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "packages/ui-toolkit/core/LayoutQuery.h"
#include "packages/ui-toolkit/core/LayoutRebuildRequest.h"
#include "packages/ui-toolkit/core/Liveness.h"

namespace RederEngine::UI
{
void ContentSizeFitter::SetHorizontalFitMode(FitMode value)
{
    if (m_HorizontalFitMode == value)
        return;
    m_HorizontalFitMode = value;
    Refresh();
}

void ContentSizeFitter::SetVerticalFitMode(FitMode value)
{
    if (m_VerticalFitMode == value)
        return;
    m_VerticalFitMode = value;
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
    const FitMode mode = axis == 0 ? m_HorizontalFitMode : m_VerticalFitMode;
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
    REDER_FIELD_ACCESS(m_HorizontalFitMode, kFieldFamily).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(m_VerticalFitMode, kFieldFamily).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(m_Rect, kFieldPrivate);
    REDER_METHOD(GetHorizontalFitMode);
    REDER_METHOD(SetHorizontalFitMode);
    REDER_METHOD(GetVerticalFitMode);
    REDER_METHOD(SetVerticalFitMode);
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
