#include "engine/core/memory/RederDefaultAllocator.h"
#include <atomic>
#include <cstring>
#include "engine/core/memory/LowLevelAllocator.h"
#include "engine/core/memory/ThreadBlockCache.h"

using CachingAllocator = RederDefaultAllocator<LowLevelAllocator>;
// Block layout: [0xAB fill][gap word][8-byte header][caller's bytes]. The header is
// (size << 1) | gap bit; with the gap bit set, the 4 bytes before the header hold (gap << 1) | 1.
static const uint64_t kBookkeepingPerBlock = 23;

static size_t GapFor(uintptr_t blockStart, size_t align)
{
    return AlignUp(blockStart + 8, align) - (blockStart + 8);
}

static void WriteHeader(char* blockStart, size_t gap, size_t size)
{
    char* p = blockStart + gap + 8;
    uint64_t header = ((uint64_t)size << 1) | (gap ? 1 : 0);
    memcpy(p - 8, &header, 8);
    if (gap)
    {
        uint32_t gapWord = (uint32_t)(gap << 1) | 1;
        memcpy(p - 12, &gapWord, 4);
        memset(blockStart, 0xAB, gap - 4);
    }
}

static size_t ReadGap(const void* p)
{
    if (!(threadcache::ReadHeader(p) & 1))
        return 0;
    uint32_t gapWord;
    memcpy(&gapWord, (const char*)p - 12, 4);
    return gapWord >> 1;
}

// System bytes for a block: size + align + 7, or 0 when that does not fit 64 bits.
static size_t SystemSize(size_t size, size_t align)
{
    size_t total;
    if (__builtin_add_overflow(size, align + 7, &total))
        return 0;
    return total;
}

// Blocks of a cached allocator are made large enough for any size of their class.
static size_t CapacityFor(size_t size, bool cached)
{
    return cached && size <= threadcache::kLargestCachedSize ? (size_t)(threadcache::SizeClass(size) + 1) * 16 : size;
}

// Made on a thread's first cached allocation and listed, so readers can sum the counts; the
// thread's end folds its counts in and hands its blocks back.
struct ThreadBlockCacheRelease
{
    ~ThreadBlockCacheRelease();
};

constinit thread_local threadcache::ThreadBlockCache* threadcache::t_BlockCache = nullptr;
static thread_local ThreadBlockCacheRelease t_BlockCacheRelease;
// Guards the slot owners, the list of thread caches and the folding of counts.
static constinit AllocatorSpinLock s_SlotLock;
static constinit CachingAllocator* s_SlotOwners[threadcache::kSlots] = {};
static constinit threadcache::ThreadBlockCache* s_ThreadCaches = nullptr;

static threadcache::ThreadBlockCache& CurrentCache()
{
    if (__builtin_expect(threadcache::t_BlockCache != nullptr, 1))
        return *threadcache::t_BlockCache;
    auto* cache = static_cast<threadcache::ThreadBlockCache*>(LowLevelCalloc(1, sizeof(threadcache::ThreadBlockCache)));
    if (!cache)
        __builtin_trap();
    (void)&t_BlockCacheRelease; // registers the release at the thread's end
    AllocatorLockGuard<AllocatorSpinLock> guard(s_SlotLock);
    cache->next = s_ThreadCaches;
    s_ThreadCaches = cache;
    threadcache::t_BlockCache = cache;
    return *cache;
}

// The calling thread's cache of the allocator in slot, emptied first when a destroyed allocator
// left it: its blocks are forgotten, never reused.
static threadcache::SlotCache& SlotCacheFor(int32_t slot, int32_t owner)
{
    threadcache::SlotCache& slotCache = CurrentCache().slots[slot];
    if (slotCache.owner.load(std::memory_order_relaxed) != owner)
    {
        slotCache.counts.usedBytes.store(0, std::memory_order_relaxed);
        slotCache.counts.allocations.store(0, std::memory_order_relaxed);
        slotCache.hintWindow = UINTPTR_MAX;
        slotCache.hintWords = nullptr;
        for (threadcache::CachedList& list : slotCache.lists)
            list = {nullptr, 0};
        slotCache.owner.store(owner, std::memory_order_release); // after the zeroed counts
    }
    return slotCache;
}

