#include "platform/ios/input/NewInputIOS.h"
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/system/HostFacts.h"
#include "engine/core/text/StringFormat.h"
#include "engine/core/time/Clock.h"
#include "engine/input/KeyNames.h"
#include "engine/input/NativeInput.h"
#include "engine/scripting/json/JsonTransferWriter.h"
#include "platform/ios/app/RealtimeClock.h"
#include "platform/ios/input/GameControllers.h"
#include "platform/ios/input/TouchInput.h"
#include "platform/linux/input/CoreMotion.h"
#include "platform/linux/input/GameControllerKit.h"

namespace
{
const uint32_t kTouchStateSize = 36;
const uint32_t kPenStateSize = 36;
const uint32_t kKeysStateSize = 16;
const uint32_t kPadStateSize = 84;
const uint32_t kPadPauseButton = 14;
const int32_t kNewInputKeyMapSize = 311;
}

struct NewInputPad
{
    std::shared_ptr<GCController> controller;
    InputEventBytes state;
    // Element to (kind, index): kind 0 button, 1 d-pad, 3 thumbstick.
    std::map<const void*, std::pair<int, int>> elements;
    bool seen = false;
};

namespace iphone::NewInput
{
// One sensor of the context's motion manager, registered as its device(s) with itself as
// callbacks; it queues nothing until its devices are enabled.
class SensorDevice : public InputDeviceCallbacks
{
public:
    int64_t HandleCommand(uint32_t command, void* buffer, int32_t size) override;

    int deviceCount = 0;
    uint16_t deviceIds[3] = {};
    InputEventBytes states[3];

protected:
    struct Device
    {
        const char* type;
        uint32_t format;
        size_t stateSize;
    };
    void RegisterDevices(const Device* devices, int count);
    // Removes the devices and stops the updates; each sensor's destructor calls it.
    void Release();
    virtual void StartUpdates(CMMotionManager& manager) = 0;
    virtual void StopUpdates(CMMotionManager& manager) = 0;
    virtual bool IsActive(const CMMotionManager& manager) const = 0;
    virtual double& UpdateInterval(CMMotionManager& manager) const = 0;
};

class AccelerometerDevice final : public SensorDevice
{
public:
    AccelerometerDevice();
    ~AccelerometerDevice() override { Release(); }

private:
    void StartUpdates(CMMotionManager& manager) override;
    void StopUpdates(CMMotionManager& manager) override { manager.stopAccelerometerUpdates(); }
    bool IsActive(const CMMotionManager& manager) const override { return manager.accelerometerActive; }
    double& UpdateInterval(CMMotionManager& manager) const override { return manager.accelerometerUpdateInterval; }
};

class GyroscopeDevice final : public SensorDevice
{
public:
    GyroscopeDevice();
    ~GyroscopeDevice() override { Release(); }

private:
    void StartUpdates(CMMotionManager& manager) override;
    void StopUpdates(CMMotionManager& manager) override { manager.stopGyroUpdates(); }
    bool IsActive(const CMMotionManager& manager) const override { return manager.gyroActive; }
    double& UpdateInterval(CMMotionManager& manager) const override { return manager.gyroUpdateInterval; }
};

// Device motion: three devices (gravity, attitude, linear acceleration) that share its updates.
class MotionDevice final : public SensorDevice
{
public:
    MotionDevice();
    ~MotionDevice() override { Release(); }

private:
    void StartUpdates(CMMotionManager& manager) override;
    void StopUpdates(CMMotionManager& manager) override { manager.stopDeviceMotionUpdates(); }
    bool IsActive(const CMMotionManager& manager) const override { return manager.deviceMotionActive; }
    double& UpdateInterval(CMMotionManager& manager) const override { return manager.deviceMotionUpdateInterval; }
};
} // namespace iphone::NewInput

