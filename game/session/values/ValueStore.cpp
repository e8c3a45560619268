#include "game/session/values/ValueStore.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include "game/framework/data/BsonCodec.h"
#include "game/framework/data/BsonValue.h"

namespace
{
constexpr const char* kValueOwnerKey = "owner";
constexpr const char* kValueLevelsKey = "levels";
constexpr const char* kValuePassedKey = "passed";
constexpr const char* kValueValueKey = "value";
constexpr const char* kValueIdKey = "valueId";

bool ValuesNearlyEqual(float a, float b)
{
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b);
    const float tolerance = std::max(0.000001f * std::max(std::fabs(a), std::fabs(b)), std::numeric_limits<float>::denorm_min() * 8.0f);
    return std::fabs(a - b) < tolerance;
}
} // namespace

Ref<ValueRecord> ValueRecord::Make(const Ref<System::String>& owner)
{
    Ref<ValueRecord> record = New<ValueRecord>();
    record->entries = New<EntryMap>();
    record->owner = owner;
    return record;
}

Ref<BsonObject> ValueRecord::ToBson()
{
    Ref<BsonObject> levels = New<BsonObject>();
    for (const auto& pair : *entries)
    {
        Ref<BsonArray> list = New<BsonArray>();
        for (const ValueEntry& entry : *pair.value->items)
        {
            Ref<BsonObject> item = New<BsonObject>();
            item->Add(Str(kValuePassedKey), BsonValue::FromInt32(entry.passed));
            item->Add(Str(kValueValueKey), BsonValue::FromFloat(entry.value));
            item->Add(Str(kValueIdKey), BsonValue::FromInt32(entry.valueId));
            list->Add(item);
        }
        levels->Add(pair.key, list);
    }
    Ref<BsonObject> document = New<BsonObject>();
    document->Add(Str(kValueOwnerKey), BsonValue::FromString(owner));
    document->Add(Str(kValueLevelsKey), levels);
    return document;
}

Ref<ValueRecord> ValueRecord::FromBson(const Ref<BsonObject>& document)
{
    Ref<ValueRecord> record = Make(document->get_Item(Str(kValueOwnerKey))->get_AsString());
    Ref<BsonObject> levels = Cast<BsonObject>(document->get_Item(Str(kValueLevelsKey)));
    for (const auto& pair : *levels)
    {
        Ref<BsonArray> list = Cast<BsonArray>(pair.value);
        Ref<ValueEntryList> items = New<ValueEntryList>();
        items->items = System::Array<ValueEntry>::New(list->get_Count());
        for (int32_t i = 0; i < list->get_Count(); ++i)
        {
            Ref<BsonValue> item = list->get_Item(i);
            (*items->items)[i] = {item->get_Item(Str(kValuePassedKey))->get_AsInt32(), item->get_Item(Str(kValueValueKey))->get_AsFloat(),
                                  item->get_Item(Str(kValueIdKey))->get_AsInt32()};
        }
        record->entries->set_Item(pair.key, items);
    }
    return record;
}

Ref<ValueStore> ValueStore::Open(const Ref<System::String>& name, const Ref<ValueDefinitions>& definitions, const Ref<System::String>& owner,
                                 const Ref<System::ActionOf<ValueStore>>& onOpened, bool localFiles, bool noCloud)
{
    Ref<ValueStore> store = RederEngine::ScriptableObject::CreateInstanceGeneric<ValueStore>();
    store->definitions = definitions;
    store->DataStore<ValueRecord>::Open(name, localFiles, !noCloud, 1, false)->OnDone(System::ActionOf<int32_t>::FromLambda([store, owner, onOpened](int32_t) {
        store->owner = owner;
        if (onOpened.Get() != nullptr)
            onOpened->Invoke(store);
    }));
    return store;
}

Ref<ValueRecord> ValueStore::GetRecord()
{
    Ref<ValueRecord> record = Get(Str(kRecordKey), nullptr);
    return record ? record : ValueRecord::Make(owner);
}

void ValueStore::BeginRecord()
{
    if (openRecord)
        ThrowNew<System::Exception>(Str("A value record is already open."));
    openRecord = GetRecord();
    dirty = false;
}

void ValueStore::EndRecord()
{
    if (!openRecord)
        ThrowNew<System::Exception>(Str("No value record is open."));
    if (dirty)
        Set(Str(kRecordKey), openRecord);
    openRecord = nullptr;
}

Ref<GoalResult> ValueStore::CommitGoal(const Ref<System::String>& levelKey, const Ref<GoalDefinition>& goal)
{
    Ref<ValueEntryList> list;
    if (!openRecord->entries->TryGetValue(levelKey, list))
    {
        list = New<ValueEntryList>();
        list->items = System::Array<ValueEntry>::New(0);
        openRecord->entries->set_Item(levelKey, list);
    }
    Ref<ValueDefinition> definition = definitions->Get(goal->valueId);
    const int32_t index = goal->counter->goalIndex;
    const int32_t length = list->items->get_Length();
    if (length < index + 1)
    {
        Ref<System::Array<ValueEntry>> grown = System::Array<ValueEntry>::New(index + 1);
        for (int32_t i = 0; i < grown->get_Length(); ++i)
            (*grown)[i] = i < length ? (*list->items)[i] : ValueEntry{0, ValueDefinition::get_Empty(), goal->valueId};
        list->items = grown;
    }
    const ValueEntry old = (*list->items)[index];
    const float current = goal->counter->current;
    const bool passed = definition->Compare(definition->mergeMode, current, goal->target);
    bool changed = false;
    const float merged = definition->Merge(passed, definition->mergeMode, changed, current, old.value);

    Ref<GoalResult> result = New<GoalResult>();
    result->wasPassed = old.passed == 1;
    result->passed = passed;
    result->previous = old.value;
    result->current = current;
    result->target = goal->target;
    result->changed = changed;
    result->valueId = goal->valueId;
    result->goal = goal;
    (*list->items)[index] = {passed ? 1 : old.passed, merged, old.valueId};
    dirty = true;
    return result;
}

