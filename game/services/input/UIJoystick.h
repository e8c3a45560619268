// An on-screen stick: a pointer held on the control's rectangle becomes a 2D value, the offset
// from the centre over half the rectangle's size, at most 1 long, optionally on one axis, shaped
// by a response curve, and reported through valueChanged.
#pragma once
#include "api/core/AnimationCurve.h"
#include "api/core/Camera.h"
#include "api/core/MonoBehaviour.h"
#include "api/core/RederEvent.h"
#include "api/core/RectTransform.h"
#include "api/core/math/Vector2.h"
#include "packages/ui-toolkit/events/EventDispatch.h"

// Where a pointer was when the stick last used it: the press camera and the screen position.
struct JoystickPointer
{
    Ref<RederEngine::Camera> camera;
    float x;
    float y;
    float z; // always 0
    static JoystickPointer FromEvent(Ref<RederEngine::UI::PointerEventRecord> record);
};
REDER_VALUE_TYPE(JoystickPointer);

class UIJoystick final : public RederEngine::MonoBehaviour,
                         public RederEngine::UI::IPointerDownListener,
                         public RederEngine::UI::IDragListener,
                         public RederEngine::UI::IPointerUpListener
{
    REDER_CLASS(UIJoystick, RederEngine::MonoBehaviour);
    static constexpr int32_t kHorizontal = 1;
    static constexpr int32_t kVertical = 2;
    static constexpr float kDeadZone = 0.05f;

    class StickEvent final : public RederEngine::Events::RederEvent1<RederEngine::Vector2>
    {
        REDER_CLASS(StickEvent, RederEngine::Events::RederEvent1<RederEngine::Vector2>);
    };

    void ctor();
    void OnPointerDown(RederEngine::Vector2 local, RederEngine::Vector2 size);
    // local: the pointer in the rectangle's space; size: the rectangle's size.
    void Drag(RederEngine::Vector2 local, RederEngine::Vector2 size);
    void OnPointerUp();
    // The UI event system's pointer events: the pointer in the rectangle's space, through the
    // press camera; a press also selects the stick's object.
    void HandlePointerDown(Ref<RederEngine::UI::PointerEventRecord> record) override;
    void HandleDrag(Ref<RederEngine::UI::PointerEventRecord> record) override;
    void HandlePointerUp(Ref<RederEngine::UI::PointerEventRecord>) override { OnPointerUp(); }
    void ResetDrag() { dragging = false; }
    void OnDisable() { dragging = false; }
    bool get_IsDragging() { return dragging; }
    JoystickPointer get_LastPointer() { return lastPointer; }
    bool HasAxis(int32_t mask) { return (axes & mask) != 0; }
    void SetInput(float x, float y);
    RederEngine::Vector2 GetOutput();

    int32_t axes;
    bool dominantOnly;
    RederEngine::Vector2 raw;
    // None: the output's length is the input's.
    Ref<RederEngine::AnimationCurve> response;
    Ref<StickEvent> valueChanged;
    bool dragging;
    Ref<RederEngine::RectTransform> rect; // cached on first use
    JoystickPointer lastPointer;

private:
    RederEngine::Vector2 LocalPoint(const Ref<RederEngine::UI::PointerEventRecord>& record);
};
