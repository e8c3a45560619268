#include "engine/core/memory/StackAllocator.h"
#include <cstring>
#include "engine/core/memory/LowLevelAllocator.h"
#include "engine/core/memory/MemoryManager.h"

// 16 bytes before each allocation: the previous top, then (size << 1) | freed bit.
struct StackHeader
{
    char* previousTop;
    uint32_t sizeAndFreed;
    uint32_t unused;
};
static_assert(sizeof(StackHeader) == 16, "stack header layout");
static const size_t kMaxStackAllocation = (size_t)1 << 31;

static StackHeader* HeaderOf(const void* p) { return (StackHeader*)((const char*)p - sizeof(StackHeader)); }
static size_t SizeOf(const void* p) { return HeaderOf(p)->sizeAndFreed >> 1; }
static bool IsFreed(const void* p) { return (HeaderOf(p)->sizeAndFreed & 1) != 0; }

StackAllocator::StackAllocator(size_t blockSize, MemLabelId fallbackLabel, const char* name)
    : BaseAllocator(name),
      m_Block(static_cast<char*>(LowLevelAllocator::Malloc(blockSize))),
      m_BlockSize(m_Block ? blockSize : 0),
      m_FallbackLabel(fallbackLabel)
{
    AddReservedBytes((int64_t)m_BlockSize);
}

StackAllocator::~StackAllocator()
{
    LowLevelAllocator::Free(m_Block);
}

void StackAllocator::CountAllocation(int64_t size, int32_t count)
{
    uint64_t used = m_Used.load(std::memory_order_relaxed) + (uint64_t)size;
    m_Used.store(used, std::memory_order_relaxed);
    if (used > m_Peak.load(std::memory_order_relaxed))
        m_Peak.store(used, std::memory_order_relaxed);
    m_Bookkeeping.store(m_Bookkeeping.load(std::memory_order_relaxed) + (uint64_t)((int64_t)sizeof(StackHeader) * count), std::memory_order_relaxed);
    m_Count.store(m_Count.load(std::memory_order_relaxed) + count, std::memory_order_relaxed);
}

bool StackAllocator::InBlock(const void* p) const
{
    return (const char*)p >= m_Block && (const char*)p < m_Block + m_BlockSize;
}

BaseAllocator* StackAllocator::GetFallbackAllocator() const
{
    return GetMemoryManager().GetAllocator(m_FallbackLabel);
}

void* StackAllocator::Allocate(size_t size, size_t align)
{
    align = EffectiveAlignment(align);
    if (align != 0 && align <= m_BlockSize && size < kMaxStackAllocation)
    {
        uintptr_t freeStart = m_Top ? (uintptr_t)m_Top + SizeOf(m_Top) : (uintptr_t)m_Block;
        uintptr_t blockEnd = (uintptr_t)m_Block + m_BlockSize;
        uintptr_t p = AlignUp(freeStart, align);
        size_t headerRoom = AlignUp(sizeof(StackHeader), align);
        if (p < blockEnd && blockEnd - p >= AlignUp(size + headerRoom, align))
        {
            char* result = (char*)(p + headerRoom);
            StackHeader* header = HeaderOf(result);
            header->previousTop = m_Top;
            header->sizeAndFreed = (uint32_t)(size << 1);
            m_Top = result;
            CountAllocation((int64_t)size, 1);
            return result;
        }
    }
    BaseAllocator* fallback = GetFallbackAllocator();
    return fallback ? fallback->Allocate(size, align) : nullptr;
}

bool StackAllocator::TryDeallocate(void* p)
{
    if (!p)
        return true;
    if (!InBlock(p))
    {
        BaseAllocator* fallback = GetFallbackAllocator();
        if (fallback && fallback->Contains(p))
            fallback->Deallocate(p);
        else
            GetMemoryManager().DeallocateUnknown(p);
        return true;
    }
    if (IsFreed(p))
        return true;
    CountAllocation(-(int64_t)SizeOf(p), -1);
    HeaderOf(p)->sizeAndFreed |= 1;
    if (p == m_Top)
    {
        // Pop the top and every freed block directly below it.
        m_Top = HeaderOf(p)->previousTop;
        while (m_Top && IsFreed(m_Top))
            m_Top = HeaderOf(m_Top)->previousTop;
    }
    return true;
}

void* StackAllocator::Reallocate(void* p, size_t size, size_t align)
{
    if (!p)
        return Allocate(size, align);
    align = EffectiveAlignment(align);
    if (!InBlock(p))
    {
        BaseAllocator* fallback = GetFallbackAllocator();
        return fallback && align ? fallback->Reallocate(p, size, align) : nullptr;
    }

    size_t oldSize = SizeOf(p);
    uintptr_t freeStart = AlignUp((uintptr_t)m_Top + SizeOf(m_Top), align ? align : 16);
    uintptr_t blockEnd = (uintptr_t)m_Block + m_BlockSize;
    size_t room = freeStart < blockEnd ? blockEnd - freeStart : 0;
    bool aligned = align && ((uintptr_t)p & (align - 1)) == 0;
    if ((size <= oldSize || p == m_Top) && aligned && oldSize + room > size && size < kMaxStackAllocation)
    {
        HeaderOf(p)->sizeAndFreed = (uint32_t)(size << 1);
        CountAllocation((int64_t)size - (int64_t)oldSize, 0);
        return p;
    }

    void* block = Allocate(size, align);
    if (!block)
        return nullptr;
    memcpy(block, p, oldSize < size ? oldSize : size);
    TryDeallocate(p);
    return block;
}

bool StackAllocator::Contains(const void* p) const
{
    if (p && (p == m_Top || (m_Top && InBlock(p))))
        return true;
    BaseAllocator* fallback = GetFallbackAllocator();
    return fallback && fallback->Contains(p);
}

size_t StackAllocator::GetPtrSize(const void* p) const
{
    if (InBlock(p))
        return SizeOf(p);
    BaseAllocator* fallback = GetFallbackAllocator();
    return fallback ? fallback->GetPtrSize(p) : 0;
}

void StackAllocator::ReleaseAll()
{
    for (char* p = m_Top; p; p = HeaderOf(p)->previousTop)
    {
        if (IsFreed(p))
            continue;
        CountAllocation(-(int64_t)SizeOf(p), -1);
        HeaderOf(p)->sizeAndFreed |= 1;
    }
    m_Top = nullptr;
}
