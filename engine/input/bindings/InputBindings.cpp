#include "engine/scripting/bindings/core/CoreBindings.h"

#include <cstring>
#include "engine/core/math/UNorm.h"
#include "engine/core/memory/Memory.h"
#include "engine/input/AccelerationQueue.h"
#include "engine/input/HostScreenRequests.h"
#include "engine/input/KeyboardShowRequest.h"
#include "engine/input/InputManager.h"
#include "engine/input/PublishedTouches.h"
#include "engine/objects/GUIEventManager.h"
#include "engine/scripting/MonoManager.h"
#include "engine/scripting/ScriptingExceptions.h"
#include "engine/scripting/bindings/BindingFrame.h"
#include "engine/scripting/bindings/InputABI.h"
#include "engine/scripting/bindings/InternalCallRegistration.h"
#include "engine/scripting/bindings/TouchScreenKeyboardABI.h"
#include "engine/scripting/runtime/ManagedException.h"

namespace input_bindings
{
const int32_t kMouseButtonCount = 7;

// Input queries never fail for want of a manager: a player without one reads nothing.
InputManager* InputOrNull()
{
    return GetInputManager();
}

void CheckKeyCode(int32_t key)
{
    if (key < 0 || key >= kKeyCodeCount)
        ThrowManagedException(MakeArgumentException("Invalid KeyCode enum."));
}

void CheckMouseButton(int32_t button)
{
    if (button < 0 || button >= kMouseButtonCount)
        ThrowManagedException(MakeArgumentException("Invalid mouse button index."));
}

System::String* ToManagedString(const core::string& text)
{
    return NewManagedStringWithLength(text.c_str(), int32_t(text.size()));
}

bool GetKeyInt(int32_t key)
{
    CheckKeyCode(key);
    InputManager* input = InputOrNull();
    return input != nullptr && input->GetKey(key);
}

bool GetKeyString(ManagedStringRef name)
{
    ManagedStringArgument text(name);
    const int32_t key = StringToKey(text.Text());
    if (key == 0)
        ThrowManagedException(MakeArgumentException("Input Key named: %s is unknown", text.Text().c_str()));
    return GetKeyInt(key);
}

bool GetKeyDownInt(int32_t key)
{
    CheckKeyCode(key);
    InputManager* input = InputOrNull();
    return input != nullptr && input->GetKeyDown(key);
}

float GetAxis(ManagedStringRef axisName)
{
    ManagedStringArgument name(axisName);
    InputManager* input = InputOrNull();
    return input != nullptr ? input->GetAxis(name.Text()) : 0.0f;
}

float GetAxisRaw(ManagedStringRef axisName)
{
    ManagedStringArgument name(axisName);
    InputManager* input = InputOrNull();
    return input != nullptr ? input->GetAxisRaw(name.Text()) : 0.0f;
}

bool GetButton(ManagedStringRef buttonName)
{
    ManagedStringArgument name(buttonName);
    InputManager* input = InputOrNull();
    return input != nullptr && input->GetButton(name.Text());
}

bool GetButtonDown(ManagedStringRef buttonName)
{
    ManagedStringArgument name(buttonName);
    InputManager* input = InputOrNull();
    return input != nullptr && input->GetButtonDown(name.Text());
}

bool GetButtonUp(ManagedStringRef buttonName)
{
    ManagedStringArgument name(buttonName);
    InputManager* input = InputOrNull();
    return input != nullptr && input->GetButtonUp(name.Text());
}

bool GetMouseButton(int32_t button)
{
    CheckMouseButton(button);
    InputManager* input = InputOrNull();
    return input != nullptr && input->GetKey(kMouseButtonKey0 + button);
}

bool GetMouseButtonDown(int32_t button)
{
    CheckMouseButton(button);
    InputManager* input = InputOrNull();
    return input != nullptr && input->GetKeyDown(kMouseButtonKey0 + button);
}

bool GetMouseButtonUp(int32_t button)
{
    CheckMouseButton(button);
    InputManager* input = InputOrNull();
    return input != nullptr && input->GetKeyUp(kMouseButtonKey0 + button);
}

float GetJoystickPosition(int32_t joystick, int32_t axis)
{
    InputManager* input = InputOrNull();
    return input != nullptr ? input->GetJoystickPosition(joystick, axis) : 0.0f;
}

System::Object* GetJoystickNamesCall()
{
    std::vector<std::string> names = GetHostJoystickNames();
    dynamic_array<core::string> xrNames(kMemTempAlloc);
    ::GetXRJoystickNames(xrNames);
    ManagedClass* stringClass = FindCorlibClass("System", "String");
    System::ArrayBase* array = NewManagedArray(stringClass, uint32_t(names.size() + xrNames.size()));
    int32_t index = 0;
    for (const std::string& name : names)
        *static_cast<System::String**>(ManagedArrayElementAddress(array, index++, int32_t(sizeof(void*)))) =
            NewManagedStringWithLength(name.c_str(), int32_t(name.size()));
    for (const core::string& name : xrNames)
        *static_cast<System::String**>(ManagedArrayElementAddress(array, index++, int32_t(sizeof(void*)))) = ToManagedString(name);
    return reinterpret_cast<System::Object*>(array);
}

void GetTouchInjected(int32_t index, icall::TouchABI* result)
{
    if (index < 0 || uint32_t(index) >= GetTouchCount())
        ThrowManagedException(MakeArgumentException("Index out of bounds."));
    Touch touch;
    if (!GetTouch(uint32_t(index), touch))
        ThrowManagedException(MakeArgumentException("Internal error."));
    std::memcpy(result, &touch, sizeof(touch));
}

int32_t GetTouchCountCall() { return int32_t(GetTouchCount()); }
bool GetTouchSupported() { return true; }
bool GetMousePresent() { return false; }

void SetSimulateMouseWithTouches(bool value)
{
    if (InputManager* input = InputOrNull())
        input->SetSimulateMouseWithTouches(value);
}

bool GetAnyKey()
{
    InputManager* input = InputOrNull();
    return input != nullptr && input->GetAnyKey();
}

bool GetAnyKeyDown()
{
    InputManager* input = InputOrNull();
    return input != nullptr && input->GetAnyKeyThisFrame();
}

System::String* GetInputString()
{
    InputManager* input = InputOrNull();
    return ToManagedString(input != nullptr ? input->GetInputString() : core::string());
}

void GetMousePositionInjected(icall::Vector3ABI* result)
{
    InputManager* input = InputOrNull();
    const Vector2f position = input != nullptr ? input->GetMousePosition() : Vector2f(0, 0);
    *result = icall::Vector3ABI{position.x, position.y, 0.0f};
}

void GetMouseScrollDeltaInjected(icall::Vector2ABI* result)
{
    InputManager* input = InputOrNull();
    const Vector2f scroll = input != nullptr ? input->GetMouseScrollDelta() : Vector2f(0, 0);
    *result = icall::Vector2ABI{scroll.x, scroll.y};
}

int32_t GetIMECompositionMode()
{
    InputManager* input = InputOrNull();
    return input != nullptr ? input->GetIMECompositionMode() : 0;
}

void SetIMECompositionMode(int32_t value)
{
    if (InputManager* input = InputOrNull())
        input->SetIMECompositionMode(value);
}

System::String* GetCompositionString()
{
    InputManager* input = InputOrNull();
    return ToManagedString(input != nullptr ? input->GetCompositionString() : core::string());
}

void GetCompositionCursorPosInjected(icall::Vector2ABI* result)
{
    InputManager* input = InputOrNull();
    const Vector2f position = input != nullptr ? input->GetCompositionCursorPos() : Vector2f(0, 0);
    *result = icall::Vector2ABI{position.x, position.y};
}

void SetCompositionCursorPosInjected(const icall::Vector2ABI* value)
{
    if (InputManager* input = InputOrNull())
        input->SetCompositionCursorPos(Vector2f(value->x, value->y));
}

void GetAccelerationInjected(icall::Vector3ABI* result)
{
    const Vector3f acceleration = GetLastAcceleration();
    *result = icall::Vector3ABI{acceleration.x, acceleration.y, acceleration.z};
}

// The engine's side of one managed keyboard; the limit given at construction goes to the host only.
struct TouchScreenKeyboardNative
{
    int32_t keyboardType = 0;
    core::string placeholder;
    bool autocorrection = false;
    bool multiline = false;
    bool secure = false;
    bool alert = false;
    int32_t characterLimit = 0;
};

// What the host answered for the keyboard last shown.
void* s_HostKeyboard = nullptr;

void* KeyboardConstructorHelper(icall::TouchScreenKeyboardArgumentsABI* arguments, ManagedStringRef text, ManagedStringRef placeholder)
{
    RequireArgument(arguments, "arguments");
    ManagedStringArgument textArgument(text);
    ManagedStringArgument placeholderArgument(placeholder);
    TouchScreenKeyboardNative* keyboard = REDER_NEW(TouchScreenKeyboardNative, kMemDefault);
    keyboard->keyboardType = int32_t(arguments->keyboardType);
    keyboard->placeholder = placeholderArgument.Text();
    keyboard->autocorrection = arguments->autocorrection != 0;
    keyboard->multiline = arguments->multiline != 0;
    keyboard->secure = arguments->secure != 0;
    keyboard->alert = arguments->alert != 0;
    s_HostKeyboard = HostShowKeyboard(keyboard->keyboardType, keyboard->autocorrection, keyboard->multiline, keyboard->secure, keyboard->alert,
                                      textArgument.Text().c_str(), keyboard->placeholder.c_str(), arguments->characterLimit);
    QueueKeyboardShowRequest();
    return keyboard;
}

void TouchScreenKeyboard_Destroy(void* native)
{
    if (native != nullptr)
        REDER_DELETE(static_cast<TouchScreenKeyboardNative*>(native), kMemDefault);
}

System::String* KeyboardGetText(System::Object* self)
{
    GetWrapperSelf<TouchScreenKeyboardNative>(self);
    const std::string text = HostGetKeyboardText();
    return NewManagedStringWithLength(text.c_str(), int32_t(text.size()));
}

void KeyboardSetText(System::Object* self, ManagedStringRef value)
{
    GetWrapperSelf<TouchScreenKeyboardNative>(self);
    ManagedStringArgument text(value);
    HostSetKeyboardText(text.Text().c_str());
}

void setInputHidden(bool value) { HostSetKeyboardInputHidden(value); }

bool KeyboardGetActive(System::Object* self)
{
    GetWrapperSelf<TouchScreenKeyboardNative>(self);
    return HostIsKeyboardActive();
}

void KeyboardSetActive(System::Object* self, bool value)
{
    GetWrapperSelf<TouchScreenKeyboardNative>(self);
    if (value)
        HostKeyboardShow();
    else
        HostKeyboardLostFocus();
}

int32_t GetKeyboardStatus(System::Object* self)
{
    GetWrapperSelf<TouchScreenKeyboardNative>(self);
    return HostKeyboardStatus();
}

void KeyboardSetCharacterLimit(System::Object* self, int32_t value)
{
    GetWrapperSelf<TouchScreenKeyboardNative>(self).characterLimit = value;
    HostSetKeyboardCharacterLimit(value);
}

void KeyboardGetSelection(int32_t* start, int32_t* length)
{
    int32_t location = 0, count = 0;
    HostGetKeyboardSelection(location, count);
    *start = location;
    *length = count;
}

void KeyboardSetSelection(int32_t start, int32_t length) { HostSetKeyboardSelection(start, length); }

uint8_t MovieChannelToByte(float channel)
{
    return FloatToUNorm8(channel);
}

// Always answers true; an empty path or a movie already playing is ignored.
bool RequestFullScreenMovie(const core::string& path, const uint8_t (&bytes)[4], int32_t controlMode, int32_t scalingMode)
{
    if (path.empty() || HostIsFullScreenMoviePlaying())
        return true;
    HostKeyboardLostFocus();
    const float color[4] = {bytes[0] / 255.0f, bytes[1] / 255.0f, bytes[2] / 255.0f, bytes[3] / 255.0f};
    HostPlayFullScreenMovie(path.c_str(), color, controlMode, scalingMode);
    return true;
}

bool PlayFullScreenMovie(ManagedStringRef path, const icall::MovieColorABI* bgColor, int32_t controlMode, int32_t scalingMode)
{
    RequireArgument(bgColor, "bgColor");
    const uint8_t bytes[4] = {MovieChannelToByte(bgColor->r), MovieChannelToByte(bgColor->g), MovieChannelToByte(bgColor->b), MovieChannelToByte(bgColor->a)};
    ManagedStringArgument file(path);
    return RequestFullScreenMovie(file.Text(), bytes, controlMode, scalingMode);
}
} // namespace input_bindings

