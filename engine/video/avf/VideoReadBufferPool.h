// Buffers for clip bytes handed to the platform player without copying: eight power-of-two size
// classes (128 KiB to 16 MiB), reused newest first; once a second the trim frees the buffers that
// stayed idle too long, oldest first, the sooner the more a class holds.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include "engine/core/threads/SpinLock.h"

class VideoReadBufferPool
{
public:
    static constexpr int kClassCount = 8;
    static constexpr uint64_t kSmallestBuffer = 131072;
    static constexpr uint64_t kLargestBuffer = kSmallestBuffer << (kClassCount - 1);

    // With ownTimer the pool trims itself every second on a thread of its own while it holds
    // buffers; without, whoever owns it calls TrimReadBuffers.
    explicit VideoReadBufferPool(bool ownTimer);
    ~VideoReadBufferPool();
    VideoReadBufferPool(const VideoReadBufferPool&) = delete;
    VideoReadBufferPool& operator=(const VideoReadBufferPool&) = delete;

    // The class of a request of n bytes (1 to kLargestBuffer) and the size of its buffers.
    static int SizeClass(uint64_t n);
    static uint64_t ClassSize(int sizeClass) { return kSmallestBuffer << sizeClass; }

    // A buffer of exactly the class size of n; null when n is 0 or above kLargestBuffer.
    uint8_t* AcquireReadBuffer(uint64_t n);
    // Back into the class of n, the n it was acquired for.
    void ReleaseReadBuffer(uint8_t* buffer, uint64_t n);
    // The timer's tick.
    void TrimReadBuffers();

    int32_t GetPooledCount() const { return m_Pooled.load(std::memory_order_acquire); }
    bool IsTimerRunning() const;

private:
    struct Entry
    {
        uint8_t* buffer;
        int32_t age;
    };
    struct SizeClassQueue
    {
        SpinLock lock;
        std::deque<Entry> entries;
    };

    void UpdateReadBufferTimer();
    void TimerLoop(uint64_t generation);

    SizeClassQueue m_Classes[kClassCount];
    std::atomic<int32_t> m_Pooled{0};
    const bool m_OwnTimer;
    mutable std::mutex m_TimerMutex;
    std::condition_variable m_TimerWake;
    std::thread m_Timer;
    uint64_t m_TimerGeneration = 0;
    bool m_TimerRunning = false;
};

// The pool the platform player's resource loader serves from.
VideoReadBufferPool& GetVideoReadBufferPool();
