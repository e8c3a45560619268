#include "game/framework/stores/OptionStore.h"

#include "api/core/Application.h"
#include "engine/scripting/runtime/ManagedNumbers.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "game/framework/data/BsonCodec.h"
#include "game/framework/stores/PlatformOptions.h"
#include "game/framework/stores/SharedOptions.h"

Ref<OptionStore> OptionStore::Load(const Ref<System::String>& name, int32_t flags, const Ref<System::ActionOf<OptionStore>>& callback)
{
    Ref<OptionStore> store = RederEngine::ScriptableObject::CreateInstanceGeneric<OptionStore>();
    store->Open(name, (flags & 1) != 0, (flags & 2) != 0, 0, false)->OnDone(System::ActionOf<int32_t>::FromLambda([store, callback](int32_t) {
        StaticsOf<OptionStore>().current = store;
        if (callback.Get() != nullptr)
            callback->Invoke(store);
    }));
    return store;
}

Ref<OptionStore> OptionStore::get_Current()
{
    if (!StaticsOf<OptionStore>().current)
        Load(Str(kStoreName), 0, nullptr);
    return StaticsOf<OptionStore>().current;
}

Ref<System::String> OptionStore::PlatformName(int32_t platform)
{
    struct Named
    {
        int32_t code;
        const char* name;
    };
    static constexpr Named kNames[] = {{0, "OSXEditor"},    {1, "OSXPlayer"},    {2, "WindowsPlayer"}, {7, "WindowsEditor"}, {8, "IPhonePlayer"},
                                       {11, "Android"},     {13, "LinuxPlayer"}, {16, "LinuxEditor"},  {17, "WebGLPlayer"},   {31, "tvOS"}};
    for (const Named& named : kNames)
        if (named.code == platform)
            return Str(named.name);
    return System::Int32{platform}.ToString();
}

Ref<System::String> OptionStore::get_PlatformKey()
{
    return System::String::Format(Str(kPlatformKeyFormat), PlatformName(RederEngine::Application::get_platform()));
}

Ref<PlatformOptions> OptionStore::GetPlatformOptions(const Ref<OptionStore>& store)
{
    return Cast<PlatformOptions>(store->GetOrAdd(get_PlatformKey(), New<PlatformOptions>()));
}

void OptionStore::SetPlatformOptions(const Ref<OptionStore>& store, const Ref<PlatformOptions>& record)
{
    store->Set(get_PlatformKey(), record);
}

Ref<SharedOptions> OptionStore::GetSharedOptions(const Ref<OptionStore>& store)
{
    return Cast<SharedOptions>(store->GetOrAdd(get_SharedKey(), New<SharedOptions>()));
}

void OptionStore::SetSharedOptions(const Ref<OptionStore>& store, const Ref<SharedOptions>& record)
{
    store->Set(get_SharedKey(), record);
}

void OptionStore::WriteRecord(const Ref<System::IO::Stream>& stream, const Ref<OptionRecord>& record)
{
    BsonCodec::Dump(record->ToBson(), stream);
}

Ref<OptionRecord> OptionStore::ReadValue(const Ref<System::IO::Stream>& stream)
{
    return OptionRecord::FromBson(BsonCodec::Load(stream));
}

void OptionStore::WriteValue(const Ref<OptionRecord>& value, const Ref<System::IO::Stream>& stream)
{
    WriteRecord(stream, value);
}

REDER_CLASS_BEGIN(OptionStore, "", "OptionStore")
    REDER_STATICS();
    REDER_STATIC_FIELD(current);
    REDER_METHOD(Load);
    REDER_METHOD(get_Current);
    REDER_METHOD(get_SharedKey);
    REDER_METHOD(get_PlatformKey);
    REDER_METHOD(PlatformName);
    REDER_METHOD(GetPlatformOptions);
    REDER_METHOD(SetPlatformOptions);
    REDER_METHOD(GetSharedOptions);
    REDER_METHOD(SetSharedOptions);
    REDER_METHOD(WriteRecord);
    REDER_METHOD(ReadValue);
    REDER_METHOD(WriteValue);
REDER_CLASS_END()
