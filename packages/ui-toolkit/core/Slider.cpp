#include "packages/ui-toolkit/core/Slider.h"

#include <cmath>
#include "api/core/ScriptAttributes.h"
#include "api/core/SerializationAttributes.h"
#include "api/core/math/Mathf.h"
#include "api/ui/RectTransformUtility.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "packages/ui-toolkit/core/AxisControl.h"
#include "packages/ui-toolkit/core/DisplayPointerUtil.h"
#include "packages/ui-toolkit/core/Liveness.h"
#include "packages/ui-toolkit/core/VertexHelper.h"

namespace RederEngine::UI
{
namespace
{
float RoundHalfEven(float value) { return std::nearbyint(value); }
} // namespace

void Slider::ctor()
{
    m_Direction = SliderDirection::LeftToRight;
    m_MaxValue = 1.0f;
    m_OnValueChanged = New<SliderValueEvent>();
    Selectable::ctor();
}

float Slider::get_value() { return m_WholeNumbers ? RoundHalfEven(m_Value) : m_Value; }

float Slider::ClampValue(float input)
{
    float v = input < m_MinValue ? m_MinValue : input;
    v = v > m_MaxValue ? m_MaxValue : v;
    return m_WholeNumbers ? RoundHalfEven(v) : v;
}

void Slider::Notify(float value)
{
    UISystemProfilerApi::AddMarker(Str("Slider.value"), this);
    m_OnValueChanged->Invoke(value);
}

void Slider::Set(float input, bool notify)
{
    const float v = ClampValue(input);
    if (v == m_Value)
        return;
    m_Value = v;
    ApplyVisuals();
    if (notify)
        Notify(v);
}

float Slider::get_normalizedValue()
{
    if (Mathf::NearlyEqual(m_MinValue, m_MaxValue))
        return 0.0f;
    return std::clamp((get_value() - m_MinValue) / (m_MaxValue - m_MinValue), 0.0f, 1.0f);
}

void Slider::set_normalizedValue(float t) { set_value(m_MinValue + (m_MaxValue - m_MinValue) * std::clamp(t, 0.0f, 1.0f)); }

void Slider::set_fillRect(Ref<RectTransform> value)
{
    if (!PropertySetter::SetReference(m_FillRect, value))
        return;
    RefreshReferences();
    ApplyVisuals();
}

void Slider::set_handleRect(Ref<RectTransform> value)
{
    if (!PropertySetter::SetReference(m_HandleRect, value))
        return;
    RefreshReferences();
    ApplyVisuals();
}

void Slider::set_direction(SliderDirection value)
{
    if (m_Direction == value)
        return;
    m_Direction = value;
    ApplyVisuals();
}

void Slider::SetDirection(SliderDirection value, bool includeRectLayouts)
{
    const SliderDirection old = m_Direction;
    set_direction(value);
    ChangeAxisDirection(*this, int32_t(old), int32_t(m_Direction), includeRectLayouts);
}

void Slider::set_minValue(float value)
{
    if (m_MinValue == value)
        return;
    m_MinValue = value;
    Set(m_Value, true);
    ApplyVisuals();
}

void Slider::set_maxValue(float value)
{
    if (m_MaxValue == value)
        return;
    m_MaxValue = value;
    Set(m_Value, true);
    ApplyVisuals();
}

void Slider::set_wholeNumbers(bool value)
{
    if (m_WholeNumbers == value)
        return;
    m_WholeNumbers = value;
    Set(m_Value, true);
    ApplyVisuals();
}

void Slider::RefreshReferences()
{
    Ref<RectTransform> own = Cast<RectTransform>(get_transform());
    if (!IsAlive(m_FillRect) || m_FillRect.Get() == own.Get())
    {
        m_FillRect = nullptr;
        fillContainer = nullptr;
        fillImage = nullptr;
    }
    else
    {
        fillTransform = m_FillRect->get_transform();
        fillImage = m_FillRect->get_gameObject()->GetComponent<Image>();
        if (Ref<Transform> parent = fillTransform->get_parent(); parent.Get() != nullptr)
            fillContainer = parent->get_gameObject()->GetComponent<RectTransform>();
    }
    if (!IsAlive(m_HandleRect) || m_HandleRect.Get() == own.Get())
    {
        m_HandleRect = nullptr;
        handleContainer = nullptr;
    }
    else
    {
        handleTransform = m_HandleRect->get_transform();
        if (Ref<Transform> parent = handleTransform->get_parent(); parent.Get() != nullptr)
            handleContainer = parent->get_gameObject()->GetComponent<RectTransform>();
    }
}

void Slider::ApplyVisuals()
{
    const float n = get_normalizedValue();
    const bool horizontal = IsHorizontal();
    if (IsAlive(fillContainer))
    {
        Vector2 anchorMin{0, 0}, anchorMax{1, 1};
        if (IsAlive(fillImage) && fillImage->GetDrawMode() == ImageDrawMode::Filled)
            fillImage->SetFillFraction(n);
        else if (IsReversed())
            AlongAxis(anchorMin, horizontal) = 1 - n;
        else
            AlongAxis(anchorMax, horizontal) = n;
        m_FillRect->set_anchorMin(anchorMin);
        m_FillRect->set_anchorMax(anchorMax);
    }
    if (IsAlive(handleContainer))
    {
        Vector2 anchorMin{0, 0}, anchorMax{1, 1};
        AlongAxis(anchorMin, horizontal) = AlongAxis(anchorMax, horizontal) = IsReversed() ? 1 - n : n;
        m_HandleRect->set_anchorMin(anchorMin);
        m_HandleRect->set_anchorMax(anchorMax);
    }
}

void Slider::DragTo(Ref<PointerEventRecord> record, Ref<Camera> camera)
{
    Ref<RectTransform> area = IsAlive(handleContainer) ? handleContainer : fillContainer;
    if (!IsAlive(area))
        return;
    const Rect rect = area->get_rect();
    Vector2 size = rect.get_size();
    const bool horizontal = IsHorizontal();
    if (AlongAxis(size, horizontal) <= 0)
        return;
    Vector2 position;
    if (!DisplayPointerUtil::DragPositionOnPressDisplay(record, position))
        return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(area, position, camera, local))
        return;
    Vector2 p{local.x - rect.m_XMin - dragOffset.x, local.y - rect.m_YMin - dragOffset.y};
    const float t = std::clamp(AlongAxis(p, horizontal) / AlongAxis(size, horizontal), 0.0f, 1.0f);
    set_normalizedValue(IsReversed() ? 1 - t : t);
}

