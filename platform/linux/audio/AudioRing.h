// A single-producer, single-consumer ring of interleaved float frames. Neither side ever waits
// for the other: a write takes what fits, a read what is there.
#pragma once
#include <atomic>
#include <cstdint>
#include <vector>

class AudioRing
{
public:
    // The capacity is rounded up to a power of two frames.
    AudioRing(uint32_t capacityFrames, uint32_t channels);

    uint32_t GetChannels() const { return m_Channels; }
    uint32_t GetCapacity() const { return m_Mask + 1; }

    // Producer: the frames taken (fewer when the ring is nearly full).
    uint32_t Write(const float* frames, uint32_t count);
    // Consumer: the frames read (fewer when the ring is nearly empty).
    uint32_t Read(float* frames, uint32_t count);
    // Consumer: drops up to count of the oldest frames.
    uint32_t Skip(uint32_t count);
    // Consumer: drops everything written so far.
    void Clear() { m_ReadIndex.store(m_WriteIndex.load(std::memory_order_acquire), std::memory_order_release); }

    // Either side: frames waiting to be read.
    uint32_t GetAvailable() const;

private:
    void Copy(float* to, const float* from, uint64_t start, uint32_t count, bool intoRing);

    std::vector<float> m_Samples;
    uint32_t m_Channels;
    uint32_t m_Mask;
    alignas(64) std::atomic<uint64_t> m_WriteIndex{0};
    alignas(64) std::atomic<uint64_t> m_ReadIndex{0};
};
