// The player's preferences over the host's user defaults. Keys are stored with every "@" replaced
// by "_"; a key holds an integer or a text, and writing the other kind replaces it.
#pragma once
#include <cstdint>
#include "engine/core/string/CoreString.h"

namespace PlayerPrefs
{
bool SetInt(const core::string& key, int32_t value);
bool SetString(const core::string& key, const core::string& value);
int32_t GetInt(const core::string& key, int32_t defaultValue);
core::string GetString(const core::string& key, const core::string& defaultValue);
bool HasKey(const core::string& key);
// False when the store could not be written (logged).
bool Sync();
} // namespace PlayerPrefs
