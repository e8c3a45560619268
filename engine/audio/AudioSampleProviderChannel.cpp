#include "engine/audio/AudioSampleProviderChannel.h"
#include <algorithm>
#include <cstring>
#include <set>
#include "engine/audio/AudioManager.h"

namespace
{
const char kProviderChannelFile[] = "Modules/Audio/Public/AudioSampleProviderChannel";

std::set<AudioSampleProviderChannel*>& Channels()
{
    static std::set<AudioSampleProviderChannel*> s_Channels;
    return s_Channels;
}
} // namespace

AudioSampleProviderChannel* AudioSampleProviderChannel::Create(uint32_t providerId, int spatialMode)
{
    AudioManager* manager = GetAudioManagerPtr();
    FMOD::System* system = manager != nullptr ? manager->GetFMODSystem() : nullptr;
    std::unique_ptr<AudioSampleProviderChannel> channel(new AudioSampleProviderChannel());
    Channels().insert(channel.get());
    if (system == nullptr || !AudioSampleProvider::Acquire(providerId, channel->m_SampleProvider))
        return nullptr;
    AudioSampleProvider& provider = *channel->m_SampleProvider;
    provider.SetSilenceFill(true);
    FMOD_DSP_DESCRIPTION description{};
    strncpy(description.name, "AudioSampleProviderChannel", sizeof(description.name) - 1);
    description.channels = int32_t(provider.GetChannelCount());
    description.read = &AudioSampleProviderChannel::Read;
    description.userdata = channel.get();
    CheckFMODResult(system->createDSP(&description, &channel->m_Dsp), kProviderChannelFile, __LINE__, "system->createDSP(&dspDesc, &customDsp)");
    if (channel->m_Dsp == nullptr)
        return nullptr;
    FMOD::Channel* voice = nullptr;
    CheckFMODResult(system->playDSP(FMOD_CHANNEL_FREE, channel->m_Dsp, true, &voice), kProviderChannelFile, __LINE__,
                    "system->playDSP(FMOD_CHANNEL_FREE, customDsp, true, &customChannel)");
    if (voice == nullptr)
        return nullptr;
    FMOD_MODE mode = spatialMode == 0 ? FMOD_LOOP_NORMAL | FMOD_2D | FMOD_SOFTWARE : spatialMode == 1 ? FMOD_LOOP_NORMAL | FMOD_3D | FMOD_SOFTWARE : FMOD_LOOP_NORMAL | FMOD_SOFTWARE;
    CheckFMODResult(voice->setMode(mode), kProviderChannelFile, __LINE__, "customChannel->setMode(mode)");
    CheckFMODResult(voice->setFrequency(float(provider.GetSampleRate())), kProviderChannelFile, __LINE__, "customChannel->setFrequency(m_SampleProvider->GetSampleRate())");
    channel->m_Channel = SoundChannel::Create(SoundHandle(), true);
    if (SoundChannelInstance* instance = channel->m_Channel.operator->())
    {
        instance->SetFMODChannel(voice);
        instance->m_Paused = false;
        instance->UpdatePauseState();
    }
    return channel.release();
}

AudioSampleProviderChannel::~AudioSampleProviderChannel()
{
    ReleaseFMODObjects();
    Channels().erase(this);
}

void AudioSampleProviderChannel::SetVolume(float volume)
{
    if (SoundChannelInstance* instance = m_Channel.operator->())
    {
        instance->m_SourceVolume = std::clamp(volume, 0.0f, 1.0f);
        instance->UpdateVolume();
    }
}

void AudioSampleProviderChannel::ReleaseFMODObjects()
{
    if (SoundChannelInstance* instance = m_Channel.operator->())
        instance->Stop();
    m_Channel = SoundChannel();
    if (m_Dsp != nullptr)
        CheckFMODResult(m_Dsp->release(), kProviderChannelFile, __LINE__, "m_Dsp->release()");
    m_Dsp = nullptr;
}

void AudioSampleProviderChannel::ReleaseAllChannels()
{
    for (AudioSampleProviderChannel* channel : Channels())
        channel->ReleaseFMODObjects();
}

FMOD_RESULT AudioSampleProviderChannel::Read(FMOD_DSP_STATE* state, float*, float* out, unsigned int length, int inChannels, int outChannels)
{
    void* userData = nullptr;
    if (state == nullptr || state->instance == nullptr)
        return FMOD_ERR_INTERNAL;
    CheckFMODResult(state->instance->getUserData(&userData), kProviderChannelFile, __LINE__, "dsp->getUserData((void**)&channel)");
    auto* channel = static_cast<AudioSampleProviderChannel*>(userData);
    if (channel == nullptr || channel->m_SampleProvider == nullptr)
        return FMOD_ERR_INTERNAL;
    // The provider fills the block at its own width; a block of another width is silence.
    if (inChannels != outChannels || uint32_t(outChannels) != channel->m_SampleProvider->GetChannelCount())
    {
        memset(out, 0, size_t(length) * size_t(std::max(outChannels, 0)) * sizeof(float));
        return FMOD_OK;
    }
    channel->m_SampleProvider->ConsumeSampleFrames(out, length * uint32_t(inChannels));
    return FMOD_OK;
}
