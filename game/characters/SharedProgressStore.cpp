#include "game/characters/SharedProgressStore.h"

#include "game/StandInCalls.h"

namespace
{
Ref<System::Collections::Generic::List<int32_t>>& SharedSlotValues(SharedProgressRecord& record, int32_t slot)
{
    Ref<System::Collections::Generic::List<int32_t>>& values = slot == 0 ? record.slot0Values : record.slot1Values;
    if (!values)
        values = New<System::Collections::Generic::List<int32_t>>();
    return values;
}
} // namespace

void SharedProgressRecord::SelectSlotValue(int32_t slot, int32_t value)
{
    StandInCalls::Note("SharedProgressRecord.SelectSlotValue " + std::to_string(slot) + " " + std::to_string(value));
    Ref<System::Collections::Generic::List<int32_t>>& values = SharedSlotValues(*this, slot);
    if (!values->Contains(value))
        values->Add(value);
}

void SharedProgressRecord::StoreSlotValue(int32_t slot, int32_t value)
{
    (slot == 0 ? slot0Current : slot1Current) = value;
}

Ref<SharedProgressStore> SharedProgressStore::Open(const Ref<System::String>& name, bool localFiles, bool cloud, const Ref<System::String>& serviceId,
                                                   const Ref<System::ActionOf<SharedProgressStore>>& onOpened)
{
    Ref<SharedProgressStore> store = New<SharedProgressStore>();
    store->serviceId = serviceId;
    store->DataStore<SharedProgressRecord>::Open(name, localFiles, cloud, 0, false)->OnDone(System::ActionOf<int32_t>::FromLambda([store, onOpened](int32_t) {
        if (onOpened.Get() != nullptr)
            onOpened->Invoke(store);
    }));
    return store;
}

Ref<SharedProgressRecord> SharedProgressStore::GetSharedRecord()
{
    Ref<SharedProgressRecord> fresh = New<SharedProgressRecord>();
    fresh->serviceId = serviceId;
    return GetOrAdd(Str(kRecordKey), fresh);
}

REDER_CLASS_BEGIN(SharedProgressRecord, "", "SharedProgressRecord")
    REDER_FIELD(serviceId);
    REDER_FIELD(slot0Values);
    REDER_FIELD(slot1Values);
    REDER_FIELD(slot0Current);
    REDER_FIELD(slot1Current);
    REDER_FIELD(changed);
    REDER_METHOD(SelectSlotValue);
    REDER_METHOD(StoreSlotValue);
    REDER_METHOD(MarkChanged);
REDER_CLASS_END()

REDER_CLASS_BEGIN(SharedProgressStore, "", "SharedProgressStore")
    REDER_FIELD(serviceId);
    REDER_METHOD(Open);
    REDER_METHOD(GetSharedRecord);
    REDER_METHOD(SetSharedRecord);
    REDER_METHOD(ReadValue);
    REDER_METHOD(WriteValue);
REDER_CLASS_END()
