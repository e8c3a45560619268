#include "engine/input/KeyNames.h"
#include <cstdlib>
#include <map>
#include <string>

namespace
{
const char* const kNamedControlKeys[][2] = {
    {"8", "backspace"}, {"9", "tab"}, {"12", "clear"}, {"13", "return"}, {"19", "pause"}, {"27", "escape"},
    {"32", "space"}, {"127", "delete"},
};

const char* const kKeysFrom256[] = {
    "[0]", "[1]", "[2]", "[3]", "[4]", "[5]", "[6]", "[7]", "[8]", "[9]", "[.]", "[/]", "[*]", "[-]", "[+]", "enter", "equals",
    "up", "down", "right", "left", "insert", "home", "end", "page up", "page down",
    "f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9", "f10", "f11", "f12", "f13", "f14", "f15", "", "", "",
    "numlock", "caps lock", "scroll lock", "right shift", "left shift", "right ctrl", "left ctrl", "right alt",
    "left alt", "right cmd", "left cmd", "left super", "right super", "alt gr", "compose", "help", "print screen",
    "sys req", "break", "menu", "power", "euro", "undo",
};

struct KeyNameTable
{
    std::string names[kKeyCodeCount];
    // Ordered by unsigned bytes, shorter first on a shared beginning (std::string's order).
    std::map<std::string, int32_t> codes;

    KeyNameTable()
    {
        for (const auto& entry : kNamedControlKeys)
            names[std::atoi(entry[0])] = entry[1];
        for (int32_t code = 33; code <= 126; ++code)
            if (code < 65 || code > 90)
                names[code] = std::string(1, char(code));
        for (int32_t n = 0; n < 96; ++n)
            names[160 + n] = "world " + std::to_string(n);
        for (size_t i = 0; i < sizeof(kKeysFrom256) / sizeof(kKeysFrom256[0]); ++i)
            names[256 + i] = kKeysFrom256[i];
        for (int32_t n = 0; n <= 6; ++n)
            names[kMouseButtonKey0 + n] = "mouse " + std::to_string(n);
        for (int32_t b = 0; b < kJoystickButtonsPerJoystick; ++b)
            names[kJoystickButtonKey0 + b] = "joystick button " + std::to_string(b);
        for (int32_t j = 1; j <= 16; ++j)
            for (int32_t b = 0; b < kJoystickButtonsPerJoystick; ++b)
                names[kJoystickButtonKey0 + kJoystickButtonsPerJoystick * j + b] = "joystick " + std::to_string(j) + " button " + std::to_string(b);
        for (int32_t code = 0; code < kKeyCodeCount; ++code)
            codes[names[code]] = code;
    }
};

const KeyNameTable& GetKeyNameTable()
{
    static const KeyNameTable table;
    return table;
}
}

int32_t StringToKey(const core::string& name)
{
    if (name.empty())
        return 0;
    const KeyNameTable& table = GetKeyNameTable();
    auto it = table.codes.find(std::string(name.data(), name.size()));
    return it == table.codes.end() ? 0 : it->second;
}

core::string KeyToString(int32_t code)
{
    if (code < 0 || code >= kKeyCodeCount)
        return core::string();
    return core::string(GetKeyNameTable().names[code].c_str());
}

int32_t JoystickButtonToKey(int32_t joystick, int32_t button)
{
    if (joystick < 0 || joystick > 16 || button < 0 || button >= kJoystickButtonsPerJoystick)
        return 0;
    return kJoystickButtonKey0 + kJoystickButtonsPerJoystick * joystick + button;
}

int32_t CountNamedKeys()
{
    int32_t count = 0;
    for (const std::string& name : GetKeyNameTable().names)
        count += name.empty() ? 0 : 1;
    return count;
}
