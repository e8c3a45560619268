// Events posted on the kit play their banks' media as voices: what the host's output mixes.
#include <bit>
#include <cmath>
#include <optional>
#include "engine/audio/banks/tests/BankFixture.h"
#include "tools/soundbank/ContainerWriter.h"
#include "tools/soundbank/EventWriter.h"
#include "tools/soundbank/MixingWriter.h"
#include "tools/soundbank/RiffMediaWriter.h"

using namespace soundbank;

namespace
{
constexpr uint32_t kBus = 90, kSound = 100, kPlay = 200, kStop = 201, kPlayEvent = 300, kStopEvent = 301, kMedia = 400;
constexpr uint64_t kHero = 7, kEnemy = 8;

// Mono 16-bit frames 1000, 2000, ... as media bytes.
std::vector<uint8_t> Ramp(int frames)
{
    ByteWriter out;
    for (int i = 1; i <= frames; ++i)
        out.U16(uint16_t(i * 1000));
    return out.Data();
}

uint32_t Bits(float value)
{
    return std::bit_cast<uint32_t>(value);
}

// A bus, a sound at -6.02 dB (half the amplitude) on the ramp, a play event and a stop event for
// the sound (each action with its delay in milliseconds); the media at an offset of "DATA" when
// given.
std::vector<uint8_t> VoiceBank(const std::vector<uint8_t>& media, uint32_t delayMs = 0, std::optional<uint32_t> offset = std::nullopt,
                               uint32_t stopDelayMs = 0)
{
    BusItem bus;
    bus.id = kBus;
    SoundItem sound;
    sound.id = kSound;
    sound.sourceID = kMedia;
    sound.mediaSize = uint32_t(media.size());
    sound.block.outputBus = kBus;
    sound.block.properties = {{0, Bits(-6.0206f)}};
    ActionItem play{kPlay, 0x0403, kSound, 0, {}, {}, PlayKindPart(1000)};
    if (delayMs != 0)
        play.properties = {{15, delayMs}};
    ActionItem stop{kStop, 0x0102, kSound, 0, {}, {}, ByteWriter().U8(4).U8(0).Packed(0).Data()};
    if (stopDelayMs != 0)
        stop.properties = {{15, stopDelayMs}};
    return CurrentBank()
        .Media({MediaItem{kMedia, media, offset}})
        .Hierarchy({HierarchyItem(8, BusPayload(bus)), HierarchyItem(2, SoundPayload(sound)), HierarchyItem(3, ActionPayload(play)),
                    HierarchyItem(3, ActionPayload(stop)), HierarchyItem(4, EventPayload(kPlayEvent, {kPlay})),
                    HierarchyItem(4, EventPayload(kStopEvent, {kStop}))})
        .Bytes();
}

} // namespace

// The kit plays only on registered objects.
class VoiceFixture : public BankFixture
{
protected:
    void SetUp() override
    {
        BankFixture::SetUp();
        AK::RegisterGameObj(kHero, "hero");
        AK::RegisterGameObj(kEnemy, "enemy");
    }
};

namespace
{
std::vector<float> Mix(uint32_t frames, int channels = 2, int rate = 48000)
{
    std::vector<float> block(size_t(frames) * size_t(channels), 0.0f);
    AK::MixVoices(block.data(), frames, channels, rate);
    return block;
}

std::vector<uint8_t> RampMedia(int frames)
{
    return RiffMediaWriter().Format(1, 1, 0x4).Data(Ramp(frames)).Bytes();
}
} // namespace

TEST_F(VoiceFixture, APostedEventPlaysItsSoundsMediaAtTheNodesVolumeAfterTheActionsDelay)
{
    ASSERT_EQ(LoadCopied(VoiceBank(RampMedia(4), 1)), AK::ResultSuccess);
    ASSERT_EQ(AK::PostEvent(kPlayEvent, kHero, 1), AK::ResultSuccess);
    ASSERT_EQ(AK::VoiceCount(), 1u);
    // 1 ms at 48000 frames a second: 48 silent frames, then the ramp at half amplitude on both
    // channels of the mono media.
    const std::vector<float> block = Mix(56);
    for (size_t f = 0; f < 48; ++f)
        EXPECT_EQ(block[f * 2], 0.0f) << f;
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(block[(48 + i) * 2], 0.5f * float((i + 1) * 1000) / 32768.0f, 1e-4f) << i;
        EXPECT_EQ(block[(48 + i) * 2 + 1], block[(48 + i) * 2]);
    }
    EXPECT_EQ(block[52 * 2], 0.0f) << "the media ended";
    EXPECT_EQ(AK::VoiceCount(), 0u) << "an ended voice gives its media back";
    EXPECT_EQ(AK::PostEvent(999, kHero, 2), AK::ResultIdNotFound);
}

