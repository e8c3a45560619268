#include "platform/ios/input/GameControllers.h"
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include "engine/core/math/Vector3.h"
#include "engine/core/system/HostFacts.h"
#include "engine/core/time/Clock.h"
#include "engine/input/AccelerationQueue.h"
#include "engine/input/InputManager.h"
#include "engine/player/PlayerSettings.h"
#include "platform/ios/app/RederAppController.h"
#include "platform/ios/input/TouchInput.h"
#include "platform/linux/input/CoreMotion.h"
#include "platform/linux/input/GameControllerKit.h"

namespace
{
const int32_t kGenericPadButtons = 19;
const int32_t kPausablePads = 4;

struct PadQuaternion
{
    float x = 0, y = 0, z = 0, w = 1;
};

// History of a pad without attitude data, kept per controller so two such pads do not mix their
// rotation rates.
struct PadAttitudeHistory
{
    PadQuaternion attitude;
    double time = 0;
};

struct GameControllerState
{
    bool setUp = false;
    int32_t genericKeys[kGenericPadButtons] = {};
    bool genericReported[kGenericPadButtons] = {};
    bool genericGathered[kGenericPadButtons] = {};
    bool pauseFlags[kPausablePads] = {};
    std::map<const GCController*, PadAttitudeHistory> attitudeHistory;
    std::unique_ptr<CMMotionManager> motionManager;
};

GameControllerState& GetGameControllerState()
{
    static GameControllerState state;
    return state;
}

SensorMotionValues s_SensorMotionValues;
bool s_GyroscopeSwitch = false;
const float kGyroscopeUpdateInterval = 0;

float PadSystemVersion()
{
    const char* version = HostSystemVersion();
    return version != nullptr ? std::strtof(version, nullptr) : 0.0f;
}

void ReportPadButton(GameControllerState& state, int32_t joystick, int32_t button, const GCControllerButtonInput& input, bool writeAxis = true)
{
    // The code of the name "joystick J button M", without formatting and looking it up each frame.
    PlayerSetJoystickButton(JoystickButtonToKey(joystick, button), input.isPressed);
    if (input.isPressed)
        state.genericGathered[button] = true;
    if (writeAxis)
        PlayerSetJoystickAxis(joystick, button, input.value);
}

PadQuaternion ShortestRotation(const GCVector3& from, const Vector3f& to)
{
    double ax = from.x, ay = from.y, az = from.z;
    double bx = to.x, by = to.y, bz = to.z;
    double la = std::sqrt(ax * ax + ay * ay + az * az), lb = std::sqrt(bx * bx + by * by + bz * bz);
    if (la < 1.1920929e-7 || lb < 1.1920929e-7)
        return PadQuaternion();
    ax /= la, ay /= la, az /= la, bx /= lb, by /= lb, bz /= lb;
    double c = ax * bx + ay * by + az * bz;
    if (c >= 0.999999)
        return PadQuaternion();
    if (c < -0.999999)
        return PadQuaternion{0, 0, 1, 0};
    double t = std::sqrt(2 * (c + 1));
    double qx = (ay * bz - az * by) / t, qy = (az * bx - ax * bz) / t, qz = (ax * by - ay * bx) / t, qw = t / 2;
    double length = std::sqrt(qx * qx + qy * qy + qz * qz + qw * qw);
    return PadQuaternion{float(qx / length), float(qy / length), float(qz / length), float(qw / length)};
}

void ReportPadMotion(GameControllerState& state, const GCController& controller, const GCMotion& motion, int32_t joystick)
{
    GCVector3 rate = motion.rotationRate;
    PadQuaternion q{float(motion.attitude.x), float(motion.attitude.y), float(motion.attitude.z), float(motion.attitude.w)};
    if (!motion.hasAttitudeAndRotationRate)
    {
        q = ShortestRotation(motion.gravity, Vector3f(0, 0, -1));
        PadAttitudeHistory& history = state.attitudeHistory[&controller];
        const PadQuaternion& p = history.attitude;
        double norm = double(p.x) * p.x + double(p.y) * p.y + double(p.z) * p.z + double(p.w) * p.w;
        double ix = -p.x / norm, iy = -p.y / norm, iz = -p.z / norm, iw = p.w / norm;
        double dx = iw * q.x + ix * q.w + iy * q.z - iz * q.y;
        double dy = iw * q.y - ix * q.z + iy * q.w + iz * q.x;
        double dz = iw * q.z + ix * q.y - iy * q.x + iz * q.w;
        double dw = iw * q.w - ix * q.x - iy * q.y - iz * q.z;
        double now = GetClock().GetSeconds();
        double s = 1.0 / (history.time - now);
        rate.x = s * std::atan2(2 * (dw * dy + dx * dz), 1 - 2 * (dy * dy + dx * dx));
        rate.y = s * std::asin(2 * (dw * dx - dy * dz));
        rate.z = s * std::atan2(2 * (dx * dy + dw * dz), 1 - 2 * (dx * dx + dz * dz));
        history.attitude = q;
        history.time = now;
    }
    const double values[] = {motion.gravity.x, motion.gravity.y, motion.gravity.z, motion.userAcceleration.x, motion.userAcceleration.y,
                             motion.userAcceleration.z, rate.x, rate.y, rate.z, q.x, q.y, q.z, q.w};
    for (int32_t i = 0; i < 13; ++i)
        PlayerSetJoystickAxis(joystick, 15 + i, float(values[i]));
}

void PollController(GameControllerState& state, GCController& controller, int32_t index)
{
    const int32_t joystick = index + 1;
    if (!controller.controllerPausedHandler)
        controller.controllerPausedHandler = &HostToggleControllerPause;
    if (GCGamepad* pad = controller.extendedGamepad())
    {
        const GCControllerButtonInput* buttons[] = {&pad->dpad.up, &pad->dpad.right, &pad->dpad.down, &pad->dpad.left, &pad->buttonA,
                                                    &pad->buttonB, &pad->buttonY, &pad->buttonX, &pad->leftShoulder, &pad->rightShoulder,
                                                    &pad->leftTrigger, &pad->rightTrigger};
        const int32_t numbers[] = {4, 5, 6, 7, 14, 13, 12, 15, 8, 9, 10, 11};
        for (int32_t i = 0; i < 12; ++i)
            ReportPadButton(state, joystick, numbers[i], *buttons[i]);
        const float version = PadSystemVersion();
        if (version >= 12.1f)
        {
            ReportPadButton(state, joystick, 17, pad->leftThumbstickButton);
            ReportPadButton(state, joystick, 18, pad->rightThumbstickButton);
        }
        if (version >= 13.0f)
        {
            ReportPadButton(state, joystick, 16, pad->buttonMenu);
            ReportPadButton(state, joystick, 0, pad->buttonOptions);
        }
        PlayerSetJoystickAxis(joystick, 0, pad->leftThumbstick.xAxis);
        PlayerSetJoystickAxis(joystick, 1, -pad->leftThumbstick.yAxis);
        PlayerSetJoystickAxis(joystick, 2, pad->rightThumbstick.xAxis);
        PlayerSetJoystickAxis(joystick, 3, -pad->rightThumbstick.yAxis);
    }
    else if (GCGamepad* basic = controller.gamepad())
    {
        PlayerSetJoystickAxis(joystick, 0, basic->dpad.xAxis);
        PlayerSetJoystickAxis(joystick, 1, -basic->dpad.yAxis);
        const GCControllerButtonInput* buttons[] = {&basic->dpad.up, &basic->dpad.right, &basic->dpad.down, &basic->dpad.left, &basic->buttonA,
                                                    &basic->buttonB, &basic->buttonY, &basic->buttonX, &basic->leftShoulder, &basic->rightShoulder};
        const int32_t numbers[] = {4, 5, 6, 7, 14, 13, 12, 15, 8, 9};
        for (int32_t i = 0; i < 10; ++i)
            ReportPadButton(state, joystick, numbers[i], *buttons[i]);
    }
    if (const GCMotion* motion = controller.GetMotion())
        ReportPadMotion(state, controller, *motion, joystick);
    // The pause flag overrides button 0 but not axis 0, which stays the stick's.
    if (index < kPausablePads)
    {
        GCControllerButtonInput pause;
        pause.isPressed = state.pauseFlags[index];
        ReportPadButton(state, joystick, 0, pause, false);
        state.pauseFlags[index] = false;
    }
}

void RotateSensorQuaternion(int32_t orientation, PadQuaternion& q)
{
    const float h = 0.70710677f;
    PadQuaternion r;
    if (orientation == 2)
        r = PadQuaternion{0, 0, 1, 0};
    else if (orientation == 3)
        r = PadQuaternion{0, 0, h, -h};
    else if (orientation == 4)
        r = PadQuaternion{0, 0, -h, -h};
    else
        return;
    q = PadQuaternion{q.w * r.x + q.x * r.w + q.y * r.z - q.z * r.y, q.w * r.y - q.x * r.z + q.y * r.w + q.z * r.x,
                      q.w * r.z + q.x * r.y - q.y * r.x + q.z * r.w, q.w * r.w - q.x * r.x - q.y * r.y - q.z * r.z};
}
}

