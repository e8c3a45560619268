#include "platform/linux/audio/AudioRing.h"
#include <algorithm>
#include <cstring>

namespace
{
uint32_t NextPowerOfTwo(uint32_t value)
{
    uint32_t power = 1;
    while (power < value)
        power <<= 1;
    return power;
}
} // namespace

AudioRing::AudioRing(uint32_t capacityFrames, uint32_t channels)
    : m_Channels(std::max(channels, 1u)), m_Mask(NextPowerOfTwo(std::max(capacityFrames, 2u)) - 1)
{
    m_Samples.resize(size_t(m_Mask + 1) * m_Channels);
}

uint32_t AudioRing::GetAvailable() const
{
    const uint64_t written = m_WriteIndex.load(std::memory_order_acquire);
    const uint64_t read = m_ReadIndex.load(std::memory_order_acquire);
    return uint32_t(written - read);
}

void AudioRing::Copy(float* to, const float* from, uint64_t start, uint32_t count, bool intoRing)
{
    // At most two pieces: up to the end of the storage, then from its start.
    const uint32_t offset = uint32_t(start & m_Mask);
    const uint32_t first = std::min(count, m_Mask + 1 - offset);
    const size_t channels = m_Channels;
    float* ring = m_Samples.data();
    if (intoRing)
    {
        memcpy(ring + offset * channels, from, first * channels * sizeof(float));
        memcpy(ring, from + first * channels, (count - first) * channels * sizeof(float));
    }
    else
    {
        memcpy(to, ring + offset * channels, first * channels * sizeof(float));
        memcpy(to + first * channels, ring, (count - first) * channels * sizeof(float));
    }
}

uint32_t AudioRing::Write(const float* frames, uint32_t count)
{
    const uint64_t written = m_WriteIndex.load(std::memory_order_relaxed);
    const uint64_t read = m_ReadIndex.load(std::memory_order_acquire);
    const uint32_t room = GetCapacity() - uint32_t(written - read);
    const uint32_t taken = std::min(count, room);
    Copy(nullptr, frames, written, taken, true);
    m_WriteIndex.store(written + taken, std::memory_order_release);
    return taken;
}

uint32_t AudioRing::Read(float* frames, uint32_t count)
{
    const uint64_t read = m_ReadIndex.load(std::memory_order_relaxed);
    const uint64_t written = m_WriteIndex.load(std::memory_order_acquire);
    const uint32_t taken = std::min(count, uint32_t(written - read));
    Copy(frames, nullptr, read, taken, false);
    m_ReadIndex.store(read + taken, std::memory_order_release);
    return taken;
}

uint32_t AudioRing::Skip(uint32_t count)
{
    const uint64_t read = m_ReadIndex.load(std::memory_order_relaxed);
    const uint64_t written = m_WriteIndex.load(std::memory_order_acquire);
    const uint32_t taken = std::min(count, uint32_t(written - read));
    m_ReadIndex.store(read + taken, std::memory_order_release);
    return taken;
}
