#include "engine/video/webm/AudioTrackOutput.h"
#include "engine/core/memory/Memory.h"

#include <algorithm>
#include <cstdint>
#include "engine/audio/AudioSampleProvider.h"
#include "engine/audio/AudioSampleProviderChannel.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/PPtr.h"

namespace
{
AudioSource* ResolveSource(int32_t instanceID)
{
    return instanceID != 0 ? PPtr<AudioSource>::FromInstanceID(instanceID).Resolve() : nullptr;
}

class ProviderSink final : public VideoAudioSink
{
public:
    explicit ProviderSink(std::shared_ptr<AudioSampleProvider> provider) : m_Provider(std::move(provider)) {}
    uint16_t GetChannelCount() const override { return m_Provider->GetChannelCount(); }
    uint32_t GetFreeFrameCount() const override { return m_Provider->GetFreeSampleFrameCount(); }
    void QueueSampleFrames(const float* samples, uint32_t frames) override { m_Provider->QueueSampleFrames(samples, frames); }

private:
    std::shared_ptr<AudioSampleProvider> m_Provider;
};
}

std::unique_ptr<AudioTrackOutput> AudioTrackOutput::Create(uint16_t channels, uint32_t sampleRate, bool sampleAccessOnly, int32_t targetInstanceID)
{
    std::unique_ptr<AudioTrackOutput> output(new AudioTrackOutput());
    output->m_ProviderId = AudioSampleProvider::Create(channels, sampleRate);
    if (output->m_ProviderId == 0 || !AudioSampleProvider::Acquire(output->m_ProviderId, output->m_Provider) || output->m_Provider == nullptr)
        return nullptr;
    output->m_Sink = std::make_shared<ProviderSink>(output->m_Provider);
    AudioSource* source = sampleAccessOnly ? nullptr : ResolveSource(targetInstanceID);
    if (sampleAccessOnly)
        output->m_Valid = true;
    else if (targetInstanceID != 0)
    {
        if (source != nullptr && source->IsPersistent())
            ErrorString("Invalid AudioSource for VideoPlayback. Use an instance of an AudioSource in the scene.");
        else if (source != nullptr)
        {
            output->m_Channel = AudioSampleProviderChannel::Create(output->m_ProviderId, 1);
            if (output->m_Channel != nullptr)
                source->AttachExternalChannel(output->m_Channel->GetChannel());
        }
        output->m_Target = targetInstanceID;
        output->m_Valid = output->m_Channel != nullptr;
    }
    else
    {
        output->m_Channel = AudioSampleProviderChannel::Create(output->m_ProviderId, 0);
        output->m_Valid = output->m_Channel != nullptr;
    }
    return output;
}

AudioTrackOutput::~AudioTrackOutput()
{
    if (AudioSource* source = ResolveSource(m_Target); source != nullptr && m_Channel != nullptr)
        source->DetachExternalChannel(m_Channel->GetChannel());
    REDER_DELETE(m_Channel, kMemAudio);
    m_Provider.reset();
    if (m_ProviderId != 0)
        AudioSampleProvider::Destroy(m_ProviderId);
}

void AudioTrackOutput::SetVolume(float volume, bool mute)
{
    if (m_Channel != nullptr)
        m_Channel->SetVolume(mute ? 0.0f : volume);
}

void AudioTrackOutput::SetPlaying(bool playing)
{
    m_Provider->SetPlaying(playing);
}

void AudioTrackOutput::SetSpeed(float speed)
{
    m_Provider->SetSpeed(speed);
}

void AudioTrackOutput::DiscardQueuedFrames()
{
    m_Provider->SkipAvailableSampleFrames();
}

void AudioTrackOutput::Upkeep(bool videoPlaying)
{
    if (m_Channel == nullptr || !m_Valid)
        return;
    // The kit may have taken the voice away (all channels released before it closes).
    const bool alive = m_Channel->GetChannel().IsValid();
    if (!alive)
        m_Provider->SetPlaying(false);
    if (m_Target == 0)
        return;
    AudioSource* source = ResolveSource(m_Target);
    m_Valid = alive && source != nullptr;
    if (!m_Valid)
    {
        if (source != nullptr)
            source->DetachExternalChannel(m_Channel->GetChannel());
        REDER_DELETE(m_Channel, kMemAudio);
        m_Channel = nullptr;
        return;
    }
    GameObject* owner = source->GetGameObjectPtr();
    const bool active = source->GetEnabled() && owner != nullptr && owner->IsActive();
    m_Provider->SetPlaying(active && videoPlaying);
    if (videoPlaying && !active)
        DiscardQueuedFrames();
}
