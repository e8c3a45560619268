#include "game/ui/ProgressStore.h"

#include <cmath>
#include "engine/scripting/runtime/ManagedText.h"
#include "engine/scripting/runtime/ManagedTypes.h"
#include "game/StandInCalls.h"
#include "game/framework/data/BsonCodec.h"
#include "game/framework/data/BsonValue.h"

namespace
{
constexpr const char* kProgressKeyPrefix = "lv";
} // namespace

Ref<LevelSnapshot> LevelSnapshot::Empty()
{
    Ref<LevelSnapshot> snapshot = New<LevelSnapshot>();
    snapshot->bits = System::Array<bool>::New(0);
    return snapshot;
}

Ref<LevelSnapshot> LevelSnapshot::FromBits(int32_t checksum, std::initializer_list<bool> bits)
{
    Ref<LevelSnapshot> snapshot = New<LevelSnapshot>();
    snapshot->checksum = checksum;
    snapshot->bits = System::Array<bool>::New(int32_t(bits.size()));
    int32_t i = 0;
    for (bool bit : bits)
        (*snapshot->bits)[i++] = bit;
    return snapshot;
}

int32_t LevelSnapshot::CountCleared()
{
    int32_t cleared = 0;
    for (bool bit : *bits)
        cleared += bit ? 0 : 1;
    return cleared;
}

bool LevelSnapshot::MergeFrom(const Ref<LevelSnapshot>& other)
{
    if (other->IsEmpty())
        return false;
    if (IsEmpty())
    {
        checksum = other->checksum;
        bits = other->bits;
        return true;
    }
    if (checksum != other->checksum || bits->get_Length() != other->bits->get_Length())
        return false;
    for (int32_t i = 0; i < bits->get_Length(); ++i)
        (*bits)[i] = (*bits)[i] && (*other->bits)[i];
    return true;
}

void ProgressRecord::SetSnapshots(const Ref<System::Array<LevelSnapshot>>& list)
{
    snapshots = list;
    collected = 0;
    for (int32_t i = 0; i < list->get_Length(); ++i)
        collected += (*list)[i]->CountCleared();
}

int32_t ProgressRecord::CollectThreshold(int32_t total)
{
    return static_cast<int32_t>(std::ceil(static_cast<float>(10 * total + 1) / 11.0f));
}

Ref<BsonObject> ProgressRecord::ToBson()
{
    Ref<BsonObject> document = New<BsonObject>();
    document->set_Item(Str("completed"), New<BsonValue>(completed));
    document->set_Item(Str("collected"), BsonValue::FromInt32(collected));
    document->set_Item(Str("visited"), New<BsonValue>(visited));
    Ref<BsonArray> list = New<BsonArray>();
    for (int32_t i = 0; i < snapshots->get_Length(); ++i)
    {
        Ref<LevelSnapshot> snapshot = (*snapshots)[i];
        Ref<BsonObject> item = New<BsonObject>();
        item->set_Item(Str("checksum"), BsonValue::FromInt32(snapshot->checksum));
        item->set_Item(Str("length"), BsonValue::FromInt32(snapshot->bits->get_Length()));
        Ref<System::Array<uint8_t>> bytes = System::Array<uint8_t>::New((snapshot->bits->get_Length() - 1) / 8 + 1);
        for (int32_t bit = 0; bit < snapshot->bits->get_Length(); ++bit)
            if ((*snapshot->bits)[bit])
                (*bytes)[bit / 8] = uint8_t((*bytes)[bit / 8] | (1u << (bit % 8)));
        item->set_Item(Str("bits"), BsonValue::FromBinary(bytes));
        list->Add(item);
    }
    document->set_Item(Str("snapshots"), list);
    return document;
}

Ref<ProgressRecord> ProgressRecord::FromBson(const Ref<BsonObject>& document)
{
    Ref<ProgressRecord> record = New<ProgressRecord>();
    Ref<BsonValue> value;
    if (document->TryGetValue(Str("completed"), value))
        record->completed = value->get_AsBool();
    if (document->TryGetValue(Str("collected"), value))
        record->collected = value->get_AsInt32();
    if (document->TryGetValue(Str("visited"), value))
        record->visited = value->get_AsBool();
    if (document->TryGetValue(Str("snapshots"), value))
    {
        Ref<BsonArray> list = Cast<BsonArray>(value);
        record->snapshots = System::Array<LevelSnapshot>::New(list->get_Count());
        for (int32_t i = 0; i < list->get_Count(); ++i)
        {
            Ref<BsonObject> item = Cast<BsonObject>(list->get_Item(i));
            Ref<LevelSnapshot> snapshot = New<LevelSnapshot>();
            snapshot->checksum = item->Get(Str("checksum"), BsonValue::FromInt32(0))->get_AsInt32();
            const Ref<System::Array<uint8_t>> bytes = item->get_Item(Str("bits"))->get_AsBinary();
            const int32_t length = item->get_Item(Str("length"))->get_AsInt32();
            snapshot->bits = System::Array<bool>::New(length < 0 ? 0 : length);
            for (int32_t bit = 0; bit < snapshot->bits->get_Length() && bit / 8 < bytes->get_Length(); ++bit)
                (*snapshot->bits)[bit] = ((*bytes)[bit / 8] >> (bit % 8) & 1) != 0;
            (*record->snapshots)[i] = snapshot;
        }
    }
    return record;
}

