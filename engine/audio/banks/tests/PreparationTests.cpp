// Preparing events, game syncs and banks: media loaded once per share, released with the last
// preparation, and every failure undone.
#include <string>
#include "engine/audio/banks/tests/BankFixture.h"
#include "tools/soundbank/ContainerWriter.h"
#include "tools/soundbank/EventWriter.h"

using namespace soundbank;

namespace
{
constexpr uint32_t kLevelBank = 0x1234;
constexpr uint32_t kCodec = 0x00010001; // codec 1: media open as "ID.wem"

std::vector<uint8_t> SoundWithMedia(uint32_t id, uint32_t mediaID, uint32_t parent = 0)
{
    SoundItem item;
    item.id = id;
    item.pluginID = kCodec;
    item.sourceID = mediaID;
    item.mediaSize = 16;
    item.block.parent = parent;
    return HierarchyItem(2, SoundPayload(item));
}
} // namespace

// The level bank (opened by file ID, since no bank names it) holds two sounds; the events bank
// holds a play action and an event per sound.
class PreparationTest : public BankFixture
{
protected:
    void SetUp() override
    {
        BankFixture::SetUp();
        WriteFile(std::to_string(kLevelBank) + ".bnk", CurrentBank(kLevelBank).Hierarchy({SoundWithMedia(1, 500), SoundWithMedia(2, 501)}).Bytes());
        WriteFile("500.wem", std::vector<uint8_t>(16, 5));
        WriteFile("501.wem", std::vector<uint8_t>(16, 6));
        ASSERT_EQ(LoadCopied(CurrentBank(1)
                                 .Hierarchy({HierarchyItem(3, ActionPayload({10, 0x0403, 1, 0, {}, {}, PlayKindPart(kLevelBank)})),
                                             HierarchyItem(3, ActionPayload({11, 0x0403, 2, 0, {}, {}, PlayKindPart(kLevelBank)})),
                                             HierarchyItem(4, EventPayload(20, {10})), HierarchyItem(4, EventPayload(21, {11}))})
                                 .Bytes()),
                  AK::ResultSuccess);
    }
    uint32_t References(uint32_t mediaID)
    {
        MediaView view = manager.GetMedia(mediaID);
        if (view.data == nullptr)
            return 0;
        manager.ReleaseMedia(mediaID, view.bank);
        MediaEntry* entry = manager.Media().FindOrCreate(mediaID);
        const uint32_t count = entry->refCount - 1;
        manager.Media().ReleaseByID(mediaID);
        return count;
    }
};

TEST_F(PreparationTest, AnEventPreparedTwiceLoadsItsMediaOnceAndFreesThemWithTheLastUnprepare)
{
    const size_t opensBefore = AK::StandInStreamManager().openedPaths.size();
    ASSERT_EQ(manager.PrepareEvents({20}), AK::ResultSuccess);
    EXPECT_EQ(AK::StandInStreamManager().openedPaths.size(), opensBefore + 2) << "the level bank by file ID, then 500.wem";
    EXPECT_EQ(References(500), 1u);
    ASSERT_EQ(manager.PrepareEvents({20}), AK::ResultSuccess);
    EXPECT_EQ(AK::StandInStreamManager().openedPaths.size(), opensBefore + 2) << "nothing read again";
    EXPECT_EQ(manager.UnprepareEvents({20}), AK::ResultSuccess);
    EXPECT_EQ(References(500), 1u);
    EXPECT_EQ(manager.UnprepareEvents({20}), AK::ResultSuccess);
    EXPECT_EQ(References(500), 0u);
    EXPECT_EQ(manager.FindBank(kLevelBank), nullptr) << "the level bank goes with its last prepare";
}

TEST_F(PreparationTest, AnUnknownEventInAListUndoesTheOthersAndReadsNoMedia)
{
    EXPECT_EQ(manager.PrepareEvents({20, 999, 21}), AK::ResultIdNotFound);
    EXPECT_EQ(References(500), 0u);
    EXPECT_EQ(References(501), 0u);
    EXPECT_EQ(manager.FindBank(kLevelBank), nullptr);
    // The same events prepare afterwards, and unpreparing them all leaves nothing.
    ASSERT_EQ(manager.PrepareEvents({20, 21}), AK::ResultSuccess);
    EXPECT_EQ(References(501), 1u);
    EXPECT_EQ(manager.UnprepareAllEvents(), AK::ResultSuccess);
    EXPECT_EQ(References(500), 0u);
    EXPECT_EQ(References(501), 0u);
}

