#include "engine/core/memory/UploadRingBuffer.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/memory/Memory.h"

static const uint16_t kEntryMarker = 0xABCD;

UploadRingBuffer::UploadRingBuffer(uint32_t capacity, MemLabelId label)
    : m_Capacity((uint32_t)(((uint64_t)capacity + 3) & ~(uint64_t)3)), m_Label(label)
{
    m_Buffer = static_cast<char*>(MallocWithLabel(m_Capacity, 16, label, kAllocateOptionNone, __FILE__, __LINE__));
}

UploadRingBuffer::~UploadRingBuffer()
{
    Collect(false);
    FreeWithLabel(m_Buffer, m_Label);
}

void UploadRingBuffer::Collect(bool all)
{
    while (m_Oldest && (all || m_Oldest->freed))
    {
        if (m_Oldest == m_Newest)
        {
            m_Oldest = m_Newest = nullptr;
            return;
        }
        m_Oldest = m_Oldest->wrapped ? (EntryHeader*)m_Buffer : (EntryHeader*)((char*)m_Oldest + m_Oldest->size);
    }
}

bool UploadRingBuffer::IsEmpty()
{
    Collect(false);
    return m_Oldest == nullptr;
}

void* UploadRingBuffer::Allocate(uint32_t size)
{
    Collect(false);
    uint64_t entrySize = ((uint64_t)size + sizeof(EntryHeader) + 3) & ~(uint64_t)3;
    uint64_t offset;
    bool atStart = false;
    if (!m_Oldest)
    {
        if (entrySize > m_Capacity)
            return nullptr;
        offset = 0;
    }
    else
    {
        uint64_t end = (uint64_t)OffsetOf(m_Newest) + m_Newest->size;
        uint64_t oldest = OffsetOf(m_Oldest);
        if (OffsetOf(m_Newest) < oldest)
        {
            if (end + entrySize > oldest)
                return nullptr;
            offset = end;
        }
        else if (end + entrySize <= m_Capacity)
            offset = end;
        else if (entrySize <= oldest)
        {
            offset = 0;
            atStart = true;
        }
        else
            return nullptr;
    }

    EntryHeader* entry = (EntryHeader*)(m_Buffer + offset);
    *entry = EntryHeader{kEntryMarker, 0, 0, (uint32_t)entrySize};
    if (atStart)
        m_Newest->wrapped = 1;
    if (!m_Oldest)
        m_Oldest = entry;
    m_Newest = entry;
    return entry + 1;
}

void UploadRingBuffer::Free(void* p)
{
    if (!p)
        return;
    EntryHeader* entry = (EntryHeader*)p - 1;
    if ((char*)entry < m_Buffer || (char*)p > m_Buffer + m_Capacity || entry->marker != kEntryMarker)
    {
        ErrorString("UploadRingBuffer: freeing a pointer that this ring buffer did not hand out; it is ignored.");
        return;
    }
    entry->freed = 1;
}
