// The shared progress record and its store, standing in until the characters arrive.
#pragma once
#include "engine/scripting/runtime/ManagedList.h"
#include "game/framework/stores/DataStore.h"

class SharedProgressRecord final : public System::Object
{
    REDER_CLASS(SharedProgressRecord, System::Object);
    void SelectSlotValue(int32_t slot, int32_t value);
    void StoreSlotValue(int32_t slot, int32_t value);
    void MarkChanged() { changed = true; }

    Ref<System::String> serviceId;
    Ref<System::Collections::Generic::List<int32_t>> slot0Values;
    Ref<System::Collections::Generic::List<int32_t>> slot1Values;
    int32_t slot0Current;
    int32_t slot1Current;
    bool changed;
};

class SharedProgressStore final : public DataStore<SharedProgressRecord>
{
    REDER_CLASS(SharedProgressStore, DataStore<SharedProgressRecord>);
    static constexpr const char* kRecordKey = "shared";
    static Ref<SharedProgressStore> Open(const Ref<System::String>& name, bool localFiles, bool cloud, const Ref<System::String>& serviceId,
                                         const Ref<System::ActionOf<SharedProgressStore>>& onOpened);
    Ref<SharedProgressRecord> GetSharedRecord();
    void SetSharedRecord(const Ref<SharedProgressRecord>& record) { Set(Str(kRecordKey), record); }
    // Kept in memory only until the characters bring its file form.
    Ref<SharedProgressRecord> ReadValue(const Ref<System::IO::Stream>&) override { return New<SharedProgressRecord>(); }
    void WriteValue(const Ref<SharedProgressRecord>&, const Ref<System::IO::Stream>&) override {}
    Ref<System::String> serviceId;
};
