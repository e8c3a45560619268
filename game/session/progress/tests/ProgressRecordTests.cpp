// Progress records: the collected bands and thresholds, snapshot checksums, bytes and merges, the
// BSON form with its refusals, the merge hook, the furthest-map tracker and a store written and
// reopened from its files.
#include <gtest/gtest.h>
#include <filesystem>
#include <unistd.h>
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedFiles.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/framework/data/BsonCodec.h"
#include "game/framework/data/BsonValue.h"
#include "game/framework/stores/BackgroundWorker.h"
#include "game/session/levels/MapRecord.h"
#include "game/session/levels/LevelDatabase.h"
#include "game/framework/native/CloudStorage.h"
#include "game/tests/GameTestSupport.h"
#include "game/tests/SceneDouble.h"
#include "game/session/progress/ProgressStore.h"
#include "game/session/progress/tests/ProgressDoubles.h"

namespace
{
namespace fs = std::filesystem;
using GameTests::BitsParticipant;
using Participants = PersistentParticipants;
using Item = ProgressRecord::Item;

Ref<Participants> Owner(std::initializer_list<Ref<BitsParticipant>> list)
{
    Ref<Participants> owner = New<Participants>();
    for (const Ref<BitsParticipant>& participant : list)
        owner->Add(participant);
    return owner;
}

std::vector<bool> Bits(const Ref<LevelSnapshot>& snapshot)
{
    std::vector<bool> bits;
    for (bool bit : *snapshot->bits)
        bits.push_back(bit);
    return bits;
}

Ref<ProgressRecord> Record(bool completed, int32_t collected, bool visited, std::initializer_list<Ref<LevelSnapshot>> snapshots)
{
    Ref<ProgressRecord> record = New<ProgressRecord>();
    record->completed = completed;
    record->visited = visited;
    record->snapshots = System::Array<LevelSnapshot>::New(int32_t(snapshots.size()));
    int32_t i = 0;
    for (const Ref<LevelSnapshot>& snapshot : snapshots)
        (*record->snapshots)[i++] = snapshot;
    record->collected = collected;
    return record;
}

Ref<Item> ItemOf(const Ref<ProgressRecord>& record, int64_t seconds)
{
    return Item::Make(record, System::DateTime(System::DateTime(2026, 1, 1).get_Ticks() + seconds * 10000000), false);
}

Ref<ProgressRecord> RoundTrip(const Ref<ProgressRecord>& record)
{
    return ProgressRecord::FromBson(BsonCodec::Load(BsonCodec::Dump(record->ToBson())));
}

TEST(ProgressRecordTest, CollectedBandsAndThresholds)
{
    struct Fraction
    {
        int32_t total, count;
        float expected;
    };
    for (const Fraction& c : {Fraction{20, 19, 1.0f}, {10, 5, 0.5f}, {0, 7, 0.0f}, {1, 0, -0.1f}, {11, 1, 0.0f}, {11, 10, 0.9f}})
        EXPECT_FLOAT_EQ(ProgressRecord::CollectedFraction(c.total, c.count), c.expected) << c.total << " " << c.count;
    EXPECT_EQ(ProgressRecord::CollectedFractionClamped(1, 0), 0.0f);
    EXPECT_EQ(ProgressRecord::CollectedFractionClamped(1, 5), 1.0f);
    struct Threshold
    {
        int32_t total, expected;
    };
    for (const Threshold& c : {Threshold{0, 1}, {10, 10}, {11, 11}, {20, 19}})
        EXPECT_EQ(ProgressRecord::CollectThreshold(c.total), c.expected) << c.total;
    Ref<ProgressRecord> record = New<ProgressRecord>();
    EXPECT_FALSE(record->HasReachedThreshold(0));
    record->collected = 19;
    EXPECT_TRUE(record->HasReachedThreshold(20));
    EXPECT_FLOAT_EQ(record->CollectedFraction(20), 1.0f);
}

TEST(ProgressRecordTest, SnapshotsCaptureApplyAndCountUnderTheirChecksum)
{
    int32_t total = -1;
    EXPECT_EQ(LevelSnapshot::Checksum(Owner({}), total), 0);
    EXPECT_EQ(total, 0);
    Ref<BitsParticipant> a = BitsParticipant::Make({true, false, true});
    Ref<BitsParticipant> b = BitsParticipant::Make({false, false, true, true, false});
    EXPECT_EQ(LevelSnapshot::Checksum(Owner({a, b}), total), 8 + 11 * 65536);
    EXPECT_EQ(total, 8);

    Ref<LevelSnapshot> snapshot = New<LevelSnapshot>(Owner({a, b}));
    EXPECT_EQ(snapshot->checksum, 8 + 11 * 65536);
    EXPECT_EQ(Bits(snapshot), (std::vector<bool>{true, false, true, false, false, true, true, false}));
    EXPECT_EQ(snapshot->CountCleared(), 4);

    // Applied when the checksum or the length still matches; refused when both differ.
    Ref<BitsParticipant> c = BitsParticipant::Make({false, false, false});
    Ref<BitsParticipant> d = BitsParticipant::Make({false, false, false, false, false});
    EXPECT_TRUE(snapshot->ApplyTo(Owner({c, d})));
    EXPECT_TRUE((*c->own)[0] && (*d->own)[2]);
    Ref<BitsParticipant> swapped = BitsParticipant::Make({false, false, false, false, false});
    EXPECT_TRUE(snapshot->ApplyTo(Owner({swapped, BitsParticipant::Make({false, false, false})}))) << "same length, other checksum";
    Ref<BitsParticipant> shorter = BitsParticipant::Make({false, false});
    EXPECT_FALSE(snapshot->ApplyTo(Owner({shorter})));
    EXPECT_FALSE((*shorter->own)[0]);
}

TEST(ProgressRecordTest, SnapshotBytesAndMerges)
{
    EXPECT_EQ(LevelSnapshot::Empty()->ToBytes()->get_Length(), 1);
    EXPECT_EQ((*LevelSnapshot::Empty()->ToBytes())[0], 0);
    Ref<LevelSnapshot> nine = LevelSnapshot::FromBits(5, {true, false, false, false, false, false, false, true, true});
    Ref<System::Array<uint8_t>> bytes = nine->ToBytes();
    ASSERT_EQ(bytes->get_Length(), 2);
    EXPECT_EQ((*bytes)[0], 0x81);
    EXPECT_EQ((*bytes)[1], 0x01);

    Ref<LevelSnapshot> mine = LevelSnapshot::FromBits(5, {true, true, false});
    EXPECT_FALSE(mine->MergeFrom(LevelSnapshot::Empty()));
    EXPECT_FALSE(mine->MergeFrom(LevelSnapshot::FromBits(6, {false, false, false})));
    EXPECT_FALSE(mine->MergeFrom(LevelSnapshot::FromBits(5, {false, false})));
    EXPECT_EQ(Bits(mine), (std::vector<bool>{true, true, false}));
    EXPECT_TRUE(mine->MergeFrom(LevelSnapshot::FromBits(5, {true, false, true})));
    EXPECT_EQ(Bits(mine), (std::vector<bool>{true, false, false}));
    Ref<LevelSnapshot> empty = LevelSnapshot::Empty();
    EXPECT_TRUE(empty->MergeFrom(mine));
    EXPECT_EQ(empty->checksum, 5);
    EXPECT_EQ(empty->CountCleared(), 2);
}

TEST(ProgressRecordTest, TheBsonFormRoundTripsAndDefaultsMissingKeys)
{
    Ref<ProgressRecord> empty = ProgressRecord::FromBson(New<BsonObject>());
    EXPECT_FALSE(empty->completed);
    EXPECT_FALSE(empty->visited);
    EXPECT_EQ(empty->collected, 0);
    EXPECT_EQ(empty->get_SnapshotCount(), 0);

    Ref<ProgressRecord> record = Record(true, 42, true, {LevelSnapshot::FromBits(7, {true, false, false, false, false, false, false, false, true}), LevelSnapshot::Empty()});
    Ref<BsonObject> document = record->ToBson();
    Ref<BsonObject> first = Cast<BsonObject>(Cast<BsonArray>(document->get_Item(Str("snapshots")))->get_Item(0));
    EXPECT_EQ(first->get_Item(Str("bits"))->get_AsBinary()->get_Length(), 2);
    document->set_Item(Str("unknown"), BsonValue::FromInt32(3));
    Ref<ProgressRecord> back = ProgressRecord::FromBson(BsonCodec::Load(BsonCodec::Dump(document)));
    EXPECT_TRUE(back->completed);
    EXPECT_TRUE(back->visited);
    EXPECT_EQ(back->collected, 42) << "taken as stored, not recounted";
    ASSERT_EQ(back->get_SnapshotCount(), 2);
    EXPECT_EQ((*back->snapshots)[0]->checksum, 7);
    EXPECT_EQ(Bits((*back->snapshots)[0]), Bits((*record->snapshots)[0]));
    EXPECT_TRUE((*back->snapshots)[1]->IsEmpty());
    EXPECT_EQ(back->NextSnapshot(-1).Get(), (*back->snapshots)[0].Get());
    EXPECT_EQ(back->NextSnapshot(0).Get(), nullptr) << "an empty snapshot counts as none";
    EXPECT_EQ(back->NextSnapshot(1).Get(), nullptr);
    back->SetSnapshots(back->snapshots);
    EXPECT_EQ(back->collected, 7);
}

TEST(ProgressRecordTest, DocumentsOfTheWrongShapeFailToRead)
{
    auto snapshotDocument = [](Ref<BsonValue> length, Ref<BsonValue> bits) {
        Ref<BsonObject> item = New<BsonObject>();
        if (length)
            item->set_Item(Str("length"), length);
        if (bits)
            item->set_Item(Str("bits"), bits);
        Ref<BsonArray> list = New<BsonArray>();
        list->Add(item);
        Ref<BsonObject> document = New<BsonObject>();
        document->set_Item(Str("snapshots"), list);
        return document;
    };
    Ref<System::Array<uint8_t>> oneByte = System::Array<uint8_t>::New(1);
    Ref<BsonObject> wrongCompleted = New<BsonObject>();
    wrongCompleted->set_Item(Str("completed"), BsonValue::FromInt32(1));
    Ref<BsonObject> wrongList = New<BsonObject>();
    wrongList->set_Item(Str("snapshots"), New<BsonObject>());
    GameTests::TakeLogEntries();
    const Ref<BsonObject> refused[] = {
        wrongCompleted,
        wrongList,
        snapshotDocument(nullptr, BsonValue::FromBinary(oneByte)),
        snapshotDocument(BsonValue::FromInt32(3), nullptr),
        snapshotDocument(BsonValue::FromInt32(-1), BsonValue::FromBinary(oneByte)),
        snapshotDocument(BsonValue::FromInt32(INT32_MAX), BsonValue::FromBinary(oneByte)),
    };
    for (const Ref<BsonObject>& document : refused)
        EXPECT_THROW(ProgressRecord::FromBson(document), ThrownException);
    EXPECT_EQ(GameTests::TakeLogEntries().size(), 2u) << "the two lengths out of range are logged";
    Ref<ProgressRecord> eight = ProgressRecord::FromBson(snapshotDocument(BsonValue::FromInt32(8), BsonValue::FromBinary(oneByte)));
    EXPECT_EQ((*eight->snapshots)[0]->bits->get_Length(), 8);
}

TEST(ProgressRecordTest, ALengthPastTheStoredBytesAppendsClearedBits)
{
    Ref<System::Array<uint8_t>> oneByte = System::Array<uint8_t>::New(1);
    (*oneByte)[0] = 0xFF;
    Ref<BsonObject> item = New<BsonObject>();
    item->set_Item(Str("length"), BsonValue::FromInt32(11));
    item->set_Item(Str("bits"), BsonValue::FromBinary(oneByte));
    Ref<BsonArray> list = New<BsonArray>();
    list->Add(item);
    Ref<BsonObject> document = New<BsonObject>();
    document->set_Item(Str("snapshots"), list);
    Ref<LevelSnapshot> read = (*ProgressRecord::FromBson(document)->snapshots)[0];
    EXPECT_EQ(Bits(read), (std::vector<bool>{true, true, true, true, true, true, true, true, false, false, false}));
    EXPECT_EQ(read->CountCleared(), 3);
}

TEST(ProgressRecordTest, MergingKeepsClearedBitsAndFlagsAndReportsDifferences)
{
    Ref<LevelSnapshot> shared = LevelSnapshot::FromBits(1, {true, true, false});
    Ref<LevelSnapshot> second = LevelSnapshot::FromBits(2, {false});
    Ref<LevelSnapshot> third = LevelSnapshot::FromBits(3, {false, false});
    Ref<ProgressRecord> existing = Record(false, 1, true, {shared});
    Ref<ProgressRecord> incoming = Record(true, 1, false, {LevelSnapshot::FromBits(1, {false, true, true}), second, third});
    int32_t result = -1;
    Ref<Item> merged = ProgressRecord::Merge(ItemOf(existing, 0), ItemOf(incoming, 10), 1, result);
    EXPECT_EQ(result, 3) << "completed differs";
    Ref<ProgressRecord> record = merged->value;
    EXPECT_TRUE(record->completed);
    EXPECT_TRUE(record->visited);
    ASSERT_EQ(record->get_SnapshotCount(), 3);
    EXPECT_EQ((*record->snapshots)[0].Get(), shared.Get()) << "merged in place";
    EXPECT_EQ(Bits(shared), (std::vector<bool>{false, true, false}));
    EXPECT_EQ((*record->snapshots)[1].Get(), second.Get());
    EXPECT_EQ((*record->snapshots)[2].Get(), third.Get());
    EXPECT_EQ(record->collected, 2 + 1 + 2);
    EXPECT_EQ(merged->time, ItemOf(incoming, 10)->time);

    // Equal flags and counts: result 0; a snapshot of another checksum stays as it was.
    Ref<LevelSnapshot> kept = LevelSnapshot::FromBits(1, {true, true});
    Ref<ProgressRecord> a = Record(false, 4, false, {kept});
    Ref<ProgressRecord> b = Record(false, 4, true, {LevelSnapshot::FromBits(9, {false, false})});
    merged = ProgressRecord::Merge(ItemOf(a, 20), ItemOf(b, 0), 2, result);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(merged->value->visited);
    EXPECT_EQ(Bits(kept), (std::vector<bool>{true, true}));
    EXPECT_EQ(merged->time, ItemOf(a, 20)->time);
    a->collected = 5;
    ProgressRecord::Merge(ItemOf(a, 0), ItemOf(b, 0), 0, result);
    EXPECT_EQ(result, 3) << "collected differs";

    // A deleted side: the store's own rule by preference.
    Ref<Item> gone = Item::Make(nullptr, System::DateTime(2026, 1, 1), true);
    EXPECT_EQ(ProgressRecord::Merge(gone, ItemOf(a, 0), 1, result)->value.Get(), a.Get());
    EXPECT_EQ(result, 1);
    EXPECT_EQ(ProgressRecord::Merge(gone, ItemOf(a, 0), 2, result).Get(), gone.Get());
    EXPECT_EQ(result, 2);
}

class ProgressStoreTest : public testing::Test
{
protected:
    void SetUp() override
    {
        root = fs::temp_directory_path() / ("progress-store-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "data");
        RuntimeAllowFileFolder((root / "data").string());
        GameTests::SetPersistentDataPath((root / "data").string());
        CloudStorage::ClearTables();
        GameTests::ResetScene();
        StaticsOf<LevelDatabase>().instance = nullptr;
        // One world of one level with three maps.
        database = Cast<LevelDatabase>(RederEngine::ScriptableObject::CreateInstance(RederEngine::TypeOfClass<LevelDatabase>()));
        database->worlds = New<System::Collections::Generic::List<World>>();
        Ref<World> world = New<World>();
        world->levels = New<System::Collections::Generic::List<LevelEntry>>();
        Ref<LevelEntry> level = New<LevelEntry>();
        level->maps = New<System::Collections::Generic::List<MapRecord>>();
        for (int32_t i = 0; i < 3; ++i)
            level->maps->Add(New<MapRecord>());
        world->levels->Add(level);
        database->worlds->Add(world);
        StaticsOf<LevelDatabase>().instance = database;
        GameTests::TakeLogEntries();
    }
    void TearDown() override
    {
        BackgroundWorker::WaitUntilIdle();
        StaticsOf<LevelDatabase>().instance = nullptr;
        RuntimeClearAllowedFileFolders();
        fs::remove_all(root);
    }
    Ref<ProgressStore> Open()
    {
        Ref<ProgressStore> opened;
        ProgressStore::Open(Str("progress"), true, true, System::ActionOf<ProgressStore>::FromLambda([&opened](Ref<ProgressStore> store) { opened = store; }));
        return opened;
    }
    fs::path root;
    Ref<LevelDatabase> database;
};

TEST_F(ProgressStoreTest, AStoreWrittenAndReopenedKeepsItsRecordsAndFurthestMap)
{
    Ref<ProgressStore> store = Open();
    ASSERT_TRUE(store);
    Ref<LevelAddress> first = New<LevelAddress>(0, 0, 0);
    Ref<LevelAddress> second = New<LevelAddress>(0, 0, 1);
    Ref<LevelAddress> third = New<LevelAddress>(0, 0, 2);
    EXPECT_TRUE(store->IsReached(first)) << "the first map is always reached";
    EXPECT_FALSE(store->IsReached(second));
    EXPECT_FALSE(store->IsCompletedOrVisited(first));

    store->Save(first, Record(true, 2, false, {LevelSnapshot::FromBits(3, {false, true, false})}));
    store->MarkUnlocked(second);
    EXPECT_TRUE(store->IsReached(second));
    EXPECT_FALSE(store->IsReached(third));
    EXPECT_TRUE(store->IsCompletedOrVisited(second));
    EXPECT_FALSE(store->IsCompleted(second));
    // A key that names no map is skipped with a logged error.
    store->Set(Str("lvx1"), Record(true, 0, false, {}));
    BackgroundWorker::WaitUntilIdle();

    Ref<ProgressStore> reopened = Open();
    ASSERT_TRUE(reopened);
    const std::vector<std::string> log = GameTests::TakeLogEntries();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("lvx1"), std::string::npos);
    EXPECT_EQ(reopened->tracker->furthest->CompareTo(first), 0);
    Ref<ProgressRecord> back = reopened->GetOrAddRecord(first);
    EXPECT_TRUE(back->completed);
    EXPECT_EQ(back->collected, 2);
    EXPECT_EQ(Bits((*back->snapshots)[0]), (std::vector<bool>{false, true, false}));
    EXPECT_TRUE(reopened->GetOrAddRecord(second)->visited);
    EXPECT_TRUE(reopened->IsReached(second));

