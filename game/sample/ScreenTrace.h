// ScreenTrace: what the menu and world watchers print alike: "menu F what" lines, each folded
// into a running FNV-1a hash that their end line prints, with a level address as "W L M".
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include "engine/scripting/runtime/Ref.h"

class GameDirector;
class LevelAddress;
class LevelRuntime;

namespace ScreenTrace
{
inline constexpr uint64_t kStart = 14695981039346656037ull;

// FNV-1a, continued from the given hash.
uint64_t Mix(uint64_t hash, const uint8_t* bytes, size_t count);
// Prints "menu F what" (F the game's frame count) and folds `what` into the trace.
void Show(uint64_t& trace, const std::string& what);
// A hash as the end line prints it: 16 hex digits.
std::string HashText(uint64_t hash);
std::string AddressText(const Ref<LevelAddress>& address);
// The UI manager's state as the "menu F ui NAME" line names it.
const char* StateName(int32_t state);
// The level the director runs, while it runs.
Ref<LevelRuntime> RunningLevel(const Ref<GameDirector>& director);
} // namespace ScreenTrace
