#include "packages/ui-toolkit/core/Scrollbar.h"

#include <algorithm>
#include <cmath>
#include "api/core/ScriptAttributes.h"
#include "api/core/SerializationAttributes.h"
#include "api/core/YieldInstructions.h"
#include "api/ui/RectTransformUtility.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "packages/ui-toolkit/core/AxisControl.h"
#include "packages/ui-toolkit/core/DisplayPointerUtil.h"
#include "packages/ui-toolkit/core/Liveness.h"
#include "packages/ui-toolkit/core/VertexHelper.h"

namespace RederEngine::UI
{
void Scrollbar::ctor()
{
    m_Direction = BarDirection::LeftToRight;
    m_Size = 0.2f;
    m_OnValueChanged = New<ScrollbarValueEvent>();
    Selectable::ctor();
}

float Scrollbar::get_value()
{
    if (m_NumberOfSteps <= 1)
        return m_Value;
    const float steps = float(m_NumberOfSteps - 1);
    return std::nearbyint(m_Value * steps) / steps;
}

void Scrollbar::Set(float input, bool notify)
{
    const float previous = m_Value;
    m_Value = std::clamp(input, 0.0f, 1.0f);
    if (previous == get_value())
        return;
    PlaceHandle();
    if (!notify)
        return;
    UISystemProfilerApi::AddMarker(Str("Scrollbar.value"), this);
    m_OnValueChanged->Invoke(get_value());
}

void Scrollbar::set_size(float value)
{
    value = std::clamp(value, 0.0f, 1.0f);
    if (m_Size == value)
        return;
    m_Size = value;
    PlaceHandle();
}

void Scrollbar::set_numberOfSteps(int32_t value)
{
    if (m_NumberOfSteps == value)
        return;
    m_NumberOfSteps = value;
    Set(m_Value, true);
    PlaceHandle();
}

void Scrollbar::set_handleRect(Ref<RectTransform> value)
{
    if (!PropertySetter::SetReference(m_HandleRect, value))
        return;
    RefreshContainer();
    PlaceHandle();
}

void Scrollbar::set_direction(BarDirection value)
{
    if (m_Direction == value)
        return;
    m_Direction = value;
    PlaceHandle();
}

void Scrollbar::SetDirection(BarDirection value, bool includeRectLayouts)
{
    const BarDirection old = m_Direction;
    set_direction(value);
    ChangeAxisDirection(*this, int32_t(old), int32_t(m_Direction), includeRectLayouts);
}

void Scrollbar::RefreshContainer()
{
    Ref<Transform> parent = IsAlive(m_HandleRect) ? m_HandleRect->get_parent() : nullptr;
    container = parent.Get() != nullptr ? As<RectTransform>(parent) : nullptr;
}

void Scrollbar::PlaceHandle()
{
    if (!IsAlive(container))
        return;
    Vector2 anchorMin{0, 0}, anchorMax{1, 1};
    const float movement = get_value() * (1 - m_Size);
    const bool horizontal = IsHorizontal();
    if (IsReversed())
    {
        AlongAxis(anchorMin, horizontal) = 1 - movement - m_Size;
        AlongAxis(anchorMax, horizontal) = 1 - movement;
    }
    else
    {
        AlongAxis(anchorMin, horizontal) = movement;
        AlongAxis(anchorMax, horizontal) = movement + m_Size;
    }
    m_HandleRect->set_anchorMin(anchorMin);
    m_HandleRect->set_anchorMax(anchorMax);
}

void Scrollbar::DragTo(Ref<PointerEventRecord> record)
{
    if (record->button != PointerButton::Left || !IsAlive(container))
        return;
    Vector2 position;
    if (!DisplayPointerUtil::DragPositionOnPressDisplay(record, position))
        return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(container, position, record->PressCamera(), local))
        return;
    const Rect track = container->get_rect();
    const Rect handle = m_HandleRect->get_rect();
    const Vector2 sizeDelta = m_HandleRect->get_sizeDelta();
    const Vector2 corner{local.x - dragOffset.x - track.m_XMin - (handle.m_Width - sizeDelta.x) * 0.5f,
                         local.y - dragOffset.y - track.m_YMin - (handle.m_Height - sizeDelta.y) * 0.5f};
    const float length = IsHorizontal() ? track.m_Width : track.m_Height;
    const float remaining = length * (1 - m_Size);
    if (remaining <= 0)
        return;
    switch (m_Direction)
    {
    case BarDirection::LeftToRight:
        Set(corner.x / remaining, true);
        break;
    case BarDirection::RightToLeft:
        Set(1 - corner.x / remaining, true);
        break;
    case BarDirection::BottomToTop:
        Set(corner.y / remaining, true);
        break;
    case BarDirection::TopToBottom:
        Set(1 - corner.y / remaining, true);
        break;
    }
}

bool Scrollbar::MayDrag(Ref<PointerEventRecord> record) { return IsActive() && CanInteract() && record->button == PointerButton::Left; }

Ref<System::Collections::IEnumerator> Scrollbar::PageWhilePressed(Ref<PointerEventRecord> record)
{
    while (pressedNotDragging)
    {
        const Vector2 pressed = record->pointerPressRaycast.screenPosition;
        Vector2 local;
        if (!RectTransformUtility::ContainsScreenPoint(m_HandleRect, pressed, record->EnterCamera()) &&
            RectTransformUtility::ScreenPointToLocalPointInRectangle(m_HandleRect, pressed, record->PressCamera(), local))
        {
            const bool below = AlongAxis(local, IsHorizontal()) < 0;
            set_value(below != IsReversed() ? get_value() - m_Size : get_value() + m_Size);
        }
        co_yield New<WaitForEndOfFrame>();
    }
    repeatRoutine = nullptr;
}

