// HudFocusAdapter: lets pad and keyboard navigation press a panel's touch target. It holds one
// action and runs it when the control is clicked; it is a button, so its other answers are fixed.
#pragma once
#include "engine/scripting/runtime/ManagedDelegate.h"
#include "game/presentation/menus/MenuNavigator.h"

class HudFocusAdapter final : public System::Object, public ISelectableControl
{
    REDER_CLASS(HudFocusAdapter, System::Object);
    void Init(const Ref<System::Action>& onActivate) { action = onActivate; }

    bool get_IsOn() override { return true; }
    // A button has no on state to set.
    void set_IsOn(bool value) override;
    void Click() override;
    float get_Value() override { return 0.0f; }
    void set_Value(float) override {}
    int32_t get_Kind() override { return kButton; }
    int32_t get_IsHorizontal() override { return 0; }
    float get_AdjustSpeed() override { return 0.0f; }

    Ref<System::Action> action;
};
