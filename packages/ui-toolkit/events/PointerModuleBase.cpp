#include "packages/ui-toolkit/events/PointerModuleBase.h"

#include <string>
#include "api/core/Cursor.h"
#include "api/core/Time.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "packages/ui-toolkit/core/Liveness.h"
#include "packages/ui-toolkit/events/EventDispatch.h"
#include "packages/ui-toolkit/events/EventSystem.h"

namespace RederEngine::UI
{
namespace
{
bool CursorLocked() { return Cursor::get_lockState() == CursorLockMode::Locked; }
} // namespace

bool MouseFrameState::AnyPressesThisFrame()
{
    for (int32_t i = 0; i < buttons->get_Count(); ++i)
        if (buttons->get_Item(i)->frame->PressedThisFrame())
            return true;
    return false;
}

bool MouseFrameState::AnyReleasesThisFrame()
{
    for (int32_t i = 0; i < buttons->get_Count(); ++i)
        if (buttons->get_Item(i)->frame->ReleasedThisFrame())
            return true;
    return false;
}

Ref<TrackedMouseButton> MouseFrameState::ButtonEntry(PointerButton button)
{
    for (int32_t i = 0; i < buttons->get_Count(); ++i)
        if (buttons->get_Item(i)->button == button)
            return buttons->get_Item(i);
    Ref<TrackedMouseButton> entry = New<TrackedMouseButton>();
    entry->button = button;
    buttons->Add(entry);
    return entry;
}

void MouseFrameState::SetButton(PointerButton button, ButtonFrameChange change, Ref<PointerEventRecord> record)
{
    Ref<TrackedMouseButton> entry = ButtonEntry(button);
    entry->frame->change = change;
    entry->frame->record = record;
}

void PointerModuleBase::ctor()
{
    pointerRecords = New<System::Collections::Generic::Dictionary<int32_t, PointerEventRecord>>();
    mouseState = New<MouseFrameState>();
    InputModuleBase::ctor();
}

bool PointerModuleBase::PointerRecordFor(int32_t id, Ref<PointerEventRecord>& record, bool create)
{
    if (pointerRecords->TryGetValue(id, record) || !create)
        return false;
    record = New<PointerEventRecord>(eventSystem);
    record->pointerId = id;
    pointerRecords->Add(id, record);
    return true;
}

Ref<PointerEventRecord> PointerModuleBase::LastPointerRecord(int32_t id)
{
    Ref<PointerEventRecord> record;
    PointerRecordFor(id, record, false);
    return record;
}

void PointerModuleBase::CastCurrent(Ref<PointerEventRecord> record)
{
    eventSystem->RaycastAll(record, resultCache);
    record->pointerCurrentRaycast = FirstValidResult(resultCache);
    resultCache->Clear();
}

Ref<PointerEventRecord> PointerModuleBase::TouchRecord(Touch touch, bool& pressed, bool& released)
{
    Ref<PointerEventRecord> record;
    const bool created = PointerRecordFor(touch.get_fingerId(), record, true);
    record->Reset();
    const int32_t phase = touch.get_phase();
    pressed = created || phase == 0;
    released = phase == 4 || phase == 3;
    if (created)
        record->position = touch.get_position();
    record->delta = pressed ? Vector2{0, 0} : Vector2{touch.get_position().x - record->position.x, touch.get_position().y - record->position.y};
    record->position = touch.get_position();
    record->button = PointerButton::Left;
    if (phase == 4)
        record->pointerCurrentRaycast = RaycastResult{};
    else
        CastCurrent(record);
    return record;
}

void PointerModuleBase::CopyPointerState(Ref<PointerEventRecord> from, Ref<PointerEventRecord> to)
{
    to->position = from->position;
    to->delta = from->delta;
    to->scrollDelta = from->scrollDelta;
    to->pointerCurrentRaycast = from->pointerCurrentRaycast;
    to->enterTarget = from->enterTarget;
}

ButtonFrameChange PointerModuleBase::ButtonChangeOf(int32_t button)
{
    const bool down = Input()->MouseButtonDown(button), up = Input()->MouseButtonUp(button);
    if (down && up)
        return ButtonFrameChange::PressedAndReleased;
    if (down)
        return ButtonFrameChange::Pressed;
    return up ? ButtonFrameChange::Released : ButtonFrameChange::Unchanged;
}

bool PointerModuleBase::DragStarts(Vector2 pressPosition, Vector2 position, float threshold, bool useThreshold)
{
    if (!useThreshold)
        return true;
    const float dx = pressPosition.x - position.x, dy = pressPosition.y - position.y;
    return dx * dx + dy * dy >= threshold * threshold;
}

Ref<MouseFrameState> PointerModuleBase::MouseState(int32_t)
{
    Ref<PointerEventRecord> left;
    const bool created = PointerRecordFor(kMouseLeftId, left, true);
    left->Reset();
    if (created)
        left->position = Input()->MousePosition();
    const Vector2 p = Input()->MousePosition();
    if (CursorLocked())
    {
        left->position = Vector2{-1, -1};
        left->delta = Vector2{0, 0};
    }
    else
    {
        left->delta = Vector2{p.x - left->position.x, p.y - left->position.y};
        left->position = p;
    }
    left->scrollDelta = Input()->MouseScrollDelta();
    left->button = PointerButton::Left;
    CastCurrent(left);

    Ref<PointerEventRecord> right, middle;
    PointerRecordFor(kMouseRightId, right, true);
    CopyPointerState(left, right);
    right->button = PointerButton::Right;
    PointerRecordFor(kMouseMiddleId, middle, true);
    CopyPointerState(left, middle);
    middle->button = PointerButton::Middle;

    mouseState->SetButton(PointerButton::Left, ButtonChangeOf(0), left);
    mouseState->SetButton(PointerButton::Right, ButtonChangeOf(1), right);
    mouseState->SetButton(PointerButton::Middle, ButtonChangeOf(2), middle);
    return mouseState;
}

void PointerModuleBase::ProcessHover(Ref<PointerEventRecord> record)
{
    UpdateHover(record, CursorLocked() ? nullptr : record->pointerCurrentRaycast.GameObject());
}

void PointerModuleBase::ProcessDragging(Ref<PointerEventRecord> record)
{
    if (!record->IsMoving() || CursorLocked() || !IsAlive(record->dragTarget))
        return;
    if (!record->dragging &&
        DragStarts(record->pressPosition, record->position, float(eventSystem->GetDragThreshold()), record->useDragThreshold))
    {
        EventDispatch::Send(record->dragTarget, record, EventTriggerKind::BeginDrag);
        record->dragging = true;
    }
    if (!record->dragging)
        return;
    if (!RederEngine::Object::CompareEngineObjects(record->pressTarget.Get(), record->dragTarget.Get()))
    {
        EventDispatch::Send(record->pressTarget, record, EventTriggerKind::PointerUp);
        record->clickEligible = false;
        record->SetPressTarget(nullptr);
        record->rawPressTarget = nullptr;
    }
    EventDispatch::Send(record->dragTarget, record, EventTriggerKind::Drag);
}

bool PointerModuleBase::IsPointerOverObject(int32_t pointerId)
{
    Ref<PointerEventRecord> record = LastPointerRecord(pointerId);
    return record.Get() != nullptr && IsAlive(record->enterTarget);
}

void PointerModuleBase::ReleaseAllPointers()
{
    Ref<SystemEventRecord> r = SystemRecord();
    for (System::Collections::Generic::KeyValuePair<int32_t, PointerEventRecord> entry : *pointerRecords)
        UpdateHover(entry.value, nullptr);
    pointerRecords->Clear();
    eventSystem->SetSelected(nullptr, r);
}

void PointerModuleBase::DropSelectionIfElsewhere(Ref<RederEngine::GameObject> over, Ref<EventRecord> record)
{
    Ref<RederEngine::GameObject> receiver = EventDispatch::FindReceiver(over, EventTriggerKind::Select);
    if (!RederEngine::Object::CompareEngineObjects(receiver.Get(), eventSystem->SelectedObject().Get()))
        eventSystem->SetSelected(nullptr, record);
}

void PointerModuleBase::PressAndRelease(Ref<PointerEventRecord> record, bool pressed, bool released, bool touch)
{
    Ref<RederEngine::GameObject> over = record->pointerCurrentRaycast.GameObject();
    if (pressed)
    {
        record->clickEligible = true;
        record->delta = Vector2{0, 0};
        record->dragging = false;
        record->useDragThreshold = true;
        record->pressPosition = record->position;
        record->pointerPressRaycast = record->pointerCurrentRaycast;
        DropSelectionIfElsewhere(over, record);
        if (touch && !RederEngine::Object::CompareEngineObjects(record->enterTarget.Get(), over.Get()))
        {
            UpdateHover(record, over);
            record->enterTarget = over;
        }
        Ref<RederEngine::GameObject> newPress = EventDispatch::SendUpward(over, record, EventTriggerKind::PointerDown);
        if (newPress.Get() == nullptr)
            newPress = EventDispatch::FindReceiver(over, EventTriggerKind::PointerClick);
        const float now = Time::get_unscaledTime();
        if (RederEngine::Object::CompareEngineObjects(newPress.Get(), record->previousPressTarget.Get()))
            record->clickCount = now - record->clickTime < 0.3f ? record->clickCount + 1 : 1;
        else
            record->clickCount = 1;
        record->SetPressTarget(newPress);
        record->rawPressTarget = over;
        record->clickTime = now;
        record->dragTarget = EventDispatch::FindReceiver(over, EventTriggerKind::Drag);
        if (IsAlive(record->dragTarget))
            EventDispatch::Send(record->dragTarget, record, EventTriggerKind::PotentialDrag);
    }
    if (!released)
        return;
    EventDispatch::Send(record->pressTarget, record, EventTriggerKind::PointerUp);
    Ref<RederEngine::GameObject> clickReceiver = EventDispatch::FindReceiver(over, EventTriggerKind::PointerClick);
    const bool draggedAway = IsAlive(record->dragTarget) && record->dragging;
    if (RederEngine::Object::CompareEngineObjects(record->pressTarget.Get(), clickReceiver.Get()) && record->clickEligible)
        EventDispatch::Send(record->pressTarget, record, EventTriggerKind::PointerClick);
    else if (draggedAway)
        EventDispatch::SendUpward(over, record, EventTriggerKind::Drop);
    record->clickEligible = false;
    record->SetPressTarget(nullptr);
    record->rawPressTarget = nullptr;
    if (draggedAway)
        EventDispatch::Send(record->dragTarget, record, EventTriggerKind::EndDrag);
    record->dragging = false;
    record->dragTarget = nullptr;
    if (touch)
    {
        EventDispatch::SendUpward(record->enterTarget, record, EventTriggerKind::PointerExit);
        record->enterTarget = nullptr;
    }
    else if (!RederEngine::Object::CompareEngineObjects(over.Get(), record->enterTarget.Get()))
    {
        UpdateHover(record, nullptr);
        UpdateHover(record, over);
    }
}

bool PointerModuleBase::ProcessAllTouches()
{
    for (int32_t i = 0; i < Input()->TouchCount(); ++i)
    {
        const Touch touch = Input()->GetTouch(i);
        if (touch.get_type() == 1)
            continue;
        bool pressed = false, released = false;
        Ref<PointerEventRecord> record = TouchRecord(touch, pressed, released);
        HandlePressAndRelease(record, pressed, released);
        if (released)
            ForgetPointer(record);
        else
        {
            ProcessHover(record);
            ProcessDragging(record);
        }
    }
    return Input()->TouchCount() > 0;
}

void PointerModuleBase::EndDragOf(Ref<PointerEventRecord> record)
{
    if (record.Get() != nullptr && IsAlive(record->dragTarget) && record->dragging)
        EventDispatch::Send(record->dragTarget, record, EventTriggerKind::EndDrag);
}

Ref<System::String> PointerModuleBase::ToString()
{
    std::string text = std::string("<b>Pointer Input Module of type: </b>") + GetManagedClass()->fullName;
    for (System::Collections::Generic::KeyValuePair<int32_t, PointerEventRecord> entry : *pointerRecords)
    {
        if (entry.value.Get() == nullptr)
            continue;
        text += "\n<B>Pointer:</b> " + std::to_string(entry.key) + "\n" + entry.value->ToString()->ToUtf8();
    }
    return Str(text.c_str());
}

REDER_CLASS_BEGIN(MouseButtonFrame, "RederEngine.UI", "MouseButtonFrame")
    REDER_FIELD(change);
    REDER_FIELD(record);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(PressedThisFrame);
    REDER_METHOD(ReleasedThisFrame);
REDER_CLASS_END()

REDER_CLASS_BEGIN(TrackedMouseButton, "RederEngine.UI", "TrackedMouseButton")
    REDER_FIELD(button);
    REDER_FIELD(frame);
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()

REDER_CLASS_BEGIN(MouseFrameState, "RederEngine.UI", "MouseFrameState")
    REDER_FIELD(buttons);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(AnyPressesThisFrame);
    REDER_METHOD(AnyReleasesThisFrame);
    REDER_METHOD(ButtonEntry);
    REDER_METHOD(SetButton);
REDER_CLASS_END()

REDER_CLASS_BEGIN(PointerModuleBase, "RederEngine.UI", "PointerModuleBase")
    REDER_FIELD_ACCESS(pointerRecords, kFieldPrivate);
    REDER_FIELD_ACCESS(mouseState, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD_SIGNATURE(MouseState, Ref<MouseFrameState>(int32_t));
    REDER_METHOD(ProcessHover);
    REDER_METHOD(ProcessDragging);
    REDER_METHOD(IsPointerOverObject);
    REDER_METHOD(PointerRecordFor);
    REDER_METHOD(ForgetPointer);
    REDER_METHOD(LastPointerRecord);
    REDER_METHOD(TouchRecord);
    REDER_METHOD(CopyPointerState);
    REDER_METHOD(ButtonChangeOf);
    REDER_METHOD(DragStarts);
    REDER_METHOD(ReleaseAllPointers);
    REDER_METHOD(DropSelectionIfElsewhere);
REDER_CLASS_END()
} // namespace RederEngine::UI

REDER_VALUE_TYPE_BEGIN(RederEngine::UI::ButtonFrameChange, "RederEngine.UI", "ButtonFrameChange")
    REDER_ENUM_VALUE(Pressed);
    REDER_ENUM_VALUE(Released);
    REDER_ENUM_VALUE(PressedAndReleased);
    REDER_ENUM_VALUE(Unchanged);
REDER_VALUE_TYPE_END()
