#include "game/presentation/controls/ControlSchemeBridge.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/presentation/controls/DirectionIndicators.h"
#include "game/presentation/hud/ChoiceOverlay.h"
#include "game/presentation/panels/TutorialPanel.h"
#include "game/framework/timing/TimeScaleWatcher.h"
#include "game/services/input/TouchGesture.h"

void ControlTouchPanel::SetInput(int32_t id, float x, float y)
{
    lastId = id;
    if (!get_enabled())
        return;
    if (id == kPress)
    {
        if (pressed || !Allows(acceptsTouch))
            return;
        pressed = true;
        pressPoint = {x, y};
        if (gesture.Get() != nullptr)
            gesture->Begin(x, y);
    }
    else if (id == kMove && pressed)
    {
        if (gesture.Get() != nullptr)
            gesture->Move(x, y, gesture->get_Threshold());
        if (Allows(acceptsMove) && direction.Get() != nullptr)
            direction->Invoke(x - pressPoint.x, y - pressPoint.y);
    }
    else if (id == kRelease && pressed)
    {
        pressed = false;
        if (gesture.Get() != nullptr)
            gesture->End(kTapWindow);
    }
}

void ControlTouchPanel::Update()
{
    if (pressed && gesture.Get() != nullptr)
        gesture->CheckHold(kTapWindow);
}

void ControlSchemeBridge::ctor()
{
    ControlSchemeBase::ctor();
    panelEnabled = 2147483647;
    showArrows = true;
}

void ControlSchemeBridge::Start()
{
    ControlSchemeBase::Start();
    Ref<ControlSchemeBridge> self = this;
    panel->acceptsTouch = PanelQuery::FromLambda([self] { return self->AcceptsTouch(); });
    panel->acceptsMove = PanelQuery::FromLambda([self] { return self->AcceptsMove(); });
    panel->direction = PanelDirectionHandler::FromLambda([self](float x, float y) { self->OnDirection(x, y); });
}

void ControlSchemeBridge::LateStart()
{
    panel->gesture = GetGesture();
}

void ControlSchemeBridge::SetPanelEnabled(int32_t value)
{
    panelEnabled = value;
    panel->set_enabled((value & 1) != 0);
}

bool ControlSchemeBridge::ControlUpdate()
{
    const bool inUse = ControlSchemeBase::ControlUpdate();
    const bool shown = inUse && gate->IsAbove() && showArrows && TutorialPanel::IsIdle();
    layout->arrows->set_Shown(shown);
    return inUse;
}

int32_t ControlSchemeBridge::get_LayoutMode()
{
    return layout->get_Mode();
}

void ControlSchemeBridge::set_LayoutMode(int32_t value)
{
    layout->set_Mode(value);
}

void ControlSchemeBridge::ShowChoice(Ref<System::Array<ChoiceItem>> items, Ref<System::ActionOf<int32_t>> onPress, Ref<System::ActionOf<int32_t>> onRelease)
{
    overlay->Show(items, onPress, onRelease);
}

void ControlSchemeBridge::HideChoice()
{
    overlay->Hide();
}

REDER_CLASS_BEGIN(PanelQuery, "", "PanelQuery")
REDER_CLASS_END()

REDER_CLASS_BEGIN(PanelDirectionHandler, "", "PanelDirectionHandler")
REDER_CLASS_END()

REDER_CLASS_BEGIN(ControlTouchPanel, "", "ControlTouchPanel")
    REDER_FIELD(acceptsTouch);
    REDER_FIELD(acceptsMove);
    REDER_FIELD(direction);
    REDER_FIELD_ACCESS(gesture, kFieldPrivate);
    REDER_FIELD_ACCESS(lastId, kFieldPrivate);
    REDER_FIELD_ACCESS(pressed, kFieldPrivate);
    REDER_FIELD_ACCESS(pressPoint, kFieldPrivate);
    REDER_METHOD(SetInput);
    REDER_METHOD(Update);
    REDER_METHOD(OnDisable);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ControlSchemeBridge, "", "ControlSchemeBridge")
    REDER_CONSTRUCTOR(void());
    REDER_FIELD(overlay);
    REDER_FIELD(gate);
    REDER_FIELD(layout);
    REDER_FIELD(panel);
    REDER_FIELD(panelEnabled);
    REDER_FIELD(showArrows);
    REDER_METHOD(Start);
    REDER_METHOD(LateStart);
    REDER_METHOD(SetPanelInput);
    REDER_METHOD(SetPanelEnabled);
    REDER_METHOD(get_ShowArrows);
    REDER_METHOD(set_ShowArrows);
    REDER_METHOD(ControlUpdate);
    REDER_METHOD(get_LayoutMode);
    REDER_METHOD(set_LayoutMode);
    REDER_METHOD(ShowChoice);
    REDER_METHOD(HideChoice);
REDER_CLASS_END()
