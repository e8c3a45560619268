// Banks the writer makes, read back by the kit: a game parameter's default from the settings
// chunk, and a node's volume curve on that parameter steering its voice while it plays.
#include <cmath>
#include "engine/audio/banks/tests/BankFixture.h"
#include "tools/soundbank/ContainerWriter.h"
#include "tools/soundbank/EventWriter.h"
#include "tools/soundbank/MixingWriter.h"
#include "tools/soundbank/RiffMediaWriter.h"

using namespace soundbank;

namespace
{
constexpr uint32_t kBus = 90, kSound = 100, kPlay = 200, kPlayEvent = 300, kMedia = 400, kVolume = 500;
constexpr uint64_t kSpeaker = 7;
constexpr float kLevel = 16000.0f / 32768.0f;

// One mono sound of constant samples on a bus, with the curve on its node, and its play event;
// the parameter starts at `initial`.
std::vector<uint8_t> CurvedBank(const CurveEntry& curve, float initial)
{
    ByteWriter samples;
    for (int i = 0; i < 48000; ++i)
        samples.U16(16000);
    const std::vector<uint8_t> media = RiffMediaWriter().Format(1, 1, 0x4).Data(samples.Data()).Bytes();
    BusItem bus;
    bus.id = kBus;
    SoundItem sound;
    sound.id = kSound;
    sound.sourceID = kMedia;
    sound.mediaSize = uint32_t(media.size());
    sound.block.outputBus = kBus;
    sound.block.curves = {curve};
    return CurrentBank()
        .GameParameters({GameParameterSetting{kVolume, initial}})
        .Media({MediaItem{kMedia, media, {}}})
        .Hierarchy({HierarchyItem(8, BusPayload(bus)), HierarchyItem(2, SoundPayload(sound)),
                    HierarchyItem(3, ActionPayload(ActionItem{kPlay, 0x0403, kSound, 0, {}, {}, PlayKindPart(1000)})),
                    HierarchyItem(4, EventPayload(kPlayEvent, {kPlay}))})
        .Bytes();
}

float Level()
{
    float block[2] = {};
    AK::MixVoices(block, 1, 2, 48000);
    return block[0];
}
} // namespace

class BankWriterTest : public BankFixture
{
};

TEST_F(BankWriterTest, AVolumeCurveOnAGameParameterSilencesItsSoundAtZeroAndPlaysItFromItsDefault)
{
    ASSERT_EQ(LoadCopied(CurvedBank(GameParameterVolumeCurve(kVolume, 1, {{0.0f, 0.0f}, {1.0f, 1.0f}}), 100.0f)), AK::ResultSuccess);
    AK::RegisterGameObj(kSpeaker, "speaker");
    ASSERT_EQ(AK::PostEvent(kPlayEvent, kSpeaker, 1), AK::ResultSuccess);
    EXPECT_NEAR(Level(), kLevel, 1e-5f) << "the default of the settings chunk, past the last point";
    AK::SetRTPCValue(kVolume, 0.0f, kSpeaker);
    EXPECT_LT(std::fabs(Level()), kLevel * 2e-5f) << "silent";
    AK::SetRTPCValue(kVolume, 1.0f, kSpeaker);
    EXPECT_NEAR(Level(), kLevel, 1e-5f);
}

TEST_F(BankWriterTest, AVolumeCurvesGainsBecomeDecibelsDownToTheKitsFloor)
{
    const CurveEntry curve = GameParameterVolumeCurve(kVolume, 9, {{0.0f, 0.0f}, {0.5f, 1e-9f}, {1.0f, 0.5f}, {2.0f, 1.0f}});
    EXPECT_EQ(curve.parameterID, kVolume);
    EXPECT_EQ(curve.targetProperty, 0u) << "the voice volume";
    ASSERT_EQ(curve.points.size(), 12u);
    const float decibels[] = {kSilentDecibels, kSilentDecibels, -6.0206f, 0.0f};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(curve.points[size_t(i) * 3 + 1], decibels[i], 1e-3f) << i;
        EXPECT_EQ(curve.points[size_t(i) * 3 + 2], 4.0f) << "linear";
    }
}