bool Slider::MayDrag(Ref<PointerEventRecord> record) { return IsActive() && CanInteract() && record->button == PointerButton::Left; }

void Slider::HandlePointerDown(Ref<PointerEventRecord> record)
{
    if (!MayDrag(record))
        return;
    Selectable::HandlePointerDown(record);
    dragOffset = Vector2{0, 0};
    const Vector2 pressed = record->pointerPressRaycast.screenPosition;
    if (IsAlive(handleContainer) && RectTransformUtility::ContainsScreenPoint(m_HandleRect, pressed, record->EnterCamera()))
    {
        Vector2 local;
        if (RectTransformUtility::ScreenPointToLocalPointInRectangle(m_HandleRect, pressed, record->PressCamera(), local))
            dragOffset = local;
        return;
    }
    DragTo(record, record->PressCamera());
}

void Slider::HandleDrag(Ref<PointerEventRecord> record)
{
    if (MayDrag(record))
        DragTo(record, record->PressCamera());
}

void Slider::HandleMove(Ref<AxisEventRecord> record)
{
    if (const float sign = ArrowStepOnAxisControl(*this, record, int32_t(m_Direction)); sign != 0.0f)
        Set(get_value() + sign * StepSize(), true);
}

Ref<Selectable> Slider::NeighbourLeft() { return AxisControlNeighbour(*this, NavDirection::Left, IsHorizontal()); }
Ref<Selectable> Slider::NeighbourRight() { return AxisControlNeighbour(*this, NavDirection::Right, IsHorizontal()); }
Ref<Selectable> Slider::NeighbourUp() { return AxisControlNeighbour(*this, NavDirection::Up, IsHorizontal()); }
Ref<Selectable> Slider::NeighbourDown() { return AxisControlNeighbour(*this, NavDirection::Down, IsHorizontal()); }

void Slider::OnEnable()
{
    Selectable::OnEnable();
    RefreshReferences();
    Set(m_Value, false);
    ApplyVisuals();
}

void Slider::OnRectTransformDimensionsChange()
{
    Selectable::OnRectTransformDimensionsChange();
    if (IsActive())
        ApplyVisuals();
}

