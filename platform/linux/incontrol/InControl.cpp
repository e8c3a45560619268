#include "platform/linux/incontrol/InControl.h"

#include <algorithm>
#include <cmath>
#include "api/core/Input.h"
#include "api/core/Time.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedText.h"

namespace InControl
{
namespace
{
// The engine's key code of "joystick J button B".
constexpr int32_t kJoystickButtonKey0 = 330;
constexpr int32_t kButtonsPerJoystick = 20;

// Control type and the engine button number that the host's controller bridge reports for it.
struct ButtonRow
{
    int32_t type;
    int32_t button;
};
constexpr ButtonRow kButtonRows[] = {
    {InputControlType::DPadUp, 4},       {InputControlType::DPadRight, 5},   {InputControlType::DPadDown, 6},
    {InputControlType::DPadLeft, 7},     {InputControlType::Action1, 14},    {InputControlType::Action2, 13},
    {InputControlType::Action3, 15},     {InputControlType::Action4, 12},    {InputControlType::LeftBumper, 8},
    {InputControlType::RightBumper, 9},  {InputControlType::LeftTrigger, 10}, {InputControlType::RightTrigger, 11},
    {InputControlType::Command, 0},
};

Ref<DeviceEventHandler> WithoutHandler(const Ref<DeviceEventHandler>& source, const Ref<DeviceEventHandler>& handler)
{
    return static_cast<DeviceEventHandler*>(System::Delegate::Remove(source, handler).Get());
}

bool IsPressed(Ref<InputDevice> device, int32_t type)
{
    return device->GetControl(type)->get_IsPressed();
}

bool IsDPad(int32_t type)
{
    return type >= InputControlType::DPadUp && type <= InputControlType::DPadRight;
}

// The bridge's axis 0 and 1 are the left stick, 2 and 3 the right one, y pointing down.
struct StickRow
{
    int32_t type;
    int32_t axis;
    float scale;
};
constexpr StickRow kStickRows[] = {
    {InputControlType::LeftStickX, 0, 1.0f},
    {InputControlType::LeftStickY, 1, -1.0f},
    {InputControlType::RightStickX, 2, 1.0f},
    {InputControlType::RightStickY, 3, -1.0f},
};

// The value past the dead zone, scaled back to the full travel and limited to it.
float OutsideDeadZone(float position)
{
    const float magnitude = std::fabs(position);
    if (!(magnitude > InputControl::kDeadZone))
        return 0.0f;
    return std::copysign(std::min(1.0f, (magnitude - InputControl::kDeadZone) / (1.0f - InputControl::kDeadZone)), position);
}
} // namespace

Ref<InputControl> InputControl::get_Null()
{
    Ref<InputControl>& null = StaticsOf<InputControl>().null;
    if (!null)
        null = New<InputControl>(InputControlType::None, 0);
    return null;
}

void InputControl::ctor(int32_t controlType, int32_t keyCode)
{
    target = controlType;
    key = keyCode;
    axis = -1;
    axisScale = 1.0f;
    enabled = true;
}

Ref<InputControl> InputControl::Analog(int32_t controlType, int32_t engineAxis, float scale)
{
    Ref<InputControl> control = New<InputControl>(controlType, 0);
    control->axis = engineAxis;
    control->axisScale = scale;
    return control;
}

float InputControl::get_Value()
{
    if (!enabled)
        return 0.0f;
    return axis >= 0 ? value : (state ? 1.0f : 0.0f);
}

bool InputControl::UpdateWithState(bool pressed, int32_t tick)
{
    lastState = state;
    state = pressed;
    if (state == lastState)
        return false;
    updateTick = tick;
    return true;
}

bool InputControl::UpdateWithValue(float newValue, int32_t tick)
{
    lastState = state;
    state = newValue != 0.0f;
    if (newValue == value)
        return false;
    value = newValue;
    updateTick = tick;
    return true;
}

Ref<InputDevice> InputDevice::get_Null()
{
    Ref<InputDevice>& null = StaticsOf<InputDevice>().null;
    if (!null)
        null = New<InputDevice>(Str("None"), 0);
    return null;
}

void InputDevice::ctor(Ref<System::String> deviceName, int32_t joystickNumber)
{
    name = deviceName;
    joystick = joystickNumber;
    enabled = true;
    direction = New<TwoAxisInputControl>();
    controls = New<System::Collections::Generic::List<InputControl>>();
    if (joystick == 0)
        return;
    for (const ButtonRow& row : kButtonRows)
        controls->Add(New<InputControl>(row.type, kJoystickButtonKey0 + kButtonsPerJoystick * joystick + row.button));
    for (const StickRow& row : kStickRows)
        controls->Add(InputControl::Analog(row.type, row.axis, row.scale));
}

void InputDevice::Update(int32_t tick)
{
    updateTick = tick;
    for (int32_t i = 0; i < controls->get_Count(); ++i)
    {
        Ref<InputControl> control = controls->get_Item(i);
        bool changed = false;
        if (control->axis >= 0)
            changed = control->UpdateWithValue(OutsideDeadZone(RederEngine::Input::GetJoystickPosition(joystick, control->axis) * control->axisScale), tick);
        else if (control->key != 0)
            changed = control->UpdateWithState(RederEngine::Input::GetKey(control->key), tick);
        if (!changed)
            continue;
        lastChangeTick = tick;
        if (control->target == InputControlType::LeftStickX || control->target == InputControlType::LeftStickY)
            stickTick = tick;
        else if (IsDPad(control->target))
            dPadTick = tick;
    }
    // The left stick wins a tie.
    if (stickTick >= dPadTick)
    {
        direction->x = GetControl(InputControlType::LeftStickX)->value;
        direction->y = GetControl(InputControlType::LeftStickY)->value;
        return;
    }
    direction->x = float(IsPressed(this, InputControlType::DPadRight)) - float(IsPressed(this, InputControlType::DPadLeft));
    direction->y = float(IsPressed(this, InputControlType::DPadUp)) - float(IsPressed(this, InputControlType::DPadDown));
}

Ref<InputControl> InputDevice::GetControl(int32_t type)
{
    for (int32_t i = 0; i < controls->get_Count(); ++i)
        if (controls->get_Item(i)->target == type)
            return controls->get_Item(i);
    return InputControl::get_Null();
}

Ref<InputControl> InputDevice::get_AnyButton()
{
    for (int32_t i = 0; i < controls->get_Count(); ++i)
        if (Ref<InputControl> control = controls->get_Item(i); control->get_IsButton() && control->get_IsPressed())
            return control;
    return InputControl::get_Null();
}

void InputDevice::Vibrate(float leftMotor, float rightMotor)
{
    if (joystick == 0)
        return;
    leftMotorSpeed = std::clamp(leftMotor, 0.0f, 1.0f);
    rightMotorSpeed = std::clamp(rightMotor, 0.0f, 1.0f);
}

void InputDevice::set_Enabled(bool value)
{
    enabled = value;
    direction->enabled = value;
    for (int32_t i = 0; i < controls->get_Count(); ++i)
        controls->get_Item(i)->enabled = value;
}

Ref<System::Collections::Generic::List<InputDevice>> InputManager::get_Devices()
{
    Ref<System::Collections::Generic::List<InputDevice>>& devices = StaticsOf<InputManager>().devices;
    if (!devices)
        devices = New<System::Collections::Generic::List<InputDevice>>();
    return devices;
}

void InputManager::Update()
{
    Statics& statics = StaticsOf<InputManager>();
    const int32_t frame = RederEngine::Time::get_frameCount();
    if (frame == statics.lastFrame)
        return;
    statics.lastFrame = frame;
    ++statics.currentTick;
    FollowJoysticks();
    Ref<System::Collections::Generic::List<InputDevice>> devices = get_Devices();
    for (int32_t i = 0; i < devices->get_Count(); ++i)
        devices->get_Item(i)->Update(statics.currentTick);
}

void InputManager::FollowJoysticks()
{
    // The engine keeps an empty name in the slot of a controller that went away.
    Ref<System::Array<System::String>> names = static_cast<System::Array<System::String>*>(RederEngine::Input::GetJoystickNames().Get());
    const int32_t count = names ? names->get_Length() : 0;
    Ref<System::Collections::Generic::List<InputDevice>> devices = get_Devices();
    for (int32_t i = devices->get_Count() - 1; i >= 0; --i)
    {
        Ref<InputDevice> device = devices->get_Item(i);
        const int32_t slot = device->joystick - 1;
        if (slot < count && names->begin()[slot] && names->begin()[slot]->get_Length() > 0)
            continue;
        devices->RemoveAt(i);
        if (Ref<DeviceEventHandler> handlers = StaticsOf<InputManager>().OnDeviceDetached)
            handlers->Invoke(device);
    }
    for (int32_t slot = 0; slot < count; ++slot)
    {
        Ref<System::String> name = names->begin()[slot];
        if (!name || name->get_Length() == 0)
            continue;
        bool known = false;
        for (int32_t i = 0; i < devices->get_Count() && !known; ++i)
            known = devices->get_Item(i)->joystick == slot + 1;
        if (known)
            continue;
        Ref<InputDevice> device = New<InputDevice>(name, slot + 1);
        devices->Add(device);
        if (Ref<DeviceEventHandler> handlers = StaticsOf<InputManager>().OnDeviceAttached)
            handlers->Invoke(device);
    }
}

void InputManager::Reset()
{
    get_Devices()->Clear();
    StaticsOf<InputManager>().lastFrame = -1;
}

Ref<InputDevice> InputManager::get_ActiveDevice()
{
    Ref<System::Collections::Generic::List<InputDevice>> devices = get_Devices();
    if (devices->get_Count() == 0)
        return InputDevice::get_Null();
    Ref<InputDevice> active = devices->get_Item(0);
    for (int32_t i = 1; i < devices->get_Count(); ++i)
        if (Ref<InputDevice> device = devices->get_Item(i); device->lastChangeTick > active->lastChangeTick)
            active = device;
    return active;
}

void InputManager::set_ActiveDevice(Ref<InputDevice> device)
{
    device->lastChangeTick = StaticsOf<InputManager>().currentTick;
}

void InputManager::add_OnDeviceAttached(Ref<DeviceEventHandler> handler)
{
    StaticsOf<InputManager>().OnDeviceAttached = System::CombineDelegates(StaticsOf<InputManager>().OnDeviceAttached, handler);
}

void InputManager::remove_OnDeviceAttached(Ref<DeviceEventHandler> handler)
{
    StaticsOf<InputManager>().OnDeviceAttached = WithoutHandler(StaticsOf<InputManager>().OnDeviceAttached, handler);
}

void InputManager::add_OnDeviceDetached(Ref<DeviceEventHandler> handler)
{
    StaticsOf<InputManager>().OnDeviceDetached = System::CombineDelegates(StaticsOf<InputManager>().OnDeviceDetached, handler);
}

void InputManager::remove_OnDeviceDetached(Ref<DeviceEventHandler> handler)
{
    StaticsOf<InputManager>().OnDeviceDetached = WithoutHandler(StaticsOf<InputManager>().OnDeviceDetached, handler);
}
} // namespace InControl

