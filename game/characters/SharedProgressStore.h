// The shared progress record and its store, standing in until the characters arrive.
#pragma once
#include "engine/scripting/runtime/ManagedList.h"
#include "game/framework/stores/DataStore.h"

class BsonObject;

class SharedProgressRecord final : public System::Object
{
    REDER_CLASS(SharedProgressRecord, System::Object);
    void SelectSlotValue(int32_t slot, int32_t value);
    void StoreSlotValue(int32_t slot, int32_t value);
    void MarkChanged() { changed = true; }
    Ref<BsonObject> ToBson();
    // Missing or mistyped keys keep the new record's values.
    static Ref<SharedProgressRecord> FromBson(const Ref<BsonObject>& document);

    Ref<System::String> serviceId;
    Ref<System::Collections::Generic::List<int32_t>> slot0Values;
    Ref<System::Collections::Generic::List<int32_t>> slot1Values;
    int32_t slot0Current;
    int32_t slot1Current;
    int32_t spent;
    Ref<System::Collections::Generic::List<float>> counters;
    bool changed; // not stored
};

class SharedProgressStore final : public DataStore<SharedProgressRecord>
{
    REDER_CLASS(SharedProgressStore, DataStore<SharedProgressRecord>);
    static constexpr const char* kRecordKey = "shared";
    static Ref<SharedProgressStore> Open(const Ref<System::String>& name, bool localFiles, bool cloud, const Ref<System::String>& serviceId,
                                         const Ref<System::ActionOf<SharedProgressStore>>& onOpened);
    Ref<SharedProgressRecord> GetSharedRecord();
    void SetSharedRecord(const Ref<SharedProgressRecord>& record) { Set(Str(kRecordKey), record); }
    Ref<SharedProgressRecord> ReadValue(const Ref<System::IO::Stream>& stream) override;
    void WriteValue(const Ref<SharedProgressRecord>& value, const Ref<System::IO::Stream>& stream) override;
    Ref<System::String> serviceId;
};