static void ReleaseList(CachingAllocator& allocator, threadcache::CachedList& list)
{
    while (list.head)
    {
        void* p = list.head;
        list.head = *static_cast<void**>(p);
        allocator.ReleaseBlock(p);
    }
    list.count = 0;
}

// A thread that ends folds its counts into the allocators that still live and hands their blocks
// back. Called with s_SlotLock held.
static void RetireCache(threadcache::ThreadBlockCache& cache)
{
    for (int slot = 0; slot < threadcache::kSlots; slot++)
    {
        CachingAllocator* owner = s_SlotOwners[slot];
        threadcache::SlotCache& slotCache = cache.slots[slot];
        if (!owner || slotCache.owner.load(std::memory_order_relaxed) != owner->GetIdentifier())
            continue;
        owner->FoldThreadCounts(slotCache.counts.usedBytes.load(std::memory_order_relaxed), slotCache.counts.allocations.load(std::memory_order_relaxed));
        for (threadcache::CachedList& list : slotCache.lists)
            ReleaseList(*owner, list);
    }
    for (threadcache::ThreadBlockCache** link = &s_ThreadCaches; *link; link = &(*link)->next)
    {
        if (*link == &cache)
        {
            *link = cache.next;
            break;
        }
    }
}

ThreadBlockCacheRelease::~ThreadBlockCacheRelease()
{
    threadcache::ThreadBlockCache* cache = threadcache::t_BlockCache;
    if (!cache)
        return;
    {
        AllocatorLockGuard<AllocatorSpinLock> guard(s_SlotLock);
        RetireCache(*cache);
        threadcache::t_BlockCache = nullptr;
    }
    LowLevelAllocator::Free(cache);
}

template<class LowLevel>
RederDefaultAllocator<LowLevel>::RederDefaultAllocator(const char* name, bool threadCache, AddressMap::TableSource tableSource)
    : BaseAllocator(name), m_AddressMap(threadCache, tableSource), m_CacheSlot(-1)
{
    if (!threadCache)
        return;
    AllocatorLockGuard<AllocatorSpinLock> guard(s_SlotLock);
    for (int slot = 0; slot < threadcache::kSlots && m_CacheSlot < 0; slot++)
    {
        if (!s_SlotOwners[slot])
        {
            s_SlotOwners[slot] = this;
            m_CacheSlot = slot;
        }
    }
}

template<class LowLevel>
RederDefaultAllocator<LowLevel>::~RederDefaultAllocator()
{
    if (m_CacheSlot < 0)
        return;
    ThreadCleanup();
    {
        AllocatorLockGuard<AllocatorSpinLock> guard(s_SlotLock);
        s_SlotOwners[m_CacheSlot] = nullptr;
    }
    // A block still allocated stays readable: the slabs are then left to the process.
    if (GetAllocationCount() != 0)
        return;
    while (m_Slabs)
    {
        void* slab = m_Slabs;
        m_Slabs = *static_cast<void**>(slab);
        LowLevel::Free(slab);
    }
}

template<class LowLevel>
void RederDefaultAllocator<LowLevel>::ThreadCleanup()
{
    if (m_CacheSlot < 0 || !threadcache::t_BlockCache)
        return;
    for (threadcache::CachedList& list : SlotCacheFor(m_CacheSlot, m_Identifier).lists)
        ReleaseList(*this, list);
}

