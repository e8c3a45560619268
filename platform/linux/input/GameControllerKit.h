// Stand-in for the game controller framework: controllers with an extended or a basic gamepad and
// optional motion.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct GCControllerButtonInput
{
    float value = 0;
    bool isPressed = false;
};

struct GCControllerDirectionPad
{
    GCControllerButtonInput up, down, left, right;
    float xAxis = 0;
    float yAxis = 0;
};

// The extended pad; the basic pad has no triggers, thumbsticks or menu buttons.
struct GCGamepad
{
    GCControllerDirectionPad dpad;
    GCControllerButtonInput buttonA, buttonB, buttonX, buttonY;
    GCControllerButtonInput leftShoulder, rightShoulder;
    GCControllerButtonInput leftTrigger, rightTrigger;
    GCControllerDirectionPad leftThumbstick, rightThumbstick;
    GCControllerButtonInput leftThumbstickButton, rightThumbstickButton;
    GCControllerButtonInput buttonMenu, buttonOptions;
};

struct GCVector3
{
    double x = 0, y = 0, z = 0;
};

struct GCQuaternion
{
    double x = 0, y = 0, z = 0, w = 1;
};

struct GCMotion
{
    bool hasAttitudeAndRotationRate = false;
    GCVector3 gravity;
    GCVector3 userAcceleration;
    GCVector3 rotationRate;
    GCQuaternion attitude;
};

class GCController
{
public:
    std::string vendorName;
    bool isAttachedToDevice = false;
    bool extended = true;
    GCGamepad pad;
    bool hasMotion = false;
    GCMotion motion;
    std::function<void(GCController&)> controllerPausedHandler;
    // Called with the element (a button or a pad of the gamepad) whose value changed.
    std::function<void(GCController&, const void* element)> valueChangedHandler;

    GCGamepad* extendedGamepad() { return extended ? &pad : nullptr; }
    GCGamepad* gamepad() { return extended ? nullptr : &pad; }
    GCMotion* GetMotion() { return hasMotion ? &motion : nullptr; }
    // The pause button: the handler runs at once, as the platform would.
    void PressPause()
    {
        if (controllerPausedHandler)
            controllerPausedHandler(*this);
    }

    // The platform's list, in connection order; absent when the framework is missing.
    static std::vector<std::shared_ptr<GCController>>* controllers();
    static void SetFrameworkAvailable(bool available);
};
