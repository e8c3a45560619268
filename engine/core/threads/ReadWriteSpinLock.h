// Reader/writer spin lock on one 64-bit counter: 0 free, 1..n readers, kWriterMark one writer.
// Writers are not queued, so a steady stream of readers can delay a writer. Not re-entrant.
#pragma once
#include <atomic>
#include <cstdint>

class ReadWriteSpinLock
{
public:
    static constexpr uint64_t kWriterMark = 0xFFFFFFF1u;

    constexpr ReadWriteSpinLock() : m_Counter(0) {}
    ReadWriteSpinLock(const ReadWriteSpinLock&) = delete;
    ReadWriteSpinLock& operator=(const ReadWriteSpinLock&) = delete;

    void ReadLock();
    void ReadUnlock() { m_Counter.fetch_sub(1, std::memory_order_release); }
    void WriteLock();
    void WriteUnlock() { m_Counter.store(0, std::memory_order_release); }

    class AutoReadLock
    {
    public:
        explicit AutoReadLock(ReadWriteSpinLock& lock) : m_Lock(lock) { m_Lock.ReadLock(); }
        ~AutoReadLock() { m_Lock.ReadUnlock(); }
        AutoReadLock(const AutoReadLock&) = delete;
        AutoReadLock& operator=(const AutoReadLock&) = delete;
    private:
        ReadWriteSpinLock& m_Lock;
    };

    class AutoWriteLock
    {
    public:
        explicit AutoWriteLock(ReadWriteSpinLock& lock) : m_Lock(lock) { m_Lock.WriteLock(); }
        ~AutoWriteLock() { m_Lock.WriteUnlock(); }
        AutoWriteLock(const AutoWriteLock&) = delete;
        AutoWriteLock& operator=(const AutoWriteLock&) = delete;
    private:
        ReadWriteSpinLock& m_Lock;
    };

private:
    std::atomic<uint64_t> m_Counter;
};
