#include "api/core/KeyCode.h"

#include <string>
#include "engine/scripting/runtime/ClassRegistration.h"

namespace
{
struct KeyName
{
    const char* name;
    int32_t code;
};

const KeyName kKeyNames[] = {
    {"None", 0}, {"Backspace", 8}, {"Tab", 9}, {"Clear", 12}, {"Return", 13}, {"Pause", 19}, {"Escape", 27}, {"Space", 32},
    {"Exclaim", 33}, {"DoubleQuote", 34}, {"Hash", 35}, {"Dollar", 36}, {"Percent", 37}, {"Ampersand", 38}, {"Quote", 39},
    {"LeftParen", 40}, {"RightParen", 41}, {"Asterisk", 42}, {"Plus", 43}, {"Comma", 44}, {"Minus", 45}, {"Period", 46},
    {"Slash", 47}, {"Colon", 58}, {"Semicolon", 59}, {"Less", 60}, {"Equals", 61}, {"Greater", 62}, {"Question", 63},
    {"At", 64}, {"LeftBracket", 91}, {"Backslash", 92}, {"RightBracket", 93}, {"Caret", 94}, {"Underscore", 95},
    {"BackQuote", 96}, {"LeftCurlyBracket", 123}, {"Pipe", 124}, {"RightCurlyBracket", 125}, {"Tilde", 126}, {"Delete", 127},
    {"KeypadPeriod", 266}, {"KeypadDivide", 267}, {"KeypadMultiply", 268}, {"KeypadMinus", 269}, {"KeypadPlus", 270},
    {"KeypadEnter", 271}, {"KeypadEquals", 272}, {"UpArrow", 273}, {"DownArrow", 274}, {"RightArrow", 275}, {"LeftArrow", 276},
    {"Insert", 277}, {"Home", 278}, {"End", 279}, {"PageUp", 280}, {"PageDown", 281}, {"Numlock", 300}, {"CapsLock", 301},
    {"ScrollLock", 302}, {"RightShift", 303}, {"LeftShift", 304}, {"RightControl", 305}, {"LeftControl", 306}, {"RightAlt", 307},
    {"LeftAlt", 308}, {"RightCommand", 309}, {"RightApple", 309}, {"LeftCommand", 310}, {"LeftApple", 310}, {"LeftWindows", 311},
    {"RightWindows", 312}, {"AltGr", 313}, {"Help", 315}, {"Print", 316}, {"SysReq", 317}, {"Break", 318}, {"Menu", 319},
};

// Names with a running number: Alpha0-9, A-Z, Keypad0-9, F1-F15, Mouse0-6, the joystick buttons.
void AddNumberedNames(ManagedClassDescriber<RederEngine::KeyCode>& d)
{
    for (int32_t i = 0; i < 10; ++i)
    {
        d.EnumValue(("Alpha" + std::to_string(i)).c_str(), RederEngine::KeyCode(48 + i));
        d.EnumValue(("Keypad" + std::to_string(i)).c_str(), RederEngine::KeyCode(256 + i));
    }
    for (char letter = 'A'; letter <= 'Z'; ++letter)
        d.EnumValue(std::string(1, letter).c_str(), RederEngine::KeyCode(97 + (letter - 'A')));
    for (int32_t i = 1; i <= 15; ++i)
        d.EnumValue(("F" + std::to_string(i)).c_str(), RederEngine::KeyCode(281 + i));
    for (int32_t i = 0; i <= 6; ++i)
        d.EnumValue(("Mouse" + std::to_string(i)).c_str(), RederEngine::KeyCode(323 + i));
    for (int32_t button = 0; button < 20; ++button)
        d.EnumValue(("JoystickButton" + std::to_string(button)).c_str(), RederEngine::KeyCode(330 + button));
    for (int32_t stick = 1; stick <= 16; ++stick)
        for (int32_t button = 0; button < 20; ++button)
            d.EnumValue(("Joystick" + std::to_string(stick) + "Button" + std::to_string(button)).c_str(), RederEngine::KeyCode(350 + (stick - 1) * 20 + button));
}
} // namespace

REDER_VALUE_TYPE_BEGIN(RederEngine::KeyCode, "RederEngine", "KeyCode")
    for (const KeyName& key : kKeyNames)
        d.EnumValue(key.name, RederEngine::KeyCode(key.code));
    AddNumberedNames(d);
REDER_VALUE_TYPE_END()