TEST_F(PreparationTest, AFailedMediaReadUndoesTheWholeRequest)
{
    std::remove((folder + "/501.wem").c_str());
    EXPECT_EQ(manager.PrepareEvents({20, 21}), AK::ResultFail);
    EXPECT_EQ(References(500), 0u) << "the media loaded before the failure are released";
    EXPECT_EQ(manager.FindBank(kLevelBank), nullptr);
}

TEST_F(PreparationTest, GameSyncValuesPrepareWhatTheirSwitchPlays)
{
    SwitchItem chooser;
    chooser.id = 30;
    chooser.groupID = 88;
    chooser.children = {1, 2};
    chooser.switches = {{1, {1}}, {2, {2}}};
    ASSERT_EQ(LoadCopied(CurrentBank(2).Hierarchy({SoundWithMedia(1, 500, 30), SoundWithMedia(2, 501, 30), HierarchyItem(6, SwitchPayload(chooser))}).Bytes()),
              AK::ResultSuccess);
    ASSERT_EQ(manager.PrepareGameSyncs(0, 88, true, {2}), AK::ResultSuccess);
    EXPECT_EQ(References(500), 0u);
    EXPECT_EQ(References(501), 1u);
    ASSERT_EQ(manager.PrepareGameSyncs(0, 88, false, {2}), AK::ResultSuccess);
    EXPECT_EQ(References(501), 0u);
}

TEST_F(PreparationTest, ABankPreparedStructureOnlyGainsItsMediaOnASecondReadAndUnpreparingNothingSucceeds)
{
    MediaItem media{700, std::vector<uint8_t>(32, 7), {}};
    WriteFile("Whole.bnk", CurrentBank(BankManager::BankIDFromName("Whole")).Media({media}).Bytes());
    const size_t opensBefore = AK::StandInStreamManager().openedPaths.size();
    ASSERT_EQ(manager.PrepareBank("Whole", 0), AK::ResultSuccess);
    EXPECT_EQ(References(700), 0u);
    ASSERT_EQ(manager.PrepareBank("Whole", 1), AK::ResultSuccess);
    EXPECT_EQ(AK::StandInStreamManager().openedPaths.size(), opensBefore + 2);
    EXPECT_EQ(References(700), 1u);
    EXPECT_EQ(manager.UnprepareBank("Whole"), AK::ResultSuccess);
    EXPECT_EQ(manager.UnprepareBank("Whole"), AK::ResultSuccess);
    EXPECT_EQ(References(700), 0u);
    EXPECT_EQ(manager.UnprepareBank("Never"), AK::ResultSuccess);
}

TEST_F(PreparationTest, TerminatingUnpreparesEveryEvent)
{
    ASSERT_EQ(manager.PrepareEvents({20}), AK::ResultSuccess);
    manager.Terminate();
    AK::IndexableObject* event = AK::LookupObject(AK::ObjectFamily::Events, 20);
    EXPECT_EQ(event, nullptr) << "no preparation keeps the event alive";
    if (event != nullptr)
        event->ReleaseObject();
    ASSERT_EQ(manager.Initialise(), AK::ResultSuccess);
}

