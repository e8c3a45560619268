// The controller kit, as the game sees it: devices with controls named by the kit's control
// types, the active device, attach and detach notifications and the kit's tick. This stand-in is
// fed from the engine's joystick input: a joystick the engine names is a device, and its buttons
// are the engine's "joystick J button B" keys and its sticks the engine's joystick axes, laid out
// as the host's game-controller bridge reports them.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

namespace InControl
{
struct InputControlType
{
    static constexpr int32_t None = 0;
    static constexpr int32_t DPadUp = 11;
    static constexpr int32_t DPadDown = 12;
    static constexpr int32_t DPadLeft = 13;
    static constexpr int32_t DPadRight = 14;
    static constexpr int32_t LeftTrigger = 15;
    static constexpr int32_t RightTrigger = 16;
    static constexpr int32_t LeftBumper = 17;
    static constexpr int32_t RightBumper = 18;
    static constexpr int32_t Action1 = 19;
    static constexpr int32_t Action2 = 20;
    static constexpr int32_t Action3 = 21;
    static constexpr int32_t Action4 = 22;
    static constexpr int32_t Command = 300;
    static constexpr int32_t LeftStickX = 301;
    static constexpr int32_t LeftStickY = 302;
    static constexpr int32_t RightStickX = 303;
    static constexpr int32_t RightStickY = 304;
};

class InputControl final : public System::Object
{
    REDER_CLASS(InputControl, System::Object);
    struct Statics
    {
        Ref<InputControl> null; // answers false and 0
    };
    static Ref<InputControl> get_Null();

    // Stick axes inside this much of their travel read 0, like the engine's default joystick axes.
    static constexpr float kDeadZone = 0.19f;

    void ctor(int32_t target, int32_t key);
    // An analog control fed from an engine joystick axis; a negative scale turns it round.
    static Ref<InputControl> Analog(int32_t target, int32_t axis, float scale);
    // A new state for the kit's tick; answers whether it changed.
    bool UpdateWithState(bool pressed, int32_t tick);
    // A new value (an analog control is pressed off its rest); answers whether it changed.
    bool UpdateWithValue(float value, int32_t tick);

    bool get_IsPressed() { return enabled && state; }
    bool get_WasPressed() { return enabled && state && !lastState; }
    bool get_WasReleased() { return enabled && !state && lastState; }
    float get_Value();
    bool get_IsButton() { return axis < 0; }

    int32_t target; // the control type
    int32_t key;    // the engine key code that feeds it; 0 for none
    int32_t axis;   // the engine joystick axis that feeds it; -1 for a button
    float axisScale;
    float value;
    bool state;
    bool lastState;
    int32_t updateTick;
    bool enabled;
};

// The direction of the pad as one two-axis control: the left stick or the d-pad, whichever moved
// last.
class TwoAxisInputControl final : public System::Object
{
    REDER_CLASS(TwoAxisInputControl, System::Object);
    void ctor() { enabled = true; }
    float get_X() { return enabled ? x : 0.0f; }
    float get_Y() { return enabled ? y : 0.0f; }
    float x;
    float y;
    bool enabled;
};

class InputDevice final : public System::Object
{
    REDER_CLASS(InputDevice, System::Object);
    struct Statics
    {
        Ref<InputDevice> null;
    };
    // The device of no controller: every control answers false and 0.
    static Ref<InputDevice> get_Null();

    // joystick: the engine's joystick number (1 for the first), 0 for the null device.
    void ctor(Ref<System::String> name, int32_t joystick);
    void Update(int32_t tick);
    Ref<InputControl> GetControl(int32_t type);
    Ref<TwoAxisInputControl> get_Direction() { return direction; }
    // The first held button, else the null control.
    Ref<InputControl> get_AnyButton();
    Ref<InputControl> get_Command() { return GetControl(InputControlType::Command); }
    // The kit's activity test: some control changed in this tick.
    bool get_IsActive() { return enabled && lastChangeTick == updateTick && updateTick > 0; }
    bool get_Enabled() { return enabled; }
    void set_Enabled(bool value);
    int32_t get_LastChangeTick() { return lastChangeTick; }
    Ref<System::String> get_Name() { return name; }
    // The motors' intensities, 0 to 1 (clamped). The host has no motors to drive, so the device
    // only keeps them; the null device keeps nothing.
    void Vibrate(float leftMotor, float rightMotor);
    void StopVibration() { Vibrate(0.0f, 0.0f); }
    float get_LeftMotor() { return leftMotorSpeed; }
    float get_RightMotor() { return rightMotorSpeed; }

    Ref<System::String> name;
    int32_t joystick;
    Ref<System::Collections::Generic::List<InputControl>> controls;
    Ref<TwoAxisInputControl> direction;
    int32_t lastChangeTick;
    int32_t stickTick; // the tick the left stick last moved
    int32_t dPadTick;  // the tick the d-pad last changed
    int32_t updateTick;
    bool enabled;
    float leftMotorSpeed;
    float rightMotorSpeed;
};

class DeviceEventHandler final : public DelegateOf<DeviceEventHandler, void(Ref<InputDevice>)>
{
    REDER_CLASS(DeviceEventHandler, System::MulticastDelegate);
};

class InputManager final : public System::Object
{
    REDER_CLASS(InputManager, System::Object);
    struct Statics
    {
        Ref<System::Collections::Generic::List<InputDevice>> devices;
        Ref<DeviceEventHandler> OnDeviceAttached;
        Ref<DeviceEventHandler> OnDeviceDetached;
        int32_t currentTick;
        int32_t lastFrame; // the engine frame of the last tick
        static void cctor(Statics& statics) { statics.lastFrame = -1; }
    };

    // One tick per engine frame, however often it is asked.
    static void Update();
    // Forgets every device and finds the engine's joysticks again on the next tick.
    static void Reset();
    static Ref<System::Collections::Generic::List<InputDevice>> get_Devices();
    // The device that changed last; the null device when none is attached.
    static Ref<InputDevice> get_ActiveDevice();
    // Makes the device the most recently changed one.
    static void set_ActiveDevice(Ref<InputDevice> device);
    static int32_t get_CurrentTick() { return StaticsOf<InputManager>().currentTick; }
    static void add_OnDeviceAttached(Ref<DeviceEventHandler> handler);
    static void remove_OnDeviceAttached(Ref<DeviceEventHandler> handler);
    static void add_OnDeviceDetached(Ref<DeviceEventHandler> handler);
    static void remove_OnDeviceDetached(Ref<DeviceEventHandler> handler);

private:
    static void FollowJoysticks();
};

// The kit's manager component: while enabled it ticks the kit every frame; switching it off and on
// again makes the kit look for controllers afresh.
class InControlManager final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(InControlManager, RederEngine::MonoBehaviour);
    void OnEnable() { InputManager::Reset(); }
    void Update() { InputManager::Update(); }
};
} // namespace InControl

void RegisterInControlClasses(ManagedAssemblyBuilder& assembly);
