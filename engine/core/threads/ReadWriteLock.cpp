#include "engine/core/threads/ReadWriteLock.h"

static const uint64_t kActiveReaderUnit = 1ull;
static const uint64_t kWaitingReaderUnit = 1ull << 21;
static const uint64_t kWriterUnit = 1ull << 42;
static const uint64_t kFieldMask = (1ull << 21) - 1;

static uint64_t ActiveReaders(uint64_t state) { return state & kFieldMask; }
static uint64_t WaitingReaders(uint64_t state) { return (state >> 21) & kFieldMask; }
static uint64_t Writers(uint64_t state) { return state >> 42; }

void ReadWriteLock::ReadLock()
{
    uint64_t state = m_State.load(std::memory_order_relaxed);
    uint64_t next;
    do
        next = state + (Writers(state) != 0 ? kWaitingReaderUnit : kActiveReaderUnit);
    while (!m_State.compare_exchange_weak(state, next, std::memory_order_acquire, std::memory_order_relaxed));
    // A writer's unlock counts waiting readers as active before it wakes them.
    if (Writers(state) != 0)
        m_ReadersSemaphore.WaitForSignal();
}

void ReadWriteLock::ReadUnlock()
{
    // Acquire too: the last reader out passes every other reader's accesses on to the writer it
    // wakes, which does not read the state again after its wait.
    uint64_t state = m_State.fetch_sub(kActiveReaderUnit, std::memory_order_acq_rel);
    if (ActiveReaders(state) == 1 && Writers(state) != 0)
        m_WritersSemaphore.Signal();
}

void ReadWriteLock::WriteLock()
{
    uint64_t state = m_State.fetch_add(kWriterUnit, std::memory_order_acquire);
    if (ActiveReaders(state) != 0 || Writers(state) != 0)
        m_WritersSemaphore.WaitForSignal();
}

void ReadWriteLock::WriteUnlock()
{
    uint64_t state = m_State.load(std::memory_order_relaxed);
    uint64_t next;
    uint64_t waiting;
    do
    {
        next = state - kWriterUnit;
        waiting = WaitingReaders(state);
        if (waiting != 0)
            next = (next & ~(kFieldMask << 21) & ~kFieldMask) + waiting * kActiveReaderUnit;
    } while (!m_State.compare_exchange_weak(state, next, std::memory_order_release, std::memory_order_relaxed));

    if (waiting != 0)
        m_ReadersSemaphore.Signal(static_cast<int>(waiting));
    else if (Writers(state) > 1)
        m_WritersSemaphore.Signal();
}