using namespace InControl;

REDER_CLASS_BEGIN(InputControl, "InControl", "InputControl")
    REDER_STATICS();
    REDER_STATIC_FIELD(null);
    REDER_FIELD(target);
    REDER_FIELD(key);
    REDER_FIELD(axis);
    REDER_FIELD(axisScale);
    REDER_FIELD(value);
    REDER_FIELD(state);
    REDER_FIELD(lastState);
    REDER_FIELD(updateTick);
    REDER_FIELD(enabled);
    REDER_METHOD(get_IsPressed);
    REDER_METHOD(get_WasPressed);
    REDER_METHOD(get_WasReleased);
    REDER_METHOD(get_Value);
REDER_CLASS_END()

REDER_CLASS_BEGIN(TwoAxisInputControl, "InControl", "TwoAxisInputControl")
    REDER_FIELD(x);
    REDER_FIELD(y);
    REDER_FIELD(enabled);
    REDER_METHOD(get_X);
    REDER_METHOD(get_Y);
REDER_CLASS_END()

REDER_CLASS_BEGIN(InputDevice, "InControl", "InputDevice")
    REDER_STATICS();
    REDER_STATIC_FIELD(null);
    REDER_FIELD(name);
    REDER_FIELD(joystick);
    REDER_FIELD(controls);
    REDER_FIELD(direction);
    REDER_FIELD(lastChangeTick);
    REDER_FIELD(stickTick);
    REDER_FIELD(dPadTick);
    REDER_FIELD(updateTick);
    REDER_FIELD(enabled);
    REDER_FIELD(leftMotorSpeed);
    REDER_FIELD(rightMotorSpeed);
    REDER_METHOD(GetControl);
    REDER_METHOD(get_Direction);
    REDER_METHOD(get_AnyButton);
    REDER_METHOD(get_IsActive);
    REDER_METHOD(get_Enabled);
    REDER_METHOD(set_Enabled);
    REDER_METHOD(get_LastChangeTick);
    REDER_METHOD(get_Name);
    REDER_METHOD(Vibrate);
    REDER_METHOD(StopVibration);
    REDER_METHOD(get_LeftMotor);
    REDER_METHOD(get_RightMotor);