template<class LowLevel>
void RederDefaultAllocator<LowLevel>::FoldThreadCounts(int64_t usedBytes, int32_t allocations)
{
    AllocatorLockGuard<AllocatorSpinLock> guard(m_StatsLock);
    m_UsedBytes += (uint64_t)usedBytes;
    m_NumAllocations += allocations;
    m_BookkeepingBytes += (uint64_t)(allocations * (int64_t)kBookkeepingPerBlock);
    m_ReservedBytes += (uint64_t)(usedBytes + allocations * (int64_t)kBookkeepingPerBlock);
    if (m_UsedBytes > m_PeakUsedBytes)
        m_PeakUsedBytes = m_UsedBytes;
}

// The shared counts plus every live thread's own.
template<class LowLevel>
typename RederDefaultAllocator<LowLevel>::Counts RederDefaultAllocator<LowLevel>::SumCounts() const
{
    Counts sum;
    {
        AllocatorLockGuard<AllocatorSpinLock> guard(m_StatsLock);
        sum = {(int64_t)m_UsedBytes, m_NumAllocations};
    }
    if (m_CacheSlot < 0)
        return sum;
    AllocatorLockGuard<AllocatorSpinLock> guard(s_SlotLock);
    for (threadcache::ThreadBlockCache* cache = s_ThreadCaches; cache; cache = cache->next)
    {
        const threadcache::SlotCache& slotCache = cache->slots[m_CacheSlot];
        if (slotCache.owner.load(std::memory_order_acquire) != m_Identifier)
            continue;
        sum.usedBytes += slotCache.counts.usedBytes.load(std::memory_order_relaxed);
        sum.allocations += slotCache.counts.allocations.load(std::memory_order_relaxed);
    }
    return sum;
}

template<class LowLevel>
uint64_t RederDefaultAllocator<LowLevel>::GetUsedBytes() const
{
    return (uint64_t)SumCounts().usedBytes;
}

template<class LowLevel>
uint64_t RederDefaultAllocator<LowLevel>::GetReservedBytes() const
{
    Counts sum = SumCounts();
    return (uint64_t)(sum.usedBytes + sum.allocations * (int64_t)kBookkeepingPerBlock);
}

template<class LowLevel>
uint64_t RederDefaultAllocator<LowLevel>::GetPeakUsedBytes() const
{
    uint64_t used = GetUsedBytes();
    uint64_t peak = BaseAllocator::GetPeakUsedBytes();
    return used > peak ? used : peak;
}

template<class LowLevel>
int32_t RederDefaultAllocator<LowLevel>::GetAllocationCount() const
{
    return SumCounts().allocations;
}

template<class LowLevel>
void RederDefaultAllocator<LowLevel>::CountAllocation(int64_t size, int32_t blocks)
{
    if (m_CacheSlot < 0)
    {
        if (blocks > 0)
            RegisterAllocation((uint64_t)size, kBookkeepingPerBlock, (uint64_t)size + kBookkeepingPerBlock);
        else
            RegisterDeallocation((uint64_t)-size, kBookkeepingPerBlock, (uint64_t)-size + kBookkeepingPerBlock);
        return;
    }
    SlotCacheFor(m_CacheSlot, m_Identifier).counts.Add(size, blocks);
}

// Blocks per run, and per refill from the pool: half a thread list.
static const uint32_t kRunBlocks = 32;
static_assert(kRunBlocks <= threadcache::kBlocksPerList);
// Runs are cut from slabs this large: the system maps them whole, where a heap of many
// middle-sized requests would be searched for each.
static const size_t kSlabSize = 256 * 1024;

template<class LowLevel>
void RederDefaultAllocator<LowLevel>::ReleaseBlock(void* p)
{
    const uint64_t header = threadcache::ReadHeader(p);
    m_Mutex.Lock();
    if (header & threadcache::kCarvedMark)
    {
        PoolClass& pool = m_Pool[threadcache::SizeClass(threadcache::SizeInHeader(header))];
        threadcache::LinkCachedBlock(p, pool.partial);
        pool.partial = p;
        if (++pool.partialCount == kRunBlocks)
        {
            static_cast<void**>(p)[1] = pool.full;
            pool.full = p;
            pool.partial = nullptr;
            pool.partialCount = 0;
        }
        m_Mutex.Unlock();
        return;
    }
    m_AddressMap.Remove(p);
    m_Mutex.Unlock();
    LowLevel::Free((char*)p - 8 - ReadGap(p));
}

