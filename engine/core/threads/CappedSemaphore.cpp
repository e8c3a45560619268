#include "engine/core/threads/CappedSemaphore.h"
#include <algorithm>
#include <cstdint>

// The floor of the count: more waiters than this keep re-reading instead of counting themselves.
static const int kCountFloor = -INT_MAX;

void CappedSemaphore::WaitForSignal()
{
    int count = m_Count.load(std::memory_order_relaxed);
    for (;;)
    {
        if (count == kCountFloor)
        {
            count = m_Count.load(std::memory_order_relaxed);
            continue;
        }
        if (m_Count.compare_exchange_weak(count, count - 1, std::memory_order_acq_rel, std::memory_order_relaxed))
            break;
    }
    if (count <= 0)
        m_Semaphore.WaitForSignal();
    std::atomic_thread_fence(std::memory_order_seq_cst);
}

int CappedSemaphore::Signal(int count)
{
    if (count <= 0)
        return 0;
    int current = m_Count.load(std::memory_order_relaxed);
    int next;
    do
    {
        next = static_cast<int>(std::min<int64_t>(static_cast<int64_t>(current) + count, m_Maximum));
        if (next <= current)
            return 0; // already at the maximum
    } while (!m_Count.compare_exchange_weak(current, next, std::memory_order_acq_rel, std::memory_order_relaxed));

    int64_t waiters = current < 0 ? -static_cast<int64_t>(current) : 0;
    int64_t released = std::min<int64_t>(waiters, static_cast<int64_t>(next) - current);
    if (released > 0)
        m_Semaphore.Signal(static_cast<int>(released));
    return static_cast<int>(released);
}
