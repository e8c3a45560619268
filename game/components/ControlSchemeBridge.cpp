#include "game/components/ControlSchemeBridge.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/components/DirectionIndicators.h"
#include "game/input/TouchGesture.h"
#include "game/ui/controls/ChoiceOverlay.h"
#include "game/ui/controls/TimeScaleWatcher.h"
#include "game/ui/controls/TutorialPanel.h"

void ControlLayout::set_LayoutMode(int32_t value)
{
    if (value == layoutMode)
        return;
    layoutMode = value;
    ++rebuilds;
}

void ControlTouchPanel::SetInput(int32_t id, float x, float y)
{
    lastId = id;
    if (acceptsMove.Get() != nullptr && !acceptsMove->Invoke())
        return;
    if (direction.Get() != nullptr)
        direction->Invoke(x, y);
}

void ControlSchemeBridge::ctor()
{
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
    return layout->get_LayoutMode();
}

void ControlSchemeBridge::set_LayoutMode(int32_t value)
{
    layout->set_LayoutMode(value);
}

void ControlSchemeBridge::ShowChoice(Ref<System::Array<ChoiceItem>> items, Ref<System::ActionOf<int32_t>> onPress, Ref<System::ActionOf<int32_t>> onRelease)
{
    overlay->Show(items, onPress, onRelease);
}

void ControlSchemeBridge::HideChoice()
{
    overlay->Hide();
}

REDER_CLASS_BEGIN(ControlLayout, "", "ControlLayout")
    REDER_CONSTRUCTOR(void());
    REDER_FIELD(mode);
    REDER_FIELD(active);
    REDER_FIELD(visible);
    REDER_FIELD(layoutMode);
    REDER_FIELD_ACCESS(rebuilds, kFieldPrivate);
    REDER_FIELD(arrows);
    REDER_METHOD(get_Mode);
    REDER_METHOD(get_IsActive);
    REDER_METHOD(IsVisible);
    REDER_METHOD(get_LayoutMode);
    REDER_METHOD(set_LayoutMode);
REDER_CLASS_END()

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
    REDER_METHOD(SetInput);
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
