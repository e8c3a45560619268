// The general pasteboard of the Linux host, in place of the platform's: one text that the player
// shares with itself (a headless run has no desktop clipboard to reach). Any thread.
#pragma once
#include <string>

// False, leaving text as it is, while the pasteboard holds no text.
bool GetPasteboardString(std::string& text);
void SetPasteboardString(const std::string& text);
// Empties it (a new process starts so).
void ClearPasteboard();
