// Internal calls of RederEngine.PlayerPrefs: integers and texts kept in the host's user defaults
// under the key with every "@" replaced by "_". Null strings are empty texts. All static.
#pragma once
#include <cstdint>
#include "engine/scripting/bindings/InternalCallABI.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

namespace System { class String; }

namespace icall
{
// Always true.
REDER_INTERNAL_CALL_ABI(PlayerPrefs_TrySetInt, "RederEngine.PlayerPrefs::TrySetInt", "(System.String,System.Int32)",
                        bool(ManagedStringRef key, int32_t value));
REDER_INTERNAL_CALL_ABI(PlayerPrefs_TrySetSetString, "RederEngine.PlayerPrefs::TrySetSetString", "(System.String,System.String)",
                        bool(ManagedStringRef key, ManagedStringRef value));
// The stored integer; the default for a text, a floating-point value or nothing.
REDER_INTERNAL_CALL_ABI(PlayerPrefs_GetInt, "RederEngine.PlayerPrefs::GetInt", "(System.String,System.Int32)",
                        int32_t(ManagedStringRef key, int32_t defaultValue));
// The stored text; the default for a number or nothing.
REDER_INTERNAL_CALL_ABI(PlayerPrefs_GetString, "RederEngine.PlayerPrefs::GetString", "(System.String,System.String)",
                        System::String*(ManagedStringRef key, ManagedStringRef defaultValue));
REDER_INTERNAL_CALL_ABI(PlayerPrefs_HasKey, "RederEngine.PlayerPrefs::HasKey", "(System.String)", bool(ManagedStringRef key));
// Writes the store out now.
REDER_INTERNAL_CALL_ABI(PlayerPrefs_Save, "RederEngine.PlayerPrefs::Save", "()", void());
} // namespace icall
