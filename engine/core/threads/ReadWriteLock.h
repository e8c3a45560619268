// Blocking reader/writer lock. One 64-bit state word: bits 0-20 count active readers, bits 21-41
// waiting readers, bits 42 and up writers (the active one included). Readers wait on one semaphore,
// writers on another. A waiting writer keeps new readers out, so writers are not starved.
#pragma once
#include <atomic>
#include <cstdint>
#include "engine/core/threads/Semaphore.h"

class ReadWriteLock
{
public:
    ReadWriteLock() : m_State(0) {}
    ReadWriteLock(const ReadWriteLock&) = delete;
    ReadWriteLock& operator=(const ReadWriteLock&) = delete;

    void ReadLock();
    void ReadUnlock();
    void WriteLock();
    void WriteUnlock();

    class AutoReadLock
    {
    public:
        explicit AutoReadLock(ReadWriteLock& lock) : m_Lock(lock) { m_Lock.ReadLock(); }
        ~AutoReadLock() { m_Lock.ReadUnlock(); }
        AutoReadLock(const AutoReadLock&) = delete;
        AutoReadLock& operator=(const AutoReadLock&) = delete;
    private:
        ReadWriteLock& m_Lock;
    };

    class AutoWriteLock
    {
    public:
        explicit AutoWriteLock(ReadWriteLock& lock) : m_Lock(lock) { m_Lock.WriteLock(); }
        ~AutoWriteLock() { m_Lock.WriteUnlock(); }
        AutoWriteLock(const AutoWriteLock&) = delete;
        AutoWriteLock& operator=(const AutoWriteLock&) = delete;
    private:
        ReadWriteLock& m_Lock;
    };

private:
    std::atomic<uint64_t> m_State;
    Semaphore m_ReadersSemaphore;
    Semaphore m_WritersSemaphore;
};
