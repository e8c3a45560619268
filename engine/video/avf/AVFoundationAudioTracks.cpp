#include "engine/video/avf/AVFoundationAudioTracks.h"

#include <algorithm>
#include "engine/audio/AudioSampleProvider.h"

void PrepareAudioTap(AudioTapStorage& storage, uint32_t maxFrames, uint16_t channelsPerFrame)
{
    storage.samples.assign(size_t(maxFrames) * channelsPerFrame, 0.0f);
}

uint32_t ProcessAudioTap(AudioTapStorage& storage, float* const* channels, uint32_t channelCount, uint32_t frames, bool rangeValid,
                         double rangeDuration)
{
    if (channels == nullptr || channelCount == 0)
        return 0;
    const uint32_t room = uint32_t(storage.samples.size() / channelCount);
    const uint32_t got = std::min(frames, room);
    for (uint32_t k = 0; k < channelCount; ++k)
        for (uint32_t j = 0; j < got; ++j)
            storage.samples[size_t(j) * channelCount + k] = channels[k][j];
    if (storage.stopped.load(std::memory_order_relaxed) || storage.playback == nullptr || !storage.playback->IsAudioTrackEnabled(storage.track))
        return 0;
    if (rangeValid && rangeDuration != 0.0)
    {
        if (storage.provider != nullptr)
            storage.provider->QueueSampleFrames(storage.samples.data(), got);
    }
    else
        storage.playback->DiscardQueuedAudio();
    return 0;
}

bool AVFoundationAudioTracks::ConfigureAudioOutput(const std::vector<AudioTrackFormat>& tracks, AVFoundationAudioPlayback& playback,
                                                   AVFoundationAudioItem& item)
{
    if (tracks.empty())
        return true;
    m_Taps.clear();
    m_Taps.resize(tracks.size());
    std::vector<AudioMixInput> inputs;
    bool direct = false;
    for (uint16_t i = 0; i < tracks.size(); ++i)
    {
        const bool enabled = playback.IsAudioTrackEnabled(i);
        item.SetTrackEnabled(i, enabled);
        if (!enabled)
            continue;
        if (!playback.IsAudioTrackOutputPossible(i))
        {
            direct = true;
            continue;
        }
        if (!playback.CreateAudioTrackOutput(i, tracks[i].channels, tracks[i].sampleRate))
            return false;
        auto tap = std::make_unique<AudioTapStorage>();
        tap->playback = &playback;
        tap->track = i;
        AudioSampleProvider::Acquire(playback.GetAudioTrackProviderID(i), tap->provider);
        inputs.push_back({i, tap.get(), 1.0f});
        m_Taps[i] = std::move(tap);
    }
    if (direct)
        m_Direct.resize(tracks.size());
    item.SetAudioMix(inputs);
    return true;
}

void AVFoundationAudioTracks::SetDirectAudioVolume(float volume, uint16_t track, AVFoundationAudioItem& item)
{
    if (track >= m_Direct.size() || m_Direct[track].volume == volume)
        return;
    m_Direct[track].volume = volume;
    // A muted track takes the volume when it is unmuted.
    if (m_Direct[track].mute)
        return;
    item.SetAudioMix({{track, nullptr, volume}});
}

void AVFoundationAudioTracks::SetDirectAudioMute(bool mute, uint16_t track, AVFoundationAudioItem& item)
{
    if (track >= m_Direct.size() || m_Direct[track].mute == mute)
        return;
    m_Direct[track].mute = mute;
    item.SetAudioMix({{track, nullptr, mute ? 0.0f : m_Direct[track].volume}});
}

void AVFoundationAudioTracks::StopOutput()
{
    for (const std::unique_ptr<AudioTapStorage>& tap : m_Taps)
        if (tap != nullptr)
            tap->stopped.store(true, std::memory_order_relaxed);
}