TEST_F(VoiceFixture, VoicesFollowTheOutputsRateAndStopOnTheirObjectOrWithTheirBank)
{
    uint32_t bankID = 0;
    // At an odd offset: the frames are read whatever their alignment.
    ASSERT_EQ(LoadCopied(VoiceBank(RampMedia(400), 0, 1), &bankID), AK::ResultSuccess);
    AK::PostEvent(kPlayEvent, kHero, 1);
    AK::PostEvent(kPlayEvent, kEnemy, 2);
    // At 24000 Hz every output frame moves two media frames: frames 1, 3, 5 of both voices.
    const std::vector<float> block = Mix(3, 1, 24000);
    EXPECT_NEAR(block[1], 2.0f * 0.5f * 3000.0f / 32768.0f, 1e-4f);
    AK::PostEvent(kStopEvent, kHero, 3);
    EXPECT_EQ(AK::VoiceCount(), 1u) << "the stop names the hero's voice only";
    EXPECT_NEAR(Mix(1)[0], 0.5f * 7000.0f / 32768.0f, 1e-4f);
    // The unload stops the enemy's voice, which held the bank: the bank then goes.
    EXPECT_EQ(manager.UnloadBank(bankID, nullptr), AK::ResultSuccess);
    EXPECT_EQ(AK::VoiceCount(), 0u);
    EXPECT_EQ(manager.FindBank(bankID), nullptr);
    EXPECT_EQ(Mix(4), std::vector<float>(8, 0.0f));
}

TEST_F(VoiceFixture, TheGamesStopsEndVoicesByPlayingIdByObjectOrAll)
{
    ASSERT_EQ(LoadCopied(VoiceBank(RampMedia(400))), AK::ResultSuccess);
    AK::PostEvent(kPlayEvent, kHero, 1);
    AK::PostEvent(kPlayEvent, kEnemy, 2);
    AK::PostEvent(kPlayEvent, kEnemy, 3);
    AK::StopPlayingID(1);
    EXPECT_EQ(AK::VoiceCount(), 2u);
    AK::StopAll(kEnemy);
    EXPECT_EQ(AK::VoiceCount(), 0u);
    AK::PostEvent(kPlayEvent, kHero, 4);
    AK::PostEvent(kPlayEvent, kEnemy, 5);
    AK::StopAll(AK::kAllGameObjects);
    EXPECT_EQ(AK::VoiceCount(), 0u);
}

TEST_F(VoiceFixture, MediaThatAreNoPcmStartNoVoice)
{
    ASSERT_EQ(LoadCopied(VoiceBank(OggStub(64))), AK::ResultSuccess);
    EXPECT_EQ(AK::PostEvent(kPlayEvent, kHero, 1), AK::ResultSuccess);
    EXPECT_EQ(AK::VoiceCount(), 0u);
    EXPECT_EQ(manager.Media().Count(), 1u) << "the media went back to the table";
}

TEST_F(VoiceFixture, EveryActionWaitsItsDelayNotOnlyThePlay)
{
    ASSERT_EQ(LoadCopied(VoiceBank(RampMedia(400), 0, std::nullopt, 1)), AK::ResultSuccess);
    AK::PostEvent(kPlayEvent, kHero, 1);
    AK::PostEvent(kStopEvent, kHero, 2);
    Mix(47);
    EXPECT_EQ(AK::VoiceCount(), 1u) << "the stop waits its millisecond";
    Mix(1);
    EXPECT_EQ(AK::VoiceCount(), 0u);

    // A waiting action goes with its object's stop.
    AK::PostEvent(kPlayEvent, kHero, 3);
    AK::PostEvent(kStopEvent, kHero, 4);
    AK::StopAll(kHero);
    AK::PostEvent(kPlayEvent, kHero, 5);
    Mix(96);
    EXPECT_EQ(AK::VoiceCount(), 1u) << "the dropped stop does not end the next voice";
    AK::StopAll(kHero);

    // Inside one block the stop cuts at its own frame, 48 frames in, not at the block's end.
    AK::PostEvent(kPlayEvent, kHero, 6);
    AK::PostEvent(kStopEvent, kHero, 7);
    const std::vector<float> block = Mix(96);
    EXPECT_NE(block[2 * 47], 0.0f);
    EXPECT_EQ(block[2 * 48], 0.0f);
    EXPECT_EQ(AK::VoiceCount(), 0u);
}

