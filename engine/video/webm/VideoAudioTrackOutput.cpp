#include "engine/video/webm/VideoAudioTrackOutput.h"

#include <algorithm>
#include <cstdint>
#include "engine/audio/AudioSampleProvider.h"
#include "engine/audio/AudioSampleProviderChannel.h"

std::shared_ptr<VideoAudioTrackOutput> VideoAudioTrackOutput::Create(uint16_t channels, uint32_t sampleRate, bool sampleAccessOnly)
{
    std::shared_ptr<VideoAudioTrackOutput> output(new VideoAudioTrackOutput());
    output->m_ProviderId = AudioSampleProvider::Create(channels, sampleRate);
    if (output->m_ProviderId == 0 || !AudioSampleProvider::Acquire(output->m_ProviderId, output->m_Provider) || output->m_Provider == nullptr)
        return nullptr;
    if (sampleAccessOnly)
        output->m_Valid = true;
    else
    {
        output->m_Channel = AudioSampleProviderChannel::Create(output->m_ProviderId, 0);
        output->m_Valid = output->m_Channel != nullptr;
    }
    return output;
}

VideoAudioTrackOutput::~VideoAudioTrackOutput()
{
    delete m_Channel;
    m_Provider.reset();
    if (m_ProviderId != 0)
        AudioSampleProvider::Destroy(m_ProviderId);
}

uint16_t VideoAudioTrackOutput::GetChannelCount() const
{
    return m_Provider->GetChannelCount();
}

uint32_t VideoAudioTrackOutput::GetFreeFrameCount() const
{
    return m_Provider->GetFreeSampleFrameCount();
}

void VideoAudioTrackOutput::QueueSampleFrames(const float* samples, uint32_t frames)
{
    m_Provider->QueueSampleFrames(samples, frames);
}

void VideoAudioTrackOutput::SetVolume(float volume, bool mute)
{
    if (m_Channel != nullptr)
        m_Channel->SetVolume(mute ? 0.0f : volume);
}

void VideoAudioTrackOutput::SetPlaying(bool playing)
{
    m_Provider->SetPlaying(playing);
}

void VideoAudioTrackOutput::DiscardQueuedFrames()
{
    m_Provider->SkipAvailableSampleFrames();
}

void VideoAudioTrackOutput::SkipSeconds(double seconds)
{
    const double frames = seconds * double(m_Provider->GetSampleRate());
    if (frames > 0.0)
        m_Provider->SkipSampleFrames(int32_t(std::min(frames, double(INT32_MAX))));
}