namespace
{
std::string NewInputDeviceDescription(const char* type, const char* product = "", int32_t controllerType = -1)
{
    JsonTransferWriter writer(0);
    const char* const names[] = {"interface", "type", "product", "manufacturer", "serial", "version"};
    const char* const values[] = {"iOS", type, product, "", "", ""};
    for (int i = 0; i < 6; ++i)
    {
        core::string value(values[i]);
        writer.Transfer(value, names[i]);
    }
    if (controllerType >= 0)
    {
        JsonTransferWriter capabilities(0);
        int32_t kind = controllerType;
        capabilities.Transfer(kind, "controllerType");
        core::string text;
        capabilities.OutputToString(text, 0);
        writer.Transfer(text, "capabilities");
    }
    core::string description;
    writer.OutputToString(description, 0);
    return std::string(description.c_str(), description.size());
}

double ConvertEventTime(double platformTime)
{
    return ElapsedRealtimeSeconds() - (GetClock().GetSeconds() - platformTime);
}
}

struct NewInputContext
{
    int32_t touchIdCounter = 0;
    uint16_t touchscreenId = 0;
    std::map<const UITouch*, int32_t> touchIds;
    uint16_t penId = 0;
    InputEventBytes penState;
    int32_t keyMap[kNewInputKeyMapSize] = {};
    uint16_t keyboardId = 0;
    InputEventBytes keysState;
    std::map<uint16_t, NewInputPad> pads;
    CMMotionManager motionManager;
    std::unique_ptr<iphone::NewInput::AccelerometerDevice> accelerometer;
    std::unique_ptr<iphone::NewInput::GyroscopeDevice> gyroscope;
    std::unique_ptr<iphone::NewInput::MotionDevice> motion;
};