void Slider::OnDidApplyAnimationProperties()
{
    m_Value = ClampValue(m_Value);
    float old = get_normalizedValue();
    const bool horizontal = IsHorizontal();
    if (IsAlive(fillContainer))
    {
        Vector2 anchorMin = m_FillRect->get_anchorMin(), anchorMax = m_FillRect->get_anchorMax();
        if (IsAlive(fillImage) && fillImage->GetDrawMode() == ImageDrawMode::Filled)
            old = fillImage->GetFillFraction();
        else
            old = IsReversed() ? 1 - AlongAxis(anchorMin, horizontal) : AlongAxis(anchorMax, horizontal);
    }
    else if (IsAlive(handleContainer))
    {
        Vector2 anchorMin = m_HandleRect->get_anchorMin();
        old = IsReversed() ? 1 - AlongAxis(anchorMin, horizontal) : AlongAxis(anchorMin, horizontal);
    }
    ApplyVisuals();
    if (old != get_normalizedValue())
        Notify(m_Value);
}

REDER_CLASS_BEGIN(SliderValueEvent, "RederEngine.UI", "SliderValueEvent")
    d.Flags(kTypeAttributeSerializable);
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()

REDER_CLASS_BEGIN(Slider, "RederEngine.UI", "Slider")
    d.Attribute<AddComponentMenu>("UI/Slider");
    REDER_IMPLEMENTS(IDragListener);
    REDER_IMPLEMENTS(IPotentialDragListener);
    REDER_IMPLEMENTS(IRebuildElement);
    REDER_FIELD_ACCESS(m_FillRect, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(m_HandleRect, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(m_Direction, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(m_MinValue, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(m_MaxValue, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(m_WholeNumbers, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(m_Value, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(m_OnValueChanged, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(fillImage, kFieldPrivate);
    REDER_FIELD_ACCESS(fillTransform, kFieldPrivate);
    REDER_FIELD_ACCESS(fillContainer, kFieldPrivate);
    REDER_FIELD_ACCESS(handleTransform, kFieldPrivate);
    REDER_FIELD_ACCESS(handleContainer, kFieldPrivate);
    REDER_FIELD_ACCESS(dragOffset, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(get_value);
    REDER_METHOD(set_value);
    REDER_METHOD(Set);
    REDER_METHOD(get_normalizedValue);
    REDER_METHOD(set_normalizedValue);
    REDER_METHOD(get_fillRect);
    REDER_METHOD(set_fillRect);
    REDER_METHOD(get_handleRect);
    REDER_METHOD(set_handleRect);
    REDER_METHOD(get_direction);
    REDER_METHOD(set_direction);
    REDER_METHOD(SetDirection);
    REDER_METHOD(get_minValue);
    REDER_METHOD(set_minValue);
    REDER_METHOD(get_maxValue);
    REDER_METHOD(set_maxValue);
    REDER_METHOD(get_wholeNumbers);
    REDER_METHOD(set_wholeNumbers);
    REDER_METHOD(get_onValueChanged);
    REDER_METHOD(set_onValueChanged);
    REDER_METHOD(StepSize);
    REDER_METHOD(ClampValue);
    REDER_METHOD(RefreshReferences);
    REDER_METHOD(ApplyVisuals);
    REDER_METHOD(DragTo);
    REDER_METHOD(MayDrag);
    REDER_METHOD(HandlePotentialDrag);
    REDER_METHOD(HandlePointerDown);
    REDER_METHOD(HandleDrag);
    REDER_METHOD(HandleMove);
    REDER_METHOD(NeighbourLeft);
    REDER_METHOD(NeighbourRight);
    REDER_METHOD(NeighbourUp);
    REDER_METHOD(NeighbourDown);
    REDER_METHOD(Rebuild);
    REDER_METHOD(ElementTransform);
    REDER_METHOD(OnLayoutRebuilt);
    REDER_METHOD(OnGraphicRebuilt);
    REDER_METHOD(HasBeenDestroyed);
    REDER_METHOD(OnEnable);
    REDER_METHOD(OnRectTransformDimensionsChange);
    REDER_METHOD(OnDidApplyAnimationProperties);
REDER_CLASS_END()
} // namespace RederEngine::UI

REDER_VALUE_TYPE_BEGIN(RederEngine::UI::SliderDirection, "RederEngine.UI", "SliderDirection")
    REDER_ENUM_VALUE(LeftToRight);
    REDER_ENUM_VALUE(RightToLeft);
    REDER_ENUM_VALUE(BottomToTop);
    REDER_ENUM_VALUE(TopToBottom);
REDER_VALUE_TYPE_END()

REDER_VALUE_TYPE_BEGIN(RederEngine::UI::SliderAxis, "RederEngine.UI", "SliderAxis")
    REDER_ENUM_VALUE(Horizontal);
    REDER_ENUM_VALUE(Vertical);
REDER_VALUE_TYPE_END()
