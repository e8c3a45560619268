// The few facts about the running program and text conversions the player's platform layer needs:
// the executable's path, the other images loaded into the process, and C texts from outside made
// engine strings without trusting them.
#pragma once
#include <vector>
#include "engine/core/string/CoreString.h"

core::string GetExecutablePath();
// The shared objects loaded into the process, in the loader's order; never the executable itself.
std::vector<core::string> GetLoadedImageNames();
// A null pointer or bytes that are not UTF-8 give the empty string.
core::string CStringToCoreString(const char* text);
