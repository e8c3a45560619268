#include "api/core/Input.h"

#include <bit>
#include "engine/scripting/bindings/InputABI.h"
#include "engine/scripting/runtime/ClassRegistration.h"

namespace RederEngine
{
static_assert(sizeof(Touch) == sizeof(icall::TouchABI), "passed by pointer to the engine");

bool Input::GetKey(int32_t key) { return InternalCall<icall::Input_GetKeyInt>()(key); }
bool Input::GetKey(Ref<System::String> name) { return InternalCall<icall::Input_GetKeyString>()({name.Get()}); }
bool Input::GetKeyDown(int32_t key) { return InternalCall<icall::Input_GetKeyDownInt>()(key); }
float Input::GetAxis(Ref<System::String> axisName) { return InternalCall<icall::Input_GetAxis>()({axisName.Get()}); }
float Input::GetAxisRaw(Ref<System::String> axisName) { return InternalCall<icall::Input_GetAxisRaw>()({axisName.Get()}); }
bool Input::GetButton(Ref<System::String> buttonName) { return InternalCall<icall::Input_GetButton>()({buttonName.Get()}); }
bool Input::GetButtonDown(Ref<System::String> buttonName) { return InternalCall<icall::Input_GetButtonDown>()({buttonName.Get()}); }
bool Input::GetButtonUp(Ref<System::String> buttonName) { return InternalCall<icall::Input_GetButtonUp>()({buttonName.Get()}); }
bool Input::GetMouseButton(int32_t button) { return InternalCall<icall::Input_GetMouseButton>()(button); }
bool Input::GetMouseButtonDown(int32_t button) { return InternalCall<icall::Input_GetMouseButtonDown>()(button); }
bool Input::GetMouseButtonUp(int32_t button) { return InternalCall<icall::Input_GetMouseButtonUp>()(button); }
Ref<System::Object> Input::GetJoystickNames() { return InternalCall<icall::Input_GetJoystickNames>()(); }
float Input::GetJoystickPosition(int32_t joystick, int32_t axis) { return InternalCall<icall::Input_GetJoystickPosition>()(joystick, axis); }

Touch Input::GetTouch(int32_t index)
{
    icall::TouchABI result{};
    InternalCall<icall::Input_GetTouch_Injected>()(index, &result);
    return std::bit_cast<Touch>(result);
}

Ref<System::Array<Touch>> Input::get_touches()
{
    const int32_t count = get_touchCount();
    Ref<System::Array<Touch>> touches = System::Array<Touch>::New(count);
    for (int32_t i = 0; i < count; ++i)
        (*touches)[i] = GetTouch(i);
    return touches;
}

int32_t Input::get_touchCount() { return InternalCall<icall::Input_get_touchCount>()(); }
bool Input::get_touchSupported() { return InternalCall<icall::Input_get_touchSupported>()(); }
void Input::set_simulateMouseWithTouches(bool value) { InternalCall<icall::Input_set_simulateMouseWithTouches>()(value); }
bool Input::get_anyKey() { return InternalCall<icall::Input_get_anyKey>()(); }
bool Input::get_anyKeyDown() { return InternalCall<icall::Input_get_anyKeyDown>()(); }
Ref<System::String> Input::get_inputString() { return InternalCall<icall::Input_get_inputString>()(); }

Vector3 Input::get_mousePosition()
{
    icall::Vector3ABI result{};
    InternalCall<icall::Input_get_mousePosition_Injected>()(&result);
    return std::bit_cast<Vector3>(result);
}

Vector2 Input::get_mouseScrollDelta()
{
    icall::Vector2ABI result{};
    InternalCall<icall::Input_get_mouseScrollDelta_Injected>()(&result);
    return std::bit_cast<Vector2>(result);
}

bool Input::get_mousePresent() { return InternalCall<icall::Input_get_mousePresent>()(); }
int32_t Input::get_imeCompositionMode() { return InternalCall<icall::Input_get_imeCompositionMode>()(); }
void Input::set_imeCompositionMode(int32_t value) { InternalCall<icall::Input_set_imeCompositionMode>()(value); }
Ref<System::String> Input::get_compositionString() { return InternalCall<icall::Input_get_compositionString>()(); }

Vector2 Input::get_compositionCursorPos()
{
    icall::Vector2ABI result{};
    InternalCall<icall::Input_get_compositionCursorPos_Injected>()(&result);
    return std::bit_cast<Vector2>(result);
}

void Input::set_compositionCursorPos(Vector2 value)
{
    const icall::Vector2ABI argument = std::bit_cast<icall::Vector2ABI>(value);
    InternalCall<icall::Input_set_compositionCursorPos_Injected>()(&argument);
}

Vector3 Input::get_acceleration()
{
    icall::Vector3ABI result{};
    InternalCall<icall::Input_get_acceleration_Injected>()(&result);
    return std::bit_cast<Vector3>(result);
}

REDER_CLASS_BEGIN(Input, "RederEngine", "Input")
    REDER_STATIC_METHOD_SIGNATURE(GetKey, bool(int32_t));
    REDER_STATIC_METHOD_SIGNATURE(GetKey, bool(Ref<System::String>));
    REDER_METHOD(GetKeyDown);
    REDER_METHOD(GetAxis);
    REDER_METHOD(GetAxisRaw);
    REDER_METHOD(GetButton);
    REDER_METHOD(GetButtonDown);
    REDER_METHOD(GetButtonUp);
    REDER_METHOD(GetMouseButton);
    REDER_METHOD(GetMouseButtonDown);
    REDER_METHOD(GetMouseButtonUp);
    REDER_METHOD(GetJoystickNames);
    REDER_METHOD(GetJoystickPosition);
    REDER_METHOD(GetTouch);
    REDER_METHOD(get_touches);
    REDER_METHOD(get_touchCount);
    REDER_METHOD(get_touchSupported);
    REDER_METHOD(set_simulateMouseWithTouches);
    REDER_METHOD(get_anyKey);
    REDER_METHOD(get_anyKeyDown);
    REDER_METHOD(get_inputString);
    REDER_METHOD(get_mousePosition);
    REDER_METHOD(get_mouseScrollDelta);
    REDER_METHOD(get_mousePresent);
    REDER_METHOD(get_imeCompositionMode);
    REDER_METHOD(set_imeCompositionMode);
    REDER_METHOD(get_compositionString);
    REDER_METHOD(get_compositionCursorPos);
    REDER_METHOD(set_compositionCursorPos);
    REDER_METHOD(get_acceleration);
    REDER_INTERNAL_CALL_SITE(icall::Input_GetKeyInt);
    REDER_INTERNAL_CALL_SITE(icall::Input_GetKeyString);
    REDER_INTERNAL_CALL_SITE(icall::Input_GetKeyDownInt);
    REDER_INTERNAL_CALL_SITE(icall::Input_GetAxis);
    REDER_INTERNAL_CALL_SITE(icall::Input_GetAxisRaw);
    REDER_INTERNAL_CALL_SITE(icall::Input_GetButton);
    REDER_INTERNAL_CALL_SITE(icall::Input_GetButtonDown);
    REDER_INTERNAL_CALL_SITE(icall::Input_GetButtonUp);
    REDER_INTERNAL_CALL_SITE(icall::Input_GetMouseButton);
    REDER_INTERNAL_CALL_SITE(icall::Input_GetMouseButtonDown);
    REDER_INTERNAL_CALL_SITE(icall::Input_GetMouseButtonUp);
    REDER_INTERNAL_CALL_SITE(icall::Input_GetJoystickNames);
    REDER_INTERNAL_CALL_SITE(icall::Input_GetJoystickPosition);
    REDER_INTERNAL_CALL_SITE(icall::Input_GetTouch_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Input_get_touchCount);
    REDER_INTERNAL_CALL_SITE(icall::Input_get_touchSupported);
    REDER_INTERNAL_CALL_SITE(icall::Input_set_simulateMouseWithTouches);
    REDER_INTERNAL_CALL_SITE(icall::Input_get_anyKey);
    REDER_INTERNAL_CALL_SITE(icall::Input_get_anyKeyDown);
    REDER_INTERNAL_CALL_SITE(icall::Input_get_inputString);
    REDER_INTERNAL_CALL_SITE(icall::Input_get_mousePosition_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Input_get_mouseScrollDelta_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Input_get_mousePresent);
    REDER_INTERNAL_CALL_SITE(icall::Input_get_imeCompositionMode);
    REDER_INTERNAL_CALL_SITE(icall::Input_set_imeCompositionMode);
    REDER_INTERNAL_CALL_SITE(icall::Input_get_compositionString);
    REDER_INTERNAL_CALL_SITE(icall::Input_get_compositionCursorPos_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Input_set_compositionCursorPos_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Input_get_acceleration_Injected);
REDER_CLASS_END()
} // namespace RederEngine