template<class LowLevel>
void* RederDefaultAllocator<LowLevel>::AllocateFromRuns(size_t size)
{
#if defined(REDER_CACHE_UNDER_ASAN)
    // Each block keeps a system block of its own, so that AddressSanitizer sees overruns.
    (void)size;
    return nullptr;
#else
    static_assert(kPoolClassCount == threadcache::kSizeClassCount);
    const int sizeClass = threadcache::SizeClass(size);
    threadcache::CachedList& list = SlotCacheFor(m_CacheSlot, m_Identifier).lists[sizeClass];
    m_Mutex.Lock();
    // A whole batch from the pool, else the one being filled: no walk along the blocks.
    PoolClass& pool = m_Pool[sizeClass];
    if (pool.full || pool.partial)
    {
        if (pool.full)
        {
            list = {pool.full, kRunBlocks};
            pool.full = static_cast<void**>(pool.full)[1];
        }
        else
        {
            list = {pool.partial, pool.partialCount};
            pool.partial = nullptr;
            pool.partialCount = 0;
        }
        m_Mutex.Unlock();
        return threadcache::TakeBlock(m_CacheSlot, m_Identifier, size);
    }

    // Each block: 4 fill bytes, the gap word and the header in the 16 bytes before it.
    const size_t stride = (size_t)(sizeClass + 1) * 16 + 16;
    const size_t runBytes = kRunBlocks * stride;
    if (m_SlabLeft < runBytes)
    {
        char* slab = static_cast<char*>(LowLevel::Malloc(kSlabSize));
        if (!slab)
        {
            m_Mutex.Unlock();
            return nullptr;
        }
        *reinterpret_cast<void**>(slab) = m_Slabs;
        m_Slabs = slab;
        m_SlabNext = (char*)AlignUp((uintptr_t)slab + sizeof(void*), 16);
        m_SlabLeft = kSlabSize - (size_t)(m_SlabNext - slab);
    }
    char* first = m_SlabNext;
    // Headers first, marked as waiting: a reader that finds a block in the map reads its header.
    for (uint32_t i = 0; i < kRunBlocks; i++)
    {
        char* blockStart = first + i * stride;
        WriteHeader(blockStart, 8, size);
        uint64_t* header = reinterpret_cast<uint64_t*>(blockStart + 8);
        __atomic_store_n(header, *header | threadcache::kCarvedMark | threadcache::kCachedMark, __ATOMIC_RELEASE);
        threadcache::LinkCachedBlock(blockStart + 16, i + 1 < kRunBlocks ? blockStart + stride + 16 : nullptr);
    }
    uint32_t recorded = 0;
    while (recorded < kRunBlocks && m_AddressMap.Insert(first + recorded * stride + 16))
        recorded++;
    if (recorded < kRunBlocks)
    {
        // The run's room stays in the slab for the next try.
        while (recorded > 0)
            m_AddressMap.Remove(first + --recorded * stride + 16);
        m_Mutex.Unlock();
        return nullptr;
    }
    m_SlabNext += runBytes;
    m_SlabLeft -= runBytes;
    m_Mutex.Unlock();
    list = {first + 16, kRunBlocks};
    return threadcache::TakeBlock(m_CacheSlot, m_Identifier, size);
#endif
}

template<class LowLevel>
inline void* RederDefaultAllocator<LowLevel>::AllocateCached(size_t size)
{
    SlotCacheFor(m_CacheSlot, m_Identifier);
    return threadcache::TakeBlock(m_CacheSlot, m_Identifier, size);
}

