// RederEngine.UI.InputSource: what the input modules read of the engine's input, one overridable
// operation each, so that a game (or a test) can put its own source in a module's inputOverride.
#pragma once
#include "api/core/Input.h"
#include "packages/ui-toolkit/core/UIComponent.h"

namespace RederEngine::UI
{
class InputSource : public UIComponent
{
    REDER_CLASS(InputSource, UIComponent);

    virtual Ref<System::String> CompositionString() { return Input::get_compositionString(); }
    virtual int32_t ImeCompositionMode() { return Input::get_imeCompositionMode(); }
    virtual void SetImeCompositionMode(int32_t mode) { Input::set_imeCompositionMode(mode); }
    virtual Vector2 CompositionCursorPos() { return Input::get_compositionCursorPos(); }
    virtual void SetCompositionCursorPos(Vector2 position) { Input::set_compositionCursorPos(position); }
    virtual bool MousePresent() { return Input::get_mousePresent(); }
    virtual bool MouseButtonDown(int32_t button) { return Input::GetMouseButtonDown(button); }
    virtual bool MouseButtonUp(int32_t button) { return Input::GetMouseButtonUp(button); }
    virtual bool MouseButtonHeld(int32_t button) { return Input::GetMouseButton(button); }
    // On the main display, in its rendered pixels.
    virtual Vector2 MousePosition();
    virtual Vector2 MouseScrollDelta() { return Input::get_mouseScrollDelta(); }
    virtual bool TouchSupported() { return Input::get_touchSupported(); }
    virtual int32_t TouchCount() { return Input::get_touchCount(); }
    virtual Touch GetTouch(int32_t index) { return Input::GetTouch(index); }
    virtual float AxisRaw(Ref<System::String> name) { return Input::GetAxisRaw(name); }
    virtual bool ButtonDown(Ref<System::String> name) { return Input::GetButtonDown(name); }
};
} // namespace RederEngine::UI
