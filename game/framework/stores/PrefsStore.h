// PrefsStore: yes/no values and whole objects in the engine's player preferences, the yes/no
// values as the integers 1 and 0, objects as Base64 text of the runtime's binary formatter.
#pragma once
#include "api/core/Object.h"

class PrefsStore final : public System::Object
{
    REDER_CLASS(PrefsStore, System::Object);
    // Stored texts longer than this are refused before they are decoded.
    static constexpr int32_t kMaxObjectText = 1 << 20;

    // True only for a stored 1 (a stored 2 reads as false).
    static bool GetBool(const Ref<System::String>& key, bool defaultValue);
    static void SetBool(const Ref<System::String>& key, bool value);
    // A copy of the stored object when it reads back as an object of the default's own class; a
    // copy of the default when the key is absent. Stored data of another class, too long or not
    // well formed is logged and answers a copy of the default.
    static Ref<RederEngine::Object> GetObject(const Ref<System::String>& key, const Ref<RederEngine::Object>& defaultValue);
    static void SetObject(const Ref<System::String>& key, const Ref<System::Object>& value);
    // The object that stored text stands for; the runtime's errors for text that is too long, not
    // Base64 or not a well-formed graph of allowed classes.
    static Ref<System::Object> DecodeObject(const Ref<System::String>& text);
};
