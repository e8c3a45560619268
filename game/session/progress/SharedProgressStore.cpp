#include "game/session/progress/SharedProgressStore.h"

#include "game/framework/data/BsonCodec.h"
#include "game/session/interfaces/GameDirector.h"
#include "game/session/progress/ProgressStore.h"

namespace
{
using IntList = System::Collections::Generic::List<int32_t>;
using FloatList = System::Collections::Generic::List<float>;

// The stored keys, one per field, in the order they are written.
constexpr const char* kThrowSelectedKey = "throwSelected";
constexpr const char* kPoundSelectedKey = "poundSelected";
constexpr const char* kPoundOwnedKey = "poundOwned";
constexpr const char* kThrowOwnedKey = "throwOwned";
constexpr const char* kOwnerKey = "owner";
constexpr const char* kSpentKey = "spent";
constexpr const char* kCountersKey = "counters";

Ref<BsonValue> SharedField(const Ref<BsonObject>& document, const char* key)
{
    Ref<System::String> name = Str(key);
    return document->ContainsKey(name) ? document->get_Item(name) : nullptr;
}

int32_t SharedInt(const Ref<BsonObject>& document, const char* key)
{
    Ref<BsonValue> value = SharedField(document, key);
    return value ? value->get_AsInt32() : 0;
}

// A present array replaces the list; a missing key or another kind of value keeps it.
void ReadIntList(const Ref<BsonObject>& document, const char* key, const Ref<IntList>& list)
{
    Ref<BsonArray> array = As<BsonArray>(SharedField(document, key));
    if (!array)
        return;
    list->Clear();
    for (int32_t i = 0; i < array->get_Count(); ++i)
        list->Add(array->get_Item(i)->get_AsInt32());
}

void ReadFloatList(const Ref<BsonObject>& document, const char* key, const Ref<FloatList>& list)
{
    Ref<BsonArray> array = As<BsonArray>(SharedField(document, key));
    if (!array)
        return;
    list->Clear();
    for (int32_t i = 0; i < array->get_Count(); ++i)
        list->Add(array->get_Item(i)->get_AsFloat());
}
} // namespace

void SharedProgressRecord::ctor()
{
    throwGearOwned = New<IntList>();
    throwGearOwned->Add(0);
    poundGearOwned = New<IntList>();
    poundGearOwned->Add(0);
    changed = true;
    counters = New<FloatList>();
}

void SharedProgressRecord::AddUnique(Ref<IntList> list, int32_t value)
{
    if (!list->Contains(value))
        list->Add(value);
}

float SharedProgressRecord::GetCounter(int32_t number)
{
    return number < counters->get_Count() ? counters->get_Item(number) : 0.0f;
}

void SharedProgressRecord::SetCounter(int32_t number, float value)
{
    while (counters->get_Count() <= number)
        counters->Add(0.0f);
    counters->set_Item(number, value);
}

int32_t SharedProgressRecord::get_Available()
{
    Ref<GameDirector> director = GameDirector::get_Instance();
    return GetAvailableFrom(director ? director->levelRecords : nullptr);
}

int32_t SharedProgressRecord::GetAvailableFrom(Ref<ProgressStore> records)
{
    if (changed)
    {
        changed = false;
        collectedTotal = 0;
        Ref<System::Collections::Generic::List<ProgressRecord>> values = records ? records->GetValues() : nullptr;
        for (int32_t i = 0; values && i < values->get_Count(); ++i)
        {
            Ref<ProgressRecord> record = values->get_Item(i);
            if (record->completed)
                collectedTotal += record->collected;
        }
    }
    return collectedTotal - spent;
}

void SharedProgressRecord::SetAvailable(int32_t value)
{
    changed = false;
    spent = collectedTotal - value;
}

Ref<BsonArray> SharedProgressRecord::IntListToBson(Ref<IntList> list)
{
    Ref<BsonArray> array = New<BsonArray>();
    for (int32_t i = 0; i < list->get_Count(); ++i)
        array->Add(BsonValue::FromInt32(list->get_Item(i)));
    return array;
}

Ref<BsonArray> SharedProgressRecord::FloatListToBson(Ref<FloatList> list)
{
    Ref<BsonArray> array = New<BsonArray>();
    for (int32_t i = 0; i < list->get_Count(); ++i)
        array->Add(BsonValue::FromFloat(list->get_Item(i)));
    return array;
}

void SharedProgressRecord::ToBson(Ref<BsonObject> document)
{
    document->set_Item(Str(kThrowSelectedKey), BsonValue::FromInt32(throwGearSelected));
    document->set_Item(Str(kPoundSelectedKey), BsonValue::FromInt32(poundGearSelected));
    document->set_Item(Str(kPoundOwnedKey), IntListToBson(poundGearOwned));
    document->set_Item(Str(kThrowOwnedKey), IntListToBson(throwGearOwned));
    document->set_Item(Str(kOwnerKey), ownerText ? BsonValue::FromString(ownerText) : New<BsonValue>());
    document->set_Item(Str(kSpentKey), BsonValue::FromInt32(spent));
    document->set_Item(Str(kCountersKey), FloatListToBson(counters));
}

