// Game controllers polled once a frame into the input manager's joystick buttons and axes, and the
// motion sensors rotated into the interface orientation and handed to the engine.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "engine/core/math/Vector3.h"

class CMMotionManager;

// Host side.
void HostUpdateJoysticks();
// "[extended,wired] joystick 1 by VENDOR" for each controller.
std::vector<std::string> HostGetJoystickNames();
// Set by the host at process start; off by default, when gyroscope and device-motion updates never
// start.
void SetGyroscopeAndMotionEnabled(bool on);
void HostStartMotionSensors();
void HostStopMotionSensors();
void HostUpdateAccelerometer();
void HostUpdateGyroAndMotion();
bool HostIsGyroAvailable();
int HostMaxAccelerationEvents();
int HostCapabilityStub();
// The motion manager, null before HostStartMotionSensors.
CMMotionManager* HostMotionManager();
class GCController;
// The legacy pause flag of a controller among the first four; every pause handler calls it.
void HostToggleControllerPause(GCController& controller);
// Forgets the controllers' set-up, pause flags and history (tests and a fresh host).
void ResetGameControllerState();

// Engine side, called by the host.
void PlayerSetJoystickAxis(int32_t joystick, int32_t axis, float value);
void PlayerSetJoystickButton(int32_t keyCode, bool pressed);
int PlayerKeyCodeFromName(const char* name);
int PlayerAccelerometerFrequency();
void PlayerQueueAcceleration(float x, float y, float z, double time);
void PlayerSetGyroRotationRate(float x, float y, float z);
void PlayerSetGyroRotationRateUnbiased(float x, float y, float z);
void PlayerSetGravity(float x, float y, float z);
void PlayerSetUserAcceleration(float x, float y, float z);
void PlayerSetAttitude(float x, float y, float z, float w);
// What the last PlayerSet calls stored.
struct SensorMotionValues
{
    Vector3f gyroRotationRate = Vector3f(0, 0, 0);
    Vector3f motionRotationRate = Vector3f(0, 0, 0);
    Vector3f gravity = Vector3f(0, 0, 0);
    Vector3f userAcceleration = Vector3f(0, 0, 0);
    float attitude[4] = {0, 0, 0, 1};
};
const SensorMotionValues& GetSensorMotionValues();
bool IsGyroAvailable();

// A vector's x and y turned into the interface orientation (1-4); z unchanged.
void RotateSensorVector(int32_t orientation, float& x, float& y);
