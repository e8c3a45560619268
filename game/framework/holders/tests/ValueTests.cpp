#include <gtest/gtest.h>
#include <cmath>
#include <filesystem>
#include <unistd.h>
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedFiles.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/framework/data/BsonCodec.h"
#include "game/framework/localisation/Localisation.h"
#include "game/session/values/ValueStore.h"
#include "game/tests/GameTestSupport.h"
#include "game/tests/SceneDouble.h"

namespace
{
namespace fs = std::filesystem;
using Record = ValueStore::Entry;

Ref<ValueDefinition> MakeDefinition(int32_t kind, int32_t mergeMode, int32_t counterKey = 0)
{
    Ref<ValueDefinition> definition = New<ValueDefinition>();
    definition->kind = kind;
    definition->mergeMode = mergeMode;
    definition->counterKey = counterKey;
    return definition;
}

class ValueStoreTest : public testing::Test
{
protected:
    void SetUp() override
    {
        GameTests::ResetScene();
        root = fs::temp_directory_path() / ("value-store-" + std::to_string(::getpid()));
        fs::create_directories(root);
        RuntimeAllowFileFolder(root.string());
        GameTests::SetPersistentDataPath(root.string());
        definitions = New<ValueDefinitions>();
        definitions->list = New<ValueDefinitionList>();
        definitions->list->Add(MakeDefinition(0, 0, 7)); // 0: whole number, met when equal
        definitions->list->Add(MakeDefinition(2, 3));    // 1: lower is better
        store = ValueStore::Open(Str("values"), definitions, Str("player-1"), nullptr, false, true);
    }
    void TearDown() override
    {
        RuntimeClearAllowedFileFolders();
        fs::remove_all(root);
    }

    Ref<GoalDefinition> MakeGoal(float target, int32_t valueId)
    {
        Ref<GoalDefinition> goal = New<GoalDefinition>();
        goal->target = target;
        goal->valueId = valueId;
        return goal;
    }

    static Ref<ValueEntryList> MakeList(std::initializer_list<ValueEntry> items)
    {
        Ref<ValueEntryList> list = New<ValueEntryList>();
        list->items = System::Array<ValueEntry>::New(int32_t(items.size()));
        int32_t i = 0;
        for (const ValueEntry& item : items)
            (*list->items)[i++] = item;
        return list;
    }