namespace
{
std::unique_ptr<NewInputContext> s_NewInputContext;

void FillNewInputKeyMap(int32_t* map)
{
    const std::pair<int32_t, int32_t> pairs[] = {{8, 65}, {9, 3}, {13, 2}, {27, 60}, {32, 1}, {39, 5}, {44, 8}, {45, 13}, {47, 9}, {59, 6},
                                                 {61, 14}, {91, 12}, {92, 10}, {93, 11}, {96, 4}, {48, 50}, {266, 82}, {267, 78}, {268, 79},
                                                 {269, 81}, {270, 80}, {271, 77}, {272, 83}, {273, 63}, {274, 64}, {275, 62}, {276, 61},
                                                 {301, 72}, {304, 51}, {306, 55}, {308, 53}, {310, 57}};
    for (const auto& [code, number] : pairs)
        map[code] = number;
    for (int32_t digit = 1; digit <= 9; ++digit)
        map[48 + digit] = 40 + digit;
    for (int32_t letter = 0; letter < 26; ++letter)
        map[97 + letter] = 15 + letter;
    for (int32_t pad = 0; pad <= 9; ++pad)
        map[256 + pad] = 84 + pad;
}

void QueueNewInputPadState(NewInputPad& pad)
{
    pad.state.SetTime(ElapsedRealtimeSeconds());
    QueueInputEvent(pad.state);
}

void SetNewInputPadButton(NewInputPad& pad, uint32_t index, bool pressed, float value)
{
    uint32_t bits = pad.state.Get<uint32_t>(24);
    bits = pressed ? bits | (1u << index) : bits & ~(1u << index);
    pad.state.Put(24, bits);
    pad.state.Put(28 + 4 * index, value);
}

void NewInputPadValueChanged(GCController& controller, const void* element)
{
    if (s_NewInputContext == nullptr)
        return;
    for (auto& entry : s_NewInputContext->pads)
    {
        NewInputPad& pad = entry.second;
        if (pad.controller.get() != &controller)
            continue;
        auto found = pad.elements.find(element);
        if (found == pad.elements.end())
            return;
        const auto [kind, index] = found->second;
        if (kind == 0)
        {
            const auto* button = static_cast<const GCControllerButtonInput*>(element);
            SetNewInputPadButton(pad, uint32_t(index), button->isPressed, button->value);
        }
        else if (kind == 1)
        {
            const auto* dpad = static_cast<const GCControllerDirectionPad*>(element);
            const GCControllerButtonInput* directions[] = {&dpad->up, &dpad->down, &dpad->left, &dpad->right};
            for (uint32_t i = 0; i < 4; ++i)
                SetNewInputPadButton(pad, i, directions[i]->isPressed, directions[i]->value);
        }
        else
        {
            const auto* stick = static_cast<const GCControllerDirectionPad*>(element);
            const size_t axis = index == 4 ? 0 : 2;
            pad.state.Put(92 + 4 * axis, stick->xAxis);
            pad.state.Put(92 + 4 * (axis + 1), stick->yAxis);
        }
        QueueNewInputPadState(pad);
        return;
    }
}

void SetUpNewInputPad(NewInputPad& pad)
{
    GCController& controller = *pad.controller;
    controller.controllerPausedHandler = [](GCController& paused) {
        HostToggleControllerPause(paused);
        if (s_NewInputContext == nullptr)
            return;
        for (auto& entry : s_NewInputContext->pads)
        {
            if (entry.second.controller.get() != &paused)
                continue;
            SetNewInputPadButton(entry.second, kPadPauseButton, true, 1.0f);
            QueueNewInputPadState(entry.second);
            SetNewInputPadButton(entry.second, kPadPauseButton, false, 0.0f);
            QueueNewInputPadState(entry.second);
        }
    };
    GCGamepad& gamepad = controller.pad;
    const std::pair<const void*, int> buttons[] = {{&gamepad.buttonA, 12},      {&gamepad.buttonX, 10},       {&gamepad.buttonB, 13},
                                                   {&gamepad.buttonY, 11},      {&gamepad.leftShoulder, 6},   {&gamepad.rightShoulder, 7},
                                                   {&gamepad.leftTrigger, 8},   {&gamepad.rightTrigger, 9}};
    const int buttonCount = controller.extendedGamepad() != nullptr ? 8 : 6;
    for (int i = 0; i < buttonCount; ++i)
        pad.elements[buttons[i].first] = {0, buttons[i].second};
    pad.elements[&gamepad.dpad] = {1, 0};
    if (controller.extendedGamepad() != nullptr)
    {
        pad.elements[&gamepad.leftThumbstick] = {3, 4};
        pad.elements[&gamepad.rightThumbstick] = {3, 5};
    }
    // The driver reports the d-pad's directions as buttons of the pad.
    const std::pair<const void*, int> directions[] = {{&gamepad.dpad.up, 0}, {&gamepad.dpad.down, 1}, {&gamepad.dpad.left, 2}, {&gamepad.dpad.right, 3}};
    for (const auto& [element, index] : directions)
        pad.elements[element] = {0, index};
    controller.valueChangedHandler = &NewInputPadValueChanged;
}
}

namespace
{
void PutNewInputVector(InputEventBytes& state, double time, double x, double y, double z)
{
    state.SetTime(time);
    state.Put(24, float(x));
    state.Put(28, float(y));
    state.Put(32, float(z));
}
}

