// A hardware keyboard through the main view's key commands: UIKit reports presses (repeated while
// held) but no releases, so a key counts as held until no press has come for half a second.
#pragma once
#include <cstdint>
#include <vector>
#include "platform/linux/input/UIKitInput.h"

// The view's commands: none while the on-screen keyboard is editing.
const std::vector<UIKeyCommand>& RederViewKeyCommands();
// One command into a key press (or the refresh of a held key's press time).
void RederViewHandleCommand(const UIKeyCommand& command);
// Releases keys whose last press is more than 0.5 s old; every display refresh.
void processKeyboard();
// Forgets every held key without releasing it (tests and a fresh host).
void ResetHardwareKeyboard();

void PlayerSetKeyState(int32_t keyCode, bool down);
void PlayerKeyboardCommand(const UIKeyCommand& command);