// Contains for the freeing thread, through its window hint. Tables of a kept map live as long as
// the allocator, whose identifier the slot's cache carries.
template<class LowLevel>
inline bool RederDefaultAllocator<LowLevel>::OwnsForFree(const void* p)
{
    threadcache::SlotCache& slotCache = SlotCacheFor(m_CacheSlot, m_Identifier);
    const uintptr_t window = AddressMap::WindowOf(p);
    if (slotCache.hintWindow != window)
    {
        const uint32_t* words = m_AddressMap.FindWindow(p);
        if (!words)
            return false;
        slotCache.hintWindow = window;
        slotCache.hintWords = words;
    }
    return AddressMap::WindowHolds(slotCache.hintWords, p);
}

// The block's owner is known; false only for a block that is already free (a double free, which
// then goes the way of any pointer nobody owns). Only the freeing thread writes the header of a
// live block, so the mark needs no atomic exchange.
template<class LowLevel>
inline bool RederDefaultAllocator<LowLevel>::FreeCached(void* p)
{
    uint64_t* headerWord = reinterpret_cast<uint64_t*>((char*)p - 8);
    uint64_t header = __atomic_load_n(headerWord, __ATOMIC_RELAXED);
    if (header & threadcache::kCachedMark)
        return false;
    __atomic_store_n(headerWord, header | threadcache::kCachedMark, __ATOMIC_RELEASE);
    size_t size = threadcache::SizeInHeader(header);
    threadcache::SlotCache& slotCache = SlotCacheFor(m_CacheSlot, m_Identifier);
    slotCache.counts.Add(-(int64_t)size, -1);
    if (!threadcache::kCacheFreedBlocks || size > threadcache::kLargestCachedSize ||
        slotCache.lists[threadcache::SizeClass(size)].count == threadcache::kBlocksPerList)
    {
        ReleaseBlock(p);
        return true;
    }
    threadcache::CachedList& list = slotCache.lists[threadcache::SizeClass(size)];
    threadcache::LinkCachedBlock(p, list.head);
    list.head = p;
    list.count++;
    return true;
}

template<class LowLevel>
void* RederDefaultAllocator<LowLevel>::Allocate(size_t size, size_t align)
{
    align = EffectiveAlignment(align);
    if (m_CacheSlot >= 0 && align == 16 && size <= threadcache::kLargestCachedSize)
    {
        if (void* p = AllocateCached(size))
            return p;
        if (void* p = AllocateFromRuns(size))
            return p;
    }
    size_t total = align ? SystemSize(CapacityFor(size, m_CacheSlot >= 0), align) : 0;
    if (total == 0)
        return nullptr;
    char* block = static_cast<char*>(LowLevel::Malloc(total));
    if (!block)
        return nullptr;
    size_t gap = GapFor((uintptr_t)block, align);
    WriteHeader(block, gap, size);
    char* p = block + gap + 8;

    m_Mutex.Lock();
    bool recorded = m_AddressMap.Insert(p);
    m_Mutex.Unlock();
    if (!recorded)
    {
        LowLevel::Free(block);
        return nullptr;
    }
    CountAllocation((int64_t)size, 1);
    return p;
}

template<class LowLevel>
void RederDefaultAllocator<LowLevel>::Deallocate(void* p)
{
    if (!p)
        return;
    if (m_CacheSlot >= 0)
    {
        FreeCached(p);
        return;
    }
    size_t size = GetPtrSize(p);
    char* block = (char*)p - 8 - ReadGap(p);
    m_Mutex.Lock();
    m_AddressMap.Remove(p);
    m_Mutex.Unlock();
    RegisterDeallocation(size, kBookkeepingPerBlock, size + kBookkeepingPerBlock);
    LowLevel::Free(block);
}

template<class LowLevel>
bool RederDefaultAllocator<LowLevel>::TryDeallocate(void* p)
{
    if (!p)
        return true;
    if (m_CacheSlot >= 0)
        return threadcache::GiveBlock(m_CacheSlot, m_Identifier, p) || (OwnsForFree(p) && FreeCached(p));
    m_Mutex.Lock();
    bool owned = m_AddressMap.Remove(p);
    m_Mutex.Unlock();
    if (!owned)
        return false;
    size_t size = GetPtrSize(p);
    RegisterDeallocation(size, kBookkeepingPerBlock, size + kBookkeepingPerBlock);
    LowLevel::Free((char*)p - 8 - ReadGap(p));
    return true;
}

