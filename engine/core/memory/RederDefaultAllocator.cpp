#include "engine/core/memory/RederDefaultAllocator.h"
#include <cstring>
#include "engine/core/memory/LowLevelAllocator.h"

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

static uint64_t ReadHeader(const void* p)
{
    uint64_t header;
    memcpy(&header, (const char*)p - 8, 8);
    return header;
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

template<class LowLevel>
RederDefaultAllocator<LowLevel>::RederDefaultAllocator(const char* name, AddressMap::TableSource tableSource)
    : MutexGuardedAllocator(name), m_AddressMap(tableSource)
{
}

// The system heap is called with the mutex held, so that a thread which holds every allocator's
// lock (to stop the others) knows none of them is stopped inside the system heap's own locks.
template<class LowLevel>
void* RederDefaultAllocator<LowLevel>::Allocate(size_t size, size_t align)
{
    align = EffectiveAlignment(align);
    size_t total = align ? SystemSize(size, align) : 0;
    if (total == 0)
        return nullptr;
    AllocatorLockGuard<AllocatorMutex> guard(m_Mutex);
    char* block = static_cast<char*>(LowLevel::Malloc(total));
    if (!block)
        return nullptr;
    size_t gap = GapFor((uintptr_t)block, align);
    WriteHeader(block, gap, size);
    char* p = block + gap + 8;
    if (!m_AddressMap.Insert(p))
    {
        LowLevel::Free(block);
        return nullptr;
    }
    RegisterAllocation(size, kBookkeepingPerBlock, size + kBookkeepingPerBlock);
    return p;
}

template<class LowLevel>
void RederDefaultAllocator<LowLevel>::Deallocate(void* p)
{
    if (!p)
        return;
    size_t size = GetPtrSize(p);
    char* block = (char*)p - 8 - ReadGap(p);
    AllocatorLockGuard<AllocatorMutex> guard(m_Mutex);
    if (m_AddressMap.Remove(p))
        RegisterDeallocation(size, kBookkeepingPerBlock, size + kBookkeepingPerBlock);
    LowLevel::Free(block);
}

template<class LowLevel>
bool RederDefaultAllocator<LowLevel>::TryDeallocate(void* p)
{
    if (!p)
        return true;
    AllocatorLockGuard<AllocatorMutex> guard(m_Mutex);
    if (!m_AddressMap.Remove(p))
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
    size_t total = align ? SystemSize(size, room) : 0;
    if (total == 0)
        return nullptr;

    // The tables for the new record are taken first, so that the moved block is always recorded
    // again.
    AddressMap::Reservation spare;
    AllocatorLockGuard<AllocatorMutex> guard(m_Mutex);
    if (!m_AddressMap.Reserve(spare))
        return nullptr;
    m_AddressMap.Remove(p);
    RegisterDeallocation(oldSize, kBookkeepingPerBlock, oldSize + kBookkeepingPerBlock);
    char* block = static_cast<char*>(LowLevel::Realloc((char*)p - 8 - oldGap, total));
    char* result = static_cast<char*>(p);
    size_t recordedSize = oldSize;
    if (block)
    {
        size_t gap = GapFor((uintptr_t)block, align);
        if (gap != oldGap)
            memmove(block + gap + 8, block + oldGap + 8, oldSize < size ? oldSize : size);
        WriteHeader(block, gap, size);
        result = block + gap + 8;
        recordedSize = size;
    }
    // A failed realloc leaves the old block as it was: it is recorded again so it can still be freed.
    m_AddressMap.Insert(result, &spare);
    m_AddressMap.Release(spare);
    RegisterAllocation(recordedSize, kBookkeepingPerBlock, recordedSize + kBookkeepingPerBlock);
    return block ? result : nullptr;
}

template<class LowLevel>
bool RederDefaultAllocator<LowLevel>::Contains(const void* p) const
{
    AllocatorLockGuard<AllocatorMutex> guard(m_Mutex);
    return m_AddressMap.Contains(p);
}

template<class LowLevel>
size_t RederDefaultAllocator<LowLevel>::GetPtrSize(const void* p) const
{
    return (size_t)(ReadHeader(p) >> 1);
}

template<class LowLevel>
uint64_t RederDefaultAllocator<LowLevel>::GetBookkeepingBytes() const
{
    uint64_t tables;
    {
        AllocatorLockGuard<AllocatorMutex> guard(m_Mutex);
        tables = m_AddressMap.GetBookkeepingBytes();
    }
    return BaseAllocator::GetBookkeepingBytes() + tables;
}

template class RederDefaultAllocator<LowLevelAllocator>;
