#include "platform/ios/input/HardwareKeyboard.h"
#include <map>
#include "engine/core/time/Clock.h"
#include "engine/input/InputManager.h"
#include "engine/player/PlayerSettings.h"
#include "platform/ios/input/GameControllers.h"
#include "platform/ios/input/NewInputIOS.h"
#include "platform/ios/input/OnScreenKeyboard.h"

namespace
{
const double kKeyReleaseSeconds = 0.5;

std::map<int32_t, double>& HardwareKeysPressed()
{
    static std::map<int32_t, double> keys;
    return keys;
}

std::vector<UIKeyCommand> CreateHardwareKeyCommands()
{
    std::vector<UIKeyCommand> commands;
    const std::u16string plain = u"1234567890-=qwertyuiop[]asdfghjkl;'\\`zxcvbnm,./!@#$%^&*()_+{}:\"|<>?~ \t\r\b\\";
    for (char16_t c : plain)
        commands.push_back(UIKeyCommand::WithText(std::u16string(1, c), 0));
    for (char16_t c : std::u16string(u"1234567890-=*+/.\r"))
        commands.push_back(UIKeyCommand::WithText(std::u16string(1, c), UIKeyModifierNumericPad));
    for (char16_t c : std::u16string(u"QWERTYUIOPASDFGHJKLZXCVBNM"))
        commands.push_back(UIKeyCommand::WithText(std::u16string(1, c), UIKeyModifierShift));
    for (const char16_t* constant : {UIKeyInputUpArrow, UIKeyInputDownArrow, UIKeyInputLeftArrow, UIKeyInputRightArrow, UIKeyInputEscape})
        commands.push_back(UIKeyCommand::WithConstant(constant, 0));
    for (int64_t flag : {UIKeyModifierAlphaShift, UIKeyModifierShift, UIKeyModifierControl, UIKeyModifierAlternate, UIKeyModifierCommand})
        commands.push_back(UIKeyCommand::WithText(u"", flag));
    return commands;
}

int32_t NumericPadKey(int8_t c, int32_t otherwise)
{
    switch (c)
    {
    case '\r': return PlayerKeyCodeFromName("enter");
    case '*': return PlayerKeyCodeFromName("[*]");
    case '+': return PlayerKeyCodeFromName("[+]");
    case '-': return PlayerKeyCodeFromName("[-]");
    case '.': return PlayerKeyCodeFromName("[.]");
    case '/': return PlayerKeyCodeFromName("[/]");
    case '=': return PlayerKeyCodeFromName("equals");
    default: break;
    }
    if (c >= '0' && c <= '9')
    {
        const char name[] = {'[', char(c), ']', 0};
        return PlayerKeyCodeFromName(name);
    }
    return otherwise;
}
}

const std::vector<UIKeyCommand>& RederViewKeyCommands()
{
    static const std::vector<UIKeyCommand> none;
    // Asking makes the delegate when there is none yet, and a new delegate is editing.
    if (KeyboardDelegate::Instance().status() == kKeyboardStatusEditing)
        return none;
    static const std::vector<UIKeyCommand> commands = CreateHardwareKeyCommands();
    return commands;
}

void RederViewHandleCommand(const UIKeyCommand& command)
{
    const char16_t* input = command.Input();
    const int64_t flags = command.modifierFlags;
    const int8_t c = int8_t(uint8_t(input[0] & 0xff));
    PlayerKeyboardCommand(command);

    // A signed byte: only 1..127 name a key.
    int32_t key = c >= 1 ? c : 0;
    if (flags & UIKeyModifierAlphaShift)
        key = PlayerKeyCodeFromName("caps lock");
    if (flags & UIKeyModifierShift)
        key = PlayerKeyCodeFromName("left shift");
    if (flags & UIKeyModifierControl)
        key = PlayerKeyCodeFromName("left ctrl");
    if (flags & UIKeyModifierAlternate)
        key = PlayerKeyCodeFromName("left alt");
    if (flags & UIKeyModifierCommand)
        key = PlayerKeyCodeFromName("left cmd");
    if (flags & UIKeyModifierNumericPad)
        key = NumericPadKey(c, key);
    if (input == UIKeyInputUpArrow)
        key = PlayerKeyCodeFromName("up");
    else if (input == UIKeyInputDownArrow)
        key = PlayerKeyCodeFromName("down");
    else if (input == UIKeyInputRightArrow)
        key = PlayerKeyCodeFromName("right");
    else if (input == UIKeyInputLeftArrow)
        key = PlayerKeyCodeFromName("left");
    else if (input == UIKeyInputEscape)
        key = PlayerKeyCodeFromName("escape");

    std::map<int32_t, double>& pressed = HardwareKeysPressed();
    const double now = GetClock().GetSeconds();
    auto it = pressed.find(key);
    if (it != pressed.end())
    {
        it->second = now;
        return;
    }
    PlayerSetKeyState(key, true);
    pressed[key] = now;
}

void processKeyboard()
{
    std::map<int32_t, double>& pressed = HardwareKeysPressed();
    if (pressed.empty())
        return;
    const double now = GetClock().GetSeconds();
    std::vector<int32_t> expired;
    for (const auto& entry : pressed)
        if (now - entry.second > kKeyReleaseSeconds)
            expired.push_back(entry.first);
    for (int32_t key : expired)
    {
        pressed.erase(key);
        PlayerSetKeyState(key, false);
    }
}

void ResetHardwareKeyboard()
{
    HardwareKeysPressed().clear();
}

void PlayerSetKeyState(int32_t keyCode, bool down)
{
    NewInputKeyState(keyCode, down);
    const PlayerSettings* settings = FindPlayerSettings();
    if (settings == nullptr || !settings->disableOldInputManagerSupport)
        SetKeyStateAndQueueEvent(keyCode, down);
}

void PlayerKeyboardCommand(const UIKeyCommand& command)
{
    NewInputKeyboardCommand(command);
}