TEST_F(VoiceFixture, ARandomContainerKeepsItsLastPicksOutOfTheDraw)
{
    constexpr uint32_t kContainer = 150;
    std::vector<std::vector<uint8_t>> items;
    std::vector<MediaItem> medias;
    RanSeqItem container;
    container.id = kContainer;
    container.avoidRepeat = 2;
    for (uint32_t i = 0; i < 3; ++i)
    {
        ByteWriter frames;
        frames.U16(uint16_t((i + 1) * 1000));
        medias.push_back(MediaItem{kMedia + i, RiffMediaWriter().Format(1, 1, 0x4).Data(frames.Data()).Bytes(), std::nullopt});
        SoundItem sound;
        sound.id = kSound + i;
        sound.sourceID = kMedia + i;
        sound.mediaSize = uint32_t(medias.back().bytes.size());
        sound.block.parent = kContainer;
        items.push_back(HierarchyItem(2, SoundPayload(sound)));
        container.children.push_back(kSound + i);
        container.playList.push_back({kSound + i, 50000});
    }
    items.push_back(HierarchyItem(5, RanSeqPayload(container)));
    items.push_back(HierarchyItem(3, ActionPayload(ActionItem{kPlay, 0x0403, kContainer, 0, {}, {}, PlayKindPart(1000)})));
    items.push_back(HierarchyItem(4, EventPayload(kPlayEvent, {kPlay})));
    ASSERT_EQ(LoadCopied(CurrentBank().Media(medias).Hierarchy(items).Bytes()), AK::ResultSuccess);
    std::vector<int> picks;
    for (int draw = 0; draw < 12; ++draw)
    {
        AK::PostEvent(kPlayEvent, kHero, uint32_t(draw + 1));
        picks.push_back(int(std::lround(Mix(1, 1)[0] * 32768.0f / 1000.0f)));
        AK::StopAll(AK::kAllGameObjects);
    }
    for (size_t i = 2; i < picks.size(); ++i)
    {
        EXPECT_NE(picks[i], picks[i - 1]) << i;
        EXPECT_NE(picks[i], picks[i - 2]) << i;
    }
}

TEST_F(VoiceFixture, AStatesVolumeAppliesWhileItsGroupIsInThatState)
{
    constexpr uint32_t kGroup = 500, kQuiet = 501, kLoud = 502, kQuietState = 600;
    BusItem bus;
    bus.id = kBus;
    SoundItem sound;
    sound.id = kSound;
    sound.sourceID = kMedia;
    const std::vector<uint8_t> media = RampMedia(400);
    sound.mediaSize = uint32_t(media.size());
    sound.block.outputBus = kBus;
    StateGroupItem group;
    group.groupID = kGroup;
    group.states = {{kQuiet, kQuietState}};
    sound.block.stateGroups = {group};
    ActionItem play{kPlay, 0x0403, kSound, 0, {}, {}, PlayKindPart(1000)};
    ASSERT_EQ(LoadCopied(CurrentBank()
                             .Media({MediaItem{kMedia, media, std::nullopt}})
                             .Hierarchy({HierarchyItem(1, StatePayload(kQuietState, {{uint16_t(3), 1.0f}, {uint16_t(0), -6.0206f}})),
                                         HierarchyItem(8, BusPayload(bus)), HierarchyItem(2, SoundPayload(sound)),
                                         HierarchyItem(3, ActionPayload(play)), HierarchyItem(4, EventPayload(kPlayEvent, {kPlay}))})
                             .Bytes()),
              AK::ResultSuccess);
    AK::SetState(kGroup, kLoud);
    AK::PostEvent(kPlayEvent, kHero, 1);
    EXPECT_NEAR(Mix(1, 1)[0], 1000.0f / 32768.0f, 1e-4f);
    AK::SetState(kGroup, kQuiet);
    EXPECT_NEAR(Mix(1, 1)[0], 0.5f * 2000.0f / 32768.0f, 1e-4f) << "the quiet state's -6 dB";
    AK::SetState(kGroup, kLoud);
    EXPECT_NEAR(Mix(1, 1)[0], 3000.0f / 32768.0f, 1e-4f);
}

