#include "platform/linux/audio/AlsaDevice.h"
#include <alsa/asoundlib.h>
#include <algorithm>
#include <cmath>
#include <cstdarg>

namespace
{
// ALSA prints its own complaints on standard error; the caller reports a failure in one line.
void QuietAlsaErrors(const char*, int, const char*, int, const char*, ...)
{
}

std::string AlsaError(const char* what, int code)
{
    return std::string(what) + ": " + snd_strerror(code);
}
} // namespace

std::unique_ptr<AlsaDevice> AlsaDevice::Open(const std::string& name, AudioStreamFormat& format, std::string& error)
{
    snd_lib_error_set_handler(&QuietAlsaErrors);
    snd_pcm_t* pcm = nullptr;
    int result = snd_pcm_open(&pcm, name.c_str(), SND_PCM_STREAM_PLAYBACK, 0);
    if (result < 0)
    {
        error = AlsaError("cannot open", result);
        return nullptr;
    }
    // Three periods of buffer: a short way from the mix to the speaker.
    const unsigned latencyMicroseconds = unsigned(uint64_t(format.periodFrames) * 3 * 1000000ull / std::max(format.rate, 1u));
    result = snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, format.channels, format.rate, 1, latencyMicroseconds);
    if (result < 0)
    {
        error = AlsaError("cannot set the format", result);
        snd_pcm_close(pcm);
        return nullptr;
    }
    snd_pcm_uframes_t buffer = 0, period = 0;
    if (snd_pcm_get_params(pcm, &buffer, &period) == 0 && period > 0)
        format.periodFrames = uint32_t(period);
    return std::unique_ptr<AlsaDevice>(new AlsaDevice(pcm, format.channels));
}

AlsaDevice::~AlsaDevice()
{
    snd_pcm_close(m_Pcm);
}

bool AlsaDevice::Write(const float* frames, uint32_t count)
{
    m_Samples.resize(size_t(count) * m_Channels);
    for (size_t i = 0; i < m_Samples.size(); ++i)
        m_Samples[i] = int16_t(std::lrint(std::clamp(frames[i], -1.0f, 1.0f) * 32767.0f));
    const int16_t* next = m_Samples.data();
    snd_pcm_uframes_t left = count;
    while (left > 0)
    {
        snd_pcm_sframes_t written = snd_pcm_writei(m_Pcm, next, left);
        if (written < 0)
        {
            // An under-run of the device itself, or a suspend: start again.
            if (snd_pcm_recover(m_Pcm, int(written), 1) < 0)
                return false;
            continue;
        }
        next += size_t(written) * m_Channels;
        left -= snd_pcm_uframes_t(written);
    }
    return true;
}

uint32_t AlsaDevice::GetDelay()
{
    snd_pcm_sframes_t delay = 0;
    if (snd_pcm_delay(m_Pcm, &delay) < 0 || delay < 0)
        return 0;
    return uint32_t(delay);
}

void AlsaDevice::Stop()
{
    snd_pcm_drop(m_Pcm);
    snd_pcm_prepare(m_Pcm);
}
