// A playback device through ALSA: 16-bit interleaved frames at the mix's rate and channel
// count (ALSA's plug layer converts where the device wants otherwise).
#pragma once
#include <memory>
#include <string>
#include <vector>
#include "platform/linux/audio/AudioStream.h"

typedef struct _snd_pcm snd_pcm_t;

class AlsaDevice final : public AudioDevice
{
public:
    // Null with the reason in error when the device cannot be opened with this format; the
    // period and buffer ALSA chose go into format.
    static std::unique_ptr<AlsaDevice> Open(const std::string& name, AudioStreamFormat& format, std::string& error);
    ~AlsaDevice() override;

    bool Write(const float* frames, uint32_t count) override;
    uint32_t GetDelay() override;
    void Stop() override;

private:
    AlsaDevice(snd_pcm_t* pcm, uint32_t channels) : m_Pcm(pcm), m_Channels(channels) {}

    snd_pcm_t* m_Pcm;
    uint32_t m_Channels;
    std::vector<int16_t> m_Samples;
};