void HostToggleControllerPause(GCController& controller)
{
    std::vector<std::shared_ptr<GCController>>* list = GCController::controllers();
    if (list == nullptr)
        return;
    for (size_t index = 0; index < list->size() && index < size_t(kPausablePads); ++index)
        if ((*list)[index].get() == &controller)
            GetGameControllerState().pauseFlags[index] = !GetGameControllerState().pauseFlags[index];
}

void HostUpdateJoysticks()
{
    GameControllerState& state = GetGameControllerState();
    if (!state.setUp)
    {
        state.setUp = true;
        for (int32_t m = 0; m < kGenericPadButtons; ++m)
        {
            char name[32];
            std::snprintf(name, sizeof(name), "joystick button %d", m);
            state.genericKeys[m] = PlayerKeyCodeFromName(name);
        }
    }
    if (std::vector<std::shared_ptr<GCController>>* list = GCController::controllers())
    {
        // Forget the history of pads that went away, so a new pad never inherits it.
        for (auto it = state.attitudeHistory.begin(); it != state.attitudeHistory.end();)
        {
            bool listed = false;
            for (const auto& controller : *list)
                listed = listed || controller.get() == it->first;
            it = listed ? std::next(it) : state.attitudeHistory.erase(it);
        }
        for (size_t k = 0; k < list->size(); ++k)
            if ((*list)[k] != nullptr)
                PollController(state, *(*list)[k], int32_t(k));
    }
    for (int32_t m = 0; m < kGenericPadButtons; ++m)
    {
        if (state.genericGathered[m] != state.genericReported[m])
        {
            PlayerSetJoystickButton(state.genericKeys[m], state.genericGathered[m]);
            state.genericReported[m] = state.genericGathered[m];
        }
        state.genericGathered[m] = false;
    }
}