bool ValueStore::TryGetStored(const Ref<System::String>& levelKey, int32_t goalIndex, float& value)
{
    Ref<ValueEntryList> list;
    if (GetRecord()->entries->TryGetValue(levelKey, list) && goalIndex >= 0 && goalIndex < list->items->get_Length())
    {
        const ValueEntry& entry = (*list->items)[goalIndex];
        value = entry.value;
        return entry.passed != 0;
    }
    value = ValueDefinition::get_Empty();
    return false;
}

Ref<ValueEntryList> ValueStore::MergeLists(const Ref<ValueEntryList>& local, const Ref<ValueEntryList>& cloud, bool& differs)
{
    const int32_t localLength = local->items->get_Length();
    const int32_t cloudLength = cloud->items->get_Length();
    if (localLength != cloudLength)
        differs = true;
    // Entries only the longer list holds are kept: dropping them would lose a goal's result.
    const Ref<ValueEntryList>& longer = localLength >= cloudLength ? local : cloud;
    Ref<ValueEntryList> merged = New<ValueEntryList>();
    merged->items = System::Array<ValueEntry>::New(std::max(localLength, cloudLength));
    for (int32_t i = 0; i < merged->items->get_Length(); ++i)
    {
        if (i >= std::min(localLength, cloudLength))
        {
            (*merged->items)[i] = (*longer->items)[i];
            continue;
        }
        const ValueEntry a = (*local->items)[i];
        const ValueEntry b = (*cloud->items)[i];
        if (a.valueId != b.valueId)
        {
            (*merged->items)[i] = a;
            differs = true;
            continue;
        }
        bool changed = false;
        const float value = definitions->Get(a.valueId)->Merge(a.passed, changed, a.value, b.value);
        (*merged->items)[i] = {std::max(a.passed, b.passed), value, a.valueId};
        if (a.passed != b.passed || !ValuesNearlyEqual(a.value, b.value))
            differs = true;
    }
    return merged;
}

Ref<ValueStore::Entry> ValueStore::ResolveConflict(const Ref<Entry>& local, const Ref<Entry>& cloud, int32_t newer, int32_t& choice)
{
    if (local->deleted || cloud->deleted || !System::String::Equals(local->value->owner, cloud->value->owner))
        return DataStore<ValueRecord>::ResolveConflict(local, cloud, newer, choice);
    Ref<ValueRecord> merged = ValueRecord::Make(local->value->owner);
    for (const auto& pair : *local->value->entries)
        merged->entries->set_Item(pair.key, pair.value);
    bool differs = local->value->entries->get_Count() != cloud->value->entries->get_Count();
    for (const auto& pair : *cloud->value->entries)
    {
        Ref<ValueEntryList> mine;
        if (!local->value->entries->TryGetValue(pair.key, mine))
        {
            merged->entries->set_Item(pair.key, pair.value);
            differs = true;
            continue;
        }
        merged->entries->set_Item(pair.key, MergeLists(mine, pair.value, differs));
    }
    choice = differs ? 3 : 0;
    return Entry::Make(merged, local->time > cloud->time ? local->time : cloud->time, false);
}

Ref<ValueRecord> ValueStore::ReadValue(const Ref<System::IO::Stream>& stream)
{
    return ValueRecord::FromBson(BsonCodec::Load(stream));
}

void ValueStore::WriteValue(const Ref<ValueRecord>& value, const Ref<System::IO::Stream>& stream)
{
    BsonCodec::Dump(value->ToBson(), stream);
}

REDER_VALUE_TYPE_BEGIN(ValueEntry, "", "ValueEntry")
    REDER_FIELD(passed);
    REDER_FIELD(value);
    REDER_FIELD(valueId);
REDER_VALUE_TYPE_END()

REDER_CLASS_BEGIN(ValueEntryList, "", "ValueEntryList")
    REDER_FIELD(items);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ValueRecord, "", "ValueRecord")
    REDER_FIELD(entries);
    REDER_FIELD(owner);
    REDER_METHOD(Make);
    REDER_METHOD(ToBson);
    REDER_METHOD(FromBson);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ValueStore, "", "ValueStore")
    REDER_FIELD(definitions);
    REDER_FIELD(owner);
    REDER_FIELD_ACCESS(openRecord, kFieldPrivate);
    REDER_FIELD_ACCESS(dirty, kFieldPrivate);
    REDER_METHOD(Open);
    REDER_METHOD(GetRecord);
    REDER_METHOD(BeginRecord);
    REDER_METHOD(EndRecord);
    REDER_METHOD(CommitGoal);
    REDER_METHOD_SIGNATURE(TryGetStored, bool(const Ref<System::String>&, int32_t, float&)).Out(2);
    REDER_STATIC_METHOD_SIGNATURE(TryGetStored, bool(const Ref<ValueStore>&, const Ref<System::String>&, int32_t, float&)).Out(3);
    REDER_METHOD(get_Definitions);
    REDER_METHOD(ResolveConflict).Out(3);
    REDER_METHOD(ReadValue);
    REDER_METHOD(WriteValue);
REDER_CLASS_END()
