// SelectableForwarder: a UI selectable that answers the menu-control interface by asking an inner
// control; a missing inner control is a null-reference error.
#pragma once
#include "game/presentation/menus/MenuNavigator.h"
#include "packages/ui-toolkit/core/Selectable.h"

class SelectableForwarder final : public RederEngine::UI::Selectable, public ISelectableControl
{
    REDER_CLASS(SelectableForwarder, RederEngine::UI::Selectable);

    bool get_IsOn() override { return inner->get_IsOn(); }
    void set_IsOn(bool value) override { inner->set_IsOn(value); }
    void Click() override { inner->Click(); }
    float get_Value() override { return inner->get_Value(); }
    void set_Value(float value) override { inner->set_Value(value); }
    int32_t get_Kind() override { return inner->get_Kind(); }
    int32_t get_IsHorizontal() override { return inner->get_IsHorizontal(); }
    float get_AdjustSpeed() override { return inner->get_AdjustSpeed(); }

    Ref<ISelectableControl> inner;
};
