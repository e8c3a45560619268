// What the engine asks of the host for the on-screen keyboard and the full-screen movie; the host
// defines these. Texts are UTF-8.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

enum KeyboardStatus : int32_t
{
    kKeyboardStatusEditing = 0,
    kKeyboardStatusDone = 1,
    kKeyboardStatusCanceled = 2,
    kKeyboardStatusLostFocus = 3,
};

// Keyboard type 0..11 (the engine's numbering); prepares the keyboard, HostKeyboardShow shows it.
void* HostShowKeyboard(int32_t keyboardType, bool autocorrection, bool multiline, bool secure, bool alert, const char* text,
                       const char* placeholder, int32_t characterLimit);
void HostKeyboardShow();
void HostKeyboardLostFocus();
void HostSetKeyboardText(const char* text);
std::string HostGetKeyboardText();
bool HostIsKeyboardActive();
// 2 when no keyboard was ever made.
int32_t HostKeyboardStatus();
void HostSetKeyboardInputHidden(bool hidden);
void HostSetKeyboardCharacterLimit(int32_t limit);
void HostGetKeyboardSelection(int32_t& location, int32_t& length);
void HostSetKeyboardSelection(int32_t location, int32_t length);

// Colour channels are floats 0..1.
bool HostIsFullScreenMoviePlaying();
void HostPlayFullScreenMovie(const char* path, const float* color, int32_t controlMode, int32_t scalingMode);

// The connected game controllers' names, as the host lists them ("[extended,wired] joystick 1 by
// VENDOR"); the host installs the source, and without one there are none.
using HostJoystickNameSource = std::vector<std::string> (*)();
void SetHostJoystickNameSource(HostJoystickNameSource source);
std::vector<std::string> GetHostJoystickNames();
