// Key codes 0..669 and their names: keys, mouse buttons (323 + n) and joystick buttons
// (330 + 20 x joystick + button, joystick 0 meaning any joystick). 0 is no key.
#pragma once
#include <cstdint>
#include "engine/core/string/CoreString.h"

enum : int32_t
{
    kKeyCodeCount = 670,
    kMouseButtonKey0 = 323,
    kJoystickButtonKey0 = 330,
    kJoystickButtonsPerJoystick = 20,
};

// Exact, case-sensitive match; 0 for an empty or unknown name.
int32_t StringToKey(const core::string& name);
// Empty for unused codes and for anything outside 0..669.
core::string KeyToString(int32_t code);
// 0 unless 0 <= joystick <= 16 and 0 <= button < 20.
int32_t JoystickButtonToKey(int32_t joystick, int32_t button);
// How many codes have a name (for checks of the table).
int32_t CountNamedKeys();
