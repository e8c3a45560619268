#include "engine/core/memory/TLSAllocator.h"
#include <atomic>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/memory/StackAllocator.h"

static constinit std::atomic<int> s_TLSAllocatorInstances{0};
static constinit std::atomic<uint64_t> s_TLSAllocatorGenerations{0};

// The calling thread's allocator, valid only for the instance of the same generation.
struct ThreadAllocatorSlot
{
    uint64_t generation;
    void* allocator;
};
static constinit thread_local ThreadAllocatorSlot t_ThreadAllocator = {0, nullptr};

template<class Allocator>
TLSAllocator<Allocator>::TLSAllocator(const char* name)
    : MutexGuardedAllocator(name), m_Generation(s_TLSAllocatorGenerations.fetch_add(1) + 1)
{
    if (s_TLSAllocatorInstances.fetch_add(1) != 0)
        ErrorString("Only one instance of the TLS allocator is allowed because of TLS implementation");
}

template<class Allocator>
Allocator* TLSAllocator<Allocator>::GetCurrentAllocator() const
{
    const ThreadAllocatorSlot& slot = t_ThreadAllocator;
    return slot.generation == m_Generation ? static_cast<Allocator*>(slot.allocator) : nullptr;
}

template<class Allocator>
TLSAllocator<Allocator>::~TLSAllocator()
{
    {
        AllocatorLockGuard<AllocatorMutex> guard(m_Mutex);
        for (Allocator*& allocator : m_Registry)
        {
            if (!allocator)
                continue;
            allocator->~Allocator();
            FreeWithLabel(allocator, kMemManager);
            allocator = nullptr;
        }
    }
    s_TLSAllocatorInstances.fetch_sub(1);
}

template<class Allocator>
void* TLSAllocator<Allocator>::Allocate(size_t size, size_t align)
{
    Allocator* allocator = GetCurrentAllocator();
    return allocator ? allocator->Allocate(size, align) : nullptr;
}

template<class Allocator>
void* TLSAllocator<Allocator>::Reallocate(void* p, size_t size, size_t align)
{
    Allocator* allocator = GetCurrentAllocator();
    return allocator ? allocator->Reallocate(p, size, align) : nullptr;
}

template<class Allocator>
void TLSAllocator<Allocator>::Deallocate(void* p)
{
    if (Allocator* allocator = GetCurrentAllocator())
        allocator->Deallocate(p);
}

template<class Allocator>
bool TLSAllocator<Allocator>::TryDeallocate(void* p)
{
    Allocator* allocator = GetCurrentAllocator();
    return allocator && allocator->TryDeallocate(p);
}

template<class Allocator>
bool TLSAllocator<Allocator>::Contains(const void* p) const
{
    Allocator* allocator = GetCurrentAllocator();
    return allocator && allocator->Contains(p);
}

template<class Allocator>
size_t TLSAllocator<Allocator>::GetPtrSize(const void* p) const
{
    Allocator* allocator = GetCurrentAllocator();
    return allocator ? allocator->GetPtrSize(p) : 0;
}

template<class Allocator>
template<class Getter>
uint64_t TLSAllocator<Allocator>::Sum(Getter getter) const
{
    AllocatorLockGuard<AllocatorMutex> guard(m_Mutex);
    uint64_t sum = 0;
    for (const Allocator* allocator : m_Registry)
        if (allocator)
            sum += getter(*allocator);
    return sum;
}

template<class Allocator>
uint64_t TLSAllocator<Allocator>::GetUsedBytes() const
{
    return Sum([](const Allocator& a) { return a.GetUsedBytes(); });
}

template<class Allocator>
uint64_t TLSAllocator<Allocator>::GetReservedBytes() const
{
    return Sum([](const Allocator& a) { return a.GetReservedBytes(); });
}

template<class Allocator>
uint64_t TLSAllocator<Allocator>::GetPeakUsedBytes() const
{
    return Sum([](const Allocator& a) { return a.GetPeakUsedBytes(); });
}

template<class Allocator>
uint64_t TLSAllocator<Allocator>::GetBookkeepingBytes() const
{
    return Sum([](const Allocator& a) { return a.GetBookkeepingBytes(); });
}

template<class Allocator>
int32_t TLSAllocator<Allocator>::GetAllocationCount() const
{
    return (int32_t)Sum([](const Allocator& a) { return (uint64_t)a.GetAllocationCount(); });
}

template<class Allocator>
void TLSAllocator<Allocator>::ThreadInitialize(BaseAllocator* allocator)
{
    t_ThreadAllocator = {m_Generation, allocator};
    AllocatorLockGuard<AllocatorMutex> guard(m_Mutex);
    for (Allocator*& slot : m_Registry)
    {
        if (!slot)
        {
            slot = static_cast<Allocator*>(allocator);
            return;
        }
    }
}

template<class Allocator>
void TLSAllocator<Allocator>::ThreadCleanup()
{
    Allocator* allocator = GetCurrentAllocator();
    if (!allocator)
        return;
    t_ThreadAllocator = {0, nullptr};
    {
        AllocatorLockGuard<AllocatorMutex> guard(m_Mutex);
        for (Allocator*& slot : m_Registry)
            if (slot == allocator)
                slot = nullptr;
    }
    allocator->~Allocator();
    FreeWithLabel(allocator, kMemManager);
}

template<class Allocator>
void TLSAllocator<Allocator>::FrameMaintenance(bool finalFrame)
{
    if (Allocator* allocator = GetCurrentAllocator())
        allocator->FrameMaintenance(finalFrame);
}

template class TLSAllocator<StackAllocator>;