// The game's own memory serves a media no loaded bank holds, until the game takes it back.
TEST_F(VoiceFixture, MediaInTheGamesMemoryPlayUntilTheGameUnsetsThem)
{
    const std::vector<uint8_t> media = RampMedia(400);
    SoundItem sound;
    sound.id = kSound;
    sound.sourceID = kMedia;
    sound.mediaSize = uint32_t(media.size());
    ActionItem play{kPlay, 0x0403, kSound, 0, {}, {}, PlayKindPart(1000)};
    ASSERT_EQ(LoadCopied(CurrentBank()
                             .Hierarchy({HierarchyItem(2, SoundPayload(sound)), HierarchyItem(3, ActionPayload(play)),
                                         HierarchyItem(4, EventPayload(kPlayEvent, {kPlay}))})
                             .Bytes()),
              AK::ResultSuccess);
    AK::PostEvent(kPlayEvent, kHero, 1);
    EXPECT_EQ(AK::VoiceCount(), 0u) << "no media yet";

    const GameMediaItem items[] = {{kMedia, media.data(), uint32_t(media.size())}};
    const GameMediaItem broken[] = {{kMedia + 1, media.data(), uint32_t(media.size())}, {kMedia + 2, nullptr, 4}};
    EXPECT_EQ(manager.SetMedia(broken, 2), AK::ResultFail);
    EXPECT_EQ(manager.GetMedia(kMedia + 1).data, nullptr) << "a failed list leaves nothing behind";
    ASSERT_EQ(manager.SetMedia(items, 1), AK::ResultSuccess);
    AK::PostEvent(kPlayEvent, kHero, 2);
    ASSERT_EQ(AK::VoiceCount(), 1u);
    EXPECT_NEAR(Mix(1)[0], 1000.0f / 32768.0f, 1e-4f);
    // Still playing: the voice stops and the game hears that its memory was in use.
    EXPECT_EQ(manager.UnsetMedia(items, 1), AK::ResultInUse);
    EXPECT_EQ(AK::VoiceCount(), 0u);
    EXPECT_EQ(manager.GetMedia(kMedia).data, nullptr);
    ASSERT_EQ(manager.SetMedia(items, 1), AK::ResultSuccess);
    EXPECT_EQ(manager.UnsetMedia(items, 1), AK::ResultSuccess);
    EXPECT_EQ(manager.UnsetMedia(nullptr, 0), AK::ResultFail);
}

TEST_F(VoiceFixture, ALayersChildrenAreHeardByTheirCrossfadeCurvesAtTheGameParameter)
{
    constexpr uint32_t kContainer = 160, kFade = 700;
    std::vector<std::vector<uint8_t>> items;
    std::vector<MediaItem> medias;
    LayerItem layer;
    layer.layerID = 170;
    layer.crossfadeID = kFade;
    std::vector<uint32_t> children;
    for (uint32_t i = 0; i < 2; ++i)
    {
        ByteWriter frames;
        for (int f = 0; f < 400; ++f)
            frames.U16(uint16_t((i + 1) * 1000));
        medias.push_back(MediaItem{kMedia + i, RiffMediaWriter().Format(1, 1, 0x4).Data(frames.Data()).Bytes(), std::nullopt});
        SoundItem sound;
        sound.id = kSound + i;
        sound.sourceID = kMedia + i;
        sound.mediaSize = uint32_t(medias.back().bytes.size());
        sound.block.parent = kContainer;
        items.push_back(HierarchyItem(2, SoundPayload(sound)));
        children.push_back(kSound + i);
        // The first fades out as the parameter rises, the second fades in.
        const float from = i == 0 ? 0.0f : -200.0f, to = i == 0 ? -200.0f : 0.0f;
        layer.children.push_back({kSound + i, {0.0f, from, 4.0f, 100.0f, to, 4.0f}});
    }
    items.push_back(HierarchyItem(9, LayerContainerPayload(kContainer, NodeBlock{}, children, {layer})));
    items.push_back(HierarchyItem(3, ActionPayload(ActionItem{kPlay, 0x0403, kContainer, 0, {}, {}, PlayKindPart(1000)})));
    items.push_back(HierarchyItem(4, EventPayload(kPlayEvent, {kPlay})));
    ASSERT_EQ(LoadCopied(CurrentBank().Media(medias).Hierarchy(items).Bytes()), AK::ResultSuccess);
    AK::SetRTPCValue(kFade, 0.0f, kHero);
    AK::PostEvent(kPlayEvent, kHero, 1);
    EXPECT_NEAR(Mix(1, 1)[0], 1000.0f / 32768.0f, 1e-4f) << "the first alone";
    AK::SetRTPCValue(kFade, 100.0f, kHero);
    EXPECT_NEAR(Mix(1, 1)[0], 2000.0f / 32768.0f, 1e-4f) << "the second alone";
}
