// Counting semaphores over the platform's unnamed semaphore.
#pragma once
#include <semaphore.h>

// Plain record: Create before use, Destroy after; no constructor or destructor of its own.
struct PlatformSemaphore
{
    void Create();      // count 0
    void Destroy();     // releases the semaphore; nothing when it was never created
    void WaitForSignal(); // waits without a time-out
    void Signal(int count = 1);
    // Releases the semaphore and creates a new one with count 0, dropping pending signals.
    // Only while no thread waits on it.
    void Reset();

    sem_t m_Semaphore;
    bool m_Created;
};

// The same as an object: created with count 0 by the constructor, released by the destructor.
class Semaphore
{
public:
    Semaphore() { m_Semaphore.Create(); }
    ~Semaphore() { m_Semaphore.Destroy(); }
    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;

    void WaitForSignal() { m_Semaphore.WaitForSignal(); }
    void Signal(int count = 1) { m_Semaphore.Signal(count); }
    void Reset() { m_Semaphore.Reset(); }

private:
    PlatformSemaphore m_Semaphore;
};
