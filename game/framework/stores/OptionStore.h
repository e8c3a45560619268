// OptionStore: the keyed store of the option records, loaded once by the game director. The
// running platform's PlatformOptions sit under a key that names the platform, so each platform
// keeps its own; the SharedOptions sit under one fixed key. Records are stored as BSON documents.
#pragma once
#include "game/framework/stores/DataStore.h"
#include "game/framework/stores/OptionRecord.h"

class PlatformOptions;
class SharedOptions;

class OptionStore final : public DataStore<OptionRecord>
{
    REDER_CLASS(OptionStore, DataStore<OptionRecord>);
    static constexpr const char* kPlatformKeyFormat = "options_{0}";
    static constexpr const char* kSharedKey = "options_shared";
    static constexpr const char* kStoreName = "options";
    struct Statics
    {
        // The loaded store, or a memory-only one made on first use before loading.
        Ref<OptionStore> current;
    };

    // flags: bit 0 keeps local files, bit 1 synchronises with the cloud.
    static Ref<OptionStore> Load(const Ref<System::String>& name, int32_t flags, const Ref<System::ActionOf<OptionStore>>& callback);
    static Ref<OptionStore> get_Current();

    static Ref<System::String> get_SharedKey() { return Str(kSharedKey); }
    // The key with the running platform's name, such as "options_IPhonePlayer".
    static Ref<System::String> get_PlatformKey();
    // The running platform's enumeration name; its number for one without a name here.
    static Ref<System::String> PlatformName(int32_t platform);

    // Null when the store answers null; a record of another class raises InvalidCastException.
    static Ref<PlatformOptions> GetPlatformOptions(const Ref<OptionStore>& store);
    static void SetPlatformOptions(const Ref<OptionStore>& store, const Ref<PlatformOptions>& record);
    static Ref<SharedOptions> GetSharedOptions(const Ref<OptionStore>& store);
    static void SetSharedOptions(const Ref<OptionStore>& store, const Ref<SharedOptions>& record);

    static void WriteRecord(const Ref<System::IO::Stream>& stream, const Ref<OptionRecord>& record);
    Ref<OptionRecord> ReadValue(const Ref<System::IO::Stream>& stream) override;
    void WriteValue(const Ref<OptionRecord>& value, const Ref<System::IO::Stream>& stream) override;
};
