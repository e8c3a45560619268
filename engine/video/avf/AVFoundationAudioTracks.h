// A platform video's audio tracks: a track bound for an AudioSource or for scripts gets a tap that
// takes its decoded samples from the platform's own output and queues them, interleaved, into the
// track's sample provider; a track played straight by the platform gets its volume and mute
// through the item's audio mix.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class AudioSampleProvider;

// The playback's shared audio code, as the tracks use it.
class AVFoundationAudioPlayback
{
public:
    virtual ~AVFoundationAudioPlayback() = default;
    virtual bool IsAudioTrackEnabled(uint16_t track) const = 0;
    virtual bool IsAudioTrackOutputPossible(uint16_t track) const = 0;
    virtual bool CreateAudioTrackOutput(uint16_t track, uint16_t channels, uint32_t sampleRate) = 0;
    virtual uint32_t GetAudioTrackProviderID(uint16_t track) const = 0;
    virtual void DiscardQueuedAudio() = 0;
};

// One tap's state, which the platform hands to its callbacks.
struct AudioTapStorage
{
    AVFoundationAudioPlayback* playback = nullptr;
    std::vector<float> samples;
    uint16_t track = 0;
    std::atomic<bool> stopped{false};
    std::shared_ptr<AudioSampleProvider> provider;
};

// Sized once to the most frames the platform will ask for: processing allocates nothing.
void PrepareAudioTap(AudioTapStorage& storage, uint32_t maxFrames, uint16_t channelsPerFrame);
// The audio thread's call: the source audio, one buffer a channel, leaves the platform's output
// silent and reaches the provider interleaved; a range that is invalid or empty (after a seek)
// discards what the providers hold instead. Answers the frames left for the platform: 0.
uint32_t ProcessAudioTap(AudioTapStorage& storage, float* const* channels, uint32_t channelCount, uint32_t frames, bool rangeValid,
                         double rangeDuration);

struct AudioTrackFormat
{
    uint16_t channels = 0;
    uint32_t sampleRate = 0;
};

// One input of the item's audio mix: a tap, or a volume at time zero.
struct AudioMixInput
{
    uint16_t track = 0;
    AudioTapStorage* tap = nullptr;
    float volume = 1.0f;
};

// What the player item does for the tracks.
class AVFoundationAudioItem
{
public:
    virtual ~AVFoundationAudioItem() = default;
    virtual void SetTrackEnabled(uint16_t track, bool enabled) = 0;
    // Replaces the item's audio mix.
    virtual void SetAudioMix(const std::vector<AudioMixInput>& inputs) = 0;
};

class AVFoundationAudioTracks
{
public:
    // False when a track's output or tap could not be made (no mix is set then).
    bool ConfigureAudioOutput(const std::vector<AudioTrackFormat>& tracks, AVFoundationAudioPlayback& playback, AVFoundationAudioItem& item);
    uint16_t GetAudioTrackCount() const { return uint16_t(m_Taps.size()); }
    const AudioTapStorage* GetTap(uint16_t track) const { return track < m_Taps.size() ? m_Taps[track].get() : nullptr; }

    void SetDirectAudioVolume(float volume, uint16_t track, AVFoundationAudioItem& item);
    float GetDirectAudioVolume(uint16_t track) const { return track < m_Direct.size() ? m_Direct[track].volume : 0.0f; }
    void SetDirectAudioMute(bool mute, uint16_t track, AVFoundationAudioItem& item);
    bool GetDirectAudioMute(uint16_t track) const { return track < m_Direct.size() && m_Direct[track].mute; }
    size_t GetDirectTrackCount() const { return m_Direct.size(); }

    // No tap queues anything after this; they still silence the platform's output.
    void StopOutput();

private:
    struct DirectAudioInfo
    {
        float volume = 1.0f;
        bool mute = false;
    };
    std::vector<std::unique_ptr<AudioTapStorage>> m_Taps;
    std::vector<DirectAudioInfo> m_Direct;
};
