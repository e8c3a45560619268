// RederEngine.Input: keys, axes, buttons, the mouse, touches, acceleration and text composition,
// as the engine's input manager published them for the current frame. Bad key codes, mouse
// buttons and touch indices raise the engine's System.ArgumentException.
#pragma once
#include <cstdint>
#include "api/core/math/Vector2.h"
#include "api/core/math/Vector3.h"
#include "engine/scripting/runtime/ManagedArray.h"

namespace RederEngine
{
// One touch, filled by the engine with one copy.
struct Touch
{
    int32_t get_fingerId() const { return FingerId; }
    Vector2 get_position() const { return Position; }
    int32_t get_tapCount() const { return TapCount; }
    int32_t get_phase() const { return Phase; }
    float get_pressure() const { return Pressure; }
    float get_maximumPossiblePressure() const { return MaximumPossiblePressure; }
    int32_t get_type() const { return Type; }
    float get_altitudeAngle() const { return AltitudeAngle; }
    float get_azimuthAngle() const { return AzimuthAngle; }
    float get_radius() const { return Radius; }
    float get_radiusVariance() const { return RadiusVariance; }

    int32_t FingerId;
    Vector2 Position;
    Vector2 RawPosition;
    Vector2 PositionDelta;
    float TimeDelta;
    int32_t TapCount;
    int32_t Phase;
    int32_t Type;
    float Pressure;
    float MaximumPossiblePressure;
    float Radius;
    float RadiusVariance;
    float AltitudeAngle;
    float AzimuthAngle;
};
static_assert(sizeof(Touch) == 68, "the engine copies its touch record in this layout");

class Input final : public System::Object
{
    REDER_CLASS(Input, System::Object);

    // Key code 0 is false; other codes outside 1 to 669 raise "Invalid KeyCode enum.".
    static bool GetKey(int32_t key);
    static bool GetKey(Ref<System::String> name);
    static bool GetKeyDown(int32_t key);
    static float GetAxis(Ref<System::String> axisName);
    static float GetAxisRaw(Ref<System::String> axisName);
    static bool GetButton(Ref<System::String> buttonName);
    static bool GetButtonDown(Ref<System::String> buttonName);
    static bool GetButtonUp(Ref<System::String> buttonName);
    // Buttons 0 to 6.
    static bool GetMouseButton(int32_t button);
    static bool GetMouseButtonDown(int32_t button);
    static bool GetMouseButtonUp(int32_t button);
    static Ref<System::Object> GetJoystickNames();
    // The raw value of a joystick axis (joystick 1..16, 0 the strongest of them; axis 0..27); 0
    // outside those ranges.
    static float GetJoystickPosition(int32_t joystick, int32_t axis);
    // No allocation; "Index out of bounds." outside [0, touchCount).
    static Touch GetTouch(int32_t index);
    // A new array on every call, empty without touches.
    static Ref<System::Array<Touch>> get_touches();
    static int32_t get_touchCount();
    static bool get_touchSupported();
    static void set_simulateMouseWithTouches(bool value);
    static bool get_anyKey();
    static bool get_anyKeyDown();
    static Ref<System::String> get_inputString();
    static Vector3 get_mousePosition();
    static Vector2 get_mouseScrollDelta();
    static bool get_mousePresent();
    static int32_t get_imeCompositionMode();
    static void set_imeCompositionMode(int32_t value);
    static Ref<System::String> get_compositionString();
    static Vector2 get_compositionCursorPos();
    static void set_compositionCursorPos(Vector2 value);
    static Vector3 get_acceleration();
};
} // namespace RederEngine

REDER_VALUE_TYPE(RederEngine::Touch);
