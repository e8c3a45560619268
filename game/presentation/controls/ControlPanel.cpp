#include "game/presentation/controls/ControlPanel.h"
#include "game/presentation/controls/TouchPad.h"

#include <cmath>
#include "api/core/Camera.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedString.h"

void ControlPanel::AttachCamera()
{
    canvas->set_worldCamera(RederEngine::Camera::get_main());
}

bool ControlPanel::HandleSwipe(int32_t code, bool held, bool& down, RederEngine::Vector2 direction)
{
    if (-direction.y / std::fabs(direction.x) > kSteepDown)
    {
        down = true;
        return downCommand ? downCommand->Invoke() : false;
    }
    down = false;
    if (directionHandler)
        directionHandler->Invoke(direction.get_unitCopy(), held ? code | kHeldFlag : code);
    return true;
}

void ControlPanel::OnSwipeAccepted(int32_t code, RederEngine::Vector2 command)
{
    if (!AcceptsCommand(code, command))
        return;
    lastX = command.x;
    lastY = command.y;
}

Ref<TouchGesture> ControlPanel::get_Tracker()
{
    if (!tracker)
    {
        tracker = New<TouchGesture>(swipeThreshold);
        tracker->swiped = SwipeHandler::Bind(Ref<ControlPanel>(this), &ControlPanel::OnSwipe);
        tracker->tapped = System::Action::Bind(Ref<ControlPanel>(this), &ControlPanel::OnTap);
    }
    return tracker;
}

void ControlPanel::Start()
{
    Ref<System::Array<TouchPad>> pads = get_gameObject()->GetComponentsInChildren<TouchPad>(true);
    for (int32_t i = 0; i < pads->get_Length(); ++i)
        (*pads)[i]->SetTracker(get_Tracker());
}

void ControlPanel::OnSwipe(RederEngine::Vector2 delta)
{
    bool down = false;
    if (HandleSwipe(0, false, down, delta) && down)
        SendDirection(1, {0.0f, -1.0f});
}

void ControlPanel::OnTap()
{
    if (InvokePrimary())
        SendDirection(1, {facingRight ? 1.0f : -1.0f, 0.0f});
}

void ControlPanel::set_Active(bool value)
{
    active = value;
    if (!value)
        lastX = lastY = 0.0f;
}

REDER_CLASS_BEGIN(ControlPanel, "", "ControlPanel")
    REDER_FIELD(primaryCommand);
    REDER_FIELD(downCommand);
    REDER_FIELD(directionHandler);
    REDER_FIELD(group);
    REDER_FIELD(swipeThreshold);
    REDER_FIELD(lastX);
    REDER_FIELD(lastY);
    REDER_FIELD(facingRight);
    REDER_FIELD(canvas);
    REDER_FIELD_ACCESS(tracker, kFieldPrivate);
    REDER_FIELD_ACCESS(active, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(SendDirection);
    REDER_METHOD(AcceptsCommand);
    REDER_METHOD(AttachCamera);
    REDER_METHOD(Start);
    REDER_METHOD(HandleSwipe).Out(2);
    REDER_METHOD(InvokePrimary);
    REDER_METHOD(OnSwipeAccepted);
    REDER_METHOD(get_Tracker);
    REDER_METHOD(get_Alpha);
    REDER_METHOD(set_Alpha);
    REDER_METHOD(get_Active);
    REDER_METHOD(set_Active);
    REDER_METHOD(OnControlsShown);
    REDER_METHOD(OnControlsHidden);
REDER_CLASS_END()