namespace iphone::NewInput
{
void SensorDevice::RegisterDevices(const Device* devices, int count)
{
    deviceCount = count;
    for (int i = 0; i < deviceCount; ++i)
    {
        deviceIds[i] = RegisterInputDevice(NewInputDeviceDescription(devices[i].type), this);
        states[i] = InputEventBytes::State(devices[i].format, deviceIds[i], 0, devices[i].stateSize);
    }
}

void SensorDevice::Release()
{
    for (int i = 0; i < deviceCount; ++i)
        RemoveInputDevice(deviceIds[i], -1);
    if (s_NewInputContext != nullptr)
        StopUpdates(s_NewInputContext->motionManager);
}

int64_t SensorDevice::HandleCommand(uint32_t command, void* buffer, int32_t size)
{
    CMMotionManager& manager = s_NewInputContext->motionManager;
    if (command == InputFourCC("ENBL"))
    {
        StartUpdates(manager);
        return 1;
    }
    if (command == InputFourCC("DSBL"))
    {
        StopUpdates(manager);
        return 1;
    }
    if (command == InputFourCC("QENB") && size == 1 && buffer != nullptr)
    {
        *static_cast<uint8_t*>(buffer) = IsActive(manager) ? 1 : 0;
        return 1;
    }
    if (command == InputFourCC("SMPL") && size == 4 && buffer != nullptr)
    {
        float frequency = 0;
        std::memcpy(&frequency, buffer, sizeof(frequency));
        UpdateInterval(manager) = 1.0 / double(frequency);
        return 1;
    }
    return -1;
}

AccelerometerDevice::AccelerometerDevice()
{
    static const Device kDevices[] = {{"Accelerometer", InputFourCC("ACCL"), 12}};
    RegisterDevices(kDevices, 1);
}

void AccelerometerDevice::StartUpdates(CMMotionManager& manager)
{
    manager.startAccelerometerUpdatesToQueue([this](const CMAccelerometerData& data) {
        PutNewInputVector(states[0], ConvertEventTime(data.timestamp), data.acceleration.x, data.acceleration.y, data.acceleration.z);
        QueueInputEvent(states[0]);
    });
}

GyroscopeDevice::GyroscopeDevice()
{
    static const Device kDevices[] = {{"Gyroscope", InputFourCC("GYRO"), 12}};
    RegisterDevices(kDevices, 1);
}

void GyroscopeDevice::StartUpdates(CMMotionManager& manager)
{
    manager.startGyroUpdatesToQueue([this](const CMGyroData& data) {
        PutNewInputVector(states[0], ConvertEventTime(data.timestamp), data.rotationRate.x, data.rotationRate.y, data.rotationRate.z);
        QueueInputEvent(states[0]);
    });
}

MotionDevice::MotionDevice()
{
    static const Device kDevices[] = {{"Gravity", InputFourCC("GRV "), 12}, {"Attitude", InputFourCC("ATTD"), 16}, {"LinearAcceleration", InputFourCC("LACC"), 12}};
    RegisterDevices(kDevices, 3);
}

void MotionDevice::StartUpdates(CMMotionManager& manager)
{
    manager.startDeviceMotionUpdatesToQueue([this](const CMDeviceMotion& motion) {
        const double time = ConvertEventTime(motion.timestamp);
        PutNewInputVector(states[2], time, motion.userAcceleration.x, motion.userAcceleration.y, motion.userAcceleration.z);
        const CMQuaternion& q = motion.attitude.quaternion;
        PutNewInputVector(states[1], time, q.x, q.y, q.z);
        states[1].Put(36, float(q.w));
        PutNewInputVector(states[0], time, motion.gravity.x, motion.gravity.y, motion.gravity.z);
        QueueInputEvent(states[2]);
        QueueInputEvent(states[1]);
        QueueInputEvent(states[0]);
    });
}
} // namespace iphone::NewInput

NewInputContext* GetNewInputContext()
{
    return s_NewInputContext.get();
}

bool InitializeNewInputIOS()
{
    s_NewInputContext.reset(new NewInputContext());
    NewInputContext& context = *s_NewInputContext;
    SetNativeInputClock(&ElapsedRealtimeSeconds);
    InitializeNativeInput();
    NewInputSyncGameControllers();
    if (context.motionManager.isAccelerometerAvailable)
        context.accelerometer.reset(new iphone::NewInput::AccelerometerDevice());
    if (context.motionManager.isGyroAvailable)
        context.gyroscope.reset(new iphone::NewInput::GyroscopeDevice());
    if (context.motionManager.isDeviceMotionAvailable)
        context.motion.reset(new iphone::NewInput::MotionDevice());
    FillNewInputKeyMap(context.keyMap);
    context.keyboardId = RegisterInputDevice(NewInputDeviceDescription("Keyboard"), nullptr);
    context.keysState = InputEventBytes::State(InputFourCC("KEYS"), context.keyboardId, 0, kKeysStateSize);
    context.touchscreenId = RegisterInputDevice(NewInputDeviceDescription("Touchscreen"), nullptr);
    if (IsTouchPressureSupported() && HostSupportsStylus() != 0)
    {
        context.penId = RegisterInputDevice(NewInputDeviceDescription("Pen"), nullptr);
        context.penState = InputEventBytes::State(InputFourCC("PEN "), context.penId, 0, kPenStateSize);
    }
    return true;
}