void RegisterInputInternalCalls()
{
    using namespace input_bindings;
    RegisterInternalCall<icall::Input_GetKeyInt>(&GetKeyInt);
    RegisterInternalCall<icall::Input_GetKeyString>(&GetKeyString);
    RegisterInternalCall<icall::Input_GetKeyDownInt>(&GetKeyDownInt);
    RegisterInternalCall<icall::Input_GetAxis>(&GetAxis);
    RegisterInternalCall<icall::Input_GetAxisRaw>(&GetAxisRaw);
    RegisterInternalCall<icall::Input_GetButton>(&GetButton);
    RegisterInternalCall<icall::Input_GetButtonDown>(&GetButtonDown);
    RegisterInternalCall<icall::Input_GetButtonUp>(&GetButtonUp);
    RegisterInternalCall<icall::Input_GetMouseButton>(&GetMouseButton);
    RegisterInternalCall<icall::Input_GetMouseButtonDown>(&GetMouseButtonDown);
    RegisterInternalCall<icall::Input_GetMouseButtonUp>(&GetMouseButtonUp);
    RegisterInternalCall<icall::Input_GetJoystickNames>(&GetJoystickNamesCall);
    RegisterInternalCall<icall::Input_GetJoystickPosition>(&GetJoystickPosition);
    RegisterInternalCall<icall::Input_GetTouch_Injected>(&GetTouchInjected);
    RegisterInternalCall<icall::Input_get_touchCount>(&GetTouchCountCall);
    RegisterInternalCall<icall::Input_get_touchSupported>(&GetTouchSupported);
    RegisterInternalCall<icall::Input_set_simulateMouseWithTouches>(&SetSimulateMouseWithTouches);
    RegisterInternalCall<icall::Input_get_anyKey>(&GetAnyKey);
    RegisterInternalCall<icall::Input_get_anyKeyDown>(&GetAnyKeyDown);
    RegisterInternalCall<icall::Input_get_inputString>(&GetInputString);
    RegisterInternalCall<icall::Input_get_mousePosition_Injected>(&GetMousePositionInjected);
    RegisterInternalCall<icall::Input_get_mouseScrollDelta_Injected>(&GetMouseScrollDeltaInjected);
    RegisterInternalCall<icall::Input_get_mousePresent>(&GetMousePresent);
    RegisterInternalCall<icall::Input_get_imeCompositionMode>(&GetIMECompositionMode);
    RegisterInternalCall<icall::Input_set_imeCompositionMode>(&SetIMECompositionMode);
    RegisterInternalCall<icall::Input_get_compositionString>(&GetCompositionString);
    RegisterInternalCall<icall::Input_get_compositionCursorPos_Injected>(&GetCompositionCursorPosInjected);
    RegisterInternalCall<icall::Input_set_compositionCursorPos_Injected>(&SetCompositionCursorPosInjected);
    RegisterInternalCall<icall::Input_get_acceleration_Injected>(&GetAccelerationInjected);
}