REDER_CLASS_END()

REDER_CLASS_BEGIN(DeviceEventHandler, "InControl", "DeviceEventHandler")
    REDER_METHOD(Invoke);
REDER_CLASS_END()

REDER_CLASS_BEGIN(InputManager, "InControl", "InputManager")
    REDER_STATICS();
    REDER_STATIC_FIELD(devices);
    REDER_STATIC_FIELD(OnDeviceAttached);
    REDER_STATIC_FIELD(OnDeviceDetached);
    REDER_STATIC_FIELD(currentTick);
    REDER_STATIC_FIELD(lastFrame);
    REDER_METHOD(Update);
    REDER_METHOD(Reset);
    REDER_METHOD(get_Devices);
    REDER_METHOD(get_ActiveDevice);
    REDER_METHOD(set_ActiveDevice);
    REDER_METHOD(get_CurrentTick);
REDER_CLASS_END()

REDER_CLASS_BEGIN(InControlManager, "InControl", "InControlManager")
    REDER_METHOD(OnEnable);
    REDER_METHOD(Update);
REDER_CLASS_END()

REDER_ASSEMBLY_BEGIN(RegisterInControlClasses)
    REDER_ASSEMBLY_CLASS(InputControl);
    REDER_ASSEMBLY_CLASS(TwoAxisInputControl);
    REDER_ASSEMBLY_CLASS(InputDevice);
    REDER_ASSEMBLY_CLASS(DeviceEventHandler);
    REDER_ASSEMBLY_CLASS(InputManager);
    REDER_ASSEMBLY_CLASS(InControlManager);
REDER_ASSEMBLY_END()
