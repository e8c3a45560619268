// The interface every allocator implements, with the statistics they all keep.
#pragma once
#include <cstddef>
#include <cstdint>
#include "engine/core/memory/AllocatorLocks.h"

class BaseAllocator
{
public:
    explicit BaseAllocator(const char* name);
    virtual ~BaseAllocator() = default;
    BaseAllocator(const BaseAllocator&) = delete;
    BaseAllocator& operator=(const BaseAllocator&) = delete;

    virtual void* Allocate(size_t size, size_t align) = 0;
    virtual void* Reallocate(void* p, size_t size, size_t align) = 0;
    virtual void Deallocate(void* p) = 0;
    // Frees p when this allocator owns it.
    virtual bool TryDeallocate(void* p);
    virtual bool Contains(const void* p) const = 0;
    // Requested size of an owned block.
    virtual size_t GetPtrSize(const void* p) const = 0;
    // False when Contains must not be asked (a per-thread allocator on a thread without one).
    virtual bool IsActive() const { return true; }

    virtual uint64_t GetUsedBytes() const;
    virtual uint64_t GetReservedBytes() const;
    virtual uint64_t GetPeakUsedBytes() const;
    virtual uint64_t GetBookkeepingBytes() const;
    virtual int32_t GetAllocationCount() const;

    // The allocator argument is the calling thread's own allocator, for per-thread allocators.
    virtual void ThreadInitialize(BaseAllocator* allocator) { (void)allocator; }
    virtual void ThreadCleanup() {}
    virtual void FrameMaintenance(bool finalFrame) { (void)finalFrame; }
    // Holds (and lets go of) what Allocate and Deallocate lock, so that a thread about to suspend
    // others knows none of them is suspended inside this allocator. An allocator with a lock of its
    // own takes it first, then these (the order of its allocation path).
    virtual void LockAllocations() { m_StatsLock.Lock(); }
    virtual void UnlockAllocations() { m_StatsLock.Unlock(); }

    const char* GetName() const { return m_Name; }
    int32_t GetIdentifier() const { return m_Identifier; }

protected:
    void RegisterAllocation(uint64_t size, uint64_t bookkeeping, uint64_t reserved);
    void RegisterDeallocation(uint64_t size, uint64_t bookkeeping, uint64_t reserved);
    void AddReservedBytes(int64_t delta);

    const char* m_Name;
    int32_t m_Identifier;
    mutable AllocatorSpinLock m_StatsLock;
    int32_t m_NumAllocations = 0;
    uint64_t m_UsedBytes = 0;
    uint64_t m_ReservedBytes = 0;
    uint64_t m_PeakUsedBytes = 0;
    uint64_t m_BookkeepingBytes = 0;
};

// An allocator whose allocation path takes a mutex of its own, then the statistics: the lock hooks
// hold both, in that order, and let go in reverse.
class MutexGuardedAllocator : public BaseAllocator
{
public:
    using BaseAllocator::BaseAllocator;

    void LockAllocations() override
    {
        m_Mutex.Lock();
        BaseAllocator::LockAllocations();
    }
    void UnlockAllocations() override
    {
        BaseAllocator::UnlockAllocations();
        m_Mutex.Unlock();
    }

protected:
    mutable AllocatorMutex m_Mutex;
};

// The effective alignment of a request: at least 16, and always a power of two (a value that is
// not one is raised to the next). Zero means "too large" (above 2^63).
inline size_t EffectiveAlignment(size_t align)
{
    if (align <= 16)
        return 16;
    if ((align & (align - 1)) == 0)
        return align;
    if (align > ((size_t)1 << 63))
        return 0;
    return (size_t)1 << (64 - __builtin_clzll(align));
}

// Rounds value up to a multiple of align (a power of two).
inline uintptr_t AlignUp(uintptr_t value, size_t align) { return (value + align - 1) & ~(uintptr_t)(align - 1); }
inline uintptr_t AlignDown(uintptr_t value, size_t align) { return value & ~(uintptr_t)(align - 1); }
