#include "engine/render/sprites/BatchAllocator.h"
#include <algorithm>
#include <cstring>
#include "engine/core/memory/Memory.h"

bool BatchAllocator::Add(void** pointerLocation, int32_t parentIndex, size_t elementSize, size_t count, size_t alignment)
{
    return AddWithCopy(pointerLocation, parentIndex, elementSize, count, alignment, 0);
}

bool BatchAllocator::AddWithCopy(void** pointerLocation, int32_t parentIndex, size_t elementSize, size_t count, size_t alignment, size_t copyBytes)
{
    if (m_Count >= uint64_t(kMaxMembers) || parentIndex >= int32_t(m_Count))
        return false;
    alignment = std::max<size_t>(alignment, 1);
    const uint64_t offset = (m_TotalSize + alignment - 1) & ~uint64_t(alignment - 1);
    m_TotalSize = offset + uint64_t(elementSize) * count;
    m_Alignment = std::max<uint64_t>(m_Alignment, alignment);
    m_Members[m_Count++] = {pointerLocation, parentIndex, offset, copyBytes};
    return true;
}

void BatchAllocator::AlignTo64()
{
    m_TotalSize = (m_TotalSize + 63) & ~uint64_t(63);
    m_Alignment = std::max<uint64_t>(m_Alignment, 64);
}

void* BatchAllocator::Allocate(MemLabelId label)
{
    if (m_Count == 0)
        return nullptr;
    uint8_t* block = static_cast<uint8_t*>(MallocWithLabel(size_t(std::max<uint64_t>(m_TotalSize, 1)), size_t(m_Alignment), label, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
    if (block == nullptr)
        return nullptr;
    for (uint64_t i = 0; i < m_Count; ++i)
    {
        const Member& member = m_Members[i];
        void** location = member.parentIndex < 0
                              ? member.location
                              : reinterpret_cast<void**>(block + m_Members[member.parentIndex].offset + reinterpret_cast<uintptr_t>(member.location));
        if (member.copyBytes != 0 && *location != nullptr)
            std::memcpy(block + member.offset, *location, size_t(member.copyBytes));
        *location = block + member.offset;
    }
    return block;
}