void ShutdownNewInputIOS()
{
    if (s_NewInputContext == nullptr)
        return;
    s_NewInputContext->accelerometer.reset();
    s_NewInputContext->gyroscope.reset();
    s_NewInputContext->motion.reset();
    for (auto& entry : s_NewInputContext->pads)
        entry.second.controller->valueChangedHandler = nullptr;
    ShutdownNativeInput();
    s_NewInputContext.reset();
}

void NewInputQueueTouchEvents(const UITouchSet& changed)
{
    NewInputContext* context = s_NewInputContext.get();
    if (context == nullptr)
        return;
    for (const UITouchRef& touch : changed)
    {
        float x = 0, y = 0;
        if (touch->view != nullptr)
            TouchLocationToScreen(touch->location.x, touch->location.y, *touch->view, x, y);
        if (touch->type == UITouchTypeStylus)
        {
            if (touch->phase >= 0 && touch->phase <= 2)
                context->penState.Put(56, context->penState.Get<uint32_t>(56) | 1u);
            else if (touch->phase == 3 || touch->phase == 4)
                context->penState.Put(56, context->penState.Get<uint32_t>(56) & ~1u);
            else
                ErrorString(FormatString("Unknown stylus event: %d", touch->phase).c_str());
            context->penState.SetTime(ConvertEventTime(touch->timestamp));
            context->penState.Put(24, x);
            context->penState.Put(28, y);
            context->penState.Put(40, float(std::cos(touch->altitudeAngle) * std::cos(touch->azimuthAngle)));
            context->penState.Put(44, float(std::cos(touch->altitudeAngle) * std::sin(touch->azimuthAngle)));
            context->penState.Put(48, touch->maximumPossibleForce != 0 ? float(touch->force / touch->maximumPossibleForce) : 0.0f);
            QueueInputEvent(context->penState);
            continue;
        }
        if (touch->phase > 4 || touch->phase < 0)
        {
            ErrorString(FormatString("Unknown touch event: %d", touch->phase).c_str());
            continue;
        }
        auto allocate = [context, &touch]() {
            const int32_t id = context->touchIdCounter == -1 ? 1 : int32_t(uint32_t(context->touchIdCounter) + 1);
            context->touchIdCounter = id;
            context->touchIds[touch.get()] = id;
            return id;
        };
        int32_t id = 0;
        uint8_t phase = 0;
        auto known = context->touchIds.find(touch.get());
        if (touch->phase == UITouchPhaseBegan)
        {
            if (known != context->touchIds.end())
            {
                ErrorString("Touch was already allocated");
                continue;
            }
            id = allocate();
            phase = 1;
        }
        else if (touch->phase == UITouchPhaseEnded || touch->phase == UITouchPhaseCancelled)
        {
            if (known == context->touchIds.end())
            {
                ErrorString("Touch was already deallocated");
                continue;
            }
            id = known->second;
            context->touchIds.erase(known);
            phase = uint8_t(touch->phase);
        }
        else if (known != context->touchIds.end())
        {
            id = known->second;
            phase = 2;
        }
        else
        {
            id = allocate();
            phase = 1;
        }
        InputEventBytes event = InputEventBytes::State(InputFourCC("TOUC"), context->touchscreenId, ConvertEventTime(touch->timestamp), kTouchStateSize);
        event.Put(24, id);
        event.Put(28, x);
        event.Put(32, y);
        event.Put(44, touch->type == UITouchTypeStylus ? float(touch->force) : 1.0f);
        event.Put(48, float(touch->majorRadius));
        event.Put(52, float(touch->majorRadius));
        event.Put(56, phase);
        event.Put(59, uint8_t(touch->type == UITouchTypeIndirect ? 1 : 0));
        QueueInputEvent(event);
    }
}

