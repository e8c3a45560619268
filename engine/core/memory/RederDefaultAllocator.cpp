#include "engine/core/memory/RederDefaultAllocator.h"
#include <atomic>
#include <cstring>
#include "engine/core/memory/LowLevelAllocator.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define REDER_CACHE_UNDER_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define REDER_CACHE_UNDER_ASAN 1
#endif
#if defined(REDER_CACHE_UNDER_ASAN)
#include <sanitizer/asan_interface.h>
#endif

using CachingAllocator = RederDefaultAllocator<LowLevelAllocator>;

// A cached block's first word links it to the next. AddressSanitizer still guards the array
// cookie that operator new[] put there when the block comes back, so the word is released first.
static void LinkCachedBlock(void* p, void* next)
{
#if defined(REDER_CACHE_UNDER_ASAN)
    __asan_unpoison_memory_region(p, sizeof(void*));
#endif
    *static_cast<void**>(p) = next;
}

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

// Set in the header of a block that waits in a thread cache. Sizes never reach bit 62.
static const uint64_t kCachedMark = (uint64_t)1 << 63;

static uint64_t ReadHeader(const void* p)
{
    // Atomic, since a cached block's mark is set and cleared while other threads may ask about it.
    return __atomic_load_n(reinterpret_cast<const uint64_t*>((const char*)p - 8), __ATOMIC_ACQUIRE);
}

