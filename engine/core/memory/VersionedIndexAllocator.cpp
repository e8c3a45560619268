#include "engine/core/memory/VersionedIndexAllocator.h"
#include <cstdio>
#include "engine/core/logging/LogAssert.h"

void VersionedIndexAllocator::Init(MemLabelId label)
{
    m_Entries.clear_and_free();
    m_Entries.set_memory_label(label);
    m_Entries.push_back(kIndexMask); // index 0: reserved
    m_FreeHead = 1;
}

uint32_t VersionedIndexAllocator::Allocate()
{
    uint32_t index = (uint32_t)m_FreeHead;
    if (index == m_Entries.size())
    {
        if (index >= kIndexMask)
        {
            ErrorString("VersionedIndexAllocator: all 16777215 indices are in use.");
            return 0;
        }
        m_Entries.push_back(index + 1);
    }
    uint32_t entry = m_Entries[index];
    m_FreeHead = (int32_t)(entry & kIndexMask);
    uint32_t version = ((entry >> 24) + 1) & 0xFF;
    m_Entries[index] = index | (version << 24);
    return index | (version << 24);
}

void VersionedIndexAllocator::Free(uint32_t index)
{
    if (index == 0 || index >= m_Entries.size() || (m_Entries[index] & kIndexMask) != index)
    {
        char message[96];
        snprintf(message, sizeof(message), "VersionedIndexAllocator: index %u is not in use; it is not freed.", index);
        ErrorString(message);
        return;
    }
    m_Entries[index] = (uint32_t)m_FreeHead | (m_Entries[index] & ~kIndexMask);
    m_FreeHead = (int32_t)index;
}

void VersionedIndexAllocator::Destroy()
{
    m_Entries.clear_and_free();
    m_FreeHead = -1;
}
