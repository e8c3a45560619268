// Internal calls of RederEngine.Input, served by the engine's input manager. Bad arguments raise
// System.ArgumentException: key codes outside 1 to 669 other than 0 "Invalid KeyCode enum.",
// unknown key names "Input Key named: %s is unknown", mouse buttons outside 0 to 6 "Invalid mouse
// button index.", touch indices outside [0, touchCount) "Index out of bounds.".
#pragma once
#include <cstdint>
#include "engine/scripting/bindings/InternalCallABI.h"
#include "engine/scripting/bindings/TransformABI.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

namespace System { class Object; class String; }

namespace icall
{
// RederEngine.Touch as the input manager copies it.
struct TouchABI
{
    int32_t fingerId;
    Vector2ABI position;
    Vector2ABI rawPosition;
    Vector2ABI positionDelta;
    float timeDelta;
    int32_t tapCount;
    int32_t phase;
    int32_t type;
    float pressure;
    float maximumPossiblePressure;
    float radius;
    float radiusVariance;
    float altitudeAngle;
    float azimuthAngle;
};
static_assert(sizeof(TouchABI) == 68);

REDER_INTERNAL_CALL_ABI(Input_GetKeyInt, "RederEngine.Input::GetKeyInt", "(RederEngine.KeyCode)", bool(int32_t key));
REDER_INTERNAL_CALL_ABI(Input_GetKeyString, "RederEngine.Input::GetKeyString", "(System.String)", bool(ManagedStringRef name));
REDER_INTERNAL_CALL_ABI(Input_GetKeyDownInt, "RederEngine.Input::GetKeyDownInt", "(RederEngine.KeyCode)", bool(int32_t key));
REDER_INTERNAL_CALL_ABI(Input_GetAxis, "RederEngine.Input::GetAxis", "(System.String)", float(ManagedStringRef axisName));
REDER_INTERNAL_CALL_ABI(Input_GetAxisRaw, "RederEngine.Input::GetAxisRaw", "(System.String)", float(ManagedStringRef axisName));
REDER_INTERNAL_CALL_ABI(Input_GetButton, "RederEngine.Input::GetButton", "(System.String)", bool(ManagedStringRef buttonName));
REDER_INTERNAL_CALL_ABI(Input_GetButtonDown, "RederEngine.Input::GetButtonDown", "(System.String)", bool(ManagedStringRef buttonName));
REDER_INTERNAL_CALL_ABI(Input_GetButtonUp, "RederEngine.Input::GetButtonUp", "(System.String)", bool(ManagedStringRef buttonName));
REDER_INTERNAL_CALL_ABI(Input_GetMouseButton, "RederEngine.Input::GetMouseButton", "(System.Int32)", bool(int32_t button));
REDER_INTERNAL_CALL_ABI(Input_GetMouseButtonDown, "RederEngine.Input::GetMouseButtonDown", "(System.Int32)", bool(int32_t button));
REDER_INTERNAL_CALL_ABI(Input_GetMouseButtonUp, "RederEngine.Input::GetMouseButtonUp", "(System.Int32)", bool(int32_t button));
// A new System.String[].
REDER_INTERNAL_CALL_ABI(Input_GetJoystickNames, "RederEngine.Input::GetJoystickNames", "()", System::Object*());
// A joystick axis as the host last wrote it: joystick 1..16 (0 the combination), axis 0..27.
REDER_INTERNAL_CALL_ABI(Input_GetJoystickPosition, "RederEngine.Input::GetJoystickPosition", "(System.Int32,System.Int32)",
                        float(int32_t joystick, int32_t axis));
REDER_INTERNAL_CALL_ABI(Input_GetTouch_Injected, "RederEngine.Input::GetTouch_Injected", "(System.Int32,RederEngine.Touch&)",
                        void(int32_t index, TouchABI* result));
REDER_INTERNAL_CALL_ABI(Input_get_touchCount, "RederEngine.Input::get_touchCount", "()", int32_t());
REDER_INTERNAL_CALL_ABI(Input_get_touchSupported, "RederEngine.Input::get_touchSupported", "()", bool());
REDER_INTERNAL_CALL_ABI(Input_set_simulateMouseWithTouches, "RederEngine.Input::set_simulateMouseWithTouches", "(System.Boolean)", void(bool value));
REDER_INTERNAL_CALL_ABI(Input_get_anyKey, "RederEngine.Input::get_anyKey", "()", bool());
REDER_INTERNAL_CALL_ABI(Input_get_anyKeyDown, "RederEngine.Input::get_anyKeyDown", "()", bool());
REDER_INTERNAL_CALL_ABI(Input_get_inputString, "RederEngine.Input::get_inputString", "()", System::String*());
REDER_INTERNAL_CALL_ABI(Input_get_mousePosition_Injected, "RederEngine.Input::get_mousePosition_Injected", "(RederEngine.Vector3&)", void(Vector3ABI* result));
REDER_INTERNAL_CALL_ABI(Input_get_mouseScrollDelta_Injected, "RederEngine.Input::get_mouseScrollDelta_Injected", "(RederEngine.Vector2&)",
                        void(Vector2ABI* result));
REDER_INTERNAL_CALL_ABI(Input_get_mousePresent, "RederEngine.Input::get_mousePresent", "()", bool());
REDER_INTERNAL_CALL_ABI(Input_get_imeCompositionMode, "RederEngine.Input::get_imeCompositionMode", "()", int32_t());
REDER_INTERNAL_CALL_ABI(Input_set_imeCompositionMode, "RederEngine.Input::set_imeCompositionMode", "(RederEngine.IMECompositionMode)", void(int32_t value));
REDER_INTERNAL_CALL_ABI(Input_get_compositionString, "RederEngine.Input::get_compositionString", "()", System::String*());
REDER_INTERNAL_CALL_ABI(Input_get_compositionCursorPos_Injected, "RederEngine.Input::get_compositionCursorPos_Injected", "(RederEngine.Vector2&)",
                        void(Vector2ABI* result));
REDER_INTERNAL_CALL_ABI(Input_set_compositionCursorPos_Injected, "RederEngine.Input::set_compositionCursorPos_Injected", "(RederEngine.Vector2&)",
                        void(const Vector2ABI* value));
REDER_INTERNAL_CALL_ABI(Input_get_acceleration_Injected, "RederEngine.Input::get_acceleration_Injected", "(RederEngine.Vector3&)", void(Vector3ABI* result));
} // namespace icall
