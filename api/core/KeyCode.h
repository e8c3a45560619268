// RederEngine.KeyCode: the input manager's key codes by name, as scripts name keys.
#pragma once
#include <cstdint>
#include "engine/scripting/runtime/ManagedTypes.h"

namespace RederEngine
{
// The named keys C++ callers use; the managed enumeration also names every symbol, letter, mouse
// and joystick button (up to Joystick16Button19, 669).
enum class KeyCode : int32_t
{
    None = 0,
    Backspace = 8,
    Tab = 9,
    Return = 13,
    Escape = 27,
    Space = 32,
    Delete = 127,
    UpArrow = 273,
    DownArrow = 274,
    RightArrow = 275,
    LeftArrow = 276,
    Home = 278,
    End = 279,
    LeftShift = 304,
    LeftControl = 306,
};
} // namespace RederEngine
REDER_ENUM(RederEngine::KeyCode);
