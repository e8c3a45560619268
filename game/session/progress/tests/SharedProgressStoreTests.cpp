// The shared progress record: owned and selected gear, counters, the available count and the
// stored BSON form.
#include <gtest/gtest.h>
#include "engine/scripting/runtime/ManagedBinaryIO.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/session/progress/SharedProgressStore.h"
#include "game/framework/stores/BackgroundWorker.h"
#include "game/session/progress/ProgressStore.h"
#include "game/framework/data/BsonValue.h"

namespace
{
std::vector<int32_t> SharedListOf(const Ref<System::Collections::Generic::List<int32_t>>& list)
{
    std::vector<int32_t> values;
    for (int32_t i = 0; i < list->get_Count(); ++i)
        values.push_back(list->get_Item(i));
    return values;
}

TEST(SharedProgressRecordTest, ANewRecordOwnsIndexZeroOfBothKinds)
{
    Ref<SharedProgressRecord> record = New<SharedProgressRecord>();
    EXPECT_EQ(SharedListOf(record->GetOwned(0)), std::vector<int32_t>{0});
    EXPECT_EQ(SharedListOf(record->GetOwned(1)), std::vector<int32_t>{0});
    EXPECT_TRUE(record->Owns(7, 0)) << "any kind but 0 is pound gear";
    EXPECT_EQ(record->GetSelected(0), 0);
    EXPECT_TRUE(record->get_Changed());
    record->AddOwned(1, 3);
    record->AddOwned(1, 3);
    EXPECT_EQ(SharedListOf(record->poundGearOwned), (std::vector<int32_t>{0, 3}));
    record->SetSelected(0, 9);
    EXPECT_EQ(record->throwGearSelected, 9) << "ownership is not checked";
}

TEST(SharedProgressRecordTest, CountersGrowWithZerosAndAnswerZeroPastTheEnd)
{
    Ref<SharedProgressRecord> record = New<SharedProgressRecord>();
    for (float value : {1.5f, 2.5f, 3.5f})
        record->counters->Add(value);
    EXPECT_EQ(record->GetCounter(5), 0.0f);
    record->SetCounter(5, 2.0f);
    ASSERT_EQ(record->counters->get_Count(), 6);
    EXPECT_EQ(record->counters->get_Item(2), 3.5f);
    EXPECT_EQ(record->counters->get_Item(3), 0.0f);
    EXPECT_EQ(record->GetCounter(5), 2.0f);
    EXPECT_THROW(record->GetCounter(-1), ThrownException);
}

TEST(SharedProgressRecordTest, TheAvailableCountIsRecountedOnlyAfterAChange)
{
    Ref<ProgressStore> levels = ProgressStore::Open(Str("sharedLevels"), false, true, nullptr);
    BackgroundWorker::WaitUntilIdle();
    auto add = [&levels](const char* key, bool completed, int32_t collected) {
        Ref<ProgressRecord> level = New<ProgressRecord>();
        level->completed = completed;
        level->collected = collected;
        levels->Set(Str(key), level);
    };
    add("a", true, 10);
    add("b", true, 7);
    add("c", false, 5);
    Ref<SharedProgressRecord> record = New<SharedProgressRecord>();
    record->spent = 4;
    EXPECT_EQ(record->GetAvailableFrom(levels), 13);
    record->SetAvailable(13 - 6);
    EXPECT_EQ(record->spent, 10);
    add("d", true, 100);
    EXPECT_EQ(record->GetAvailableFrom(levels), 7) << "no recount without a change";
    record->MarkChanged();
    EXPECT_EQ(record->GetAvailableFrom(levels), 107);
}

TEST(SharedProgressRecordTest, TheStoredFormKeepsEveryFieldAndComesBackChanged)
{
    Ref<SharedProgressRecord> record = New<SharedProgressRecord>();
    record->ownerText = Str("svc");
    record->AddOwned(0, 2);
    record->AddOwned(1, 5);
    record->SetSelected(0, 2);
    record->SetSelected(1, 5);
    record->spent = 12;
    record->SetCounter(2, 0.25f);
    record->set_Changed(false);

    Ref<System::IO::MemoryStream> stream = New<System::IO::MemoryStream>();
    SharedProgressStore::WriteRecord(stream, record);
    Ref<SharedProgressRecord> back = SharedProgressStore::ReadRecord(stream->ToArray());
    EXPECT_EQ(back->ownerText->ToUtf8(), "svc");
    EXPECT_EQ(SharedListOf(back->throwGearOwned), (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(SharedListOf(back->poundGearOwned), (std::vector<int32_t>{0, 5}));
    EXPECT_EQ(back->throwGearSelected, 2);
    EXPECT_EQ(back->poundGearSelected, 5);
    EXPECT_EQ(back->spent, 12);
    ASSERT_EQ(back->counters->get_Count(), 3);
    EXPECT_EQ(back->counters->get_Item(2), 0.25f);
    EXPECT_TRUE(back->get_Changed()) << "the collected total is not stored";

    // The store's own stream form is the same document.
    Ref<SharedProgressStore> store = New<SharedProgressStore>();
    Ref<System::IO::MemoryStream> through = New<System::IO::MemoryStream>();
    store->WriteValue(record, through);
    EXPECT_EQ(store->ReadValue(New<System::IO::MemoryStream>(through->ToArray()))->spent, 12);
}

TEST(SharedProgressRecordTest, MissingOwnedKeysKeepIndexZeroAndAnEmptyArrayEmptiesTheList)
{
    Ref<BsonObject> document = New<BsonObject>();
    document->set_Item(Str("throwOwned"), New<BsonArray>());
    Ref<SharedProgressRecord> record = New<SharedProgressRecord>();
    record->FromBson(document);
    EXPECT_TRUE(SharedListOf(record->throwGearOwned).empty());
    EXPECT_EQ(SharedListOf(record->poundGearOwned), std::vector<int32_t>{0});
    EXPECT_EQ(record->spent, 0);
    EXPECT_FALSE(record->ownerText);

    document->set_Item(Str("spent"), BsonValue::FromString(Str("many")));
    EXPECT_THROW(record->FromBson(document), ThrownException) << "a value that cannot be converted";
}
} // namespace
