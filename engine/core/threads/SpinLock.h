// Busy-waiting lock for short critical sections: 100 tries, then the thread yields.
#pragma once
#include <atomic>

class SpinLock
{
public:
    constexpr SpinLock() : m_Locked(false) {}
    SpinLock(const SpinLock&) = delete;
    SpinLock& operator=(const SpinLock&) = delete;

    void Lock();
    bool TryLock() { return !m_Locked.exchange(true, std::memory_order_acquire); }
    void Unlock() { m_Locked.store(false, std::memory_order_release); }

    class AutoLock
    {
    public:
        explicit AutoLock(SpinLock& lock) : m_Lock(lock) { m_Lock.Lock(); }
        ~AutoLock() { m_Lock.Unlock(); }
        AutoLock(const AutoLock&) = delete;
        AutoLock& operator=(const AutoLock&) = delete;
    private:
        SpinLock& m_Lock;
    };

private:
    std::atomic<bool> m_Locked;
};

// A hint to the CPU that this thread is spinning on a value another thread will change.
inline void SpinPause()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// Tries a spinning lock takes before it yields the thread.
inline constexpr int kSpinTriesBeforeYield = 100;