static size_t ReadGap(const void* p)
{
    if (!(ReadHeader(p) & 1))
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

// The thread caches: one list per cached allocator and 16-byte size class, chained through the
// first word of each block. A list remembers its allocator's identifier, so that blocks that a
// destroyed allocator left in it are never handed out by one that later takes its slot.
static const int kSizeClassCount = 16;
static const size_t kLargestCachedSize = 16 * kSizeClassCount;
static const uint32_t kBlocksPerList = 64;
static const int kCacheSlots = 6;

static int SizeClass(size_t size) { return size == 0 ? 0 : (int)((size - 1) / 16); }
// Blocks of a cached allocator are made large enough for any size of their class.
static size_t CapacityFor(size_t size, bool cached) { return cached && size <= kLargestCachedSize ? (size_t)(SizeClass(size) + 1) * 16 : size; }

struct CachedList
{
    void* head;
    uint32_t count;
    int32_t owner;
};

// A thread's counts for one cached allocator, added to its shared statistics when read. Written
// by their thread only, read by any: relaxed atomics, so the write is a plain add.
struct ThreadCounts
{
    std::atomic<int64_t> usedBytes;
    std::atomic<int32_t> allocations;
    int32_t owner;

    void Add(int64_t bytes, int32_t blocks)
    {
        usedBytes.store(usedBytes.load(std::memory_order_relaxed) + bytes, std::memory_order_relaxed);
        allocations.store(allocations.load(std::memory_order_relaxed) + blocks, std::memory_order_relaxed);
    }
};

// The address map window a thread's last free through a cached allocator found: frees of
// nearby blocks then test one cell bit instead of walking the map's tables.
struct WindowHint
{
    uintptr_t window;
    const uint32_t* words;
    int32_t owner;
};

// Made on a thread's first cached allocation and listed, so readers can sum the counts; the
// thread's end folds its counts in and hands its blocks back.
struct ThreadBlockCache
{
    CachedList lists[kCacheSlots][kSizeClassCount];
    ThreadCounts counts[kCacheSlots];
    WindowHint hints[kCacheSlots];
    ThreadBlockCache* next;
};

struct ThreadBlockCacheRelease
{
    ~ThreadBlockCacheRelease();
};

static constinit thread_local ThreadBlockCache* t_BlockCache = nullptr;
static thread_local ThreadBlockCacheRelease t_BlockCacheRelease;
// Guards the slot owners, the list of thread caches and the folding of counts.
static constinit AllocatorSpinLock s_SlotLock;
static constinit CachingAllocator* s_SlotOwners[kCacheSlots] = {};
static constinit ThreadBlockCache* s_ThreadCaches = nullptr;

static ThreadBlockCache& CurrentCache()
{
    if (__builtin_expect(t_BlockCache != nullptr, 1))
        return *t_BlockCache;
    ThreadBlockCache* cache = static_cast<ThreadBlockCache*>(LowLevelCalloc(1, sizeof(ThreadBlockCache)));
    if (!cache)
        __builtin_trap();
    (void)&t_BlockCacheRelease; // registers the release at the thread's end
    AllocatorLockGuard<AllocatorSpinLock> guard(s_SlotLock);
    cache->next = s_ThreadCaches;
    s_ThreadCaches = cache;
    t_BlockCache = cache;
    return *cache;
}

static CachedList& ListFor(ThreadBlockCache& cache, int32_t slot, size_t size, int32_t owner)
{
    CachedList& list = cache.lists[slot][SizeClass(size)];
    if (list.owner != owner)
        list = {nullptr, 0, owner}; // left by a destroyed allocator: forgotten, never reused
    return list;
}

static ThreadCounts& CountsFor(ThreadBlockCache& cache, int32_t slot, int32_t owner)
{
    ThreadCounts& counts = cache.counts[slot];
    if (counts.owner != owner)
    {
        counts.usedBytes.store(0, std::memory_order_relaxed);
        counts.allocations.store(0, std::memory_order_relaxed);
        counts.owner = owner;
    }
    return counts;
}

static void ReleaseList(CachingAllocator& allocator, CachedList& list)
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
static void RetireCache(ThreadBlockCache& cache)
{
    for (int slot = 0; slot < kCacheSlots; slot++)
    {
        CachingAllocator* owner = s_SlotOwners[slot];
        if (!owner)
            continue;
        if (cache.counts[slot].owner == owner->GetIdentifier())
            owner->FoldThreadCounts(cache.counts[slot].usedBytes.load(std::memory_order_relaxed), cache.counts[slot].allocations.load(std::memory_order_relaxed));
        for (CachedList& list : cache.lists[slot])
            if (list.count && list.owner == owner->GetIdentifier())
                ReleaseList(*owner, list);
    }
    for (ThreadBlockCache** link = &s_ThreadCaches; *link; link = &(*link)->next)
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
    ThreadBlockCache* cache = t_BlockCache;
    if (!cache)
        return;
    {
        AllocatorLockGuard<AllocatorSpinLock> guard(s_SlotLock);
        RetireCache(*cache);
        t_BlockCache = nullptr;
    }
    LowLevelAllocator::Free(cache);
}

template<class LowLevel>
RederDefaultAllocator<LowLevel>::RederDefaultAllocator(const char* name, bool threadCache)
    : BaseAllocator(name), m_AddressMap(threadCache), m_CacheSlot(-1)
{
    if (!threadCache)
        return;
    AllocatorLockGuard<AllocatorSpinLock> guard(s_SlotLock);
    for (int slot = 0; slot < kCacheSlots && m_CacheSlot < 0; slot++)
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
    AllocatorLockGuard<AllocatorSpinLock> guard(s_SlotLock);
    s_SlotOwners[m_CacheSlot] = nullptr;
}

template<class LowLevel>
void RederDefaultAllocator<LowLevel>::ThreadCleanup()
{
    if (m_CacheSlot < 0 || !t_BlockCache)
        return;
    for (int sizeClass = 0; sizeClass < kSizeClassCount; sizeClass++)
        ReleaseList(*this, ListFor(*t_BlockCache, m_CacheSlot, (size_t)sizeClass * 16 + 1, m_Identifier));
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
    for (ThreadBlockCache* cache = s_ThreadCaches; cache; cache = cache->next)
    {
        const ThreadCounts& counts = cache->counts[m_CacheSlot];
        if (counts.owner != m_Identifier)
            continue;
        sum.usedBytes += counts.usedBytes.load(std::memory_order_relaxed);
        sum.allocations += counts.allocations.load(std::memory_order_relaxed);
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
    CountsFor(CurrentCache(), m_CacheSlot, m_Identifier).Add(size, blocks);
}

template<class LowLevel>
void RederDefaultAllocator<LowLevel>::ReleaseBlock(void* p)
{
    m_Mutex.Lock();
    m_AddressMap.Remove(p);
    m_Mutex.Unlock();
    LowLevel::Free((char*)p - 8 - ReadGap(p));
}

template<class LowLevel>
inline void* RederDefaultAllocator<LowLevel>::AllocateCached(size_t size)
{
    ThreadBlockCache& cache = CurrentCache();
    CachedList& list = ListFor(cache, m_CacheSlot, size, m_Identifier);
    char* p = static_cast<char*>(list.head);
    if (!p)
        return nullptr;
    list.head = *reinterpret_cast<void**>(p);
    list.count--;
    // Same address, so the same gap: only the size changes, and the mark goes.
    uint64_t header = ((uint64_t)size << 1) | (ReadHeader(p) & 1);
    __atomic_store_n(reinterpret_cast<uint64_t*>(p - 8), header, __ATOMIC_RELEASE);
    CountsFor(cache, m_CacheSlot, m_Identifier).Add((int64_t)size, 1);
    return p;
}

// Contains for the freeing thread, through its window hint. Tables of a kept map live as long as
// the allocator, whose identifier the hint carries.
template<class LowLevel>
inline bool RederDefaultAllocator<LowLevel>::OwnsForFree(const void* p)
{
    WindowHint& hint = CurrentCache().hints[m_CacheSlot];
    const uintptr_t window = AddressMap::WindowOf(p);
    if (hint.owner != m_Identifier || hint.window != window)
    {
        const uint32_t* words = m_AddressMap.FindWindow(p);
        if (!words)
            return false;
        hint = {window, words, m_Identifier};
    }
    return AddressMap::WindowHolds(hint.words, p);
}

// The block's owner is known; false only for a block that is already free (a double free, which
// then goes the way of any pointer nobody owns). Only the freeing thread writes the header of a
// live block, so the mark needs no atomic exchange.
template<class LowLevel>
inline bool RederDefaultAllocator<LowLevel>::FreeCached(void* p)
{
    uint64_t* headerWord = reinterpret_cast<uint64_t*>((char*)p - 8);
    uint64_t header = __atomic_load_n(headerWord, __ATOMIC_RELAXED);
    if (header & kCachedMark)
        return false;
    __atomic_store_n(headerWord, header | kCachedMark, __ATOMIC_RELEASE);
    size_t size = header >> 1;
    ThreadBlockCache& cache = CurrentCache();
    CountsFor(cache, m_CacheSlot, m_Identifier).Add(-(int64_t)size, -1);
    if (size > kLargestCachedSize)
    {
        ReleaseBlock(p);
        return true;
    }
    CachedList& list = ListFor(cache, m_CacheSlot, size, m_Identifier);
    if (list.count == kBlocksPerList)
    {
        ReleaseBlock(p);
        return true;
    }
    LinkCachedBlock(p, list.head);
    list.head = p;
    list.count++;
    return true;
}

template<class LowLevel>
void* RederDefaultAllocator<LowLevel>::Allocate(size_t size, size_t align)
{
    align = EffectiveAlignment(align);
    if (m_CacheSlot >= 0 && align == 16 && size <= kLargestCachedSize)
    {
        if (void* p = AllocateCached(size))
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
        return OwnsForFree(p) && FreeCached(p);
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
    // may be handed it and record it.
    m_Mutex.Lock();
    m_AddressMap.Remove(p);
    m_Mutex.Unlock();
    char* block = static_cast<char*>(LowLevel::Realloc((char*)p - 8 - oldGap, total));
    if (!block)
    {
        // A failed realloc leaves the old block as it was: record it again so it can still be freed.
        m_Mutex.Lock();
        m_AddressMap.Insert(p);
        m_Mutex.Unlock();
        return nullptr;
    }

    size_t gap = GapFor((uintptr_t)block, align);
    if (gap != oldGap)
        memmove(block + gap + 8, block + oldGap + 8, oldSize < size ? oldSize : size);
    WriteHeader(block, gap, size);
    char* result = block + gap + 8;

    m_Mutex.Lock();
    // Should a table allocation fail here, the moved block is still handed back: unrecorded, it can
    // no longer be freed through this allocator, but the caller's data stays valid.
    m_AddressMap.Insert(result);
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
        return m_AddressMap.Contains(p) && !(ReadHeader(p) & kCachedMark);
    AllocatorLockGuard<AllocatorMutex> guard(m_Mutex);
    return m_AddressMap.Contains(p);
}

template<class LowLevel>
size_t RederDefaultAllocator<LowLevel>::GetPtrSize(const void* p) const
{
    return (ReadHeader(p) & ~kCachedMark) >> 1;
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
