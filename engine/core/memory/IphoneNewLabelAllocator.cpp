#include "engine/core/memory/IphoneNewLabelAllocator.h"
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include "engine/core/logging/LogAssert.h"

// The address map records 16-byte cells; the system heap must hand out 16-aligned blocks.
static_assert(alignof(max_align_t) >= 16, "system heap blocks must be 16-aligned");

// malloc already gives max_align_t alignment; only larger alignments need the aligned call.
static void* SystemAllocate(size_t size, size_t align)
{
    if (align <= alignof(max_align_t))
        return malloc(size);
    void* p = nullptr;
    if (posix_memalign(&p, align, size) != 0)
        return nullptr;
    return p;
}

// The system heap is called with the mutex held, so that a thread which holds every allocator's
// lock (to stop the others) knows none of them is stopped inside the system heap's own locks.
void* IphoneNewLabelAllocator::Allocate(size_t size, size_t align)
{
    AllocatorLockGuard<AllocatorMutex> guard(m_Mutex);
    void* p = SystemAllocate(size, align);
    if (p && !m_Blocks.Insert(p))
    {
        free(p);
        return nullptr;
    }
    return p;
}

void* IphoneNewLabelAllocator::Reallocate(void* p, size_t size, size_t align)
{
    if (!p)
        return Allocate(size, align);
    if (!Contains(p))
    {
        ErrorString("Reallocating a pointer that this allocator did not hand out; it is left alone.");
        return nullptr;
    }
    if (size == 0)
    {
        Deallocate(p);
        return nullptr;
    }
    if (align > alignof(max_align_t))
    {
        void* block = Allocate(size, align);
        if (!block)
            return nullptr;
        size_t old = malloc_usable_size(p);
        memcpy(block, p, old < size ? old : size);
        Deallocate(p);
        return block;
    }
    // The tables for the new record are taken first, so the block is always recorded again.
    AddressMap::Reservation spare;
    AllocatorLockGuard<AllocatorMutex> guard(m_Mutex);
    if (!m_Blocks.Reserve(spare))
        return nullptr;
    m_Blocks.Remove(p);
    void* block = realloc(p, size);
    m_Blocks.Insert(block ? block : p, &spare);
    m_Blocks.Release(spare);
    return block;
}

void IphoneNewLabelAllocator::Deallocate(void* p)
{
    // The error is logged without the lock: logging may allocate from this allocator.
    if (!TryDeallocate(p))
        ErrorString("Freeing a pointer that this allocator did not hand out; it is left alone.");
}

bool IphoneNewLabelAllocator::TryDeallocate(void* p)
{
    if (!p)
        return true;
    AllocatorLockGuard<AllocatorMutex> guard(m_Mutex);
    if (!m_Blocks.Remove(p))
        return false;
    free(p);
    return true;
}

bool IphoneNewLabelAllocator::Contains(const void* p) const
{
    AllocatorLockGuard<AllocatorMutex> guard(m_Mutex);
    return m_Blocks.Contains(p);
}

size_t IphoneNewLabelAllocator::GetPtrSize(const void* p) const
{
    return Contains(p) ? malloc_usable_size(const_cast<void*>(p)) : 0;
}
