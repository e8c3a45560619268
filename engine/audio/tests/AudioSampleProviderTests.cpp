#include "engine/audio/tests/AudioFixture.h"
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>
#include "engine/audio/AudioSampleProvider.h"
#include "engine/audio/AudioSampleProviderChannel.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "tools/audio/AudioWriters.h"

namespace
{
std::shared_ptr<AudioSampleProvider> MakeProvider(uint16_t channels, uint32_t rate)
{
    std::shared_ptr<AudioSampleProvider> provider;
    EXPECT_TRUE(AudioSampleProvider::Acquire(AudioSampleProvider::Create(channels, rate), provider));
    return provider;
}
} // namespace

TEST(AudioSampleProvider, TheRingHoldsOneSecondAndReportsWhatItDrops)
{
    std::shared_ptr<AudioSampleProvider> provider = MakeProvider(2, 48000);
    std::vector<float> frames(2 * 48010, 0.5f);
    LogCapture capture;
    EXPECT_EQ(provider->QueueSampleFrames(frames.data(), 48010), 48000u);
    EXPECT_TRUE(capture.HasMessage("AudioSampleProvider buffer overflow. 10 sample frames discarded."));
    EXPECT_EQ(provider->GetFreeSampleFrameCount(), 0u);
    provider->SetAccepting(false);
    EXPECT_EQ(provider->QueueSampleFrames(frames.data(), 1), 0u);
    provider->SetAccepting(true);
    EXPECT_EQ(provider->QueueSampleFrames(nullptr, 1), 0u);
    EXPECT_EQ(provider->QueueSampleFrames(frames.data(), 0), 0u);
    EXPECT_TRUE(AudioSampleProvider::Destroy(provider->GetId()));
    EXPECT_FALSE(AudioSampleProvider::Destroy(provider->GetId()));
}

TEST(AudioSampleProvider, AnArrayQueuesItsWholeFramesAndNothingWithoutChannels)
{
    std::shared_ptr<AudioSampleProvider> stereo = MakeProvider(2, 100);
    EXPECT_EQ(stereo->QueueSampleFrames(std::vector<float>(7, 0.25f)), 3u) << "the odd sample is no frame";
    EXPECT_EQ(stereo->GetAvailableSampleFrameCount(), 3u);
    std::shared_ptr<AudioSampleProvider> silent = MakeProvider(0, 100);
    EXPECT_EQ(silent->QueueSampleFrames(std::vector<float>(8, 0.25f)), 0u);
    AudioSampleProvider::Destroy(stereo->GetId());
    AudioSampleProvider::Destroy(silent->GetId());
}

TEST(AudioSampleProvider, AProviderWithoutARingDropsEverythingItIsGiven)
{
    std::shared_ptr<AudioSampleProvider> provider = MakeProvider(2, 0);
    std::vector<float> frames(2 * 8, 0.5f);
    LogCapture capture;
    EXPECT_EQ(provider->QueueSampleFrames(frames.data(), 8), 0u);
    EXPECT_TRUE(capture.HasMessage("AudioSampleProvider buffer overflow. 8 sample frames discarded."));
    std::vector<float> out(2 * 8, 1.0f);
    EXPECT_EQ(provider->ConsumeSampleFrames(out.data(), 16), 0u);
    AudioSampleProvider::Destroy(provider->GetId());
}

TEST(AudioSampleProvider, AnUnderrunFadesOutAndTheNextDeliveryFadesInAfterSilence)
{
    for (bool fill : {true, false})
    {
        std::shared_ptr<AudioSampleProvider> provider = MakeProvider(1, 48000);
        provider->SetSilenceFill(fill);
        std::vector<float> frames(300, 1.0f);
        provider->QueueSampleFrames(frames.data(), 300);
        std::vector<float> out(1024, 7.0f);
        uint32_t returned = provider->ConsumeSampleFrames(out.data(), 1024);
        // 64 silent frames, the 300 frames (faded in and out at their ends), then silence or nothing.
        EXPECT_EQ(returned, fill ? 1024u : 364u) << fill;
        EXPECT_EQ(out[0], 0.0f);
        EXPECT_EQ(out[63], 0.0f);
        EXPECT_LT(out[64], 0.01f) << "the fade-in starts near 0";
        EXPECT_EQ(out[64 + 150], 1.0f);
        EXPECT_GT(out[64 + 300 - 64], 0.99f) << "the fade-out starts near 1";
        EXPECT_LT(out[64 + 299], 0.01f);
        EXPECT_EQ(out[500], fill ? 0.0f : 7.0f);
        // The next delivery starts again with 64 silent frames and a fade-in.
        provider->QueueSampleFrames(frames.data(), 300);
        std::vector<float> next(256, 7.0f);
        provider->ConsumeSampleFrames(next.data(), 256);
        EXPECT_EQ(next[10], 0.0f);
        EXPECT_LT(next[64], 0.01f);
        EXPECT_EQ(next[200], 1.0f);
        AudioSampleProvider::Destroy(provider->GetId());
    }
}

