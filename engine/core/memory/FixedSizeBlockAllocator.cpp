#include "engine/core/memory/FixedSizeBlockAllocator.h"
#include <algorithm>
#include <cstdio>
#include <cstring>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/memory/Memory.h"

static void* NextOf(void* block)
{
    void* next;
    memcpy(&next, block, sizeof(next));
    return next;
}

static void SetNext(void* block, void* next)
{
    memcpy(block, &next, sizeof(next));
}

void FixedSizeBlockAllocator::Init(MemLabelId label, int32_t blockSize, int32_t pageSize, int32_t alignment)
{
    FreeAllPages();
    m_Label = label;
    m_Pages = dynamic_array<void*>(label);
    m_BlockSize = (uint32_t)std::max(blockSize, 8);
    uint64_t page = std::max<uint64_t>({(uint64_t)std::max(pageSize, 1), m_BlockSize});
    m_PageSize = (uint32_t)((page + 4095) & ~(uint64_t)4095);
    m_BlocksPerPage = m_PageSize / m_BlockSize;
    m_Alignment = (uint32_t)std::max(alignment, 1);
    m_CanGrow = true;
}

bool FixedSizeBlockAllocator::AddPage()
{
    if (!m_CanGrow)
        return false;
    char* page = static_cast<char*>(MallocWithLabel(m_PageSize, m_Alignment, m_Label, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
    if (!page)
        return false;
    m_Pages.push_back(page);
    // Chain the page's blocks in address order in front of the old free list.
    for (uint32_t k = 0; k < m_BlocksPerPage; k++)
        SetNext(page + (size_t)k * m_BlockSize, k + 1 < m_BlocksPerPage ? page + (size_t)(k + 1) * m_BlockSize : m_FreeList);
    m_FreeList = page;
    return true;
}

void* FixedSizeBlockAllocator::Allocate(size_t requestedSize)
{
    if (requestedSize > m_BlockSize)
    {
        char message[128];
        snprintf(message, sizeof(message), "requested larger amount than block size! requested: %zu, blocksize: %u", requestedSize, m_BlockSize);
        DebugStringToFile(message, __FILE__, 147, kError);
        return nullptr;
    }
    if (!m_FreeList && !AddPage())
    {
        DebugStringToFile("out of memory!", __FILE__, 123, kError);
        return nullptr;
    }
    void* block = m_FreeList;
    m_FreeList = NextOf(block);
    return block;
}

void FixedSizeBlockAllocator::Deallocate(void* block)
{
    if (!block)
        return;
    SetNext(block, m_FreeList);
    m_FreeList = block;
}

void FixedSizeBlockAllocator::FreeAllPages()
{
    for (void* page : m_Pages)
        FreeWithLabel(page, m_Label);
    m_Pages.clear_and_free();
    m_FreeList = nullptr;
}