void NewInputKeyState(int32_t keyCode, bool down)
{
    NewInputContext* context = s_NewInputContext.get();
    if (context == nullptr || keyCode > 310 || keyCode < 0)
        return;
    context->keysState.SetTime(ElapsedRealtimeSeconds());
    const int32_t number = context->keyMap[keyCode];
    if (number < 128)
    {
        const size_t byte = 24 + size_t(number / 8);
        const uint8_t bit = uint8_t(1u << (number % 8));
        const uint8_t bits = context->keysState.Get<uint8_t>(byte);
        context->keysState.Put(byte, uint8_t(down ? bits | bit : bits & ~bit));
    }
    QueueInputEvent(context->keysState);
}

void NewInputKeyboardCommand(const UIKeyCommand& command)
{
    NewInputContext* context = s_NewInputContext.get();
    if (context == nullptr)
        return;
    for (const char16_t* unit = command.Input(); *unit != 0; ++unit)
        QueueTextEvent(InputFourCC("TEXT"), context->keyboardId, uint32_t(*unit), ElapsedRealtimeSeconds());
}

void NewInputSyncGameControllers()
{
    NewInputContext* context = s_NewInputContext.get();
    if (context == nullptr)
        return;
    for (auto& entry : context->pads)
        entry.second.seen = false;
    if (std::vector<std::shared_ptr<GCController>>* list = GCController::controllers())
    {
        for (const std::shared_ptr<GCController>& controller : *list)
        {
            if (controller == nullptr)
                continue;
            bool known = false;
            for (auto& entry : context->pads)
                if (entry.second.controller == controller)
                    known = entry.second.seen = true;
            if (known)
                continue;
            const std::string vendor = controller->vendorName.empty() ? "Unknown" : controller->vendorName;
            const uint16_t id = RegisterInputDevice(NewInputDeviceDescription("iOSGameController", vendor.c_str(), controller->extended ? 1 : 0), nullptr);
            NewInputPad& pad = context->pads[id];
            pad.controller = controller;
            pad.state = InputEventBytes::State(InputFourCC("IGC "), id, 0, kPadStateSize);
            pad.seen = true;
            SetUpNewInputPad(pad);
        }
    }
    for (auto it = context->pads.begin(); it != context->pads.end();)
    {
        if (it->second.seen)
        {
            ++it;
            continue;
        }
        RemoveInputDevice(it->first, -1);
        it->second.controller->valueChangedHandler = nullptr;
        it = context->pads.erase(it);
    }
}

uint16_t NewInputTouchscreenId()
{
    return s_NewInputContext != nullptr ? s_NewInputContext->touchscreenId : 0;
}

uint16_t NewInputKeyboardId()
{
    return s_NewInputContext != nullptr ? s_NewInputContext->keyboardId : 0;
}

uint16_t NewInputSensorId(uint32_t format)
{
    if (s_NewInputContext == nullptr)
        return 0;
    const iphone::NewInput::SensorDevice* sensors[] = {s_NewInputContext->accelerometer.get(), s_NewInputContext->gyroscope.get(),
                                                       s_NewInputContext->motion.get()};
    for (const iphone::NewInput::SensorDevice* sensor : sensors)
        for (int i = 0; sensor != nullptr && i < sensor->deviceCount; ++i)
            if (sensor->states[i].Get<uint32_t>(kInputEventFormatOffset) == format)
                return sensor->deviceIds[i];
    return 0;
}

int32_t NewInputKeyNumber(int32_t keyCode)
{
    return s_NewInputContext != nullptr && keyCode >= 0 && keyCode < kNewInputKeyMapSize ? s_NewInputContext->keyMap[keyCode] : 0;
}