void Scrollbar::HandleBeginDrag(Ref<PointerEventRecord> record)
{
    pressedNotDragging = false;
    if (!MayDrag(record) || !IsAlive(container))
        return;
    dragOffset = Vector2{0, 0};
    const Vector2 pressed = record->pointerPressRaycast.screenPosition;
    Vector2 local;
    if (RectTransformUtility::ContainsScreenPoint(m_HandleRect, pressed, record->EnterCamera()) &&
        RectTransformUtility::ScreenPointToLocalPointInRectangle(m_HandleRect, pressed, record->PressCamera(), local))
    {
        const Vector2 centre = m_HandleRect->get_rect().get_center();
        dragOffset = Vector2{local.x - centre.x, local.y - centre.y};
    }
}

void Scrollbar::HandleDrag(Ref<PointerEventRecord> record)
{
    if (MayDrag(record) && IsAlive(container))
        DragTo(record);
}

void Scrollbar::HandlePointerDown(Ref<PointerEventRecord> record)
{
    if (!MayDrag(record))
        return;
    Selectable::HandlePointerDown(record);
    pressedNotDragging = true;
    repeatRoutine = StartCoroutine(PageWhilePressed(record));
}

void Scrollbar::HandlePointerUp(Ref<PointerEventRecord> record)
{
    Selectable::HandlePointerUp(record);
    pressedNotDragging = false;
}

void Scrollbar::HandleMove(Ref<AxisEventRecord> record)
{
    if (const float sign = ArrowStepOnAxisControl(*this, record, int32_t(m_Direction)); sign != 0.0f)
        Set(get_value() + sign * StepSize(), true);
}

Ref<Selectable> Scrollbar::NeighbourLeft() { return AxisControlNeighbour(*this, NavDirection::Left, IsHorizontal()); }
Ref<Selectable> Scrollbar::NeighbourRight() { return AxisControlNeighbour(*this, NavDirection::Right, IsHorizontal()); }
Ref<Selectable> Scrollbar::NeighbourUp() { return AxisControlNeighbour(*this, NavDirection::Up, IsHorizontal()); }
Ref<Selectable> Scrollbar::NeighbourDown() { return AxisControlNeighbour(*this, NavDirection::Down, IsHorizontal()); }

void Scrollbar::OnEnable()
{
    Selectable::OnEnable();
    RefreshContainer();
    Set(m_Value, false);
    PlaceHandle();
}

void Scrollbar::OnRectTransformDimensionsChange()
{
    Selectable::OnRectTransformDimensionsChange();
    if (IsActive())
        PlaceHandle();
}

REDER_CLASS_BEGIN(ScrollbarValueEvent, "RederEngine.UI", "ScrollbarValueEvent")
    d.Flags(kTypeAttributeSerializable);
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()

REDER_CLASS_BEGIN(Scrollbar, "RederEngine.UI", "Scrollbar")
    d.Attribute<AddComponentMenu>("UI/Scrollbar");
    REDER_IMPLEMENTS(IBeginDragListener);
    REDER_IMPLEMENTS(IDragListener);
    REDER_IMPLEMENTS(IPotentialDragListener);
    REDER_IMPLEMENTS(IRebuildElement);
    REDER_FIELD_ACCESS(m_HandleRect, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(m_Direction, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(m_Value, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(m_Size, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(m_NumberOfSteps, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(m_OnValueChanged, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(container, kFieldPrivate);
    REDER_FIELD_ACCESS(dragOffset, kFieldPrivate);
    REDER_FIELD_ACCESS(repeatRoutine, kFieldPrivate);
    REDER_FIELD_ACCESS(pressedNotDragging, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(get_value);
    REDER_METHOD(set_value);
    REDER_METHOD(Set);
    REDER_METHOD(get_size);
    REDER_METHOD(set_size);
    REDER_METHOD(get_numberOfSteps);
    REDER_METHOD(set_numberOfSteps);
    REDER_METHOD(get_handleRect);
    REDER_METHOD(set_handleRect);
    REDER_METHOD(get_direction);
    REDER_METHOD(set_direction);
    REDER_METHOD(SetDirection);
    REDER_METHOD(get_onValueChanged);
    REDER_METHOD(set_onValueChanged);
    REDER_METHOD(StepSize);
    REDER_METHOD(RefreshContainer);
    REDER_METHOD(PlaceHandle);
    REDER_METHOD(DragTo);
    REDER_METHOD(MayDrag);
    REDER_METHOD(PageWhilePressed);
    REDER_METHOD(HandlePotentialDrag);
    REDER_METHOD(HandleBeginDrag);
    REDER_METHOD(HandleDrag);
    REDER_METHOD(HandlePointerDown);
    REDER_METHOD(HandlePointerUp);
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
REDER_CLASS_END()
} // namespace RederEngine::UI

REDER_VALUE_TYPE_BEGIN(RederEngine::UI::BarDirection, "RederEngine.UI", "BarDirection")
    REDER_ENUM_VALUE(LeftToRight);
    REDER_ENUM_VALUE(RightToLeft);
    REDER_ENUM_VALUE(BottomToTop);
    REDER_ENUM_VALUE(TopToBottom);
REDER_VALUE_TYPE_END()

REDER_VALUE_TYPE_BEGIN(RederEngine::UI::BarAxis, "RederEngine.UI", "BarAxis")
    REDER_ENUM_VALUE(Horizontal);
    REDER_ENUM_VALUE(Vertical);
REDER_VALUE_TYPE_END()
