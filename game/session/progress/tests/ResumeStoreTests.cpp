#include <gtest/gtest.h>
#include "api/core/SystemInfo.h"
#include <vector>
#include "engine/scripting/runtime/ManagedBinaryIO.h"
#include "engine/scripting/runtime/ManagedFiles.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/session/levels/LevelRunState.h"
#include "game/session/progress/ProgressStore.h"
#include "game/session/progress/ResumeStore.h"
#include "game/tests/GameTestSupport.h"
#include <unistd.h>
#include <filesystem>

namespace
{
Ref<ResumeEntry> ResumeRoundTrip(const Ref<ResumeEntry>& point)
{
    Ref<ResumeStore> store = New<ResumeStore>();
    Ref<System::IO::MemoryStream> stream = New<System::IO::MemoryStream>();
    store->WriteValue(point, stream);
    return store->ReadValue(New<System::IO::MemoryStream>(stream->ToArray()));
}

TEST(ResumeStoreTest, TheFrameChainWithItsCarriedStateAndReturnsComesBack)
{
    Ref<MapFrame> parent = New<MapFrame>();
    parent->checkpointIndex = 2;
    Ref<RunSnapshot> left = New<RunSnapshot>();
    left->exitPoint = RederEngine::Vector2{4.5f, -1.0f};
    left->modeValue = 6;
    left->collectedMarks = LevelSnapshot::FromBits(9, {true, false, true, true, false, false, true, true, false});
    parent->GetReturns()->set_Item(1, left);
    Ref<MapFrame> top = New<MapFrame>();
    top->parent = parent;
    top->returnState = 3;
    top->checkpointIndex = 5;
    top->carried = New<RunSnapshot>();
    top->carried->respawnPosition = RederEngine::Vector2{1.0f, 2.0f};
    top->carried->elapsed = 12.5f;
    top->carried->resumeAtExit = true;
    top->carried->runState = New<LevelRunState>();
    top->carried->runState->ownCount = 7;
    top->carried->runState->collectedSlots->Add(4);
    Ref<LevelRunState> child = New<LevelRunState>();
    child->ownCount = 2;
    child->flagged = true;
    top->carried->runState->GetChildren()->set_Item(1, child);

    Ref<ResumeEntry> point = New<ResumeEntry>();
    point->payload = top;
    point->address = New<LevelAddress>(1, 2, 3);
    point->address->subMap = 1;
    Ref<ResumeEntry> back = ResumeRoundTrip(point);

    ASSERT_TRUE(back->address);
    EXPECT_EQ(std::vector<int32_t>({back->address->world, back->address->level, back->address->map, back->address->subMap}), std::vector<int32_t>({1, 2, 3, 1}));
    ASSERT_TRUE(back->payload);
    EXPECT_EQ(back->payload->returnState, 3);
    EXPECT_EQ(back->payload->checkpointIndex, 5);
    ASSERT_TRUE(back->payload->carried);
    EXPECT_EQ(back->payload->carried->respawnPosition.y, 2.0f);
    EXPECT_EQ(back->payload->carried->elapsed, 12.5f);
    EXPECT_TRUE(back->payload->carried->resumeAtExit);
    Ref<LevelRunState> run = back->payload->carried->runState;
    ASSERT_TRUE(run);
    EXPECT_EQ(run->GetTotal(), 9);
    EXPECT_EQ(run->GetCollectedValue(), 16.0f);
    EXPECT_EQ(run->GetChildren()->get_Item(1)->GetRoot(), run);
    ASSERT_TRUE(back->payload->parent);
    EXPECT_EQ(back->payload->parent->checkpointIndex, 2);
    EXPECT_FALSE(back->payload->parent->carried);
    Ref<RunSnapshot> backLeft = back->payload->parent->GetReturns()->get_Item(1);
    EXPECT_EQ(backLeft->exitPoint.x, 4.5f);
    EXPECT_EQ(backLeft->modeValue, 6);
    ASSERT_TRUE(backLeft->collectedMarks) << "what the left sub-map kept";
    EXPECT_EQ(backLeft->collectedMarks->checksum, 9);
    EXPECT_EQ(backLeft->collectedMarks->bits->get_Length(), 9);
    EXPECT_EQ(backLeft->collectedMarks->CountCleared(), 4);
    EXPECT_EQ(back->payload->carried->modeValue, 0);
    EXPECT_FALSE(back->payload->parent->parent);
}

TEST(ResumeStoreTest, AnAddressAloneComesBackWithoutAFrameAndCorruptBytesRaise)
{
    Ref<ResumeEntry> point = New<ResumeEntry>();
    point->address = New<LevelAddress>(0, 4, 1);
    Ref<ResumeEntry> back = ResumeRoundTrip(point);
    ASSERT_TRUE(back->address);
    EXPECT_EQ(back->address->level, 4);
    EXPECT_EQ(back->address->subMap, -1);
    EXPECT_FALSE(back->payload);

    Ref<System::Array<uint8_t>> cut = System::Array<uint8_t>::New(3);
    EXPECT_ANY_THROW(New<ResumeStore>()->ReadValue(New<System::IO::MemoryStream>(cut)));
}

TEST(ResumeStoreTest, PurgeDropsOnlyRecordsOlderThanTwentyDays)
{
    Ref<ResumeStore> store = New<ResumeStore>();
    store->entries = New<ResumeStore::EntryTable>();
    const System::DateTime now(2026, 3, 21, 12, 0, 0, System::DateTimeKind::Utc);
    Ref<ResumeEntry> point = New<ResumeEntry>();
    store->GetEntries()->set_Item(Str("exact"), ResumeStore::Entry::Make(point, now.AddSeconds(-ResumeStore::kKeepSeconds), false));
    store->GetEntries()->set_Item(Str("older"), ResumeStore::Entry::Make(point, now.AddSeconds(-ResumeStore::kKeepSeconds - 1.0), false));
    store->GetEntries()->set_Item(Str("fresh"), ResumeStore::Entry::Make(point, now, false));
    store->PurgeOld(now);
    EXPECT_TRUE(store->Get(Str("exact"), nullptr));
    EXPECT_TRUE(store->Get(Str("fresh"), nullptr));
    EXPECT_FALSE(store->Get(Str("older"), nullptr));
}

TEST(ResumeStoreTest, EachDeviceKeepsItsOwnEntryAndAnAddressAloneClearsThePayload)
{
    Ref<ResumeStore> store = New<ResumeStore>();
    store->entries = New<ResumeStore::EntryTable>();
    store->deviceKey = Str("device-a");
    store->Save(New<MapFrame>(), New<LevelAddress>(1, 2, 3));
    store->Save(New<LevelAddress>(1, 2, 4));
    store->deviceKey = Str("device-b");
    store->Save(New<MapFrame>(), New<LevelAddress>(5, 0, 0));
    EXPECT_EQ(store->Get()->address->world, 5);
    EXPECT_TRUE(store->Get()->payload);
    store->deviceKey = Str("device-a");
    EXPECT_EQ(store->Get()->address->map, 4);
    EXPECT_FALSE(store->Get()->payload) << "the address alone stores a null payload";
}

TEST(ResumeStoreTest, TheDeviceKeyIsTheEnginesDeviceIdentifierWhateverTheStorageLocation)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("reder-resume-key-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    RuntimeAllowFileFolder(folder.string());
    GameTests::SetPersistentDataPath(folder.string());
    const std::string key = ResumeStore::DeviceKey()->ToUtf8();
    EXPECT_EQ(key, RederEngine::SystemInfo::get_deviceUniqueIdentifier()->ToUtf8());
    EXPECT_FALSE(key.empty());
    EXPECT_TRUE(std::filesystem::is_empty(folder)) << "nothing of the key is kept beside the shared records";
    GameTests::SetPersistentDataPath((folder / "elsewhere").string());
    EXPECT_EQ(ResumeStore::DeviceKey()->ToUtf8(), key);
    std::filesystem::remove_all(folder);
}
} // namespace
