#include "game/session/progress/ProgressStore.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include "engine/scripting/runtime/ManagedText.h"
#include "engine/scripting/runtime/ManagedTypes.h"
#include "game/framework/data/BsonCodec.h"
#include "game/framework/data/BsonValue.h"
#include "game/session/progress/IPersistentState.h"
#include "game/session/levels/LevelDatabase.h"

namespace
{
// Two characters: RebuildTracker reads the address's code from the third on.
constexpr const char* kProgressKeyPrefix = "lv";
constexpr int32_t kChecksumModulus = 65521;
// Far above any map's persisted flags; guards the allocation against a corrupt record.
constexpr int32_t kMaxSnapshotBits = 1 << 24;

Ref<System::String> Key(const char* text)
{
    return Str(text);
}

void LogRecordError(const std::string& text)
{
    RederEngine::Debug::LogError(Str(("ProgressStore: " + text).c_str()));
}

// A decimal 32-bit int with an optional sign and nothing else.
bool ParseDecimal(const std::string& text, int32_t& value)
{
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    if (begin != end && *begin == '+')
        ++begin;
    const auto [last, error] = std::from_chars(begin, end, value);
    return error == std::errc() && last == end && begin != end;
}
} // namespace

void LevelSnapshot::ctor(const Ref<PersistentParticipants>& owner)
{
    int32_t total = 0;
    checksum = Checksum(owner, total);
    bits = System::Array<bool>::New(total);
    int32_t offset = 0;
    for (int32_t i = 0; i < owner->get_Count(); ++i)
        Cast<IPersistentState>((*owner)[i])->WriteBits(bits, offset);
}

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

int32_t LevelSnapshot::Checksum(const Ref<PersistentParticipants>& owner, int32_t& total)
{
    total = 0;
    int32_t s1 = 0;
    int32_t s2 = 0;
    for (int32_t i = 0; i < owner->get_Count(); ++i)
    {
        const int32_t count = Cast<IPersistentState>((*owner)[i])->BitCount();
        total = int32_t(uint32_t(total) + uint32_t(count));
        s1 = int32_t((int64_t(s1) + count) % kChecksumModulus);
        s2 = int32_t((int64_t(s2) + s1) % kChecksumModulus);
    }
    return int32_t(uint32_t(s1) | (uint32_t(s2) << 16));
}

