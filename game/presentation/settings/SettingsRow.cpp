#include "game/presentation/settings/SettingsRow.h"

#include "game/presentation/settings/ValueBar.h"
#include "packages/ui-toolkit/core/Button.h"
#include "packages/ui-toolkit/core/Slider.h"
#include "packages/ui-toolkit/core/Text.h"
#include "packages/ui-toolkit/core/Toggle.h"

namespace UI = RederEngine::UI;

void SettingsRow::DropListener()
{
    if (Ref<BoolListener> onToggle = As<BoolListener>(listener); onToggle && toggle)
        toggle->get_onValueChanged()->RemoveCallback(onToggle);
    if (Ref<ClickListener> onClick = As<ClickListener>(listener); onClick && button)
        button->get_onClick()->RemoveCallback(onClick);
    if (Ref<FloatListener> onValue = As<FloatListener>(listener))
    {
        if (slider)
            slider->get_onValueChanged()->RemoveCallback(onValue);
        if (valueBar)
            valueBar->slider->get_onValueChanged()->RemoveCallback(onValue);
    }
    listener = nullptr;
}

void SettingsRow::BindToggle(bool value, const Ref<BoolListener>& added)
{
    DropListener();
    toggle->set_isOn(!value);
    toggle->set_isOn(value);
    toggle->get_onValueChanged()->AddCallback(added);
    listener = added;
}

void SettingsRow::BindButton(const Ref<ClickListener>& added)
{
    DropListener();
    button->get_onClick()->AddCallback(added);
    listener = added;
}

void SettingsRow::BindSlider(float value, const Ref<FloatListener>& added)
{
    DropListener();
    slider->set_value(value);
    slider->get_onValueChanged()->AddCallback(added);
    listener = added;
}

void SettingsRow::BindBar(float value, const Ref<FloatListener>& added)
{
    DropListener();
    valueBar->set_Value(value);
    valueBar->slider->get_onValueChanged()->AddCallback(added);
    listener = added;
}

Ref<UI::Selectable> SettingsRow::get_Control()
{
    switch (kind)
    {
        case kSlider: return slider;
        case kToggle: return toggle;
        case kButton: return button;
        case kValueBar: return valueBar ? Ref<UI::Selectable>(valueBar->slider) : nullptr;
        default: return nullptr;
    }
}

REDER_CLASS_BEGIN(SettingsRow, "", "SettingsRow")
    REDER_FIELD(toggle);
    REDER_FIELD(button);
    REDER_FIELD(label);
    REDER_FIELD(rowTransform);
    REDER_FIELD(slider);
    REDER_FIELD(valueBar);
    REDER_FIELD(kind);
    REDER_FIELD_ACCESS(listener, kFieldPrivate | kFieldNotSerialized);
    REDER_METHOD(BindToggle);
    REDER_METHOD(BindButton);
    REDER_METHOD(BindSlider);
    REDER_METHOD(BindBar);
    REDER_METHOD(get_Control);
REDER_CLASS_END()
