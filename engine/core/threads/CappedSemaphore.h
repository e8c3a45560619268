// Counting semaphore whose count lives in user space and is capped at a maximum. Waiters are the
// negative part of the count; only they touch the platform semaphore, so a signal with nobody
// waiting costs one compare-and-swap.
#pragma once
#include <atomic>
#include <climits>
#include "engine/core/threads/Semaphore.h"

class CappedSemaphore
{
public:
    explicit CappedSemaphore(int maximum = INT_MAX) : m_Count(0), m_Maximum(maximum) {}
    CappedSemaphore(const CappedSemaphore&) = delete;
    CappedSemaphore& operator=(const CappedSemaphore&) = delete;

    void WaitForSignal();
    // Raises the count by count (capped at the maximum) and wakes as many waiters as that releases;
    // answers that number (0: the signal waits in the count, or was dropped at the maximum).
    int Signal(int count = 1);
    int GetCount() const { return m_Count.load(std::memory_order_relaxed); }

private:
    std::atomic<int> m_Count;
    int m_Maximum;
    Semaphore m_Semaphore;
};
