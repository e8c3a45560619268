// RederEngine.SliderState, kept per slider between passes, and the slider control built on the
// stack by every slider call: dragging the thumb, paging on the track with the repeat delay of
// the scrollbar buttons, and the drawing of track and thumb.
#pragma once
#include <cstdint>
#include "api/core/math/Rect.h"
#include "api/imgui/GUIStyle.h"
#include "engine/scripting/runtime/ManagedObject.h"

namespace RederEngine
{
class Event;

class SliderState final : public System::Object
{
    REDER_CLASS(SliderState, System::Object);

    void ctor() {}

    float dragStartPos;
    float dragStartValue;
    bool isDragging;
};

struct SliderControl
{
    Rect position;
    float currentValue;
    float size;
    float start;
    float end;
    Ref<GUIStyle> slider;
    Ref<GUIStyle> thumb;
    bool horizontal;
    int32_t id;

    float Handle();

private:
    float OnMouseDown(Event& event);
    float OnMouseDrag(Event& event);
    float OnMouseUp(Event& event);
    float OnRepaint(Event& event);

    bool IsEmpty() const { return start == end; }
    float MousePosition(Event& event) const;
    float ThumbSize();
    // Values per pixel along the track; 0 when the track has no length.
    float ValuesPerPixel();
    float Minimum() const;
    float Maximum() const;
    float Clamp(float value) const;
    Rect ThumbRect();
    Rect ThumbHitRect();
    float ValueAtMouse(Event& event);
    int32_t TroughSide(Event& event);
    float PageStepValue(Event& event);
    bool SupportsPaging() const;
    Ref<SliderState> State();
    void StartDragging(Event& event, float value);
};
} // namespace RederEngine
