#include <gtest/gtest.h>
#include "engine/scripting/runtime/ManagedBinaryIO.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/characters/SharedProgressStore.h"
#include "game/framework/data/BsonCodec.h"

namespace
{
TEST(SharedProgressStoreTest, ARecordRoundTripsThroughItsStoredFormAndComesBackChanged)
{
    Ref<SharedProgressRecord> record = New<SharedProgressRecord>();
    record->serviceId = Str("svc");
    record->SelectSlotValue(0, 2);
    record->SelectSlotValue(1, 5);
    record->StoreSlotValue(0, 2);
    record->StoreSlotValue(1, 5);
    record->spent = 40;
    record->counters = New<System::Collections::Generic::List<float>>();
    record->counters->Add(1.5f);

    Ref<SharedProgressStore> store = New<SharedProgressStore>();
    Ref<System::IO::MemoryStream> stream = New<System::IO::MemoryStream>();
    store->WriteValue(record, stream);
    Ref<SharedProgressRecord> back = store->ReadValue(New<System::IO::MemoryStream>(stream->ToArray()));

    EXPECT_EQ(back->serviceId->ToUtf8(), "svc");
    EXPECT_EQ(back->slot0Values->get_Count(), 1);
    EXPECT_EQ(back->slot0Values->get_Item(0), 2);
    EXPECT_EQ(back->slot1Values->get_Item(0), 5);
    EXPECT_EQ(back->slot0Current, 2);
    EXPECT_EQ(back->slot1Current, 5);
    EXPECT_EQ(back->spent, 40);
    EXPECT_EQ(back->counters->get_Item(0), 1.5f);
    EXPECT_TRUE(back->changed);
}

TEST(SharedProgressStoreTest, MissingOrMistypedFieldsKeepTheNewRecordsValues)
{
    Ref<BsonObject> document = New<BsonObject>();
    document->set_Item(Str("spent"), BsonValue::FromString(Str("many")));
    document->set_Item(Str("slot0Values"), BsonValue::FromInt32(3));
    Ref<SharedProgressRecord> back = SharedProgressRecord::FromBson(document);
    EXPECT_EQ(back->spent, 0);
    EXPECT_EQ(back->slot0Values->get_Count(), 0);
    EXPECT_EQ(back->counters->get_Count(), 0);
    EXPECT_FALSE(back->serviceId);
}
} // namespace
