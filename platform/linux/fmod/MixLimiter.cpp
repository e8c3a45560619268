#include "platform/linux/fmod/MixLimiter.h"

#include <algorithm>
#include <cmath>

namespace fmodstandin
{
void MixLimiter::Reset(int rate)
{
    m_Gain = 1.0f;
    m_Release = rate > 0 ? 1.0f - std::exp(-1.0f / (kReleaseSeconds * float(rate))) : 1.0f;
}

void MixLimiter::Process(float* block, uint32_t frames, int channels)
{
    for (uint32_t f = 0; f < frames; ++f)
    {
        float* frame = block + size_t(f) * size_t(channels);
        float peak = 0.0f;
        for (int c = 0; c < channels; ++c)
            peak = std::max(peak, std::fabs(frame[c]));
        // The gain recovers, but never so far that this frame would pass the ceiling.
        m_Gain += (1.0f - m_Gain) * m_Release;
        if (peak * m_Gain > kCeiling)
            m_Gain = kCeiling / peak;
        if (m_Gain == 1.0f)
            continue;
        for (int c = 0; c < channels; ++c)
            frame[c] *= m_Gain;
    }
}
} // namespace fmodstandin
