#include "game/services/input/TintedTextButton.h"

#include "engine/scripting/runtime/ClassRegistration.h"

void TintedTextButton::Register()
{
    PressScaleButton::Register();
    Refresh();
}

bool TintedTextButton::OnTouchBegan(Ref<TouchEventArgs> args)
{
    const bool taken = PressScaleButton::OnTouchBegan(args);
    Refresh();
    return taken;
}

void TintedTextButton::OnTouchEnded(Ref<TouchEventArgs> args)
{
    PressScaleButton::OnTouchEnded(args);
    Refresh();
}

void TintedTextButton::OnFocusChanged(bool focused)
{
    PressScaleButton::OnFocusChanged(focused);
    Tint(focused);
}

void TintedTextButton::Tint(bool focused)
{
    if (!RederEngine::Object::OperatorBool(label))
        return;
    if (state == kPressed)
        label->set_color(pressedColour);
    else if (state == kIdle)
        label->set_color(focused ? focusedColour : normalColour);
}

REDER_CLASS_BEGIN(TintedTextButton, "", "TintedTextButton")
    REDER_FIELD(label);
    REDER_FIELD(normalColour);
    REDER_FIELD(pressedColour);
    REDER_FIELD(focusedColour);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Register);
    REDER_METHOD(OnTouchBegan);
    REDER_METHOD(OnTouchEnded);
    REDER_METHOD(OnFocusChanged);
    REDER_METHOD(Refresh);
REDER_CLASS_END()
