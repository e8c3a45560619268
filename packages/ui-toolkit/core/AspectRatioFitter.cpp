#include "packages/ui-toolkit/core/AspectRatioFitter.h"

#include <cmath>
#include "api/core/ScriptAttributes.h"
#include "api/core/SerializationAttributes.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "packages/ui-toolkit/core/LayoutRebuildRequest.h"
#include "packages/ui-toolkit/core/Liveness.h"

namespace RederEngine::UI
{
void AspectRatioFitter::SetAspectMode(AspectFitMode value)
{
    if (m_AspectMode == value)
        return;
    m_AspectMode = value;
    Refresh();
}

void AspectRatioFitter::SetAspectRatio(float value)
{
    if (m_AspectRatio == value || (std::isnan(m_AspectRatio) && std::isnan(value)))
        return;
    m_AspectRatio = value;
    Refresh();
}

Ref<RectTransform> AspectRatioFitter::GetRectTransform()
{
    if (!IsAlive(m_Rect))
        m_Rect = GetComponent<RectTransform>();
    return m_Rect;
}

void AspectRatioFitter::ApplyRatio()
{
    if (!IsActive() || !(m_AspectRatio > 0))
        return;
    Ref<RectTransform> rect = GetRectTransform();
    const float ratio = m_AspectRatio;
    switch (m_AspectMode)
    {
    case AspectFitMode::WidthDrivesHeight:
        rect->SetSizeWithCurrentAnchors(1, rect->get_rect().m_Width / ratio);
        return;
    case AspectFitMode::HeightDrivesWidth:
        rect->SetSizeWithCurrentAnchors(0, rect->get_rect().m_Height * ratio);
        return;
    case AspectFitMode::FitInsideParent:
    case AspectFitMode::CoverParent:
    {
        rect->set_anchorMin(Vector2{0, 0});
        rect->set_anchorMax(Vector2{1, 1});
        rect->set_anchoredPosition(Vector2{0, 0});
        Vector2 parent{0, 0};
        if (Ref<RectTransform> parentRect = dynamic_cast<RectTransform*>(get_transform()->get_parent().Get()); IsAlive(parentRect))
            parent = Vector2{parentRect->get_rect().m_Width, parentRect->get_rect().m_Height};
        Vector2 sizeDelta{0, 0};
        if ((parent.y * ratio < parent.x) != (m_AspectMode == AspectFitMode::FitInsideParent))
            sizeDelta.y = parent.x / ratio - parent.y;
        else
            sizeDelta.x = parent.y * ratio - parent.x;
        rect->set_sizeDelta(sizeDelta);
        return;
    }
    default:
        return;
    }
}

void AspectRatioFitter::OnDisable() { LayoutRebuildRequest::RequestLayout(GetRectTransform()); }

REDER_CLASS_BEGIN(AspectRatioFitter, "RederEngine.UI", "AspectRatioFitter")
    d.Attribute<AddComponentMenu>("Layout/Aspect Ratio Fitter");
    REDER_IMPLEMENTS(ILayoutSelfDriver);
    REDER_IMPLEMENTS(ILayoutDriver);
    REDER_FIELD_ACCESS(m_AspectMode, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(m_AspectRatio, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(m_Rect, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(GetAspectMode);
    REDER_METHOD(SetAspectMode);
    REDER_METHOD(GetAspectRatio);
    REDER_METHOD(SetAspectRatio);
    REDER_METHOD(Refresh);
    REDER_METHOD(ApplyRatio);
    REDER_METHOD(DriveHorizontal);
    REDER_METHOD(DriveVertical);
    REDER_METHOD(OnEnable);
    REDER_METHOD(OnDisable);
    REDER_METHOD(OnRectTransformDimensionsChange);
REDER_CLASS_END()
} // namespace RederEngine::UI

REDER_VALUE_TYPE_BEGIN(RederEngine::UI::AspectFitMode, "RederEngine.UI", "AspectFitMode")
    REDER_ENUM_VALUE(Off);
    REDER_ENUM_VALUE(WidthDrivesHeight);
    REDER_ENUM_VALUE(HeightDrivesWidth);
    REDER_ENUM_VALUE(FitInsideParent);
    REDER_ENUM_VALUE(CoverParent);
REDER_VALUE_TYPE_END()
