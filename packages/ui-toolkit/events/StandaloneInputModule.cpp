#include "packages/ui-toolkit/events/StandaloneInputModule.h"

#include "api/core/ScriptAttributes.h"
#include "api/core/SerializationAttributes.h"
#include "api/core/SystemInfo.h"
#include "api/core/Time.h"
#include "api/core/math/Mathf.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "packages/ui-toolkit/core/Liveness.h"
#include "packages/ui-toolkit/events/EventDispatch.h"
#include "packages/ui-toolkit/events/EventSystem.h"

namespace RederEngine::UI
{
namespace
{
bool NearZero(float value) { return Mathf::NearlyEqual(value, 0.0f); }
float SquaredDistance(Vector2 a, Vector2 b) { return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y); }
} // namespace

void StandaloneInputModule::ctor()
{
    horizontalAxisName = Str("Horizontal");
    verticalAxisName = Str("Vertical");
    submitButtonName = Str("Submit");
    cancelButtonName = Str("Cancel");
    actionsPerSecond = 10.0f;
    repeatDelay = 0.5f;
    PointerModuleBase::ctor();
}

bool StandaloneInputModule::IgnoresEventsWithoutFocus()
{
    const int32_t family = SystemInfo::get_operatingSystemFamily();
    return family >= 1 && family <= 3;
}

bool StandaloneInputModule::Blocked() { return !eventSystem->IsFocused() && IgnoresEventsWithoutFocus(); }

void StandaloneInputModule::Tick()
{
    if (Blocked())
    {
        EndDragOf(inputPointerEvent);
        inputPointerEvent = nullptr;
        return;
    }
    lastMousePosition = mousePosition;
    mousePosition = Input()->MousePosition();
}

bool StandaloneInputModule::IsSupported() { return forceModuleActive || Input()->MousePresent() || Input()->TouchSupported(); }

bool StandaloneInputModule::WantsActivation()
{
    if (!PointerModuleBase::WantsActivation())
        return false;
    Ref<InputSource> input = Input();
    return forceModuleActive || input->ButtonDown(submitButtonName) || input->ButtonDown(cancelButtonName) ||
           !NearZero(input->AxisRaw(horizontalAxisName)) || !NearZero(input->AxisRaw(verticalAxisName)) ||
           SquaredDistance(mousePosition, lastMousePosition) > 0 || input->MouseButtonDown(0) || input->TouchCount() > 0;
}

void StandaloneInputModule::Activate()
{
    if (Blocked())
        return;
    mousePosition = lastMousePosition = Input()->MousePosition();
    Ref<RederEngine::GameObject> toSelect = eventSystem->SelectedObject();
    if (!IsAlive(toSelect))
        toSelect = eventSystem->GetFirstSelected();
    eventSystem->SetSelected(toSelect, SystemRecord());
}

void StandaloneInputModule::RunFrame()
{
    if (Blocked())
        return;
    bool used = SendSelectedUpdate();
    if (eventSystem->GetNavigationEnabled())
    {
        if (!used)
            used = SendNavigationMove();
        if (!used)
            SendSubmitOrCancel();
    }
    if (!ProcessTouches() && Input()->MousePresent())
        ProcessMouse(0);
}

void StandaloneInputModule::HandlePressAndRelease(Ref<PointerEventRecord> record, bool pressed, bool released)
{
    PressAndRelease(record, pressed, released, true);
    if (pressed || released)
        inputPointerEvent = record;
}

void StandaloneInputModule::HandleMouseButton(Ref<MouseButtonFrame> frame)
{
    const bool pressed = frame->PressedThisFrame(), released = frame->ReleasedThisFrame();
    PressAndRelease(frame->record, pressed, released, false);
    if (pressed || released)
        inputPointerEvent = frame->record;
}

void StandaloneInputModule::ProcessMouse(int32_t id)
{
    Ref<MouseFrameState> state = MouseState(id);
    Ref<MouseButtonFrame> leftFrame = state->ButtonEntry(PointerButton::Left)->frame;
    Ref<PointerEventRecord> left = leftFrame->record;
    focusedObject = left->pointerCurrentRaycast.GameObject();
    HandleMouseButton(leftFrame);
    ProcessHover(left);
    ProcessDragging(left);
    for (PointerButton button : {PointerButton::Right, PointerButton::Middle})
    {
        Ref<MouseButtonFrame> frame = state->ButtonEntry(button)->frame;
        HandleMouseButton(frame);
        ProcessDragging(frame->record);
    }
    const Vector2 scroll = left->scrollDelta;
    if (!NearZero(scroll.x * scroll.x + scroll.y * scroll.y))
    {
        Ref<RederEngine::GameObject> receiver = EventDispatch::FindReceiver(left->pointerCurrentRaycast.GameObject(), EventTriggerKind::Scroll);
        EventDispatch::SendUpward(receiver, left, EventTriggerKind::Scroll);
    }
}

bool StandaloneInputModule::SendSelectedUpdate()
{
    if (!IsAlive(eventSystem->SelectedObject()))
        return false;
    Ref<SystemEventRecord> r = SystemRecord();
    EventDispatch::Send(eventSystem->SelectedObject(), r, EventTriggerKind::SelectedUpdate);
    return r->IsUsed();
}

