// The default heap allocator of most labels: system blocks with an 8-byte header, recorded in an
// address map so that ownership questions are answered without a search.
//
// With a thread cache (the memory manager's allocators), a freed block of up to 256 bytes stays
// recorded, marked free in its header, and waits in the freeing thread's cache for the next
// request of its 16-byte size class (ThreadBlockCache.h): the common small allocation and free
// then take no lock and touch neither the system heap nor the map's writers. Such a map keeps its
// tables, so ownership is read without the lock.
//
// Such an allocator also carves its small blocks out of runs cut from large system blocks
// (slabs): a thread whose list is empty takes a run's worth of blocks at once, recorded under one
// lock. Carved blocks stay recorded for good; when a thread's list is full they wait in the
// allocator's pool, and the slabs go back to the system when the allocator ends with nothing
// allocated.
#pragma once
#include "engine/core/memory/AddressMap.h"
#include "engine/core/memory/BaseAllocator.h"

template<class LowLevel>
class RederDefaultAllocator : public BaseAllocator
{
public:
    explicit RederDefaultAllocator(const char* name, bool threadCache = false, AddressMap::TableSource tableSource = nullptr);
    ~RederDefaultAllocator() override;

    void* Allocate(size_t size, size_t align) override;
    void* Reallocate(void* p, size_t size, size_t align) override;
    void Deallocate(void* p) override;
    // One look-up that both tests ownership and unrecords the block.
    bool TryDeallocate(void* p) override;
    bool Contains(const void* p) const override;
    size_t GetPtrSize(const void* p) const override;
    // Per-block headers plus the address map's tables.
    uint64_t GetBookkeepingBytes() const override;
    // With a thread cache, these add up the shared counts and those of every live thread; the
    // peak is then taken when they are read or when a thread's counts are folded in.
    uint64_t GetUsedBytes() const override;
    uint64_t GetReservedBytes() const override;
    uint64_t GetPeakUsedBytes() const override;
    int32_t GetAllocationCount() const override;
    // Hands the calling thread's cached blocks back to the system.
    void ThreadCleanup() override;
    void LockAllocations() override { m_Mutex.Lock(); }
    void UnlockAllocations() override { m_Mutex.Unlock(); }
    // Adds the counts of a thread that ends to the shared ones.
    void FoldThreadCounts(int64_t usedBytes, int32_t allocations);

    // The allocator's thread-cache slot, -1 without one.
    int32_t GetCacheSlot() const { return m_CacheSlot; }

    // Unrecords and frees one block, given its address; it must no longer be in use. A carved
    // block goes to the pool instead.
    void ReleaseBlock(void* p);

private:
    struct Counts
    {
        int64_t usedBytes;
        int32_t allocations;
    };
    Counts SumCounts() const;
    // One block more (blocks 1, size > 0) or less (-1, -size): shared, or the thread's own.
    void CountAllocation(int64_t size, int32_t blocks);
    void* AllocateCached(size_t size);
    // Fills the thread's empty list from the pool or a new run; null when neither can.
    void* AllocateFromRuns(size_t size);
    bool FreeCached(void* p);
    bool OwnsForFree(const void* p);

    mutable AllocatorMutex m_Mutex;
    AddressMap m_AddressMap;
    int32_t m_CacheSlot; // -1: no thread cache
    static constexpr int kPoolClassCount = 16;
    // Carved blocks per size class, under m_Mutex: whole batches of a run's size, chained through
    // their first block's second word, and one batch being filled.
    struct PoolClass
    {
        void* partial;
        uint32_t partialCount;
        void* full;
    };
    PoolClass m_Pool[kPoolClassCount] = {};
    void* m_Slabs = nullptr;            // the slabs runs are cut from, chained through their first word
    char* m_SlabNext = nullptr;         // the current slab's unused room
    size_t m_SlabLeft = 0;
};