Ref<ProgressStore> ProgressStore::Open(const Ref<System::String>& name, bool localFiles, bool noCloud, const Ref<System::ActionOf<ProgressStore>>& onOpened)
{
    Ref<ProgressStore> store = New<ProgressStore>();
    store->furthest = New<LevelAddress>(-1, -1, -1);
    store->DataStore<ProgressRecord>::Open(name, localFiles, !noCloud, 0, false)->OnDone(System::ActionOf<int32_t>::FromLambda([store, onOpened](int32_t) {
        if (onOpened.Get() != nullptr)
            onOpened->Invoke(store);
    }));
    return store;
}

Ref<System::String> ProgressStore::KeyOf(const Ref<LevelAddress>& address)
{
    Ref<LevelAddress> map = New<LevelAddress>(address);
    map->subMap = -1;
    return System::String::Format(Str("{0}{1}"), Str(kProgressKeyPrefix), Box(map->GetHashCode()));
}

Ref<ProgressRecord> ProgressStore::GetOrAddRecord(const Ref<LevelAddress>& address)
{
    return GetOrAdd(KeyOf(address), New<ProgressRecord>());
}

void ProgressStore::Save(const Ref<LevelAddress>& address, const Ref<ProgressRecord>& record)
{
    if (record->completed && furthest->CompareTo(address) < 0)
        furthest = address;
    StandInCalls::Note("ProgressStore.Save " + KeyOf(address)->ToUtf8() + (record->completed ? " completed" : "") + " collected " + std::to_string(record->collected));
    Set(KeyOf(address), record);
}

void ProgressStore::MarkVisited(const Ref<LevelAddress>& address)
{
    Ref<ProgressRecord> record = GetOrAddRecord(address);
    if (record->visited)
        return;
    record->visited = true;
    Save(address, record);
}

void ProgressStore::SyncRecords(const Ref<System::ActionOf<int32_t>>& done)
{
    StandInCalls::Note("ProgressStore.Sync");
    Sync(done);
}

void ProgressStore::DeleteAll()
{
    furthest = New<LevelAddress>(-1, -1, -1);
    ClearAll(nullptr);
}

Ref<ProgressRecord> ProgressStore::ReadValue(const Ref<System::IO::Stream>& stream)
{
    return ProgressRecord::FromBson(BsonCodec::Load(stream));
}

void ProgressStore::WriteValue(const Ref<ProgressRecord>& value, const Ref<System::IO::Stream>& stream)
{
    BsonCodec::Dump(value->ToBson(), stream);
}

REDER_CLASS_BEGIN(LevelSnapshot, "", "LevelSnapshot")
    REDER_FIELD(checksum);
    REDER_FIELD(bits);
    REDER_METHOD(Empty);
    REDER_METHOD(IsEmpty);
    REDER_METHOD(CountCleared);
    REDER_METHOD(MergeFrom);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ProgressRecord, "", "ProgressRecord")
    REDER_FIELD(completed);
    REDER_FIELD(collected);
    REDER_FIELD(snapshots);
    REDER_FIELD(visited);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(SetSnapshots);
    REDER_METHOD(CollectThreshold);
    REDER_METHOD(ToBson);
    REDER_METHOD(FromBson);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ProgressStore, "", "ProgressStore")
    REDER_FIELD(furthest);
    REDER_METHOD(Open);
    REDER_METHOD(KeyOf);
    REDER_METHOD(GetOrAddRecord);
    REDER_METHOD(Save);
    REDER_METHOD(MarkVisited);
    REDER_METHOD(IsCompleted);
    REDER_METHOD(SyncRecords);
    REDER_METHOD(DeleteAll);
    REDER_METHOD(ReadValue);
    REDER_METHOD(WriteValue);
REDER_CLASS_END()
