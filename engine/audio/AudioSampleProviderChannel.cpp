#include "engine/audio/AudioSampleProviderChannel.h"
#include <algorithm>
#include <cstring>
#include <set>
#include "engine/audio/AudioManager.h"
#include "engine/core/memory/Memory.h"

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
    auto free = [](AudioSampleProviderChannel* made) { REDER_DELETE(made, kMemAudio); };
    std::unique_ptr<AudioSampleProviderChannel, decltype(free)> channel(REDER_NEW(AudioSampleProviderChannel, kMemAudio)(), free);
    Channels().insert(channel.get());
    if (system == nullptr || !AudioSampleProvider::Acquire(providerId, channel->m_SampleProvider))
        return nullptr;
    AudioSampleProvider& provider = *channel->m_SampleProvider;
    provider.SetSilenceFill(true);
    // Room for one mixer block at the provider's width, taken now: the mixer thread allocates nothing.
    channel->m_Remap.assign(size_t(kRemapFrames) * provider.GetChannelCount(), 0.0f);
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

FMOD_RESULT AudioSampleProviderChannel::Read(FMOD_DSP_STATE* state, float*, float* out, unsigned int length, int inChannels, int)
{
    void* userData = nullptr;
    if (state == nullptr || state->instance == nullptr)
        return FMOD_ERR_INTERNAL;
    CheckFMODResult(state->instance->getUserData(&userData), kProviderChannelFile, __LINE__, "dsp->getUserData((void**)&channel)");
    auto* channel = static_cast<AudioSampleProviderChannel*>(userData);
    if (channel == nullptr || channel->m_SampleProvider == nullptr)
        return FMOD_ERR_INTERNAL;
    AudioSampleProvider& provider = *channel->m_SampleProvider;
    const uint32_t width = provider.GetChannelCount();
    if (inChannels <= 0 || uint32_t(inChannels) == width)
    {
        provider.ConsumeSampleFrames(out, length * uint32_t(std::max(inChannels, 0)));
        return FMOD_OK;
    }
    // The mixer's block is wider or narrower than the provider's frames: pull them at the
    // provider's width and spread them over the block's channels.
    channel->Remap(out, length, uint32_t(inChannels));
    return FMOD_OK;
}

void AudioSampleProviderChannel::Remap(float* out, uint32_t frames, uint32_t outChannels)
{
    AudioSampleProvider& provider = *m_SampleProvider;
    const uint32_t width = provider.GetChannelCount();
    const uint32_t chunk = width != 0 ? uint32_t(m_Remap.size() / width) : 0;
    if (chunk == 0)
    {
        memset(out, 0, size_t(frames) * outChannels * sizeof(float));
        return;
    }
    for (uint32_t done = 0; done < frames;)
    {
        const uint32_t n = std::min(chunk, frames - done);
        const uint32_t got = provider.ConsumeSampleFrames(m_Remap.data(), n * width);
        float* block = out + size_t(done) * outChannels;
        for (uint32_t f = 0; f < n; ++f)
        {
            const float* in = &m_Remap[size_t(f) * width];
            float* frame = block + size_t(f) * outChannels;
            if (f >= got)
                std::fill(frame, frame + outChannels, 0.0f);
            else if (outChannels == 1)
            {
                // Down to mono: the average, so a stereo source keeps its level.
                float sum = 0.0f;
                for (uint32_t c = 0; c < width; ++c)
                    sum += in[c];
                frame[0] = sum / float(width);
            }
            else
                for (uint32_t c = 0; c < outChannels; ++c)
                    frame[c] = width == 1 ? in[0] : c < width ? in[c] : 0.0f;
        }
        done += n;
    }
}
