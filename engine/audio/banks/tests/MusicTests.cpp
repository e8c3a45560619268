// Interactive-music objects read from banks through the music handler.
#include <climits>
#include "engine/audio/banks/MusicHandler.h"
#include "engine/audio/banks/tests/BankFixture.h"
#include "tools/soundbank/MusicWriter.h"

using namespace soundbank;

class MusicTest : public BankFixture
{
protected:
    void SetUp() override
    {
        BankFixture::SetUp();
        manager.SetHierarchyExtension(&handler);
    }
    void TearDown() override
    {
        manager.SetHierarchyExtension(nullptr);
        BankFixture::TearDown();
    }
    template<class T>
    T* Find(uint32_t id)
    {
        AK::IndexableObject* object = AK::LookupObject(AK::ObjectFamily::Nodes, id);
        if (object != nullptr)
            object->ReleaseObject();
        return static_cast<T*>(object);
    }

    MusicHandler handler;
};

TEST_F(MusicTest, SegmentsKeepTheirMeterInSamplesAndASecondBankOnlyReferencesThem)
{
    MusicNodeItem metered;
    metered.ownMeter = 1;
    metered.gridPeriod = 1000.0;
    MusicNodeItem plain;
    MusicNodeItem silent;
    silent.ownMeter = 1;
    silent.tempo = 0.0f;
    const std::vector<uint8_t> segment = HierarchyItem(10, MusicSegmentPayload(1, metered, 2000.0, {{7, 500.0, "cue"}}));
    ASSERT_EQ(LoadCopied(CurrentBank().Hierarchy({segment, HierarchyItem(10, MusicSegmentPayload(2, plain, 10.0)),
                                                  HierarchyItem(10, MusicSegmentPayload(3, silent, 10.0))})
                             .Bytes()),
              AK::ResultSuccess);
    auto* first = Find<AK::MusicSegment>(1);
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(first->hasMeter);
    EXPECT_EQ(first->meter.beatSamples, 24000);
    EXPECT_EQ(first->meter.barSamples, 96000);
    EXPECT_EQ(first->meter.gridPeriod, 48000);
    EXPECT_EQ(first->durationSamples, 96000);
    ASSERT_EQ(first->markers.size(), 1u);
    EXPECT_EQ(first->markers[0].position, 24000);
    EXPECT_EQ(first->markers[0].name, "cue");
    EXPECT_FALSE(Find<AK::MusicSegment>(2)->hasMeter) << "meter flag 0";
    EXPECT_FALSE(Find<AK::MusicSegment>(3)->hasMeter) << "a tempo of 0 would divide by zero";
    MusicNodeItem slow;
    slow.ownMeter = 1;
    slow.tempo = 1e-30f;
    slow.beatsPerBar = 7;
    ASSERT_EQ(LoadCopied(CurrentBank(3000).Hierarchy({HierarchyItem(10, MusicSegmentPayload(4, slow, 10.0))}).Bytes()), AK::ResultSuccess);
    EXPECT_EQ(Find<AK::MusicSegment>(4)->meter.barSamples, INT64_MAX) << "a huge beat saturates the bar";

    ASSERT_EQ(LoadCopied(CurrentBank(2000).Hierarchy({segment}).Bytes()), AK::ResultSuccess);
    EXPECT_EQ(first->ReadCount(), 1u) << "not read again";
    EXPECT_EQ(first->RefCount(), 2);
}

TEST_F(MusicTest, TracksWithoutPlaylistItemsHaveNoSubTrackCount)
{
    MusicTrackItem track;
    track.id = 10;
    track.sources = {SoundItem(), SoundItem()};
    track.sources[0].sourceID = 77;
    track.sources[1].sourceID = 78;
    track.sources[1].pluginID = 0x00100001; // codec 16: no look-ahead
    track.automations = {{0, 1, {0.5f, 1, 4}}};
    track.lookAheadMs = 100;
    AK::StandInSettings().timeScale = 2.0;
    ASSERT_EQ(LoadCopied(CurrentBank().Hierarchy({HierarchyItem(11, MusicTrackPayload(track))}).Bytes()), AK::ResultSuccess);
    auto* read = Find<AK::MusicTrack>(10);
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(read->playlist.empty());
    ASSERT_EQ(read->automations.size(), 1u);
    ASSERT_EQ(read->automations[0].curve.size(), 3u);
    EXPECT_FLOAT_EQ(read->automations[0].curve[1].x, 24000.0f) << "seconds become samples";
    EXPECT_EQ(read->lookAheadSamples, 9600) << "in samples, times the kit's time scale";
    ASSERT_EQ(read->sources.size(), 2u);
    EXPECT_EQ(read->sources[0].lookAheadSamples, 9600);
    EXPECT_EQ(read->sources[1].lookAheadSamples, 0);
    AK::StandInSettings().timeScale = 1.0;

    MusicTrackItem clips = track;
    clips.id = 11;
    clips.playlist = {{1, 2, 0, 0.0, 250.0, 1000.0, 1000.0}, {1, 2, 0, 0.0, 0.0, 0.0, 0.0}};
    ASSERT_EQ(LoadCopied(CurrentBank(2000).Hierarchy({HierarchyItem(11, MusicTrackPayload(clips))}).Bytes()), AK::ResultSuccess);
    auto* withClips = Find<AK::MusicTrack>(11);
    ASSERT_EQ(withClips->playlist.size(), 1u) << "an empty clip without C is dropped";
    EXPECT_EQ(withClips->playlist[0].start, 12000);
    EXPECT_EQ(withClips->playlist[0].length, 84000);
    EXPECT_EQ(withClips->playlist[0].sourceOffset, 12000);
}