    reopened->DeleteAll();
    EXPECT_FALSE(reopened->IsReached(second));
    EXPECT_EQ(RoundTrip(back)->collected, 2);
}
} // namespace

namespace
{
TEST_F(ProgressStoreTest, ASyncThatBringsCloudRecordsMovesTheFurthestMap)
{
    SetManagedUtcNow(System::DateTime(2026, 3, 1, 10, 0, 0).get_Ticks());
    CloudStorage::SetAccountStatus(CloudStorage::kAccountAvailable);
    Ref<ProgressStore> store;
    ProgressStore::Open(Str("progress"), true, false, System::ActionOf<ProgressStore>::FromLambda([&store](Ref<ProgressStore> opened) { store = opened; }));
    for (int i = 0; i < 8; ++i)
        CloudStorage::Pump();
    ASSERT_TRUE(store);
    Ref<LevelAddress> first = New<LevelAddress>(0, 0, 0);
    Ref<LevelAddress> second = New<LevelAddress>(0, 0, 1);
    Ref<LevelAddress> third = New<LevelAddress>(0, 0, 2);
    EXPECT_FALSE(store->IsReached(second));

    // Another device completed the first two maps.
    const Ref<System::String> table = ProgressStore::SanitizeName(Str("progress"));
    const System::DateTime later(2026, 3, 1, 10, 1, 0);
    CloudStorage::Save(table, ProgressStore::KeyOf(first), store->Serialize(Record(true, 0, false, {})), later, nullptr);
    CloudStorage::Save(table, ProgressStore::KeyOf(second), store->Serialize(Record(true, 0, false, {})), later, nullptr);
    CloudStorage::Pump();
    SetManagedUtcNow(System::DateTime(2026, 3, 1, 10, 2, 0).get_Ticks());
    std::vector<int32_t> codes;
    store->SyncRecords(System::ActionOf<int32_t>::FromLambda([&codes](int32_t code) { codes.push_back(code); }));
    for (int i = 0; i < 8; ++i)
        CloudStorage::Pump();
    EXPECT_EQ(codes, std::vector<int32_t>{0});
    EXPECT_TRUE(store->IsCompleted(second));
    EXPECT_EQ(store->tracker->furthest->CompareTo(second), 0) << "rebuilt from the merged records";
    EXPECT_TRUE(store->IsReached(third));
}
} // namespace
