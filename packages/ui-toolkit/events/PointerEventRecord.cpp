#include "packages/ui-toolkit/events/PointerEventRecord.h"

#include <string>
#include "engine/scripting/runtime/ClassRegistration.h"
#include "packages/ui-toolkit/core/Liveness.h"
#include "packages/ui-toolkit/events/EventSystem.h"
#include "packages/ui-toolkit/events/RaycasterBase.h"

namespace RederEngine::UI
{
namespace
{
Ref<Camera> CameraOf(const RaycastResult& hit) { return IsAlive(hit.raycaster) ? hit.raycaster->EventCamera() : nullptr; }
std::string DebugText(const Ref<RederEngine::GameObject>& object) { return IsAlive(object) ? object->ToString()->ToUtf8() : "null"; }
std::string DebugText(Vector2 v) { return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ")"; }
std::string DebugText(bool value) { return value ? "True" : "False"; }
} // namespace

Ref<InputModuleBase> SystemEventRecord::CurrentModule() { return eventSystem->CurrentModule(); }
Ref<RederEngine::GameObject> SystemEventRecord::SelectedObject() { return eventSystem->SelectedObject(); }
void SystemEventRecord::SetSelectedObject(Ref<RederEngine::GameObject> object) { eventSystem->SetSelected(object, this); }

void AxisEventRecord::ctor(Ref<EventSystem> system)
{
    SystemEventRecord::ctor(system);
    moveVector = Vector2{0, 0};
    moveDirection = NavDirection::None;
}

void PointerEventRecord::ctor(Ref<EventSystem> system)
{
    SystemEventRecord::ctor(system);
    hoveredObjects = New<System::Collections::Generic::List<RederEngine::GameObject>>();
    pointerId = -1;
    useDragThreshold = true;
    button = PointerButton::Left;
}

void PointerEventRecord::SetPressTarget(Ref<RederEngine::GameObject> target)
{
    if (RederEngine::Object::CompareEngineObjects(pressTarget.Get(), target.Get()))
        return;
    previousPressTarget = pressTarget;
    pressTarget = target;
}

Ref<Camera> PointerEventRecord::EnterCamera() { return CameraOf(pointerCurrentRaycast); }
Ref<Camera> PointerEventRecord::PressCamera() { return CameraOf(pointerPressRaycast); }

Ref<System::String> PointerEventRecord::ToString()
{
    const std::string text = "<b>Position</b>: " + DebugText(position) + "\n<b>delta</b>: " + DebugText(delta) +
                             "\n<b>eligibleForClick</b>: " + DebugText(clickEligible) + "\n<b>pointerEnter</b>: " + DebugText(enterTarget) +
                             "\n<b>pointerPress</b>: " + DebugText(pressTarget) + "\n<b>lastPointerPress</b>: " + DebugText(previousPressTarget) +
                             "\n<b>pointerDrag</b>: " + DebugText(dragTarget) + "\n<b>Use Drag Threshold</b>: " + DebugText(useDragThreshold) +
                             "\n<b>Current Raycast:</b>\n" + pointerCurrentRaycast.ToString()->ToUtf8() +
                             "\n<b>Press Raycast:</b>\n" + pointerPressRaycast.ToString()->ToUtf8();
    return Str(text.c_str());
}

REDER_CLASS_BEGIN(SystemEventRecord, "RederEngine.UI", "SystemEventRecord")
    REDER_FIELD_ACCESS(eventSystem, kFieldPrivate);
    REDER_CONSTRUCTOR(void(Ref<EventSystem>));
    REDER_METHOD(GetEventSystem);
    REDER_METHOD(CurrentModule);
    REDER_METHOD(SelectedObject);
    REDER_METHOD(SetSelectedObject);
REDER_CLASS_END()

REDER_CLASS_BEGIN(AxisEventRecord, "RederEngine.UI", "AxisEventRecord")
    REDER_FIELD(moveVector);
    REDER_FIELD(moveDirection);
    REDER_CONSTRUCTOR(void(Ref<EventSystem>));
REDER_CLASS_END()

REDER_CLASS_BEGIN(PointerEventRecord, "RederEngine.UI", "PointerEventRecord")
    REDER_FIELD(enterTarget);
    REDER_FIELD(pressTarget);
    REDER_FIELD_ACCESS(previousPressTarget, kFieldPrivate);
    REDER_FIELD(rawPressTarget);
    REDER_FIELD(dragTarget);
    REDER_FIELD(pointerCurrentRaycast);
    REDER_FIELD(pointerPressRaycast);
    REDER_FIELD(hoveredObjects);
    REDER_FIELD(clickEligible);
    REDER_FIELD(pointerId);
    REDER_FIELD(position);
    REDER_FIELD(delta);
    REDER_FIELD(pressPosition);
    REDER_FIELD(worldPosition);
    REDER_FIELD(worldNormal);
    REDER_FIELD(clickTime);
    REDER_FIELD(clickCount);
    REDER_FIELD(scrollDelta);
    REDER_FIELD(useDragThreshold);
    REDER_FIELD(dragging);
    REDER_FIELD(button);
    REDER_CONSTRUCTOR(void(Ref<EventSystem>));
    REDER_METHOD(SetPressTarget);
    REDER_METHOD(GetPreviousPressTarget);
    REDER_METHOD(IsMoving);
    REDER_METHOD(IsScrolling);
    REDER_METHOD(EnterCamera);
    REDER_METHOD(PressCamera);
REDER_CLASS_END()
} // namespace RederEngine::UI
