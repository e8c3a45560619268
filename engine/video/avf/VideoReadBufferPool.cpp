#include "engine/video/avf/VideoReadBufferPool.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <vector>
#include "engine/core/memory/Memory.h"

VideoReadBufferPool::VideoReadBufferPool(bool ownTimer) : m_OwnTimer(ownTimer) {}

VideoReadBufferPool::~VideoReadBufferPool()
{
    {
        std::lock_guard<std::mutex> lock(m_TimerMutex);
        m_TimerRunning = false;
        ++m_TimerGeneration;
    }
    m_TimerWake.notify_all();
    if (m_Timer.joinable())
        m_Timer.join();
    for (SizeClassQueue& sizeClass : m_Classes)
        for (const Entry& entry : sizeClass.entries)
            REDER_FREE(kMemVideo, entry.buffer);
}

int VideoReadBufferPool::SizeClass(uint64_t n)
{
    if (n <= 1)
        return 0;
    return std::max(0, 15 - std::countl_zero(uint32_t(std::min<uint64_t>(n - 1, UINT32_MAX))));
}

uint8_t* VideoReadBufferPool::AcquireReadBuffer(uint64_t n)
{
    if (n == 0 || n > kLargestBuffer)
        return nullptr;
    const int c = SizeClass(n);
    uint8_t* buffer = nullptr;
    {
        SpinLock::AutoLock lock(m_Classes[c].lock);
        if (!m_Classes[c].entries.empty())
        {
            buffer = m_Classes[c].entries.back().buffer;
            m_Classes[c].entries.pop_back();
        }
    }
    if (buffer != nullptr)
    {
        m_Pooled.fetch_sub(1, std::memory_order_acq_rel);
        return buffer;
    }
    return static_cast<uint8_t*>(REDER_MALLOC_ALIGNED(kMemVideo, ClassSize(c), 16));
}

void VideoReadBufferPool::ReleaseReadBuffer(uint8_t* buffer, uint64_t n)
{
    if (buffer == nullptr)
        return;
    const int c = SizeClass(n);
    {
        SpinLock::AutoLock lock(m_Classes[c].lock);
        m_Classes[c].entries.push_back({buffer, 0});
    }
    if (m_Pooled.fetch_add(1, std::memory_order_acq_rel) == 0)
        UpdateReadBufferTimer();
}

void VideoReadBufferPool::TrimReadBuffers()
{
    std::vector<uint8_t*> released;
    for (SizeClassQueue& sizeClass : m_Classes)
    {
        {
            SpinLock::AutoLock lock(sizeClass.lock);
            const int32_t count = int32_t(sizeClass.entries.size());
            int32_t k = 0;
            // The oldest go while their age passes a threshold that is lower the more the class holds.
            while (!sizeClass.entries.empty() && sizeClass.entries.front().age > std::max(10 - count + k, 1))
            {
                released.push_back(sizeClass.entries.front().buffer);
                sizeClass.entries.pop_front();
                m_Pooled.fetch_sub(1, std::memory_order_acq_rel);
                ++k;
            }
            for (Entry& entry : sizeClass.entries)
                ++entry.age;
        }
        for (uint8_t* buffer : released)
            REDER_FREE(kMemVideo, buffer);
        released.clear();
    }
    if (GetPooledCount() == 0)
        UpdateReadBufferTimer();
}

bool VideoReadBufferPool::IsTimerRunning() const
{
    std::lock_guard<std::mutex> lock(m_TimerMutex);
    return m_TimerRunning;
}

void VideoReadBufferPool::UpdateReadBufferTimer()
{
    std::thread previous;
    {
        std::lock_guard<std::mutex> lock(m_TimerMutex);
        const bool wanted = GetPooledCount() > 0;
        if (wanted == m_TimerRunning)
            return;
        m_TimerRunning = wanted;
        if (!m_OwnTimer)
            return;
        // A new generation ends the loop of the previous timer, which may still be leaving it.
        ++m_TimerGeneration;
        if (wanted)
        {
            previous = std::move(m_Timer);
            m_Timer = std::thread(&VideoReadBufferPool::TimerLoop, this, m_TimerGeneration);
        }
    }
    m_TimerWake.notify_all();
    if (previous.joinable())
    {
        if (previous.get_id() == std::this_thread::get_id())
            previous.detach();
        else
            previous.join();
    }
}

void VideoReadBufferPool::TimerLoop(uint64_t generation)
{
    // The first tick comes at once, then one a second.
    std::unique_lock<std::mutex> lock(m_TimerMutex);
    const auto current = [this, generation] { return m_TimerRunning && m_TimerGeneration == generation; };
    while (current())
    {
        lock.unlock();
        TrimReadBuffers();
        lock.lock();
        m_TimerWake.wait_for(lock, std::chrono::seconds(1), [&] { return !current(); });
    }
}

VideoReadBufferPool& GetVideoReadBufferPool()
{
    static VideoReadBufferPool s_Pool(true);
    return s_Pool;
}