std::vector<std::string> HostGetJoystickNames()
{
    std::vector<std::string> names;
    std::vector<std::shared_ptr<GCController>>* list = GCController::controllers();
    if (list == nullptr)
        return names;
    for (size_t k = 0; k < list->size(); ++k)
    {
        const GCController* controller = (*list)[k].get();
        if (controller == nullptr)
        {
            names.push_back("unknown");
            continue;
        }
        const char* connection = controller->vendorName.find("Forwarded") != std::string::npos ? "unknown"
                                 : controller->isAttachedToDevice                             ? "wired"
                                                                                              : "wireless";
        char name[256];
        std::snprintf(name, sizeof(name), "[%s,%s] joystick %d by %s", controller->extended ? "extended" : "basic", connection, int(k + 1),
                      controller->vendorName.c_str());
        names.push_back(name);
    }
    return names;
}

void ResetGameControllerState()
{
    GameControllerState& state = GetGameControllerState();
    std::unique_ptr<CMMotionManager> manager = std::move(state.motionManager);
    state = GameControllerState();
    state.motionManager = std::move(manager);
    s_SensorMotionValues = SensorMotionValues();
    s_GyroscopeSwitch = false;
}

void SetGyroscopeAndMotionEnabled(bool on)
{
    s_GyroscopeSwitch = on;
}

void HostStartMotionSensors()
{
    GameControllerState& state = GetGameControllerState();
    const bool created = state.motionManager == nullptr;
    if (created)
        state.motionManager.reset(new CMMotionManager());
    CMMotionManager& manager = *state.motionManager;
    if (s_GyroscopeSwitch)
    {
        if (manager.isGyroAvailable)
        {
            manager.startGyroUpdates();
            manager.gyroUpdateInterval = kGyroscopeUpdateInterval;
        }
        if (manager.isDeviceMotionAvailable)
        {
            manager.startDeviceMotionUpdates();
            manager.deviceMotionUpdateInterval = kGyroscopeUpdateInterval;
        }
    }
    // A second start leaves the accelerometer as the first one set it.
    const int frequency = created ? PlayerAccelerometerFrequency() : 0;
    if (manager.isAccelerometerAvailable && frequency >= 1)
    {
        manager.accelerometerUpdateInterval = 1.0 / frequency;
        manager.startAccelerometerUpdates();
    }
}

void HostStopMotionSensors()
{
    std::unique_ptr<CMMotionManager>& manager = GetGameControllerState().motionManager;
    if (manager == nullptr)
        return;
    manager->stopGyroUpdates();
    manager->stopDeviceMotionUpdates();
    manager->stopAccelerometerUpdates();
    manager.reset();
}

CMMotionManager* HostMotionManager()
{
    return GetGameControllerState().motionManager.get();
}

