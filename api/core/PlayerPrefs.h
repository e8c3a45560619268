// RederEngine.PlayerPrefs: integers and texts that scripts keep across runs under text keys, in
// the engine's store. A key stands for the same value with "@" written as "_".
#pragma once
#include "engine/scripting/runtime/ManagedException.h"

namespace RederEngine
{
// A write that the store refused.
class PreferenceWriteException : public System::Exception
{
    REDER_CLASS(PreferenceWriteException, System::Exception);
};

class PlayerPrefs final : public System::Object
{
    REDER_CLASS(PlayerPrefs, System::Object);

    static bool TrySetInt(Ref<System::String> key, int32_t value);
    static bool TrySetSetString(Ref<System::String> key, Ref<System::String> value);
    // RederEngine.PreferenceWriteException when the store refuses.
    static void SetInt(Ref<System::String> key, int32_t value);
    static void SetString(Ref<System::String> key, Ref<System::String> value);
    // The default when the key is missing or holds no integer.
    static int32_t GetInt(Ref<System::String> key, int32_t defaultValue);
    static int32_t GetInt(Ref<System::String> key) { return GetInt(key, 0); }
    // The default when the key is missing or holds no text; "" without one.
    static Ref<System::String> GetString(Ref<System::String> key, Ref<System::String> defaultValue);
    static Ref<System::String> GetString(Ref<System::String> key);
    // True after a set, before any Save.
    static bool HasKey(Ref<System::String> key);
    // Writes the store out now rather than later.
    static void Save();
};
} // namespace RederEngine
