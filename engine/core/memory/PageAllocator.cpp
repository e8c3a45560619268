#include "engine/core/memory/PageAllocator.h"
#include <algorithm>
#include <cstdio>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/text/StringFormat.h"

void* PageAllocator::AllocatePage(size_t size)
{
    int32_t index = m_PageCount.fetch_add(1);
    if (index < kMaxPages)
    {
        void* page = MallocWithLabel(size, 64, m_Label, kAllocateOptionNone, __FILE__, __LINE__);
        m_Pages[index] = page;
        return page;
    }
    m_PageCount.fetch_sub(1);
    char message[256];
    snprintf(message, sizeof(message), "%s Page Allocator out of memory. Maximum allowed memory: %s", m_Name, FormatByteCount(kMaxMemory).c_str());
    FatalErrorString(message);
    return nullptr;
}

void PageAllocator::FreeAll()
{
    int32_t count = std::min(m_PageCount.load(), kMaxPages);
    for (int32_t i = 0; i < count; i++)
    {
        FreeWithLabel(m_Pages[i], m_Label);
        m_Pages[i] = nullptr;
    }
    m_PageCount.store(0);
}

int32_t PageAllocator::GetPageCount() const
{
    return std::min(m_PageCount.load(), kMaxPages);
}

PagedBuffer::PagedBuffer(PageAllocator& allocator) : m_Allocator(&allocator)
{
    StartFirstPage(kFirstPageSize);
}

void PagedBuffer::StartFirstPage(int32_t size)
{
    m_Used = 0;
    m_Page = static_cast<char*>(m_Allocator->AllocatePage((size_t)std::max(size, 0)));
    m_PageSize = m_Page ? size : 0;
}

void* PagedBuffer::Reserve(int32_t size)
{
    if (size < 0)
        return nullptr;
    int64_t offset = ((int64_t)m_Used + 15) & ~(int64_t)15;
    if (!m_Page || offset + size > m_PageSize)
    {
        StartFirstPage(std::max(kFirstPageSize, size));
        offset = 0;
        if (!m_Page)
            return nullptr;
    }
    m_Used = (int32_t)(offset + size);
    return m_Page + offset;
}

void PagedBuffer::Clear()
{
    m_Page = nullptr;
    m_Used = 0;
    m_PageSize = 0;
}
