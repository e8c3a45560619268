#include "engine/core/memory/BaseAllocator.h"
#include <atomic>

static constinit std::atomic<int32_t> s_NextAllocatorIdentifier{0};

BaseAllocator::BaseAllocator(const char* name)
    : m_Name(name), m_Identifier(s_NextAllocatorIdentifier.fetch_add(1) + 1)
{
}

bool BaseAllocator::TryDeallocate(void* p)
{
    if (!Contains(p))
        return false;
    Deallocate(p);
    return true;
}

uint64_t BaseAllocator::GetUsedBytes() const
{
    AllocatorLockGuard<AllocatorSpinLock> guard(m_StatsLock);
    return m_UsedBytes;
}

uint64_t BaseAllocator::GetReservedBytes() const
{
    AllocatorLockGuard<AllocatorSpinLock> guard(m_StatsLock);
    return m_ReservedBytes;
}

uint64_t BaseAllocator::GetPeakUsedBytes() const
{
    AllocatorLockGuard<AllocatorSpinLock> guard(m_StatsLock);
    return m_PeakUsedBytes;
}

uint64_t BaseAllocator::GetBookkeepingBytes() const
{
    AllocatorLockGuard<AllocatorSpinLock> guard(m_StatsLock);
    return m_BookkeepingBytes;
}

int32_t BaseAllocator::GetAllocationCount() const
{
    AllocatorLockGuard<AllocatorSpinLock> guard(m_StatsLock);
    return m_NumAllocations;
}

void BaseAllocator::RegisterAllocation(uint64_t size, uint64_t bookkeeping, uint64_t reserved)
{
    AllocatorLockGuard<AllocatorSpinLock> guard(m_StatsLock);
    m_UsedBytes += size;
    if (m_UsedBytes > m_PeakUsedBytes)
        m_PeakUsedBytes = m_UsedBytes;
    m_BookkeepingBytes += bookkeeping;
    m_ReservedBytes += reserved;
    m_NumAllocations++;
}

void BaseAllocator::RegisterDeallocation(uint64_t size, uint64_t bookkeeping, uint64_t reserved)
{
    AllocatorLockGuard<AllocatorSpinLock> guard(m_StatsLock);
    m_UsedBytes -= size;
    m_BookkeepingBytes -= bookkeeping;
    m_ReservedBytes -= reserved;
    m_NumAllocations--;
}

void BaseAllocator::AddReservedBytes(int64_t delta)
{
    AllocatorLockGuard<AllocatorSpinLock> guard(m_StatsLock);
    m_ReservedBytes += (uint64_t)delta;
}
