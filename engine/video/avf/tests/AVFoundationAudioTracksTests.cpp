#include <gtest/gtest.h>
#include <map>
#include <vector>
#include "engine/audio/AudioSampleProvider.h"
#include "engine/video/avf/AVFoundationAudioTracks.h"

namespace
{
// Per track: enabled, output possible (else direct), and the provider a created output got.
class FakeAudioPlayback final : public AVFoundationAudioPlayback
{
public:
    std::vector<bool> enabled, possible;
    std::map<uint16_t, uint32_t> providers;
    int discards = 0;

    ~FakeAudioPlayback() override
    {
        for (const auto& [track, id] : providers)
            AudioSampleProvider::Destroy(id);
    }
    bool IsAudioTrackEnabled(uint16_t track) const override { return track < enabled.size() && enabled[track]; }
    bool IsAudioTrackOutputPossible(uint16_t track) const override { return track < possible.size() && possible[track]; }
    bool CreateAudioTrackOutput(uint16_t track, uint16_t channels, uint32_t rate) override
    {
        providers[track] = AudioSampleProvider::Create(channels, rate);
        return providers[track] != 0;
    }
    uint32_t GetAudioTrackProviderID(uint16_t track) const override { return providers.count(track) ? providers.at(track) : 0; }
    void DiscardQueuedAudio() override { ++discards; }
};

class FakeAudioItem final : public AVFoundationAudioItem
{
public:
    std::map<uint16_t, bool> trackEnabled;
    std::vector<std::vector<AudioMixInput>> mixes;
    void SetTrackEnabled(uint16_t track, bool enabled) override { trackEnabled[track] = enabled; }
    void SetAudioMix(const std::vector<AudioMixInput>& inputs) override { mixes.push_back(inputs); }
};

TEST(AVFoundationAudioTracks, AVideoWithoutAudioSetsNothingUp)
{
    FakeAudioPlayback playback;
    FakeAudioItem item;
    AVFoundationAudioTracks tracks;
    EXPECT_TRUE(tracks.ConfigureAudioOutput({}, playback, item));
    EXPECT_EQ(tracks.GetAudioTrackCount(), 0);
    EXPECT_TRUE(item.mixes.empty());
}

TEST(AVFoundationAudioTracks, AnAudioSourceTrackGetsATapAndADisabledOneIsSwitchedOff)
{
    FakeAudioPlayback playback;
    playback.enabled = {true, false};
    playback.possible = {true, true};
    FakeAudioItem item;
    AVFoundationAudioTracks tracks;
    ASSERT_TRUE(tracks.ConfigureAudioOutput({{2, 48000}, {1, 22050}}, playback, item));
    EXPECT_EQ(tracks.GetAudioTrackCount(), 2);
    ASSERT_NE(tracks.GetTap(0), nullptr);
    EXPECT_EQ(tracks.GetTap(1), nullptr);
    EXPECT_FALSE(item.trackEnabled[1]);
    EXPECT_EQ(tracks.GetDirectTrackCount(), 0u);
    ASSERT_EQ(item.mixes.size(), 1u);
    ASSERT_EQ(item.mixes[0].size(), 1u);
    EXPECT_EQ(item.mixes[0][0].tap, tracks.GetTap(0));

    // The tap interleaves two channels into the provider and leaves the platform nothing.
    AudioTapStorage& tap = const_cast<AudioTapStorage&>(*tracks.GetTap(0));
    PrepareAudioTap(tap, 4, 2);
    float left[4] = {1, 2, 3, 4}, right[4] = {-1, -2, -3, -4};
    float* channels[2] = {left, right};
    EXPECT_EQ(ProcessAudioTap(tap, channels, 2, 4, true, 4.0 / 48000.0), 0u);
    EXPECT_EQ(tap.provider->GetAvailableSampleFrameCount(), 4u);
    EXPECT_EQ(tap.samples, (std::vector<float>{1, -1, 2, -2, 3, -3, 4, -4}));
    // An empty range (after a seek) queues nothing and discards what the providers hold.
    ProcessAudioTap(tap, channels, 2, 4, true, 0.0);
    ProcessAudioTap(tap, channels, 2, 4, false, 1.0);
    EXPECT_EQ(playback.discards, 2);
    EXPECT_EQ(tap.provider->GetAvailableSampleFrameCount(), 4u);
    // More frames than prepared for are cut to the buffer.
    float longer[6] = {5, 6, 7, 8, 9, 10};
    float* wide[2] = {longer, longer};
    ProcessAudioTap(tap, wide, 2, 6, true, 1.0);
    EXPECT_EQ(tap.provider->GetAvailableSampleFrameCount(), 8u);
    // Stopped: nothing more reaches the provider.
    tracks.StopOutput();
    ProcessAudioTap(tap, channels, 2, 4, true, 1.0);
    EXPECT_EQ(tap.provider->GetAvailableSampleFrameCount(), 8u);
}

TEST(AVFoundationAudioTracks, DirectTracksTakeVolumeAndMuteThroughTheMix)
{
    FakeAudioPlayback playback;
    playback.enabled = {true};
    playback.possible = {false};
    FakeAudioItem item;
    AVFoundationAudioTracks tracks;
    ASSERT_TRUE(tracks.ConfigureAudioOutput({{2, 48000}}, playback, item));
    EXPECT_EQ(tracks.GetTap(0), nullptr);
    ASSERT_EQ(tracks.GetDirectTrackCount(), 1u);
    EXPECT_FLOAT_EQ(tracks.GetDirectAudioVolume(0), 1.0f);
    item.mixes.clear();
    tracks.SetDirectAudioVolume(0.5f, 0, item);
    tracks.SetDirectAudioMute(true, 0, item);
    tracks.SetDirectAudioVolume(0.25f, 0, item);   // muted: only stored
    tracks.SetDirectAudioMute(false, 0, item);
    tracks.SetDirectAudioVolume(0.5f, 3, item);    // out of range: nothing
    std::vector<float> volumes;
    for (const auto& mix : item.mixes)
        volumes.push_back(mix.at(0).volume);
    EXPECT_EQ(volumes, (std::vector<float>{0.5f, 0.0f, 0.25f}));
    EXPECT_FALSE(tracks.GetDirectAudioMute(0));
    EXPECT_FLOAT_EQ(tracks.GetDirectAudioVolume(3), 0.0f);
}
}