    fs::path root;
    Ref<ValueDefinitions> definitions;
    Ref<ValueStore> store;
};

TEST_F(ValueStoreTest, MergeRulesKeepTheBetterValue)
{
    Ref<ValueDefinition> lower = MakeDefinition(2, 3);
    bool changed = false;
    EXPECT_EQ(lower->Merge(true, 3, changed, 37.5f, 42.0f), 37.5f);
    EXPECT_TRUE(changed);
    EXPECT_EQ(lower->Merge(true, 3, changed, 50.0f, 42.0f), 42.0f);
    EXPECT_FALSE(changed);
    EXPECT_EQ(lower->Merge(false, 3, changed, 99.0f, ValueDefinition::get_Empty()), 99.0f) << "nothing stored yet";
    EXPECT_TRUE(changed);

    Ref<ValueDefinition> bits = MakeDefinition(0, 8);
    bits->bitCount = 4;
    EXPECT_EQ(bits->Merge(true, 8, changed, 10.0f, 5.0f), 15.0f);
    EXPECT_TRUE(bits->Compare(8, 5.0f, 5.0f)) << "whole numbers compare equal under code 8";
    EXPECT_FALSE(MakeDefinition(2, 8)->Compare(8, 5.0f, 5.0f)) << "floats never do";

    EXPECT_FALSE(lower->Compare(1, NAN, 3.0f)) << "a float comparison with NaN is false, 'not equal' too";
    EXPECT_TRUE(MakeDefinition(0, 0)->Compare(0, 2.5f, 2.0f)) << "whole numbers round halves to even";
    EXPECT_TRUE(MakeDefinition(3, 0)->Compare(0, 125.9f, 125.0f)) << "times round down";
}

TEST_F(ValueStoreTest, ModeZeroGoalsOfOneCounterFillInTurn)
{
    Ref<GoalTracker> tracker = New<GoalTracker>();
    tracker->goals = System::Array<GoalDefinition>::New(2);
    (*tracker->goals)[0] = MakeGoal(3.0f, 0);
    (*tracker->goals)[1] = MakeGoal(5.0f, 0);
    tracker->Build(store);
    for (int i = 0; i < 5; ++i)
        tracker->Add(7, store, 1.0f);
    EXPECT_EQ((*tracker->goals)[0]->get_Current(), 3.0f);
    EXPECT_EQ((*tracker->goals)[1]->get_Current(), 2.0f);
    EXPECT_EQ((*tracker->goals)[1]->get_Remaining(), 3.0f);
    EXPECT_EQ(tracker->FirstGoalIndex(7), 0);

    Ref<System::Collections::Generic::List<GoalResult>> results = tracker->Commit(store, Str("0.1.0.-1"));
    ASSERT_EQ(results->get_Count(), 2);
    EXPECT_TRUE((*results)[0]->passed);
    EXPECT_FALSE((*results)[1]->passed);
    float value = 0.0f;
    EXPECT_TRUE(store->TryGetStored(Str("0.1.0.-1"), 0, value));
    EXPECT_EQ(value, 3.0f);
    EXPECT_FALSE(store->TryGetStored(Str("0.1.0.-1"), 1, value));
    EXPECT_TRUE(std::isnan(value)) << "a mode-0 goal not met keeps what was stored";
    EXPECT_FALSE(tracker->HasCounter(7)) << "a commit ends the tracker's counters";
}

TEST_F(ValueStoreTest, CommittingPastTheListGrowsItWithEmptyEntries)
{
    Ref<ValueRecord> record = ValueRecord::Make(Str("player-1"));
    record->entries->set_Item(Str("lvl"), MakeList({{1, 4.0f, 1}, {0, 2.0f, 1}}));
    store->Set(Str(ValueStore::kRecordKey), record);

    Ref<GoalDefinition> goal = MakeGoal(10.0f, 1);
    goal->counter = New<GoalCounter>();
    goal->counter->goalIndex = 4;
    goal->counter->current = 8.0f;
    store->BeginRecord();
    EXPECT_THROW(store->BeginRecord(), ThrownException);
    Ref<GoalResult> result = store->CommitGoal(Str("lvl"), goal);
    store->EndRecord();
    EXPECT_THROW(store->EndRecord(), ThrownException);

    EXPECT_TRUE(result->passed);
    EXPECT_TRUE(result->changed);
    EXPECT_TRUE(std::isnan(result->previous));
    Ref<ValueEntryList> list = store->GetRecord()->entries->get_Item(Str("lvl"));
    ASSERT_EQ(list->items->get_Length(), 5);
    for (int32_t i : {2, 3})
    {
        EXPECT_EQ((*list->items)[i].passed, 0);
        EXPECT_TRUE(std::isnan((*list->items)[i].value));
        EXPECT_EQ((*list->items)[i].valueId, 1);
    }
    EXPECT_EQ((*list->items)[4].passed, 1);
    EXPECT_EQ((*list->items)[4].value, 8.0f);

    float value = 0.0f;
    EXPECT_FALSE(store->TryGetStored(Str("missing"), 0, value));
    EXPECT_TRUE(std::isnan(value));
}

TEST_F(ValueStoreTest, CopiesOfOneOwnerMergeGoalByGoalAndOthersTakeTheNewer)
{
    const System::DateTime early(2026, 3, 1, 10, 0, 0, System::DateTimeKind::Utc);
    const System::DateTime late(2026, 3, 1, 11, 0, 0, System::DateTimeKind::Utc);
    Ref<ValueRecord> local = ValueRecord::Make(Str("player-1"));
    local->entries->set_Item(Str("a"), MakeList({{1, 42.0f, 1}, {0, 1.0f, 0}}));
    Ref<ValueRecord> cloud = ValueRecord::Make(Str("player-1"));
    cloud->entries->set_Item(Str("a"), MakeList({{0, 37.5f, 1}, {1, 3.0f, 0}, {1, 9.0f, 1}}));
    cloud->entries->set_Item(Str("b"), MakeList({{1, 1.0f, 0}}));

    int32_t choice = -1;
    Ref<Record> merged = store->ResolveConflict(Record::Make(local, early, false), Record::Make(cloud, late, false), 1, choice);
    EXPECT_EQ(choice, 3);
    EXPECT_EQ(merged->time, late);
    Ref<ValueEntryList> a = merged->value->entries->get_Item(Str("a"));
    ASSERT_EQ(a->items->get_Length(), 3) << "the longer list's last entry is kept";
    EXPECT_EQ((*a->items)[0].passed, 1);
    EXPECT_EQ((*a->items)[0].value, 37.5f);
    EXPECT_EQ((*a->items)[1].passed, 1);
    EXPECT_EQ((*a->items)[2].value, 9.0f);
    EXPECT_TRUE(merged->value->entries->ContainsKey(Str("b")));

    store->ResolveConflict(Record::Make(cloud, early, false), Record::Make(cloud, late, false), 1, choice);
    EXPECT_EQ(choice, 0) << "equal copies";

    Ref<ValueRecord> stranger = ValueRecord::Make(Str("player-2"));
    Ref<Record> newer = Record::Make(stranger, late, false);
    EXPECT_EQ(store->ResolveConflict(Record::Make(local, early, false), newer, 1, choice).Get(), newer.Get());
    EXPECT_EQ(choice, 1);
}

TEST_F(ValueStoreTest, RecordsRoundTripThroughBsonWithFloatValues)
{
    Ref<ValueRecord> record = ValueRecord::Make(Str("player-1"));
    record->entries->set_Item(Str("0.0.1.-1"), MakeList({{1, 2.5f, 3}, {0, NAN, 4}}));
    Ref<System::Array<uint8_t>> bytes = BsonCodec::Dump(record->ToBson());
    Ref<ValueRecord> back = ValueRecord::FromBson(BsonCodec::Load(bytes));
    EXPECT_EQ(back->owner->ToUtf8(), "player-1");
    Ref<ValueEntryList> list = back->entries->get_Item(Str("0.0.1.-1"));
    ASSERT_EQ(list->items->get_Length(), 2);
    EXPECT_EQ((*list->items)[0].value, 2.5f);
    EXPECT_EQ((*list->items)[0].valueId, 3);
    EXPECT_TRUE(std::isnan((*list->items)[1].value));

    // The value element is tag 1 followed by "value" and four bytes.
    const std::string raw(reinterpret_cast<const char*>(bytes->begin()), size_t(bytes->get_Length()));
    const size_t at = raw.find(std::string("\x01value\0", 7));
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(raw.compare(at + 7 + 4, 1, std::string("\x10", 1)), 0) << "an int32 element follows after four bytes";
}

TEST_F(ValueStoreTest, TimesFormatAsMinutesAndSeconds)
{
    Ref<ValueDefinition> time = MakeDefinition(3, 3);
    Ref<Localisation> localisation = New<Localisation>();
    EXPECT_EQ(time->FormatValue(localisation, 125.9f)->ToUtf8(), "2:05");
    EXPECT_EQ(time->FormatValue(localisation, NAN)->ToUtf8(), ValueDefinition::kNoTime);
}
} // namespace
