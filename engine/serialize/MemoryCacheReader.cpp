#include "engine/serialize/MemoryCacheReader.h"
#include <algorithm>
#include <cstring>

bool MemoryCacheReader::ReadDirect(void* destination, uint64_t position, uint64_t size)
{
    uint64_t length = m_Data.size();
    uint64_t available = position < length ? std::min(size, length - position) : 0;
    if (available > 0)
        std::memcpy(destination, m_Data.data() + position, available);
    std::memset(static_cast<uint8_t*>(destination) + available, 0, size - available);
    return available == size;
}

bool MemoryCacheReader::LockBlock(int32_t block, const uint8_t*& begin, const uint8_t*& end)
{
    ++m_LockCount;
    uint64_t start = uint64_t(block) * kBlockSize;
    if (start >= m_Data.size())
    {
        begin = end = nullptr;
        return true;
    }
    begin = m_Data.data() + start;
    end = begin + std::min<uint64_t>(kBlockSize, m_Data.size() - start);
    return true;
}

bool MemoryCacherReadBlocks::LockBlock(int32_t block, const uint8_t*& begin, const uint8_t*& end)
{
    uint64_t start = uint64_t(block) * m_BlockSize;
    if (start >= uint64_t(m_Length))
    {
        begin = end = nullptr;
        return true;
    }
    begin = m_Blocks[block];
    end = begin + std::min<uint64_t>(m_BlockSize, uint64_t(m_Length) - start);
    return true;
}