void RegisterTouchScreenKeyboardInternalCalls()
{
    using namespace input_bindings;
    RegisterInternalCall<icall::TouchScreenKeyboard_InternalConstructorHelper>(&KeyboardConstructorHelper);
    RegisterInternalCall<icall::TouchScreenKeyboard_Internal_Destroy>(&TouchScreenKeyboard_Destroy);
    RegisterInternalCall<icall::TouchScreenKeyboard_get_text>(&KeyboardGetText);
    RegisterInternalCall<icall::TouchScreenKeyboard_set_text>(&KeyboardSetText);
    RegisterInternalCall<icall::TouchScreenKeyboard_set_hideInput>(&setInputHidden);
    RegisterInternalCall<icall::TouchScreenKeyboard_get_active>(&KeyboardGetActive);
    RegisterInternalCall<icall::TouchScreenKeyboard_set_active>(&KeyboardSetActive);
    RegisterInternalCall<icall::TouchScreenKeyboard_get_status>(&GetKeyboardStatus);
    RegisterInternalCall<icall::TouchScreenKeyboard_set_characterLimit>(&KeyboardSetCharacterLimit);
    RegisterInternalCall<icall::TouchScreenKeyboard_GetSelection>(&KeyboardGetSelection);
    RegisterInternalCall<icall::TouchScreenKeyboard_SetSelection>(&KeyboardSetSelection);
}

void RegisterHandheldInternalCalls()
{
    RegisterInternalCall<icall::Handheld_PlayFullScreenMovie_Bindings_Injected>(&input_bindings::PlayFullScreenMovie);
}
