#include "engine/core/memory/DebugAllocator.h"
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>
#include "engine/core/logging/LogAssert.h"

// 16 bytes before each block: size (64-bit), offset from the mapping start (16-bit), mapping length
// minus size (16-bit), marker (32-bit).
struct DebugBlockHeader
{
    uint64_t size;
    uint16_t offset;
    uint16_t slack;
    uint32_t marker;
};
static_assert(sizeof(DebugBlockHeader) == 16, "debug block header layout");
static const uint32_t kDebugBlockMarker = 0x0D09F00D;

static DebugBlockHeader ReadDebugHeader(const void* p)
{
    DebugBlockHeader header;
    memcpy(&header, (const char*)p - sizeof(header), sizeof(header));
    return header;
}

DebugAllocator::DebugAllocator(const char* name, int guardMode)
    : MutexGuardedAllocator(name), m_PageSize((size_t)sysconf(_SC_PAGESIZE)), m_Granularity(m_PageSize), m_GuardMode(guardMode)
{
    // One page shows where the system places mappings; blocks go just past it.
    void* probe = mmap(nullptr, m_PageSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (probe == MAP_FAILED)
        return;
    m_NextAddress.store((uintptr_t)probe + m_PageSize);
    munmap(probe, m_PageSize);
}

char* DebugAllocator::ReserveMapping(size_t length)
{
    for (int attempt = 0; attempt < 32; attempt++)
    {
        const size_t step = AlignDown(length + (m_PageSize << attempt) - 1, m_Granularity);
        const uintptr_t hint = m_NextAddress.fetch_add(step);
        void* mapping = mmap((void*)hint, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapping == MAP_FAILED)
            continue;
        // Below the hint is where earlier blocks lived: a mapping there would reuse their range.
        if ((uintptr_t)mapping + m_Granularity >= hint)
            return static_cast<char*>(mapping);
        munmap(mapping, length);
    }
    return nullptr;
}

void* DebugAllocator::Allocate(size_t size, size_t align)
{
    align = EffectiveAlignment(align);
    size_t extra = align + 2 * m_PageSize + 15;
    if (align == 0 || size > SIZE_MAX - extra)
        return nullptr;
    size_t length = AlignDown(size + extra, m_PageSize);

    char* mapping = ReserveMapping(length);
    if (!mapping)
        return nullptr;
    char* lastPage = mapping + length - m_PageSize;
    char* p = (char*)AlignDown((uintptr_t)(lastPage - size), align);
    size_t offset = (size_t)(p - mapping);
    // The header keeps both distances in 16 bits; only alignments near 64 KB and above exceed them.
    if (offset > 0xFFFF || length - size > 0xFFFF)
    {
        munmap(mapping, length);
        return nullptr;
    }
    if (m_GuardMode == 2)
    {
        mprotect(lastPage, m_PageSize, PROT_NONE);
        madvise(lastPage, m_PageSize, MADV_DONTNEED);
    }
    else if (m_GuardMode == 1)
        mprotect(lastPage, m_PageSize, PROT_READ);

    DebugBlockHeader header{size, (uint16_t)offset, (uint16_t)(length - size), kDebugBlockMarker};
    memcpy(p - sizeof(header), &header, sizeof(header));
    AllocatorLockGuard<AllocatorMutex> guard(m_Mutex);
    RegisterAllocation(size, length - size, length);
    return p;
}

void* DebugAllocator::Reallocate(void* p, size_t size, size_t align)
{
    if (!p)
        return Allocate(size, align);
    void* block = Allocate(size, align);
    if (!block)
        return nullptr;
    size_t old = GetPtrSize(p);
    memcpy(block, p, old < size ? old : size);
    Deallocate(p);
    return block;
}

void DebugAllocator::Deallocate(void* p)
{
    if (!p)
        return;
    if (!Contains(p))
    {
        ErrorString("Freeing a pointer that the debug allocator did not hand out; it is left alone.");
        return;
    }
    DebugBlockHeader header = ReadDebugHeader(p);
    size_t length = header.size + header.slack;
    {
        AllocatorLockGuard<AllocatorMutex> guard(m_Mutex);
        RegisterDeallocation(header.size, length - header.size, length);
    }
    munmap((char*)p - header.offset, length);
}

bool DebugAllocator::Contains(const void* p) const
{
    if (!p)
        return false;
    uint32_t marker;
    memcpy(&marker, (const char*)p - 4, 4);
    return marker == kDebugBlockMarker;
}

size_t DebugAllocator::GetPtrSize(const void* p) const
{
    return ReadDebugHeader(p).size;
}