TEST(AudioSampleProvider, ASkipFadesOutDropsTheRestAndFadesBackIn)
{
    std::shared_ptr<AudioSampleProvider> provider = MakeProvider(1, 48000);
    provider->SetSilenceFill(true);
    std::vector<float> frames(4000, 1.0f);
    provider->QueueSampleFrames(frames.data(), 4000);
    std::vector<float> out(512);
    provider->ConsumeSampleFrames(out.data(), 512);   // audible now
    uint32_t before = provider->GetAvailableSampleFrameCount();
    provider->SkipSampleFrames(1000);
    provider->ConsumeSampleFrames(out.data(), 512);
    EXPECT_GT(out[0], 0.99f) << "the skip's first frames are heard, fading";
    EXPECT_LT(out[63], 0.01f);
    // 64 faded + 936 dropped; the rest of the window is read from after them, faded in.
    EXPECT_EQ(provider->GetAvailableSampleFrameCount(), before - 1000u - (512u - 64u));
    EXPECT_LT(out[64], 0.01f);
    EXPECT_GT(out[100], 0.1f);
    EXPECT_EQ(out[300], 1.0f);
    AudioSampleProvider::Destroy(provider->GetId());
}

TEST(AudioSampleProvider, ASkipsFadeIsPlayedAtTheCurrentSpeedAndCountsTowardTheSkip)
{
    std::shared_ptr<AudioSampleProvider> provider = MakeProvider(1, 48000);
    std::vector<float> frames(8000, 1.0f);
    provider->QueueSampleFrames(frames.data(), 8000);
    std::vector<float> out(512);
    provider->ConsumeSampleFrames(out.data(), 512);
    provider->SetSpeed(2.0f);
    uint32_t before = provider->GetAvailableSampleFrameCount();
    provider->SkipSampleFrames(1000);
    provider->ConsumeSampleFrames(out.data(), 512);
    // The 64 faded frames took 128 of the skip; the other 448 output frames took 896 after it.
    EXPECT_EQ(before - provider->GetAvailableSampleFrameCount(), 1000u + 896u);
    EXPECT_GT(out[0], 0.99f);
    AudioSampleProvider::Destroy(provider->GetId());
}

TEST(AudioSampleProvider, AtDoubleSpeedADeliveryTakesTwiceItsFramesWithOneCrossfadedCut)
{
    std::shared_ptr<AudioSampleProvider> provider = MakeProvider(1, 48000);
    std::vector<float> ramp(4096);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = float(i) / 4096.0f;
    provider->QueueSampleFrames(ramp.data(), 4096);
    std::vector<float> out(512);
    provider->ConsumeSampleFrames(out.data(), 512);   // 64 silent frames, then 448 at speed 1
    uint32_t before = provider->GetAvailableSampleFrameCount();
    provider->SetSpeed(2.0f);
    provider->SetSpeed(-1.0f);
    EXPECT_EQ(provider->GetSpeed(), 2.0f);
    EXPECT_EQ(provider->ConsumeSampleFrames(out.data(), 512), 512u);
    EXPECT_EQ(before - provider->GetAvailableSampleFrameCount(), 1024u);
    // Within a stretch the ramp climbs by one step a frame; the cut jumps once, over 96 frames.
    size_t jumps = 0;
    for (size_t i = 1; i < out.size(); ++i)
        if (out[i] - out[i - 1] > 1.5f / 4096.0f)
            ++jumps;
    EXPECT_GE(jumps, 1u);
    EXPECT_LE(jumps, 96u);
    AudioSampleProvider::Destroy(provider->GetId());
}

TEST(AudioSampleProvider, AtHalfSpeedADeliveryTakesHalfItsFramesAndRepeatsPiecesOfThem)
{
    std::shared_ptr<AudioSampleProvider> provider = MakeProvider(2, 48000);
    std::vector<float> ramp(2 * 8192);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = float(i / 2) / 8192.0f;
    provider->QueueSampleFrames(ramp.data(), 8192);
    std::vector<float> out(2 * 1024);
    provider->ConsumeSampleFrames(out.data(), uint32_t(out.size()));   // fades in at speed 1
    provider->SetSpeed(0.5f);
    for (int delivery = 0; delivery < 3; ++delivery)
    {
        uint32_t before = provider->GetAvailableSampleFrameCount();
        EXPECT_EQ(provider->ConsumeSampleFrames(out.data(), uint32_t(out.size())), 1024u);
        EXPECT_EQ(before - provider->GetAvailableSampleFrameCount(), 512u);
        // Every sample comes from what was queued: no silence, no invented values.
        for (float sample : out)
        {
            EXPECT_GT(sample, 0.0f);
            EXPECT_LT(sample, 1.0f);
        }
    }
    // Back at speed 1 the output is the ring's contents again.
    provider->SetSpeed(1.0f);
    uint32_t next = 8192 - provider->GetAvailableSampleFrameCount();
    provider->ConsumeSampleFrames(out.data(), uint32_t(out.size()));
    EXPECT_FLOAT_EQ(out[2 * 100], float(next + 100) / 8192.0f);
    AudioSampleProvider::Destroy(provider->GetId());
}

