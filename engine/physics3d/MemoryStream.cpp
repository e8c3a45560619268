#include "engine/physics3d/MemoryStream.h"
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/memory/Memory.h"

namespace
{
uint8_t* AllocateBlock(uint32_t size, MemLabelId label)
{
    return static_cast<uint8_t*>(REDER_MALLOC_ALIGNED(label, size_t(size) > 0 ? size_t(size) : 16, 16));
}
} // namespace

MemoryStream::MemoryStream(const uint8_t* data, uint32_t length, MemLabelId label)
    : m_Label(label), m_OwnsData(data == nullptr), m_Capacity(length), m_Data(data == nullptr ? AllocateBlock(length, label) : const_cast<uint8_t*>(data))
{
}

MemoryStream::~MemoryStream()
{
    if (m_OwnsData)
        REDER_FREE(m_Label, m_Data);
}

physx::PxU32 MemoryStream::write(const void* source, physx::PxU32 count)
{
    if (!m_OwnsData)
        return 0; // the caller's bytes are read-only
    if (uint64_t(m_WrittenSize) + count >= m_Capacity)
    {
        const uint64_t grown = uint64_t(m_Capacity) + (count > 4096 ? 2 * uint64_t(count) : 4096);
        if (grown > UINT32_MAX)
        {
            ErrorString("A cooking stream cannot grow beyond 4 GiB.");
            return 0;
        }
        uint8_t* block = AllocateBlock(uint32_t(grown), m_Label);
        if (m_WrittenSize > 0)
            std::memcpy(block, m_Data, m_WrittenSize);
        REDER_FREE(m_Label, m_Data);
        m_Data = block;
        m_Capacity = uint32_t(grown);
    }
    if (count > 0)
        std::memcpy(m_Data + m_WrittenSize, source, count);
    m_WrittenSize += count;
    return count;
}

physx::PxU32 MemoryStream::read(void* destination, physx::PxU32 count)
{
    // An owned block holds only what was written; the rest of its capacity is not data.
    const uint32_t end = m_OwnsData ? m_WrittenSize : m_Capacity;
    const uint32_t available = m_ReadPosition < end ? end - m_ReadPosition : 0;
    const uint32_t copied = std::min(count, available);
    if (copied > 0)
        std::memcpy(destination, m_Data + m_ReadPosition, copied);
    m_ReadPosition += copied;
    return copied;
}
