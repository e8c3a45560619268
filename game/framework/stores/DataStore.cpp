#include "game/framework/stores/DataStore.h"

#include "api/jsonserialize/JsonUtility.h"
#include "engine/scripting/runtime/ManagedText.h"

Ref<System::String> SanitizeDataStoreName(const Ref<System::String>& name)
{
    // Cloud record types take letters, digits and underscores.
    std::u16string text(TextOf(name));
    for (char16_t& unit : text)
        if (unit == u' ' || unit == u'.' || unit == u'-' || unit == u'/' || unit == u'\\' || unit == u':')
            unit = u'_';
    return NewString(text);
}

void LogDataStoreError(const Ref<System::String>& store, const char* what, const Ref<System::String>& detail)
{
    RederEngine::Debug::LogError(System::String::Concat(System::String::Concat(Str("Data store "), store, Str(" ")), Str(what),
                                                        System::String::Concat(Str(" "), detail.Get() ? detail : Str("(null)"))));
}

void LogDataStoreValue(const Ref<System::Object>& value)
{
    // The report of a failed write must not hide that failure behind one of its own.
    Ref<System::String> json;
    try
    {
        json = RederEngine::JsonUtility::ToJson(value, false);
    }
    catch (const ThrownException&)
    {
        json = Str("(the value cannot be shown as JSON)");
    }
    RederEngine::Debug::LogError(json);
}