TEST_F(PreparationTest, EventsThatPlayEachOtherFailInsteadOfRecursing)
{
    ASSERT_EQ(LoadCopied(CurrentBank(3)
                             .Hierarchy({HierarchyItem(3, ActionPayload({12, 0x2103, 41, 0, {}, {}, {}})),
                                         HierarchyItem(3, ActionPayload({13, 0x2103, 40, 0, {}, {}, {}})),
                                         HierarchyItem(3, ActionPayload({14, 0x2103, 20, 0, {}, {}, {}})),
                                         HierarchyItem(4, EventPayload(40, {14, 12})), HierarchyItem(4, EventPayload(41, {13}))})
                             .Bytes()),
              AK::ResultSuccess);
    EXPECT_EQ(manager.PrepareEvents({40}), AK::ResultFail);
    EXPECT_EQ(References(500), 0u) << "the play-event action before the cycle is undone";
    EXPECT_EQ(manager.FindBank(kLevelBank), nullptr);
    // A chain without a cycle still prepares, the same event reached twice included.
    ASSERT_EQ(LoadCopied(CurrentBank(4)
                             .Hierarchy({HierarchyItem(3, ActionPayload({15, 0x2103, 20, 0, {}, {}, {}})),
                                         HierarchyItem(3, ActionPayload({16, 0x2103, 20, 0, {}, {}, {}})),
                                         HierarchyItem(4, EventPayload(42, {15, 16}))})
                             .Bytes()),
              AK::ResultSuccess);
    ASSERT_EQ(manager.PrepareEvents({42}), AK::ResultSuccess);
    EXPECT_EQ(References(500), 2u) << "each play-event action prepares its target's actions";
    EXPECT_EQ(manager.UnprepareEvents({42}), AK::ResultSuccess);
    EXPECT_EQ(References(500), 0u);
}

TEST_F(PreparationTest, AFirstPreparationFailingAfterItsMediaReleasesThem)
{
    MediaItem media{700, std::vector<uint8_t>(32, 7), {}};
    // The event names an action no bank holds: the hierarchy chunk after "DATA" fails.
    WriteFile("Broken.bnk", CurrentBank(BankManager::BankIDFromName("Broken")).Media({media}).Hierarchy({HierarchyItem(4, EventPayload(50, {77}))}).Bytes());
    EXPECT_EQ(manager.PrepareBank("Broken", 1), AK::ResultFail);
    EXPECT_EQ(References(700), 0u);
    EXPECT_EQ(manager.FindBank(BankManager::BankIDFromName("Broken")), nullptr);
}

TEST_F(PreparationTest, PreparingTheMediaOfABankALoadHoldsReadsNothing)
{
    MediaItem media{700, std::vector<uint8_t>(32, 7), {}};
    WriteFile("Whole.bnk", CurrentBank(BankManager::BankIDFromName("Whole")).Media({media}).Bytes());
    ASSERT_EQ(manager.LoadBank("Whole", nullptr), AK::ResultSuccess);
    const size_t opensBefore = AK::StandInStreamManager().openedPaths.size();
    EXPECT_EQ(manager.PrepareBank("Whole", 1), AK::ResultAlreadyLoaded);
    EXPECT_EQ(AK::StandInStreamManager().openedPaths.size(), opensBefore);
    EXPECT_EQ(References(700), 1u) << "the load's media entry, not a second copy";
    EXPECT_EQ(manager.UnprepareBank("Whole"), AK::ResultSuccess);
    EXPECT_NE(manager.FindBank(BankManager::BankIDFromName("Whole")), nullptr) << "the load still holds it";
}

TEST_F(PreparationTest, ABankStillPreparedAfterItsLoadIsUnloadedCanBeUnprepared)
{
    WriteFile("Kept.bnk", CurrentBank(BankManager::BankIDFromName("Kept")).Hierarchy({SoundWithMedia(60, 500)}).Bytes());
    const uint32_t id = BankManager::BankIDFromName("Kept");
    ASSERT_EQ(manager.LoadBank("Kept", nullptr), AK::ResultSuccess);
    ASSERT_EQ(manager.PrepareBank("Kept", 0), AK::ResultSuccess);
    ASSERT_EQ(manager.UnloadBank(id, nullptr), AK::ResultSuccess);
    LoadedBank* kept = manager.FindBank(id);
    ASSERT_NE(kept, nullptr) << "its preparation still holds it";
    EXPECT_EQ(kept->flags & kBankHeldByLoad, 0u);
    EXPECT_EQ(manager.LoadBank("Kept", nullptr), AK::ResultSuccess) << "a later load takes the prepared record";
    ASSERT_EQ(manager.UnloadBank(id, nullptr), AK::ResultSuccess);
    EXPECT_EQ(manager.UnprepareBank("Kept"), AK::ResultSuccess);
    EXPECT_EQ(manager.FindBank(id), nullptr) << "the last preparation frees it";
}
