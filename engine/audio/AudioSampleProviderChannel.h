// A kit voice that plays a sample provider: a custom DSP whose read callback, on the mixer's
// thread, takes the provider's frames; played looped as a 2D (mode 0) or 3D (mode 1) sound.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>
#include "engine/audio/AudioSampleProvider.h"
#include "engine/audio/sound/SoundChannel.h"

class AudioSampleProviderChannel
{
public:
    // Null when the provider is not registered or the kit cannot play it.
    static AudioSampleProviderChannel* Create(uint32_t providerId, int spatialMode);
    ~AudioSampleProviderChannel();
    AudioSampleProviderChannel(const AudioSampleProviderChannel&) = delete;
    AudioSampleProviderChannel& operator=(const AudioSampleProviderChannel&) = delete;

    void SetVolume(float volume);
    // Stops the voice and releases the DSP; harmless twice.
    void ReleaseFMODObjects();
    // Before the kit closes.
    static void ReleaseAllChannels();
    SoundChannel& GetChannel() { return m_Channel; }

private:
    AudioSampleProviderChannel() = default;
    static constexpr uint32_t kRemapFrames = 1024;
    static FMOD_RESULT Read(FMOD_DSP_STATE* state, float* in, float* out, unsigned int length, int inChannels, int outChannels);

    // Fills a block of another channel count from the provider: mono is heard on every
    // channel, extra provider channels are dropped, a mono block takes the average.
    void Remap(float* out, uint32_t frames, uint32_t outChannels);

    FMOD::DSP* m_Dsp = nullptr;
    SoundChannel m_Channel;
    std::shared_ptr<AudioSampleProvider> m_SampleProvider;
    std::vector<float> m_Remap;
};
