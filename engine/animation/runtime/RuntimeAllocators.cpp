#include "engine/animation/runtime/RuntimeAllocators.h"

#include <algorithm>
#include "engine/core/memory/Memory.h"

namespace
{
uintptr_t AlignAddress(uintptr_t value, uint64_t alignment)
{
    return (value + (alignment - 1)) & ~uintptr_t(alignment - 1);
}

constexpr uint64_t kHeaderSize = (sizeof(ravidez::memory::ChainedAllocator::BlockHeader) + 15) & ~uint64_t(15);
} // namespace

namespace ravidez::memory
{
void* HeapAllocator::Allocate(uint64_t size, uint64_t alignment)
{
    return MallocWithLabel(size_t(size), size_t(alignment), m_Label, kAllocateOptionNone, __FILE__, __LINE__);
}

void HeapAllocator::Deallocate(void* pointer)
{
    FreeWithLabel(pointer, m_Label);
}

void* InPlaceAllocator::Allocate(uint64_t size, uint64_t alignment)
{
    const uintptr_t aligned = AlignAddress(m_Cursor, alignment);
    // Written so that no sum can wrap: the piece must end on or before the buffer's end.
    if (aligned < m_Buffer || aligned - m_Buffer > m_Capacity || size > m_Capacity - (aligned - m_Buffer))
        return nullptr;
    m_Cursor = aligned + size;
    return reinterpret_cast<void*>(aligned);
}

ChainedAllocator::~ChainedAllocator()
{
    ChainedAllocator::Reset();
}

ChainedAllocator::BlockHeader* ChainedAllocator::NewBlock(uint64_t usable, uint64_t alignment)
{
    // Heap blocks are 16-aligned; a stricter alignment gets its slack inside the block, so the
    // usable area never ends past the block whatever the heap address.
    const uint64_t a = std::max<uint64_t>(alignment, 16);
    const uint64_t request = kHeaderSize + AlignAddress(usable, a) + (a - 16);
    void* memory = MallocWithLabel(size_t(request), 16, m_Label, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
    if (memory == nullptr)
        return nullptr;
    BlockHeader* block = static_cast<BlockHeader*>(memory);
    block->next = nullptr;
    block->usableSize = usable;
    block->usableStart = AlignAddress(reinterpret_cast<uintptr_t>(memory) + sizeof(BlockHeader), std::max<uint64_t>(alignment, 16));
    return block;
}

bool ChainedAllocator::ReserveFirstBlock(uint64_t size, uint64_t alignment)
{
    if (m_FirstBlock != nullptr)
        return true;
    BlockHeader* block = NewBlock(std::max(size, m_DefaultBlockSize), alignment);
    if (block == nullptr)
        return false;
    m_FirstBlock = m_CurrentBlock = block;
    m_Cursor = block->usableStart;
    return true;
}

bool ChainedAllocator::AllocateBlock(uint64_t& size, uint64_t& alignment)
{
    BlockHeader* block = NewBlock(std::max(size, m_DefaultBlockSize), alignment);
    if (block == nullptr)
        return false;
    if (m_CurrentBlock != nullptr)
    {
        block->next = m_CurrentBlock->next;
        m_CurrentBlock->next = block;
    }
    else
        m_FirstBlock = block;
    m_CurrentBlock = block;
    m_Cursor = block->usableStart;
    return true;
}

void* ChainedAllocator::Allocate(uint64_t size, uint64_t alignment)
{
    if (!ReserveFirstBlock(size, alignment))
        return nullptr;
    uintptr_t aligned = AlignAddress(m_Cursor, alignment);
    const uintptr_t end = m_CurrentBlock->usableStart + m_CurrentBlock->usableSize;
    if (aligned > end || size > end - aligned)
    {
        if (!AllocateBlock(size, alignment))
            return nullptr;
        aligned = AlignAddress(m_Cursor, alignment);
    }
    m_Cursor = aligned + size;
    return reinterpret_cast<void*>(aligned);
}

void ChainedAllocator::Reserve(uint64_t size)
{
    if (size == 0)
        return;
    BlockHeader* block = NewBlock(AlignAddress(size, 16), 16);
    if (block == nullptr)
        return;
    block->usableSize = size;
    if (m_FirstBlock == nullptr)
        m_FirstBlock = block;
    else
    {
        block->next = m_CurrentBlock->next;
        m_CurrentBlock->next = block;
    }
    m_CurrentBlock = block;
    m_Cursor = block->usableStart;
}

void ChainedAllocator::Reset()
{
    for (BlockHeader* block = m_FirstBlock; block != nullptr;)
    {
        BlockHeader* next = block->next;
        FreeWithLabel(block, m_Label);
        block = next;
    }
    m_FirstBlock = m_CurrentBlock = nullptr;
    m_Cursor = 0;
}
} // namespace ravidez::memory
