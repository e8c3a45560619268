// The per-thread caches of the thread-cached default allocators: one list per allocator slot and
// 16-byte size class, chained through the first word of each freed block, with the thread's own
// counts and its last address-map window. The memory manager takes and gives blocks here
// directly, so the common small allocation and free make no call beyond this header.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include "engine/core/memory/AddressMap.h"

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

namespace threadcache
{
constexpr int kSizeClassCount = 16;
constexpr size_t kLargestCachedSize = 16 * kSizeClassCount;
constexpr uint32_t kBlocksPerList = 64;
constexpr int kSlots = 6;
#if defined(REDER_CACHE_UNDER_ASAN)
// Under AddressSanitizer a freed block goes back to the system at once, so that a use after free
// is seen and the leak checker names the allocation that made each block, not its first user's.
constexpr bool kCacheFreedBlocks = false;
#else
constexpr bool kCacheFreedBlocks = true;
#endif
// Set in the header of a block that waits in a thread cache. Sizes never reach bit 61.
constexpr uint64_t kCachedMark = (uint64_t)1 << 63;
// Set in the header of a block carved out of a run: it never goes back to the system alone.
constexpr uint64_t kCarvedMark = (uint64_t)1 << 62;

inline size_t SizeInHeader(uint64_t header) { return (size_t)((header & ~(kCachedMark | kCarvedMark)) >> 1); }

inline int SizeClass(size_t size) { return size == 0 ? 0 : (int)((size - 1) / 16); }

struct CachedList
{
    void* head;
    uint32_t count;
};

// Written by their thread only, read by any: relaxed atomics, so the write is a plain add.
struct ThreadCounts
{
    std::atomic<int64_t> usedBytes;
    std::atomic<int32_t> allocations;

    void Add(int64_t bytes, int32_t blocks)
    {
        usedBytes.store(usedBytes.load(std::memory_order_relaxed) + bytes, std::memory_order_relaxed);
        allocations.store(allocations.load(std::memory_order_relaxed) + blocks, std::memory_order_relaxed);
    }
};

// What a thread keeps for one allocator. The owner is the allocator's identifier: whatever a
// destroyed allocator left in the slot is forgotten, never handed out by the one that takes it.
struct SlotCache
{
    std::atomic<int32_t> owner;
    ThreadCounts counts;
    // Frees of blocks in the window of the thread's last free test one cell bit instead of
    // walking the map's tables (a kept map's tables live as long as the allocator).
    uintptr_t hintWindow;
    const uint32_t* hintWords;
    CachedList lists[kSizeClassCount];
};

struct ThreadBlockCache
{
    SlotCache slots[kSlots];
    ThreadBlockCache* next;
};

// Null until the thread's first cached allocation through an allocator.
extern constinit thread_local ThreadBlockCache* t_BlockCache;

inline uint64_t ReadHeader(const void* p)
{
    // Atomic, since a cached block's mark is set and cleared while other threads may ask about it.
    return __atomic_load_n(reinterpret_cast<const uint64_t*>((const char*)p - 8), __ATOMIC_ACQUIRE);
}

// A cached block's first word links it to the next. AddressSanitizer still guards the array
// cookie that operator new[] put there when the block comes back, so the word is released first.
inline void LinkCachedBlock(void* p, void* next)
{
#if defined(REDER_CACHE_UNDER_ASAN)
    __asan_unpoison_memory_region(p, sizeof(void*));
#endif
    *static_cast<void**>(p) = next;
}

// A block of the size's class from the thread's list, or null (no cache yet, another owner, an
// empty list): the allocator's own path then decides.
inline void* TakeBlock(int32_t slot, int32_t owner, size_t size)
{
    ThreadBlockCache* cache = t_BlockCache;
    if (!cache)
        return nullptr;
    SlotCache& slotCache = cache->slots[slot];
    if (slotCache.owner.load(std::memory_order_relaxed) != owner)
        return nullptr;
    CachedList& list = slotCache.lists[SizeClass(size)];
    char* p = static_cast<char*>(list.head);
    if (!p)
        return nullptr;
    list.head = *reinterpret_cast<void**>(p);
    list.count--;
    // Same address, so the same gap and origin: only the size changes, and the mark goes.
    uint64_t header = ((uint64_t)size << 1) | (ReadHeader(p) & (kCarvedMark | 1));
    __atomic_store_n(reinterpret_cast<uint64_t*>(p - 8), header, __ATOMIC_RELEASE);
    slotCache.counts.Add((int64_t)size, 1);
    return p;
}

// Puts a live small block of the owner, in the window the thread last freed in, on its list.
// False, with nothing changed, for anything else: the allocator's own path then decides.
// Only the freeing thread writes the header of a live block, so the mark needs no exchange.
inline bool GiveBlock(int32_t slot, int32_t owner, void* p)
{
    ThreadBlockCache* cache = t_BlockCache;
    if (!cache || !kCacheFreedBlocks)
        return false;
    SlotCache& slotCache = cache->slots[slot];
    if (slotCache.owner.load(std::memory_order_relaxed) != owner || slotCache.hintWindow != AddressMap::WindowOf(p) ||
        !AddressMap::WindowHolds(slotCache.hintWords, p))
        return false;
    uint64_t* headerWord = reinterpret_cast<uint64_t*>((char*)p - 8);
    uint64_t header = __atomic_load_n(headerWord, __ATOMIC_RELAXED);
    size_t size = SizeInHeader(header);
    if ((header & kCachedMark) || size > kLargestCachedSize)
        return false;
    CachedList& list = slotCache.lists[SizeClass(size)];
    if (list.count == kBlocksPerList)
        return false;
    __atomic_store_n(headerWord, header | kCachedMark, __ATOMIC_RELEASE);
    slotCache.counts.Add(-(int64_t)size, -1);
    LinkCachedBlock(p, list.head);
    list.head = p;
    list.count++;
    return true;
}
} // namespace threadcache
