// Locks used inside the allocators. Memory sits below the threads area, so it keeps its own:
// both are constant-initialised, so they work during static initialisation before any constructor ran.
#pragma once
#include <atomic>
#include <pthread.h>
#include <sched.h>

// Short critical sections (statistics counters): spin, yielding after every 100 failed tries.
class AllocatorSpinLock
{
public:
    constexpr AllocatorSpinLock() = default;
    AllocatorSpinLock(const AllocatorSpinLock&) = delete;
    AllocatorSpinLock& operator=(const AllocatorSpinLock&) = delete;

    void Lock()
    {
        int tries = 0;
        while (m_Locked.exchange(true, std::memory_order_acquire))
        {
            while (m_Locked.load(std::memory_order_relaxed))
            {
                if (++tries == 100)
                {
                    sched_yield();
                    tries = 0;
                }
            }
        }
    }
    void Unlock() { m_Locked.store(false, std::memory_order_release); }

private:
    std::atomic<bool> m_Locked{false};
};

// Longer critical sections that may call the system heap (address maps, block lists).
class AllocatorMutex
{
public:
    constexpr AllocatorMutex() = default;
    AllocatorMutex(const AllocatorMutex&) = delete;
    AllocatorMutex& operator=(const AllocatorMutex&) = delete;
    // No destructor: a default pthread mutex holds no resources, and allocators stay usable
    // while other static objects are destroyed at exit.

    void Lock() { pthread_mutex_lock(&m_Mutex); }
    void Unlock() { pthread_mutex_unlock(&m_Mutex); }

private:
    pthread_mutex_t m_Mutex = PTHREAD_MUTEX_INITIALIZER;
};

template<class LockType>
class AllocatorLockGuard
{
public:
    explicit AllocatorLockGuard(LockType& lock) : m_Lock(lock) { m_Lock.Lock(); }
    ~AllocatorLockGuard() { m_Lock.Unlock(); }
    AllocatorLockGuard(const AllocatorLockGuard&) = delete;
    AllocatorLockGuard& operator=(const AllocatorLockGuard&) = delete;

private:
    LockType& m_Lock;
};