TEST_F(MusicTest, TransitionRulesMatchTheLastFittingRuleAndPlaylistsMarkWeightedGroups)
{
    TransitionRuleItem any;
    TransitionRuleItem specific;
    specific.sources = {5};
    specific.destinations = {6};
    specific.sourceOffsetMs = 10;
    TransitionRuleItem later;
    const std::vector<MusicPlaylistEntry> playlist = {{0, 1, 2, 50000}, {0, 2, 1, 25000}, {3, 3, 0, 50000}, {4, 4, 0, 50000}};
    ASSERT_EQ(LoadCopied(CurrentBank().Hierarchy({HierarchyItem(13, MusicRanSeqPayload(20, MusicNodeItem(), {any, specific, later}, playlist))}).Bytes()),
              AK::ResultSuccess);
    auto* container = Find<AK::MusicRanSeqContainer>(20);
    ASSERT_NE(container, nullptr);
    ASSERT_EQ(container->transitionRules.rules.size(), 3u);
    EXPECT_EQ(container->transitionRules.Find(5, 6)->index, 2u) << "a later match wins";
    EXPECT_EQ(container->transitionRules.rules[1].sourceOffset, 480);
    ASSERT_EQ(container->root.children.size(), 2u);
    EXPECT_TRUE(container->root.weighted) << "one child of weight 25000";
    EXPECT_FALSE(container->root.children[0].weighted);
    EXPECT_EQ(container->root.children[0].children[0].segmentID, 3u);

    // A group claiming more children than follow is refused.
    const std::vector<MusicPlaylistEntry> broken = {{0, 1, 5, 50000}, {3, 3, 0, 50000}};
    EXPECT_EQ(LoadCopied(CurrentBank(2000).Hierarchy({HierarchyItem(13, MusicRanSeqPayload(21, MusicNodeItem(), {any}, broken))}).Bytes()),
              AK::ResultInvalidFile);

    // Rules are read by their own widths: ones that outweigh the bytes after them still fit.
    struct Case
    {
        uint32_t id;
        size_t rules;
        std::vector<MusicPlaylistEntry> playlist;
    };
    const Case tight[] = {{22, 1, {}}, {23, 5, {{3, 3, 0, 50000}}}};
    for (const Case& c : tight)
    {
        const std::vector<TransitionRuleItem> rules(c.rules, any);
        ASSERT_EQ(LoadCopied(CurrentBank(3000 + c.id).Hierarchy({HierarchyItem(13, MusicRanSeqPayload(c.id, MusicNodeItem(), rules, c.playlist))}).Bytes()),
                  AK::ResultSuccess)
            << c.rules << " rules";
        ASSERT_NE(Find<AK::MusicRanSeqContainer>(c.id), nullptr);
        EXPECT_EQ(Find<AK::MusicRanSeqContainer>(c.id)->transitionRules.rules.size(), c.rules);
    }
}

TEST_F(MusicTest, MusicSwitchesKeepTheirArgumentsAndTree)
{
    ByteWriter tree;
    tree.U32(0).U32(1 | (1u << 16)).U16(50).U16(100);
    tree.U32(9).U32(30).U16(50).U16(100);
    ASSERT_EQ(LoadCopied(CurrentBank().Hierarchy({HierarchyItem(12, MusicSwitchPayload(30, MusicNodeItem(), {TransitionRuleItem()}, {{44, 0}}, tree.Data()))}).Bytes()),
              AK::ResultSuccess);
    auto* container = Find<AK::MusicSwitchContainer>(30);
    ASSERT_NE(container, nullptr);
    EXPECT_TRUE(container->continuePlaying);
    EXPECT_EQ(container->argumentIDs, (std::vector<uint32_t>{44}));
    EXPECT_EQ(container->tree.nodes, tree.Data());
    EXPECT_EQ(container->tree.depth, 1u);
}

TEST_F(MusicTest, ASegmentWhoseIdNamesASoundIsDropped)
{
    soundbank::SoundItem sound;
    sound.id = 5;
    sound.block.outputBus = 0;
    MusicNodeItem node;
    ASSERT_EQ(LoadCopied(CurrentBank().Hierarchy({HierarchyItem(2, SoundPayload(sound)), HierarchyItem(10, MusicSegmentPayload(5, node, 10.0))})
                             .Bytes()),
              AK::ResultSuccess);
    LoadedBank* bank = manager.FindBank(1000);
    ASSERT_NE(bank, nullptr);
    ASSERT_EQ(bank->objects.size(), 1u) << "the sound only";
    AK::IndexableObject* kept = AK::LookupObject(AK::ObjectFamily::Nodes, 5);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->Kind(), AK::HierarchyObjectType::Sound);
    EXPECT_EQ(kept->RefCount(), 2) << "the bank's reference and this lookup's";
    kept->ReleaseObject();
}