template<class LowLevel>
void* RederDefaultAllocator<LowLevel>::Reallocate(void* p, size_t size, size_t align)
{
    if (!p)
        return Allocate(size, align);
    if (threadcache::ReadHeader(p) & threadcache::kCarvedMark)
    {
        // The system cannot resize a block carved out of a run.
        void* moved = Allocate(size, align);
        if (!moved)
            return nullptr;
        size_t oldSize = GetPtrSize(p);
        memcpy(moved, p, oldSize < size ? oldSize : size);
        Deallocate(p);
        return moved;
    }
    align = EffectiveAlignment(align);
    size_t oldSize = GetPtrSize(p);
    size_t oldGap = ReadGap(p);
    // The kept bytes sit behind the old gap until they are moved, so the new system block must
    // reach past them even when the old alignment (and gap) was the larger one.
    size_t room = oldGap + 8 > align ? oldGap + 8 : align;
    size_t total = align ? SystemSize(CapacityFor(size, m_CacheSlot >= 0), room) : 0;
    if (total == 0)
        return nullptr;

    // Unrecord before the system block may move: once realloc frees the old address, another thread
    // may be handed it and record it. The tables for the new record are taken first, so that the
    // moved block is always recorded again.
    AddressMap::Reservation spare;
    m_Mutex.Lock();
    bool reserved = m_AddressMap.Reserve(spare);
    if (reserved)
        m_AddressMap.Remove(p);
    m_Mutex.Unlock();
    if (!reserved)
        return nullptr;
    char* block = static_cast<char*>(LowLevel::Realloc((char*)p - 8 - oldGap, total));
    if (!block)
    {
        // A failed realloc leaves the old block as it was: record it again so it can still be freed.
        m_Mutex.Lock();
        m_AddressMap.Insert(p, &spare);
        m_AddressMap.Release(spare);
        m_Mutex.Unlock();
        return nullptr;
    }

    size_t gap = GapFor((uintptr_t)block, align);
    if (gap != oldGap)
        memmove(block + gap + 8, block + oldGap + 8, oldSize < size ? oldSize : size);
    WriteHeader(block, gap, size);
    char* result = block + gap + 8;

    m_Mutex.Lock();
    m_AddressMap.Insert(result, &spare);
    m_AddressMap.Release(spare);
    m_Mutex.Unlock();
    CountAllocation(-(int64_t)oldSize, -1);
    CountAllocation((int64_t)size, 1);
    return result;
}

template<class LowLevel>
bool RederDefaultAllocator<LowLevel>::Contains(const void* p) const
{
    // A kept map is read without the lock; its recorded blocks are ours to read.
    if (m_CacheSlot >= 0)
        return m_AddressMap.Contains(p) && !(threadcache::ReadHeader(p) & threadcache::kCachedMark);
    AllocatorLockGuard<AllocatorMutex> guard(m_Mutex);
    return m_AddressMap.Contains(p);
}

template<class LowLevel>
size_t RederDefaultAllocator<LowLevel>::GetPtrSize(const void* p) const
{
    return threadcache::SizeInHeader(threadcache::ReadHeader(p));
}

template<class LowLevel>
uint64_t RederDefaultAllocator<LowLevel>::GetBookkeepingBytes() const
{
    uint64_t tables;
    {
        AllocatorLockGuard<AllocatorMutex> guard(m_Mutex);
        tables = m_AddressMap.GetBookkeepingBytes();
    }
    return (uint64_t)(SumCounts().allocations * (int64_t)kBookkeepingPerBlock) + tables;
}

template class RederDefaultAllocator<LowLevelAllocator>;