void SharedProgressRecord::FromBson(Ref<BsonObject> document)
{
    ReadIntList(document, kThrowOwnedKey, throwGearOwned);
    ReadIntList(document, kPoundOwnedKey, poundGearOwned);
    throwGearSelected = SharedInt(document, kThrowSelectedKey);
    poundGearSelected = SharedInt(document, kPoundSelectedKey);
    spent = SharedInt(document, kSpentKey);
    // The collected total is not stored, so a read record must be recounted.
    changed = true;
    Ref<BsonValue> owner = SharedField(document, kOwnerKey);
    if (owner)
        ownerText = owner->get_IsNone() ? nullptr : owner->get_AsString();
    ReadFloatList(document, kCountersKey, counters);
}

Ref<SharedProgressStore> SharedProgressStore::Load(const Ref<System::String>& name, const Ref<System::String>& text,
                                                   const Ref<System::ActionOf<SharedProgressStore>>& callback, bool flagA, bool flagB)
{
    Ref<SharedProgressStore> store = RederEngine::ScriptableObject::CreateInstanceGeneric<SharedProgressStore>();
    store->storeText = text;
    store->Open(name, flagA, !flagB, 0, false)->OnDone(System::ActionOf<int32_t>::FromLambda([store, callback](int32_t) {
        if (callback.Get() != nullptr)
            callback->Invoke(store);
    }));
    return store;
}

Ref<SharedProgressRecord> SharedProgressStore::GetRecord()
{
    Ref<SharedProgressRecord> fresh = New<SharedProgressRecord>();
    fresh->ownerText = storeText;
    return GetOrAdd(Str(kRecordKey), fresh);
}

Ref<SharedProgressRecord> SharedProgressStore::ReadRecord(const Ref<System::Array<uint8_t>>& data)
{
    Ref<BsonObject> document = BsonCodec::Load(data);
    Ref<SharedProgressRecord> record = New<SharedProgressRecord>();
    record->FromBson(document);
    return record;
}

void SharedProgressStore::WriteRecord(const Ref<System::IO::Stream>& output, const Ref<SharedProgressRecord>& record)
{
    Ref<BsonObject> document = New<BsonObject>();
    record->ToBson(document);
    BsonCodec::Dump(document, output);
}

Ref<SharedProgressRecord> SharedProgressStore::ReadValue(const Ref<System::IO::Stream>& stream)
{
    Ref<SharedProgressRecord> record = New<SharedProgressRecord>();
    record->FromBson(BsonCodec::Load(stream));
    return record;
}

void SharedProgressStore::WriteValue(const Ref<SharedProgressRecord>& value, const Ref<System::IO::Stream>& stream)
{
    WriteRecord(stream, value);
}

REDER_CLASS_BEGIN(SharedProgressRecord, "", "SharedProgressRecord")
    REDER_FIELD(throwGearOwned);
    REDER_FIELD(throwGearSelected);
    REDER_FIELD(poundGearOwned);
    REDER_FIELD(poundGearSelected);
    REDER_FIELD(ownerText);
    REDER_FIELD(spent);
    REDER_FIELD_ACCESS(changed, kFieldPrivate);
    REDER_FIELD_ACCESS(collectedTotal, kFieldPrivate);
    REDER_FIELD(counters);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(GetOwned);
    REDER_METHOD(Owns);
    REDER_METHOD(AddOwned);
    REDER_METHOD(AddUnique);
    REDER_METHOD(GetSelected);
    REDER_METHOD(SetSelected);
    REDER_METHOD(GetCounter);
    REDER_METHOD(SetCounter);
    REDER_METHOD(MarkChanged);
    REDER_METHOD(get_Changed);
    REDER_METHOD(set_Changed);
    REDER_METHOD(get_Available);
    REDER_METHOD(GetAvailableFrom);
    REDER_METHOD(SetAvailable);
    REDER_METHOD(FromBson);
    REDER_METHOD(ToBson);
    REDER_METHOD(IntListToBson);
    REDER_METHOD(FloatListToBson);
REDER_CLASS_END()

REDER_CLASS_BEGIN(SharedProgressStore, "", "SharedProgressStore")
    REDER_FIELD(storeText);
    REDER_METHOD(Load);
    REDER_METHOD(GetRecord);
    REDER_METHOD(SetRecord);
    REDER_METHOD(ReadRecord);
    REDER_METHOD(WriteRecord);
    REDER_METHOD(ReadValue);
    REDER_METHOD(WriteValue);
REDER_CLASS_END()
