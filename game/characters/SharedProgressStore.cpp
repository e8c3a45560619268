#include "game/characters/SharedProgressStore.h"

#include "game/StandInCalls.h"
#include "game/framework/data/BsonCodec.h"

namespace
{
Ref<System::Collections::Generic::List<int32_t>>& SharedSlotValues(SharedProgressRecord& record, int32_t slot)
{
    Ref<System::Collections::Generic::List<int32_t>>& values = slot == 0 ? record.slot0Values : record.slot1Values;
    if (!values)
        values = New<System::Collections::Generic::List<int32_t>>();
    return values;
}

Ref<BsonValue> SharedField(const Ref<BsonObject>& document, const char* key)
{
    Ref<System::String> name = Str(key);
    return document->ContainsKey(name) ? document->get_Item(name) : nullptr;
}

Ref<BsonArray> SharedIntsToBson(const Ref<System::Collections::Generic::List<int32_t>>& values)
{
    Ref<BsonArray> array = New<BsonArray>();
    for (int32_t i = 0; values && i < values->get_Count(); ++i)
        array->Add(BsonValue::FromInt32(values->get_Item(i)));
    return array;
}

Ref<System::Collections::Generic::List<int32_t>> SharedIntsFromBson(const Ref<BsonValue>& value)
{
    Ref<System::Collections::Generic::List<int32_t>> values = New<System::Collections::Generic::List<int32_t>>();
    Ref<BsonArray> array = As<BsonArray>(value);
    for (int32_t i = 0; array && i < array->get_Count(); ++i)
        values->Add(array->get_Item(i)->get_AsInt32());
    return values;
}

bool SharedIsNumber(const Ref<BsonValue>& value)
{
    if (!value)
        return false;
    const BsonValueKind kind = value->get_Kind();
    return kind == BsonValueKind::Double || kind == BsonValueKind::Int32 || kind == BsonValueKind::Int64;
}
} // namespace

Ref<BsonObject> SharedProgressRecord::ToBson()
{
    Ref<BsonObject> document = New<BsonObject>();
    document->set_Item(Str("slot0Current"), BsonValue::FromInt32(slot0Current));
    document->set_Item(Str("slot1Current"), BsonValue::FromInt32(slot1Current));
    document->set_Item(Str("slot1Values"), SharedIntsToBson(slot1Values));
    document->set_Item(Str("slot0Values"), SharedIntsToBson(slot0Values));
    document->set_Item(Str("serviceId"), serviceId ? BsonValue::FromString(serviceId) : New<BsonValue>());
    document->set_Item(Str("spent"), BsonValue::FromInt32(spent));
    Ref<BsonArray> counterArray = New<BsonArray>();
    for (int32_t i = 0; counters && i < counters->get_Count(); ++i)
        counterArray->Add(BsonValue::FromFloat(counters->get_Item(i)));
    document->set_Item(Str("counters"), counterArray);
    return document;
}

Ref<SharedProgressRecord> SharedProgressRecord::FromBson(const Ref<BsonObject>& document)
{
    Ref<SharedProgressRecord> record = New<SharedProgressRecord>();
    Ref<BsonValue> value = SharedField(document, "slot0Current");
    if (SharedIsNumber(value))
        record->slot0Current = value->get_AsInt32();
    value = SharedField(document, "slot1Current");
    if (SharedIsNumber(value))
        record->slot1Current = value->get_AsInt32();
    record->slot0Values = SharedIntsFromBson(SharedField(document, "slot0Values"));
    record->slot1Values = SharedIntsFromBson(SharedField(document, "slot1Values"));
    value = SharedField(document, "serviceId");
    if (value && value->get_Kind() == BsonValueKind::String)
        record->serviceId = value->get_AsString();
    value = SharedField(document, "spent");
    if (SharedIsNumber(value))
        record->spent = value->get_AsInt32();
    record->counters = New<System::Collections::Generic::List<float>>();
    Ref<BsonArray> counterArray = As<BsonArray>(SharedField(document, "counters"));
    for (int32_t i = 0; counterArray && i < counterArray->get_Count(); ++i)
        record->counters->Add(counterArray->get_Item(i)->get_AsFloat());
    // The collected total is not stored, so a loaded record must be recounted.
    record->changed = true;
    return record;
}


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

Ref<SharedProgressRecord> SharedProgressStore::ReadValue(const Ref<System::IO::Stream>& stream)
{
    return SharedProgressRecord::FromBson(BsonCodec::Load(stream));
}

void SharedProgressStore::WriteValue(const Ref<SharedProgressRecord>& value, const Ref<System::IO::Stream>& stream)
{
    BsonCodec::Dump(value->ToBson(), stream);
}

REDER_CLASS_BEGIN(SharedProgressRecord, "", "SharedProgressRecord")
    REDER_FIELD(serviceId);
    REDER_FIELD(slot0Values);
    REDER_FIELD(slot1Values);
    REDER_FIELD(slot0Current);
    REDER_FIELD(slot1Current);
    REDER_FIELD(spent);
    REDER_FIELD(counters);
    REDER_FIELD(changed);
    REDER_METHOD(SelectSlotValue);
    REDER_METHOD(StoreSlotValue);
    REDER_METHOD(MarkChanged);
    REDER_METHOD(ToBson);
    REDER_METHOD(FromBson);
REDER_CLASS_END()

REDER_CLASS_BEGIN(SharedProgressStore, "", "SharedProgressStore")
    REDER_FIELD(serviceId);
    REDER_METHOD(Open);
    REDER_METHOD(GetSharedRecord);
    REDER_METHOD(SetSharedRecord);
    REDER_METHOD(ReadValue);
    REDER_METHOD(WriteValue);
REDER_CLASS_END()
