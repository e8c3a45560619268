// ValueStore: the best results of every level's goals, in one record of a keyed store. The record
// holds one entry list per level key; local and cloud copies of one owner merge goal by goal.
#pragma once
#include "engine/scripting/runtime/ManagedTypes.h"
#include "game/framework/stores/DataStore.h"
#include "game/session/values/GoalTracker.h"
#include "game/session/values/ValueDefinition.h"

class BsonObject;

// One goal position's stored result; value NaN means nothing stored yet.
struct ValueEntry
{
    int32_t passed;
    float value;
    int32_t valueId;
};
REDER_VALUE_TYPE(ValueEntry);
static_assert(sizeof(ValueEntry) == 12);

class ValueEntryList final : public System::Object
{
    REDER_CLASS(ValueEntryList, System::Object);
    Ref<System::Array<ValueEntry>> items;
};

class ValueRecord final : public System::Object
{
    REDER_CLASS(ValueRecord, System::Object);
    using EntryMap = System::Collections::Generic::Dictionary<System::String, ValueEntryList>;

    static Ref<ValueRecord> Make(const Ref<System::String>& owner);
    Ref<BsonObject> ToBson();
    static Ref<ValueRecord> FromBson(const Ref<BsonObject>& document);

    Ref<EntryMap> entries;
    Ref<System::String> owner;
};

class ValueStore final : public DataStore<ValueRecord>
{
    REDER_CLASS(ValueStore, DataStore<ValueRecord>);

    static constexpr const char* kRecordKey = "values";

    static Ref<ValueStore> Open(const Ref<System::String>& name, const Ref<ValueDefinitions>& definitions, const Ref<System::String>& owner,
                                const Ref<System::ActionOf<ValueStore>>& onOpened, bool localFiles, bool noCloud);
    Ref<ValueRecord> GetRecord();
    // System.Exception when a record is already open.
    void BeginRecord();
    // System.Exception when none is open; a changed record is stored, stamped now.
    void EndRecord();
    Ref<GoalResult> CommitGoal(const Ref<System::String>& levelKey, const Ref<GoalDefinition>& goal);
    bool TryGetStored(const Ref<System::String>& levelKey, int32_t goalIndex, float& value);
    static bool TryGetStored(const Ref<ValueStore>& store, const Ref<System::String>& levelKey, int32_t goalIndex, float& value)
    {
        return store->TryGetStored(levelKey, goalIndex, value);
    }
    Ref<ValueDefinitions> get_Definitions() { return definitions; }

    Ref<Entry> ResolveConflict(const Ref<Entry>& local, const Ref<Entry>& cloud, int32_t newer, int32_t& choice) override;
    Ref<ValueRecord> ReadValue(const Ref<System::IO::Stream>& stream) override;
    void WriteValue(const Ref<ValueRecord>& value, const Ref<System::IO::Stream>& stream) override;

    Ref<ValueDefinitions> definitions;
    Ref<System::String> owner;
    Ref<ValueRecord> openRecord;
    bool dirty;

private:
    // Merges one level's lists into a new list; differs is set when the copies disagree.
    Ref<ValueEntryList> MergeLists(const Ref<ValueEntryList>& local, const Ref<ValueEntryList>& cloud, bool& differs);
};
