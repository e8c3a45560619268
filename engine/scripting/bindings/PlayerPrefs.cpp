#include "engine/scripting/bindings/PlayerPrefs.h"

#include <string>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/system/HostUserDefaults.h"

namespace
{
std::string EscapedPreferenceKey(const core::string& key)
{
    std::string escaped(key.c_str(), key.size());
    for (char& c : escaped)
        if (c == '@')
            c = '_';
    return escaped;
}
} // namespace

namespace PlayerPrefs
{
bool SetInt(const core::string& key, int32_t value)
{
    HostUserDefaults().SetInteger(EscapedPreferenceKey(key).c_str(), value);
    return true;
}

bool SetString(const core::string& key, const core::string& value)
{
    HostUserDefaults().SetText(EscapedPreferenceKey(key).c_str(), value.c_str());
    return true;
}

int32_t GetInt(const core::string& key, int32_t defaultValue)
{
    int64_t value = 0;
    if (!HostUserDefaults().GetInteger(EscapedPreferenceKey(key).c_str(), value))
        return defaultValue;
    return int32_t(value);
}

core::string GetString(const core::string& key, const core::string& defaultValue)
{
    std::string value;
    if (!HostUserDefaults().GetText(EscapedPreferenceKey(key).c_str(), value))
        return defaultValue;
    return core::string(value.data(), value.size());
}

bool HasKey(const core::string& key)
{
    return HostUserDefaults().GetKind(EscapedPreferenceKey(key).c_str()) != UserDefaults::kNone;
}

bool Sync()
{
    UserDefaults& store = HostUserDefaults();
    if (store.Synchronize())
        return true;
    std::string error = "Could not save the player preferences: " + store.GetLastError();
    DebugStringToFile(error.c_str(), __FILE__, __LINE__, kError);
    return false;
}
} // namespace PlayerPrefs
