// The records of selection, navigation and pointer events: SystemEventRecord carries the event
// system it was made for, AxisEventRecord a navigation move, PointerEventRecord one pointer (a
// touch or a mouse button) with its targets, hits and press history.
#pragma once
#include "api/core/Camera.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "packages/ui-toolkit/core/UIComponent.h"
#include "packages/ui-toolkit/events/EventRecords.h"

namespace RederEngine::UI
{
class EventSystem;
class InputModuleBase;

class SystemEventRecord : public EventRecord
{
    REDER_CLASS(SystemEventRecord, EventRecord);

    void ctor(Ref<EventSystem> system) { eventSystem = system; }
    Ref<EventSystem> GetEventSystem() { return eventSystem; }
    Ref<InputModuleBase> CurrentModule();
    Ref<RederEngine::GameObject> SelectedObject();
    void SetSelectedObject(Ref<RederEngine::GameObject> object);

    // Set once by the constructor.
    Ref<EventSystem> eventSystem;
};

class AxisEventRecord : public SystemEventRecord
{
    REDER_CLASS(AxisEventRecord, SystemEventRecord);

    void ctor(Ref<EventSystem> system);

    Vector2 moveVector;
    NavDirection moveDirection;
};

class PointerEventRecord : public SystemEventRecord
{
    REDER_CLASS(PointerEventRecord, SystemEventRecord);

    void ctor(Ref<EventSystem> system);
    // Keeps the previous target unless the object is already the press target.
    void SetPressTarget(Ref<RederEngine::GameObject> target);
    Ref<RederEngine::GameObject> GetPreviousPressTarget() { return previousPressTarget; }
    bool IsMoving() { return delta.x * delta.x + delta.y * delta.y > 0; }
    bool IsScrolling() { return scrollDelta.x * scrollDelta.x + scrollDelta.y * scrollDelta.y > 0; }
    // The event camera of the raycaster behind the current (or press) hit, when it lives.
    Ref<Camera> EnterCamera();
    Ref<Camera> PressCamera();
    // The pointer's state, then its current and its press hit.
    Ref<System::String> ToString() override;

    Ref<RederEngine::GameObject> enterTarget;
    Ref<RederEngine::GameObject> pressTarget;
    Ref<RederEngine::GameObject> previousPressTarget;
    Ref<RederEngine::GameObject> rawPressTarget;
    Ref<RederEngine::GameObject> dragTarget;
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    Ref<System::Collections::Generic::List<RederEngine::GameObject>> hoveredObjects;
    bool clickEligible;
    int32_t pointerId;
    Vector2 position;
    Vector2 delta;
    Vector2 pressPosition;
    // Obsolete: "Use either pointerCurrentRaycast.worldPosition or pointerPressRaycast.worldPosition".
    Vector3 worldPosition;
    // Obsolete: "Use either pointerCurrentRaycast.worldNormal or pointerPressRaycast.worldNormal".
    Vector3 worldNormal;
    float clickTime;
    int32_t clickCount;
    Vector2 scrollDelta;
    bool useDragThreshold;
    bool dragging;
    PointerButton button;
};
} // namespace RederEngine::UI
