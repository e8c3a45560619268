// Where one audio track of a clip playback plays: an audio sample provider that the decode jobs
// fill and, unless only scripts read it, a voice of the audio kit that plays it: through the
// target AudioSource (3D mode) or direct.
#pragma once
#include <memory>
#include "engine/video/webm/VideoMediaOutput.h"

class AudioSampleProvider;
class AudioSampleProviderChannel;

// Lives on the main thread; decode jobs only hold its sink, which keeps the provider alone.
class AudioTrackOutput
{
public:
    // Null when the provider cannot be made; a voice that cannot be made leaves valid false. A
    // target that is an asset rather than a scene instance is refused with an error.
    static std::unique_ptr<AudioTrackOutput> Create(uint16_t channels, uint32_t sampleRate, bool sampleAccessOnly, int32_t targetInstanceID);
    ~AudioTrackOutput();
    AudioTrackOutput(const AudioTrackOutput&) = delete;
    AudioTrackOutput& operator=(const AudioTrackOutput&) = delete;

    // What the decode jobs queue the track's samples into.
    std::shared_ptr<VideoAudioSink> GetSink() const { return m_Sink; }

    // The voice's volume: 0 while muted.
    void SetVolume(float volume, bool mute);
    void SetPlaying(bool playing);
    // The provider plays its samples faster or slower with the video; negative speeds are ignored.
    void SetSpeed(float speed);
    void DiscardQueuedFrames();
    // Each frame: a track whose AudioSource is gone becomes invalid; one whose source is disabled
    // or inactive drops its queue while the video plays, so decoding never stalls on it.
    void Upkeep(bool videoPlaying);
    // A voice plays the track, or scripts alone read it.
    bool IsValid() const { return m_Valid; }
    uint32_t GetProviderId() const { return m_ProviderId; }

private:
    AudioTrackOutput() = default;

    uint32_t m_ProviderId = 0;
    std::shared_ptr<AudioSampleProvider> m_Provider;
    std::shared_ptr<VideoAudioSink> m_Sink;
    AudioSampleProviderChannel* m_Channel = nullptr;
    int32_t m_Target = 0;
    bool m_Valid = false;
};
