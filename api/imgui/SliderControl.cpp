#include "api/imgui/SliderControl.h"

#include <algorithm>
#include "api/imgui/Event.h"
#include "api/imgui/GUI.h"
#include "api/imgui/GUIUtility.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

namespace RederEngine
{
namespace
{
constexpr float kMinimumThumbHitSize = 12;

System::DateTime Now() { return System::DateTime::get_Now(); }
} // namespace

float SliderControl::Handle()
{
    if (slider.Get() == nullptr || thumb.Get() == nullptr)
        return currentValue;
    Ref<Event> event = Event::get_current();
    switch (event->GetTypeForControl(id))
    {
    case EventType::MouseDown:
        return OnMouseDown(*event);
    case EventType::MouseDrag:
        return OnMouseDrag(*event);
    case EventType::MouseUp:
        return OnMouseUp(*event);
    case EventType::Repaint:
        return OnRepaint(*event);
    default:
        return currentValue;
    }
}

float SliderControl::OnMouseDown(Event& event)
{
    // A track without length has no value per pixel: the slider only draws.
    if (!position.Contains(event.get_mousePosition()) || IsEmpty() || ValuesPerPixel() == 0)
        return currentValue;
    GUI::set_scrollTroughSide(0);
    GUIUtility::set_hotControl(id);
    event.Use();
    if (ThumbHitRect().Contains(event.get_mousePosition()))
    {
        StartDragging(event, Clamp(currentValue));
        return currentValue;
    }
    GUI::set_changed(true);
    if (SupportsPaging())
    {
        State()->isDragging = false;
        GUI::set_nextScrollStepTime(Now().AddMilliseconds(250));
        GUI::set_scrollTroughSide(TroughSide(event));
        return PageStepValue(event);
    }
    const float value = ValueAtMouse(event);
    StartDragging(event, value);
    return Clamp(value);
}

float SliderControl::OnMouseDrag(Event& event)
{
    if (GUIUtility::get_hotControl() != id || ValuesPerPixel() == 0)
        return currentValue;
    Ref<SliderState> state = State();
    if (!state->isDragging)
        return currentValue;
    GUI::set_changed(true);
    event.Use();
    return Clamp(state->dragStartValue + (MousePosition(event) - state->dragStartPos) / ValuesPerPixel());
}

float SliderControl::OnMouseUp(Event& event)
{
    if (GUIUtility::get_hotControl() == id)
    {
        event.Use();
        GUIUtility::set_hotControl(0);
    }
    return currentValue;
}

float SliderControl::OnRepaint(Event& event)
{
    slider->Draw(position, GUIContent::get_none(), id);
    if (!IsEmpty() && currentValue >= Minimum() && currentValue <= Maximum())
        thumb->Draw(ThumbRect(), GUIContent::get_none(), id);
    const Vector2 mouse = event.get_mousePosition();
    if (GUIUtility::get_hotControl() != id || !position.Contains(mouse) || IsEmpty())
        return currentValue;
    if (ThumbRect().Contains(mouse))
    {
        // A paging press ends once the thumb has reached the pointer.
        if (GUI::get_scrollTroughSide() != 0)
            GUIUtility::set_hotControl(0);
        return currentValue;
    }
    GUI::InternalRepaintEditorWindow();
    const System::DateTime now = Now();
    if (now.CompareTo(GUI::get_nextScrollStepTime()) < 0 || TroughSide(event) != GUI::get_scrollTroughSide())
        return currentValue;
    GUI::set_nextScrollStepTime(now.AddMilliseconds(30));
    if (!SupportsPaging())
        return Clamp(currentValue);
    State()->isDragging = false;
    GUI::set_changed(true);
    return PageStepValue(event);
}

float SliderControl::MousePosition(Event& event) const
{
    const Vector2 mouse = event.get_mousePosition();
    return horizontal ? mouse.x - position.m_XMin : mouse.y - position.m_YMin;
}

float SliderControl::ThumbSize()
{
    const float fixed = horizontal ? thumb->get_fixedWidth() : thumb->get_fixedHeight();
    if (fixed != 0)
        return fixed;
    Ref<RectOffset> padding = thumb->get_padding();
    return float(horizontal ? padding->get_horizontal() : padding->get_vertical());
}

float SliderControl::ValuesPerPixel()
{
    Ref<RectOffset> padding = slider->get_padding();
    const float extent = horizontal ? position.m_Width : position.m_Height;
    const float track = extent - float(horizontal ? padding->get_horizontal() : padding->get_vertical()) - ThumbSize();
    return track == 0 ? 0 : track / (end - start);
}

float SliderControl::Minimum() const { return std::min(start, end); }
float SliderControl::Maximum() const { return std::max(start, end) - size; }

float SliderControl::Clamp(float value) const
{
    if (value < Minimum())
        return Minimum();
    return value > Maximum() ? Maximum() : value;
}

Rect SliderControl::ThumbRect()
{
    Ref<RectOffset> padding = slider->get_padding();
    const float perPixel = ValuesPerPixel(), thumbSize = ThumbSize(), value = Clamp(currentValue);
    const bool forward = start < end;
    const float along = (forward ? value - start : value + size - start) * perPixel;
    const float length = (forward ? size * perPixel : size * -perPixel) + thumbSize;
    if (horizontal)
    {
        if (forward)
            return Rect{along + position.m_XMin + float(padding->get_left()), position.m_YMin + float(padding->get_top()), length,
                        position.m_Height - float(padding->get_vertical())};
        return Rect{along + position.m_XMin + float(padding->get_left()), position.m_YMin, length, position.m_Height};
    }
    return Rect{position.m_XMin + float(padding->get_left()), along + position.m_YMin + float(padding->get_top()),
                position.m_Width - float(padding->get_horizontal()), length};
}

Rect SliderControl::ThumbHitRect()
{
    Rect rect = ThumbRect();
    const Vector2 centre = rect.get_center();
    rect.m_Width = std::max(rect.m_Width, kMinimumThumbHitSize);
    rect.m_Height = std::max(rect.m_Height, kMinimumThumbHitSize);
    rect.m_XMin = centre.x - rect.m_Width * 0.5f;
    rect.m_YMin = centre.y - rect.m_Height * 0.5f;
    return rect;
}

float SliderControl::ValueAtMouse(Event& event)
{
    const Rect thumbRect = ThumbRect();
    const float thumbExtent = horizontal ? thumbRect.m_Width : thumbRect.m_Height;
    return (MousePosition(event) - thumbExtent * 0.5f) / ValuesPerPixel() + start - size * 0.5f;
}

int32_t SliderControl::TroughSide(Event& event)
{
    const Vector2 mouse = event.get_mousePosition();
    const Rect thumbRect = ThumbRect();
    return (horizontal ? mouse.x > thumbRect.m_XMin : mouse.y > thumbRect.m_YMin) ? 1 : -1;
}

float SliderControl::PageStepValue(Event& event)
{
    const Rect thumbRect = ThumbRect();
    const float farEdge = horizontal ? thumbRect.m_XMin + thumbRect.m_Width - position.m_XMin : thumbRect.m_YMin + thumbRect.m_Height - position.m_YMin;
    const float direction = MousePosition(event) > farEdge ? 1.0f : -1.0f;
    return Clamp(currentValue + direction * (start > end ? -size : size) * 0.9f);
}

bool SliderControl::SupportsPaging() const
{
    return size != 0 && GUI::get_usePageScrollbars();
}

Ref<SliderState> SliderControl::State()
{
    Ref<System::Type> type(static_cast<System::Type*>(ManagedClassTypeObject(SliderState::ClassOf())));
    return Ref<SliderState>(static_cast<SliderState*>(GUIUtility::StateObjectFor(type, id).Get()));
}

void SliderControl::StartDragging(Event& event, float value)
{
    Ref<SliderState> state = State();
    state->dragStartPos = MousePosition(event);
    state->dragStartValue = value;
    state->isDragging = true;
}

REDER_CLASS_BEGIN(SliderState, "RederEngine", "SliderState")
    REDER_FIELD(dragStartPos);
    REDER_FIELD(dragStartValue);
    REDER_FIELD(isDragging);
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()
} // namespace RederEngine
