#include "engine/core/threads/ReadWriteSpinLock.h"
#include "engine/core/threads/CurrentThread.h"
#include "engine/core/threads/SpinLock.h"

void ReadWriteSpinLock::ReadLock()
{
    uint64_t expected = 0;
    int failedTries = 0;
    while (!m_Counter.compare_exchange_weak(expected, expected + 1, std::memory_order_acquire, std::memory_order_relaxed))
    {
        if (expected != kWriterMark)
            continue; // another reader moved the count: retry at once with the new value
        expected = 0;
        if (++failedTries == kSpinTriesBeforeYield)
        {
            CurrentThread::Yield();
            failedTries = 0;
        }
    }
}

void ReadWriteSpinLock::WriteLock()
{
    int failedTries = 0;
    for (;;)
    {
        uint64_t expected = 0;
        if (m_Counter.compare_exchange_weak(expected, kWriterMark, std::memory_order_acquire, std::memory_order_relaxed))
            return;
        while (m_Counter.load(std::memory_order_relaxed) != 0)
        {
            if (++failedTries == kSpinTriesBeforeYield)
            {
                CurrentThread::Yield();
                failedTries = 0;
            }
        }
    }
}
