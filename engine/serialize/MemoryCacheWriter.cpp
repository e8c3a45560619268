#include "engine/serialize/MemoryCacheWriter.h"
#include <algorithm>
#include "engine/core/memory/Memory.h"

namespace
{
constexpr uint64_t kDoublingLimit = uint64_t(1) << 30;
constexpr uint64_t kLargeGrowthStep = uint64_t(1) << 28;
}

void MemoryCacheWriter::LockBlock(int32_t block, uint8_t*& begin, uint8_t*& end)
{
    uint64_t start = uint64_t(block) * kBlockSize;
    uint64_t needed;
    if (m_Data.size() < kDoublingLimit)
    {
        needed = start + kBlockSize;
        if (needed > m_Data.capacity())
            m_Data.reserve(std::max<uint64_t>(needed, uint64_t(m_Data.capacity()) * 2));
    }
    else
    {
        // Past 1 GiB the array grows in 256 MiB steps rather than doubling.
        needed = ((start + kBlockSize) / kLargeGrowthStep + 1) * kLargeGrowthStep;
        if (needed > m_Data.capacity())
            m_Data.reserve(needed);
    }
    m_Data.resize_uninitialized(needed);
    begin = m_Data.data() + start;
    end = begin + kBlockSize;
    ++m_LockCount;
}

bool MemoryCacheWriter::FinishWriting(uint64_t size)
{
    m_Data.resize_uninitialized(size);
    m_Data.shrink_to_fit();
    return true;
}

BlockMemoryCacheWriter::BlockMemoryCacheWriter(MemLabelId label) : m_FinishedSize(0), m_LockCount(0), m_Label(label), m_Blocks(label)
{
    m_Blocks.reserve(256);
}

BlockMemoryCacheWriter::~BlockMemoryCacheWriter()
{
    SetBlockCount(0);
}

void BlockMemoryCacheWriter::SetBlockCount(size_t count)
{
    while (m_Blocks.size() > count)
    {
        FreeWithLabel(m_Blocks.back(), m_Label);
        m_Blocks.pop_back();
    }
    while (m_Blocks.size() < count)
        m_Blocks.push_back(static_cast<uint8_t*>(REDER_MALLOC(m_Label, kBlockSize)));
}

void BlockMemoryCacheWriter::LockBlock(int32_t block, uint8_t*& begin, uint8_t*& end)
{
    if (m_Blocks.size() < size_t(block) + 1)
        SetBlockCount(size_t(block) + 1);
    begin = m_Blocks[size_t(block)];
    end = begin + kBlockSize;
    ++m_LockCount;
}

bool BlockMemoryCacheWriter::FinishWriting(uint64_t size)
{
    m_FinishedSize = size;
    SetBlockCount(size_t(size / kBlockSize) + 1);
    return true;
}