void HostUpdateAccelerometer()
{
    CMMotionManager* manager = HostMotionManager();
    if (manager == nullptr || !manager->accelerometerActive || !manager->hasAccelerometerData)
        return;
    const CMAccelerometerData& data = manager->accelerometerData;
    float x = float(data.acceleration.x), y = float(data.acceleration.y);
    RotateSensorVector(HostContentOrientation(), x, y);
    PlayerQueueAcceleration(x, y, float(data.acceleration.z), data.timestamp);
}

void HostUpdateGyroAndMotion()
{
    const CMMotionManager* manager = HostMotionManager();
    CMRotationRate gyro, rotation;
    CMAcceleration user, gravity;
    CMQuaternion attitude;
    if (manager != nullptr && manager->hasGyroData)
        gyro = manager->gyroData.rotationRate;
    if (manager != nullptr && manager->hasDeviceMotion)
    {
        const CMDeviceMotion& motion = manager->deviceMotion;
        rotation = motion.rotationRate;
        user = motion.userAcceleration;
        gravity = motion.gravity;
        attitude = motion.attitude.quaternion;
    }
    // Without a manager nothing turns: the values stay as the device gives them, all zero.
    const int32_t orientation = manager != nullptr ? HostContentOrientation() : 1;
    float values[4][3] = {{float(gyro.x), float(gyro.y), float(gyro.z)},
                          {float(rotation.x), float(rotation.y), float(rotation.z)},
                          {float(user.x), float(user.y), float(user.z)},
                          {float(gravity.x), float(gravity.y), float(gravity.z)}};
    for (auto& v : values)
        RotateSensorVector(orientation, v[0], v[1]);
    PadQuaternion q{float(attitude.x), float(attitude.y), float(attitude.z), float(attitude.w)};
    RotateSensorQuaternion(orientation, q);
    PlayerSetGyroRotationRate(values[0][0], values[0][1], values[0][2]);
    PlayerSetGyroRotationRateUnbiased(values[1][0], values[1][1], values[1][2]);
    PlayerSetUserAcceleration(values[2][0], values[2][1], values[2][2]);
    PlayerSetGravity(values[3][0], values[3][1], values[3][2]);
    PlayerSetAttitude(q.x, q.y, q.z, q.w);
}

bool HostIsGyroAvailable()
{
    const CMMotionManager* manager = HostMotionManager();
    return manager != nullptr && manager->isGyroAvailable;
}

int HostMaxAccelerationEvents()
{
    return kMaxAccelerationEvents;
}

int HostCapabilityStub()
{
    return 0;
}

void RotateSensorVector(int32_t orientation, float& x, float& y)
{
    const float ox = x, oy = y;
    if (orientation == 2)
        x = -ox, y = -oy;
    else if (orientation == 3)
        x = -oy, y = ox;
    else if (orientation == 4)
        x = oy, y = -ox;
}

void PlayerSetJoystickAxis(int32_t joystick, int32_t axis, float value)
{
    if (InputManager* input = GetInputManager())
        input->SetJoystickPosition(joystick, axis, value);
}

void PlayerSetJoystickButton(int32_t keyCode, bool pressed)
{
    const PlayerSettings* settings = FindPlayerSettings();
    if (settings == nullptr || !settings->disableOldInputManagerSupport)
        SetKeyStateAndQueueEvent(keyCode, pressed);
}

int PlayerKeyCodeFromName(const char* name)
{
    return StringToKey(core::string(name));
}

int PlayerAccelerometerFrequency()
{
    const PlayerSettings* settings = FindPlayerSettings();
    return settings != nullptr ? settings->accelerometerFrequency : 0;
}

void PlayerQueueAcceleration(float x, float y, float z, double time)
{
    QueueAccelerationSample(Vector3f(x, y, z), time, GetTouchTrackerFrame());
}

void PlayerSetGyroRotationRate(float x, float y, float z)
{
    s_SensorMotionValues.gyroRotationRate = Vector3f(x, y, z);
}

void PlayerSetGyroRotationRateUnbiased(float x, float y, float z)
{
    s_SensorMotionValues.motionRotationRate = Vector3f(x, y, z);
}

void PlayerSetGravity(float x, float y, float z)
{
    s_SensorMotionValues.gravity = Vector3f(x, y, z);
}

void PlayerSetUserAcceleration(float x, float y, float z)
{
    s_SensorMotionValues.userAcceleration = Vector3f(x, y, z);
}

void PlayerSetAttitude(float x, float y, float z, float w)
{
    s_SensorMotionValues.attitude[0] = x;
    s_SensorMotionValues.attitude[1] = y;
    s_SensorMotionValues.attitude[2] = z;
    s_SensorMotionValues.attitude[3] = w;
}

const SensorMotionValues& GetSensorMotionValues()
{
    return s_SensorMotionValues;
}

bool IsGyroAvailable()
{
    return HostIsGyroAvailable();
}
