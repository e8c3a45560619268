#include "engine/files/MultiBlocksMemoryFileData.h"

#include <algorithm>
#include <cstring>
#include "engine/core/memory/Memory.h"

namespace
{
constexpr size_t kInitialBlockListCapacity = 64;
}

MultiBlocksMemoryFileData::MultiBlocksMemoryFileData(MemLabelId label, uint64_t blockSize)
    : MemoryFileData(label), m_BlockSize(blockSize), m_Blocks(label), m_Size(0)
{
    m_Blocks.reserve(kInitialBlockListCapacity);
}

MultiBlocksMemoryFileData::~MultiBlocksMemoryFileData()
{
    for (uint8_t* block : m_Blocks)
        REDER_FREE(GetMemoryLabel(), block);
}

uint8_t* MultiBlocksMemoryFileData::NewBlock()
{
    // Zeroed: the parts of a block that no write reaches read as zeros.
    void* block = REDER_MALLOC(GetMemoryLabel(), m_BlockSize);
    std::memset(block, 0, size_t(m_BlockSize));
    return static_cast<uint8_t*>(block);
}

void MultiBlocksMemoryFileData::ResizeBlockList(size_t count)
{
    for (size_t i = count; i < m_Blocks.size(); ++i)
        REDER_FREE(GetMemoryLabel(), m_Blocks[i]);
    m_Blocks.resize_initialized(count, nullptr);
}

void* MultiBlocksMemoryFileData::LockData()
{
    m_Mutex.Lock();
    if (m_Size == 0)
        return nullptr;
    if (m_Size > m_BlockSize)
    {
        void* copy = REDER_MALLOC(GetMemoryLabel(), m_Size);
        ReadData(0, m_Size, copy);
        return copy;
    }
    if (m_Blocks[0] == nullptr)
        m_Blocks[0] = NewBlock();
    return m_Blocks[0];
}

void MultiBlocksMemoryFileData::UnlockData(void* data)
{
    if (data != nullptr && (m_Blocks.empty() || data != m_Blocks[0]))
        REDER_FREE(GetMemoryLabel(), data);
    m_Mutex.Unlock();
}

uint64_t MultiBlocksMemoryFileData::ReadData(uint64_t offset, uint64_t size, void* destination)
{
    Mutex::AutoLock lock(m_Mutex);
    if (offset > m_Size)
        return 0;
    const uint64_t count = std::min(size, m_Size - offset);
    uint8_t* out = static_cast<uint8_t*>(destination);
    uint64_t copied = 0;
    while (copied < count)
    {
        const uint64_t position = offset + copied;
        const uint64_t inBlock = position % m_BlockSize;
        const uint64_t piece = std::min(m_BlockSize - inBlock, count - copied);
        const uint8_t* block = m_Blocks[size_t(position / m_BlockSize)];
        if (block != nullptr)
            std::memcpy(out + copied, block + inBlock, size_t(piece));
        else
            std::memset(out + copied, 0, size_t(piece));
        copied += piece;
    }
    return count;
}

uint64_t MultiBlocksMemoryFileData::WriteData(uint64_t offset, uint64_t size, const void* source)
{
    Mutex::AutoLock lock(m_Mutex);
    if (size == 0)
        return 0;
    const size_t blocksNeeded = size_t((offset + size) / m_BlockSize + 1);
    if (blocksNeeded > m_Blocks.size())
        ResizeBlockList(blocksNeeded);
    const uint8_t* in = static_cast<const uint8_t*>(source);
    uint64_t stored = 0;
    while (stored < size)
    {
        const uint64_t position = offset + stored;
        const uint64_t inBlock = position % m_BlockSize;
        const uint64_t piece = std::min(m_BlockSize - inBlock, size - stored);
        uint8_t*& block = m_Blocks[size_t(position / m_BlockSize)];
        if (block == nullptr)
            block = NewBlock();
        std::memcpy(block + inBlock, in + stored, size_t(piece));
        stored += piece;
    }
    m_Size = std::max(m_Size, offset + stored);
    return stored;
}

void MultiBlocksMemoryFileData::SetDataSize(uint64_t size)
{
    Mutex::AutoLock lock(m_Mutex);
    ResizeBlockList(size_t(size / m_BlockSize + 1));
    if (size < m_Size)
    {
        uint8_t* last = m_Blocks[size_t(size / m_BlockSize)];
        const uint64_t inBlock = size % m_BlockSize;
        if (last != nullptr)
            std::memset(last + inBlock, 0, size_t(m_BlockSize - inBlock));
    }
    m_Size = size;
}

uint64_t MultiBlocksMemoryFileData::GetDataSize()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Size;
}

MemoryFileData* MultiBlocksMemoryFileData::CloneData()
{
    Mutex::AutoLock lock(m_Mutex);
    MultiBlocksMemoryFileData* clone = REDER_NEW(MultiBlocksMemoryFileData, kMemFile)(kMemFile, m_BlockSize);
    clone->ResizeBlockList(m_Blocks.size());
    for (size_t i = 0; i < m_Blocks.size(); ++i)
    {
        if (m_Blocks[i] != nullptr)
        {
            clone->m_Blocks[i] = clone->NewBlock();
            std::memcpy(clone->m_Blocks[i], m_Blocks[i], size_t(m_BlockSize));
        }
    }
    clone->m_Size = m_Size;
    return clone;
}
