// TouchPad: a UI control that follows one finger inside its rectangle, shows a knob there (blue,
// red once the touch became a swipe) and feeds its panel's swipe tracker, which decides between a
// tap and a swipe.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/RectTransform.h"
#include "api/core/math/Vector2.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "game/services/input/TouchGesture.h"
#include "game/services/input/UiMarkerPool.h"
#include "game/presentation/controls/SwipeEffects.h"
#include "packages/ui-toolkit/events/EventDispatch.h"
#include "packages/ui-toolkit/events/PointerEventRecord.h"

class TouchPad final : public RederEngine::MonoBehaviour,
                       public RederEngine::UI::IPointerDownListener,
                       public RederEngine::UI::IDragListener,
                       public RederEngine::UI::IPointerUpListener,
                       public RederEngine::UI::IPotentialDragListener
{
    REDER_CLASS(TouchPad, RederEngine::MonoBehaviour);
    using PointerEventRecord = RederEngine::UI::PointerEventRecord;
    // How far (in the rectangle's units) a touch may move and still be a tap.
    static constexpr float kTapLimit = 10.0f;
    // Seconds within which a release is a tap, and after which a held touch is one.
    static constexpr float kTapWindow = 0.1201f;

    void ctor() { radius = 60.0f; }
    void HandlePointerDown(Ref<PointerEventRecord> record) override;
    void HandleDrag(Ref<PointerEventRecord> record) override;
    void HandlePointerUp(Ref<PointerEventRecord> record) override;
    // Dragging starts at once.
    void HandlePotentialDrag(Ref<PointerEventRecord> record) override { record->useDragThreshold = false; }
    void Update();
    // Shows the command's effect at the touch, along (x, y).
    void Send(int32_t index, float x, float y);
    void SetTracker(Ref<TouchGesture> value) { tracker = value; }

    // Calls an instance method of the target named by data, also a non-public one, found only in
    // the registered metadata by the arguments' exact types; an unknown name is logged and calls
    // nothing. Answers the method's result.
    static Ref<System::Object> InvokeByName(Ref<System::Object> target, Ref<System::String> methodName, Ref<System::Array<System::Object>> arguments);
    // "time: object at (x, y) other"
    static void LogPointer(Ref<System::Object> subject, RederEngine::Vector2 position, Ref<System::Object> other);

    float radius;
    Ref<RederEngine::RectTransform> rect;
    Ref<TouchGesture> tracker;
    Ref<UiMarkerPool> knob;
    Ref<SwipeEffects> receiver;
    float pressTime;
    Ref<PointerEventRecord> pointerEvent;
    bool pressed;

private:
    RederEngine::Vector2 LocalPoint(const Ref<PointerEventRecord>& record);
    void ShowKnob(RederEngine::Vector2 at, bool swiped);
};