REDER_VALUE_TYPE_BEGIN(RederEngine::Touch, "RederEngine", "Touch")
    REDER_FIELD_ACCESS(FingerId, kFieldPrivate);
    REDER_FIELD_ACCESS(Position, kFieldPrivate);
    REDER_FIELD_ACCESS(RawPosition, kFieldPrivate);
    REDER_FIELD_ACCESS(PositionDelta, kFieldPrivate);
    REDER_FIELD_ACCESS(TimeDelta, kFieldPrivate);
    REDER_FIELD_ACCESS(TapCount, kFieldPrivate);
    REDER_FIELD_ACCESS(Phase, kFieldPrivate);
    REDER_FIELD_ACCESS(Type, kFieldPrivate);
    REDER_FIELD_ACCESS(Pressure, kFieldPrivate);
    REDER_FIELD_ACCESS(MaximumPossiblePressure, kFieldPrivate);
    REDER_FIELD_ACCESS(Radius, kFieldPrivate);
    REDER_FIELD_ACCESS(RadiusVariance, kFieldPrivate);
    REDER_FIELD_ACCESS(AltitudeAngle, kFieldPrivate);
    REDER_FIELD_ACCESS(AzimuthAngle, kFieldPrivate);
    REDER_METHOD(get_fingerId);
    REDER_METHOD(get_position);
    REDER_METHOD(get_tapCount);
    REDER_METHOD(get_phase);
    REDER_METHOD(get_pressure);
    REDER_METHOD(get_maximumPossiblePressure);
    REDER_METHOD(get_type);
    REDER_METHOD(get_altitudeAngle);
    REDER_METHOD(get_azimuthAngle);
    REDER_METHOD(get_radius);
    REDER_METHOD(get_radiusVariance);
REDER_VALUE_TYPE_END()
