#include "game/framework/stores/PrefsStore.h"

#include "api/core/Debug.h"
#include "api/core/MonoBehaviour.h"
#include "api/core/PlayerPrefs.h"
#include "api/core/SerializationSurrogates.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedConvert.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedStreams.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "engine/scripting/runtime/ManagedType.h"

namespace
{
using System::Runtime::Serialization::Formatters::Binary::BinaryFormatter;

void LogPrefsError(const Ref<System::String>& key, const std::string& what)
{
    RederEngine::Debug::LogError(Str(("PrefsStore: the object under \"" + key->ToUtf8() + "\" " + what + "; the default is used").c_str()));
}

Ref<RederEngine::Object> CopyOf(const Ref<RederEngine::Object>& value)
{
    return RederEngine::Object::Instantiate(value);
}
} // namespace

bool PrefsStore::GetBool(const Ref<System::String>& key, bool defaultValue)
{
    return RederEngine::PlayerPrefs::GetInt(key, defaultValue ? 1 : 0) == 1;
}

void PrefsStore::SetBool(const Ref<System::String>& key, bool value)
{
    RederEngine::PlayerPrefs::SetInt(key, value ? 1 : 0);
}

Ref<RederEngine::Object> PrefsStore::GetObject(const Ref<System::String>& key, const Ref<RederEngine::Object>& defaultValue)
{
    if (!RederEngine::PlayerPrefs::HasKey(key))
        return CopyOf(defaultValue);
    Ref<System::Object> stored;
    try
    {
        stored = DecodeObject(RederEngine::PlayerPrefs::GetString(key));
    }
    catch (const ThrownException& thrown)
    {
        LogPrefsError(key, "does not read: " + thrown.GetException()->get_Message()->ToUtf8());
        return CopyOf(defaultValue);
    }
    // Stored text is outside input: a result that is no engine object is logged, not thrown.
    if (!Is<RederEngine::Object>(stored))
    {
        LogPrefsError(key, "is not an engine object");
        return CopyOf(defaultValue);
    }
    Ref<RederEngine::Object> object = Cast<RederEngine::Object>(stored);
    // The formatter makes objects without running constructors, so a data asset read back has no
    // native object yet; its engine constructor gives it one for the copy.
    if (!RederEngine::Object::HasNativeObject(object))
    {
        if (!Is<RederEngine::ScriptableObject>(object))
        {
            LogPrefsError(key, "is an engine object that only the engine can make");
            return CopyOf(defaultValue);
        }
        Cast<RederEngine::ScriptableObject>(object)->ctor();
    }
    return CopyOf(object);
}

void PrefsStore::SetObject(const Ref<System::String>& key, const Ref<System::Object>& value)
{
    if (value.Get() == nullptr)
        ThrowNew<System::NullReferenceException>(Str("PrefsStore: no object to store"));
    const ManagedClass* klass = ManagedObjectClassOf(value.Get());
    const bool serializable = (klass->flags & kTypeAttributeSerializable) != 0;
    RederEngine::Debug::Log(Str(("PrefsStore: " + klass->fullName + (serializable ? " is" : " is not") + " serialisable").c_str()));
    // The engine's selector answers one only for a list or dictionary value; an engine object is
    // written field by field, its lists included, which is what DecodeObject's plain formatter reads.
    Ref<RederEngine::Serialization::GenericCollectionSurrogateSelector> engineSelector = New<RederEngine::Serialization::GenericCollectionSurrogateSelector>();
    Ref<System::Runtime::Serialization::ISurrogateSelector> selector;
    engineSelector->GetSurrogate(value->GetType(), System::Runtime::Serialization::StreamingContext(), selector);
    const std::string selectorName = selector.Get() ? ManagedObjectClassOf(engineSelector.Get())->fullName : std::string("none");
    RederEngine::Debug::Log(Str(("PrefsStore: surrogate selector " + selectorName).c_str()));
    Ref<BinaryFormatter> formatter = New<BinaryFormatter>();
    formatter->set_SurrogateSelector(selector);
    Ref<System::IO::MemoryStream> stream = New<System::IO::MemoryStream>();
    formatter->Serialize(stream, value);
    RederEngine::PlayerPrefs::SetString(key, System::Convert::ToBase64String(stream->ToArray()));
}

Ref<System::Object> PrefsStore::DecodeObject(const Ref<System::String>& text)
{
    if (text->get_Length() > kMaxObjectText)
        ThrowNew<System::FormatException>(Str("The stored object text is too long."));
    Ref<System::IO::MemoryStream> stream = New<System::IO::MemoryStream>(System::Convert::FromBase64String(text));
    return New<BinaryFormatter>()->Deserialize(stream);
}

REDER_CLASS_BEGIN(PrefsStore, "", "PrefsStore")
    REDER_METHOD(GetBool);
    REDER_METHOD(SetBool);
    REDER_METHOD(GetObject);
    REDER_METHOD(SetObject);
    REDER_METHOD(DecodeObject);
REDER_CLASS_END()
