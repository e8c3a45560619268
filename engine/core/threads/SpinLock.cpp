#include "engine/core/threads/SpinLock.h"
#include "engine/core/threads/CurrentThread.h"

void SpinLock::Lock()
{
    int tries = 0;
    while (!TryLock())
    {
        // Wait on a plain read so the cache line is not bounced between waiters.
        while (m_Locked.load(std::memory_order_relaxed))
        {
            if (++tries == kSpinTriesBeforeYield)
            {
                CurrentThread::Yield();
                tries = 0;
            }
        }
    }
}