bool LevelSnapshot::ApplyTo(const Ref<PersistentParticipants>& owner)
{
    int32_t total = 0;
    const int32_t computed = Checksum(owner, total);
    if (checksum != computed && total != bits->get_Length())
        return false;
    // A matching checksum over fewer bits than the participants read would run past the end.
    if (bits->get_Length() < total)
        return false;
    int32_t offset = 0;
    for (int32_t i = 0; i < owner->get_Count(); ++i)
        Cast<IPersistentState>((*owner)[i])->ReadBits(bits, offset);
    return true;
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

Ref<System::Array<uint8_t>> LevelSnapshot::ToBytes()
{
    Ref<System::Array<uint8_t>> bytes = System::Array<uint8_t>::New((bits->get_Length() - 1) / 8 + 1);
    for (int32_t bit = 0; bit < bits->get_Length(); ++bit)
        if ((*bits)[bit])
            (*bytes)[bit / 8] = uint8_t((*bytes)[bit / 8] | (1u << (bit % 8)));
    return bytes;
}

void ProgressRecord::SetSnapshots(const Ref<System::Array<LevelSnapshot>>& list)
{
    snapshots = list;
    collected = 0;
    for (int32_t i = 0; i < list->get_Length(); ++i)
        collected += (*list)[i]->CountCleared();
}

Ref<LevelSnapshot> ProgressRecord::NextSnapshot(int32_t index)
{
    const int64_t next = int64_t(index) + 1;
    if (next < 0 || next >= snapshots->get_Length())
        return nullptr;
    Ref<LevelSnapshot> snapshot = (*snapshots)[int32_t(next)];
    return snapshot->IsEmpty() ? nullptr : snapshot;
}

float ProgressRecord::CollectedFraction(int32_t total, int32_t count)
{
    if (total == 0)
        return 0.0f;
    const int64_t q = (11 * int64_t(count) - 1) / total;
    return static_cast<float>(q) * 0.1f;
}

float ProgressRecord::CollectedFractionClamped(int32_t total, int32_t count)
{
    return std::clamp(CollectedFraction(total, count), 0.0f, 1.0f);
}

int32_t ProgressRecord::CollectThreshold(int32_t total)
{
    return static_cast<int32_t>(std::ceil(static_cast<float>(10 * total + 1) / 11.0f));
}

Ref<BsonObject> ProgressRecord::ToBson()
{
    Ref<BsonObject> document = New<BsonObject>();
    document->set_Item(Key("completed"), New<BsonValue>(completed));
    document->set_Item(Key("collected"), BsonValue::FromInt32(collected));
    document->set_Item(Key("visited"), New<BsonValue>(visited));
    Ref<BsonArray> list = New<BsonArray>();
    for (int32_t i = 0; i < snapshots->get_Length(); ++i)
    {
        Ref<LevelSnapshot> snapshot = (*snapshots)[i];
        Ref<BsonObject> item = New<BsonObject>();
        item->set_Item(Key("checksum"), BsonValue::FromInt32(snapshot->checksum));
        item->set_Item(Key("length"), BsonValue::FromInt32(snapshot->bits->get_Length()));
        item->set_Item(Key("bits"), BsonValue::FromBinary(snapshot->ToBytes()));
        list->Add(item);
    }
    document->set_Item(Key("snapshots"), list);
    return document;
}

Ref<ProgressRecord> ProgressRecord::FromBson(const Ref<BsonObject>& document)
{
    Ref<ProgressRecord> record = New<ProgressRecord>();
    record->completed = document->Get(Key("completed"), New<BsonValue>(false))->get_AsBool();
    record->collected = document->Get(Key("collected"), BsonValue::FromInt32(0))->get_AsInt32();
    record->visited = document->Get(Key("visited"), New<BsonValue>(false))->get_AsBool();
    Ref<BsonArray> list = Cast<BsonArray>(document->Get(Key("snapshots"), New<BsonArray>()));
    record->snapshots = System::Array<LevelSnapshot>::New(list->get_Count());
    for (int32_t i = 0; i < list->get_Count(); ++i)
    {
        Ref<BsonObject> item = Cast<BsonObject>(list->get_Item(i));
        Ref<LevelSnapshot> snapshot = New<LevelSnapshot>();
        snapshot->checksum = item->Get(Key("checksum"), BsonValue::FromInt32(0))->get_AsInt32();
        const Ref<System::Array<uint8_t>> bytes = item->get_Item(Key("bits"))->get_AsBinary();
        const int32_t length = item->get_Item(Key("length"))->get_AsInt32();
        // Files and cloud copies are outside input: a negative or absurd length is refused.
        if (length < 0 || length > kMaxSnapshotBits)
        {
            LogRecordError("snapshot " + std::to_string(i) + " claims " + std::to_string(length) + " bits");
            ThrowNew<System::FormatException>(Str("The snapshot's bit length is out of range."));
        }
        // A shorter length drops the padding bits, a longer one appends cleared bits.
        snapshot->bits = System::Array<bool>::New(length);
        const int32_t stored = int32_t(std::min<int64_t>(length, 8 * int64_t(bytes->get_Length())));
        for (int32_t bit = 0; bit < stored; ++bit)
            (*snapshot->bits)[bit] = ((*bytes)[bit / 8] >> (bit % 8) & 1) != 0;
        (*record->snapshots)[i] = snapshot;
    }
    return record;
}

Ref<ProgressRecord::Item> ProgressRecord::Merge(const Ref<Item>& existing, const Ref<Item>& incoming, int32_t preference, int32_t& result)
{
    if (existing->deleted || incoming->deleted)
    {
        result = preference;
        return preference == 1 ? incoming : existing;
    }
    const Ref<ProgressRecord> e = existing->value;
    const Ref<ProgressRecord> in = incoming->value;
    Ref<ProgressRecord> merged = New<ProgressRecord>();
    merged->completed = e->completed || in->completed;
    const bool differs = e->completed != in->completed || e->collected != in->collected;
    const int32_t shorter = std::min(e->snapshots->get_Length(), in->snapshots->get_Length());
    const Ref<System::Array<LevelSnapshot>> longer = e->snapshots->get_Length() >= in->snapshots->get_Length() ? e->snapshots : in->snapshots;
    Ref<System::Array<LevelSnapshot>> list = System::Array<LevelSnapshot>::New(longer->get_Length());
    for (int32_t i = 0; i < longer->get_Length(); ++i)
    {
        if (i < shorter)
        {
            (*e->snapshots)[i]->MergeFrom((*in->snapshots)[i]);
            (*list)[i] = (*e->snapshots)[i];
        }
        else
            (*list)[i] = (*longer)[i];
    }
    merged->SetSnapshots(list);
    merged->visited = e->visited || in->visited;
    const System::DateTime date = existing->time > incoming->time ? existing->time : incoming->time;
    result = differs ? 3 : 0;
    return Item::Make(merged, date, false);
}

void FurthestLevelTracker::Reset()
{
    furthest = New<LevelAddress>(-1, -1, -1);
}

void FurthestLevelTracker::Update(const Ref<LevelAddress>& address)
{
    if (furthest->CompareTo(address) < 0)
        furthest = address;
}

bool FurthestLevelTracker::IsReached(const Ref<LevelAddress>& address, const Ref<LevelDatabase>& database)
{
    Ref<LevelAddress> previous = database->GetPreviousAddress(address);
    if (previous.Get() == nullptr)
        return true;
    return furthest->CompareTo(previous) >= 0;
}

void ProgressStore::ctor()
{
    DataStore<ProgressRecord>::ctor();
    tracker = New<FurthestLevelTracker>();
}

Ref<ProgressStore> ProgressStore::Open(const Ref<System::String>& name, bool localFiles, bool noCloud, const Ref<System::ActionOf<ProgressStore>>& onOpened)
{
    Ref<ProgressStore> store = RederEngine::ScriptableObject::CreateInstanceGeneric<ProgressStore>();
    store->DataStore<ProgressRecord>::Open(name, localFiles, !noCloud, 0, false)->OnDone(System::ActionOf<int32_t>::FromLambda([store, onOpened](int32_t) {
        store->RebuildTracker();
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
    if (record->completed)
        tracker->Update(address);
    Set(KeyOf(address), record);
}

void ProgressStore::MarkUnlocked(const Ref<LevelAddress>& address)
{
    Ref<ProgressRecord> record = GetOrAddRecord(address);
    if (record->visited)
        return;
    record->visited = true;
    Save(address, record);
}

bool ProgressStore::IsCompletedOrVisited(const Ref<LevelAddress>& address)
{
    Ref<ProgressRecord> record = GetOrAddRecord(address);
    return record->visited || record->completed;
}

bool ProgressStore::IsReached(const Ref<LevelAddress>& address)
{
    return tracker->IsReached(address, LevelDatabase::get_Instance());
}

void ProgressStore::RebuildTracker()
{
    tracker->Reset();
    for (const auto& pair : *GetEntries())
    {
        if (pair.value->deleted || !pair.value->value->completed)
            continue;
        const std::string key = pair.key->ToUtf8();
        int32_t code = 0;
        if (key.size() < 2 || !ParseDecimal(key.substr(2), code))
        {
            LogRecordError("the key \"" + key + "\" names no map; skipped");
            continue;
        }
        tracker->Update(LevelAddress::FromCode(code));
    }
}

void ProgressStore::SyncRecords(const Ref<System::ActionOf<int32_t>>& done)
{
    Ref<ProgressStore> self = this;
    Sync(System::ActionOf<int32_t>::FromLambda([self, done](int32_t code) {
        if (code == 0)
            self->RebuildTracker();
        if (done.Get() != nullptr)
            done->Invoke(code);
    }));
}

void ProgressStore::DeleteAll()
{
    tracker->Reset();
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

Ref<ProgressStore::Entry> ProgressStore::ResolveConflict(const Ref<Entry>& local, const Ref<Entry>& cloud, int32_t newer, int32_t& choice)
{
    return ProgressRecord::Merge(local, cloud, newer, choice);
}

REDER_CLASS_BEGIN(LevelSnapshot, "", "LevelSnapshot")
    REDER_FIELD(checksum);
    REDER_FIELD(bits);
    REDER_CONSTRUCTOR(void(const Ref<PersistentParticipants>&));
    REDER_METHOD(Empty);
    REDER_METHOD(IsEmpty);
    REDER_METHOD(CountCleared);
    REDER_METHOD(Checksum).Out(1);
    REDER_METHOD(ApplyTo);
    REDER_METHOD(MergeFrom);
    REDER_METHOD(ToBytes);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ProgressRecord, "", "ProgressRecord")
    REDER_FIELD(completed);
    REDER_FIELD(collected);
    REDER_FIELD(snapshots);
    REDER_FIELD(visited);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(get_Collected);
    REDER_METHOD(set_Collected);
    REDER_METHOD(SetSnapshots);
    REDER_METHOD(get_SnapshotCount);
    REDER_METHOD(NextSnapshot);
    REDER_STATIC_METHOD_SIGNATURE(CollectedFraction, float(int32_t, int32_t));
    REDER_METHOD_SIGNATURE(CollectedFraction, float(int32_t));
    REDER_METHOD(CollectThreshold);
    REDER_METHOD(HasReachedThreshold);
    REDER_METHOD(ToBson);
    REDER_METHOD(FromBson);
    REDER_METHOD(Merge).Out(3);
REDER_CLASS_END()

REDER_CLASS_BEGIN(FurthestLevelTracker, "", "FurthestLevelTracker")
    REDER_FIELD(furthest);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Reset);
    REDER_METHOD(Update);
    REDER_METHOD(IsReached);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ProgressStore, "", "ProgressStore")
    REDER_FIELD(tracker);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Open);
    REDER_METHOD(KeyOf);
    REDER_METHOD(GetOrAddRecord);
    REDER_METHOD(Save);
    REDER_METHOD(MarkUnlocked);
    REDER_METHOD(IsCompleted);
    REDER_METHOD(IsCompletedOrVisited);
    REDER_METHOD_SIGNATURE(IsReached, bool(const Ref<LevelAddress>&));
    REDER_METHOD(RebuildTracker);
    REDER_METHOD(SyncRecords);
    REDER_METHOD(DeleteAll);
    REDER_METHOD(ReadValue);
    REDER_METHOD(WriteValue);
    REDER_METHOD(ResolveConflict).Out(3);
REDER_CLASS_END()