Vector2 StandaloneInputModule::RawMoveVector()
{
    Ref<InputSource> input = Input();
    Vector2 move{input->AxisRaw(horizontalAxisName), input->AxisRaw(verticalAxisName)};
    if (input->ButtonDown(horizontalAxisName))
        move.x = move.x < 0 ? -1.0f : (move.x > 0 ? 1.0f : move.x);
    if (input->ButtonDown(verticalAxisName))
        move.y = move.y < 0 ? -1.0f : (move.y > 0 ? 1.0f : move.y);
    return move;
}

bool StandaloneInputModule::SendNavigationMove()
{
    const float now = Time::get_unscaledTime();
    const Vector2 move = RawMoveVector();
    if (NearZero(move.x) && NearZero(move.y))
    {
        consecutiveMoveCount = 0;
        return false;
    }
    bool allow = Input()->ButtonDown(horizontalAxisName) || Input()->ButtonDown(verticalAxisName);
    const bool similar = move.x * lastMoveVector.x + move.y * lastMoveVector.y > 0;
    if (!allow)
        allow = similar && consecutiveMoveCount == 1 ? now > prevActionTime + repeatDelay : now > prevActionTime + 1.0f / actionsPerSecond;
    if (!allow)
        return false;
    Ref<AxisEventRecord> a = AxisRecord(move.x, move.y, 0.6f);
    if (a->moveDirection != NavDirection::None)
    {
        EventDispatch::Send(eventSystem->SelectedObject(), a, EventTriggerKind::Move);
        if (!similar)
            consecutiveMoveCount = 0;
        ++consecutiveMoveCount;
        prevActionTime = now;
        lastMoveVector = move;
    }
    else
        consecutiveMoveCount = 0;
    return a->IsUsed();
}

bool StandaloneInputModule::SendSubmitOrCancel()
{
    Ref<RederEngine::GameObject> selected = eventSystem->SelectedObject();
    if (!IsAlive(selected))
        return false;
    Ref<SystemEventRecord> r = SystemRecord();
    if (Input()->ButtonDown(submitButtonName))
        EventDispatch::Send(selected, r, EventTriggerKind::Submit);
    if (Input()->ButtonDown(cancelButtonName))
        EventDispatch::Send(selected, r, EventTriggerKind::Cancel);
    return r->IsUsed();
}

REDER_CLASS_BEGIN(StandaloneInputModule, "RederEngine.UI", "StandaloneInputModule")
    d.Attribute<AddComponentMenu>("Event/Standalone Input Module");
    REDER_FIELD_ACCESS(prevActionTime, kFieldPrivate);
    REDER_FIELD_ACCESS(lastMoveVector, kFieldPrivate);
    REDER_FIELD_ACCESS(consecutiveMoveCount, kFieldPrivate);
    REDER_FIELD_ACCESS(lastMousePosition, kFieldPrivate);
    REDER_FIELD_ACCESS(mousePosition, kFieldPrivate);
    REDER_FIELD_ACCESS(focusedObject, kFieldPrivate);
    REDER_FIELD_ACCESS(inputPointerEvent, kFieldPrivate);
    REDER_FIELD_ACCESS(horizontalAxisName, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(verticalAxisName, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(submitButtonName, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(cancelButtonName, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(actionsPerSecond, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(repeatDelay, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(forceModuleActive, kFieldPrivate).Attribute<SerializeField>().Attribute<Serialization::FormerlySerializedAs<"m_AllowActivationOnMobileDevice">>();
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Tick);
    REDER_METHOD(IsSupported);
    REDER_METHOD(WantsActivation);
    REDER_METHOD(Activate);
    REDER_METHOD(Deactivate);
    REDER_METHOD(RunFrame);
    REDER_METHOD(HandlePressAndRelease);
    REDER_METHOD(HandleMouseButton);
    REDER_METHOD(ProcessTouches);
    REDER_METHOD_SIGNATURE(ProcessMouse, void(int32_t));
    REDER_METHOD(SendSelectedUpdate);
    REDER_METHOD(RawMoveVector);
    REDER_METHOD(SendNavigationMove);
    REDER_METHOD(SendSubmitOrCancel);
    REDER_METHOD(IgnoresEventsWithoutFocus);
    REDER_METHOD(AutoSelectForced);
    REDER_METHOD(FocusedObject);
    REDER_METHOD(get_forceModuleActive);
    REDER_METHOD(set_forceModuleActive);
    REDER_METHOD(get_allowActivationOnMobileDevice);
    REDER_METHOD(set_allowActivationOnMobileDevice);
    REDER_METHOD(get_inputMode);
REDER_CLASS_END()
} // namespace RederEngine::UI

REDER_VALUE_TYPE_BEGIN(RederEngine::UI::StandaloneInputMode, "RederEngine.UI", "StandaloneInputMode")
    REDER_ENUM_VALUE(Mouse);
    REDER_ENUM_VALUE(Buttons);
REDER_VALUE_TYPE_END()