TEST(AudioSampleProvider, ASlowerSpeedAfterAFasterOneRepeatsNothingFromBeforeIt)
{
    std::shared_ptr<AudioSampleProvider> provider = MakeProvider(1, 48000);
    std::vector<float> ramp(16384);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = float(i + 1) / 16384.0f;
    provider->QueueSampleFrames(ramp.data(), uint32_t(ramp.size()));
    std::vector<float> out(512);
    provider->ConsumeSampleFrames(out.data(), 512);
    provider->SetSpeed(0.5f);
    for (int delivery = 0; delivery < 3; ++delivery)
        provider->ConsumeSampleFrames(out.data(), 512);
    provider->SetSpeed(2.0f);
    provider->ConsumeSampleFrames(out.data(), 512);
    const float lastFast = *std::max_element(out.begin(), out.end());
    provider->SetSpeed(0.5f);
    provider->ConsumeSampleFrames(out.data(), 512);
    EXPECT_GT(out[0], lastFast) << "the slow delivery starts after the fast block, not in older history";
    AudioSampleProvider::Destroy(provider->GetId());
}

TEST(AudioSampleProvider, ASpeedTooSlowToReadAFrameEndsTheDeliveryWithSilence)
{
    std::shared_ptr<AudioSampleProvider> provider = MakeProvider(1, 48000);
    std::vector<float> ones(4096, 1.0f);
    provider->QueueSampleFrames(ones.data(), 4096);
    provider->SetSilenceFill(true);
    provider->SetSpeed(0.0005f);
    std::vector<float> out(1024, 7.0f);
    EXPECT_EQ(provider->ConsumeSampleFrames(out.data(), 1024), 1024u);
    for (float sample : out)
        EXPECT_EQ(sample, 0.0f);
    EXPECT_EQ(provider->GetAvailableSampleFrameCount(), 4096u);
    AudioSampleProvider::Destroy(provider->GetId());
}

TEST(AudioSampleProvider, IdentifiersAreNeverZero)
{
    AudioSampleProvider::SetNextIdentifierForTests(4294967295u);
    uint32_t id = AudioSampleProvider::Create(1, 100);
    EXPECT_EQ(id, 1u);
    AudioSampleProvider::Destroy(id);
    std::shared_ptr<AudioSampleProvider> holder;
    EXPECT_FALSE(AudioSampleProvider::Acquire(id, holder));
}

class SampleProviderChannelTest : public AudioTest
{
};

// Each output channel's peak in the captured (stereo) mix.
static std::vector<float> ChannelPeaks(const std::vector<float>& capture)
{
    std::vector<float> peaks(2, 0.0f);
    for (size_t i = 0; i < capture.size(); ++i)
        peaks[i % 2] = std::max(peaks[i % 2], std::abs(capture[i]));
    return peaks;
}

TEST_F(SampleProviderChannelTest, AProviderOfAnyWidthIsHeardOnBothChannelsUntilDetached)
{
    StartAudio();
    // A mono track (the usual voice-over) once came out silent: the mixer's blocks are stereo.
    for (uint16_t width : {uint16_t(1), uint16_t(2), uint16_t(4)})
    {
        SCOPED_TRACE(width);
        uint32_t id = AudioSampleProvider::Create(width, 48000);
        std::shared_ptr<AudioSampleProvider> provider;
        ASSERT_TRUE(AudioSampleProvider::Acquire(id, provider));
        std::vector<float> sine = MakeTone(1000.0, 0.25, 0.5, 48000, width);
        provider->QueueSampleFrames(sine.data(), uint32_t(sine.size() / width));
        std::unique_ptr<AudioSampleProviderChannel> channel(AudioSampleProviderChannel::Create(id, 0));
        ASSERT_NE(channel, nullptr);
        GameObject* object = CreateGameObject("Video", {"Transform"});
        auto* source = static_cast<AudioSource*>(AddComponentUnchecked(*object, TypeOf<AudioSource>()));
        source->ResetToDefaults();
        source->m_PlayOnAwake = false;
        source->SetEnabled(true);
        source->AttachExternalChannel(channel->GetChannel());
        Kit().capture.clear();
        Frame();
        Frame();
        for (float peak : ChannelPeaks(Kit().capture))
            EXPECT_NEAR(peak, 0.25f, 0.01f);
        // Half a second queued: two frames took a block each, not twice that.
        EXPECT_GT(provider->GetAvailableSampleFrameCount(), 0u);
        source->DetachExternalChannel(channel->GetChannel());
        Kit().capture.clear();
        Frame();
        for (float peak : ChannelPeaks(Kit().capture))
            EXPECT_EQ(peak, 0.0f);
        channel.reset();
        AudioSampleProvider::Destroy(id);
    }
}
