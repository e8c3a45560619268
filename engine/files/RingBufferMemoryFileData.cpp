#include "engine/files/RingBufferMemoryFileData.h"

#include <algorithm>
#include <cstring>
#include "engine/core/memory/Memory.h"

RingBufferMemoryFileData::RingBufferMemoryFileData(MemLabelId label)
    : MemoryFileData(label)
    , m_BlocksCreated(0)
    , m_MaximumBlocks(kDefaultMaximumBlocks)
    , m_WriteOffset(0)
    , m_CurrentBlock(nullptr)
    , m_StartOffset(0)
    , m_FilledBytes(0)
    , m_FilledBlocks(label)
    , m_FreeBlocks(label)
    , m_Unlimited(true)
    , m_Finished(false)
    , m_Blocking(false)
    , m_BlockFreed(1)
    , m_DataAvailable(1)
{
}

RingBufferMemoryFileData::~RingBufferMemoryFileData()
{
    SetBlocking(false);
    REDER_FREE(GetMemoryLabel(), m_CurrentBlock);
    for (uint8_t* block : m_FilledBlocks)
        REDER_FREE(GetMemoryLabel(), block);
    for (uint8_t* block : m_FreeBlocks)
        REDER_FREE(GetMemoryLabel(), block);
}

void* RingBufferMemoryFileData::LockData()
{
    return nullptr;
}

uint8_t* RingBufferMemoryFileData::TakeFreeBlock()
{
    Mutex::AutoLock lock(m_FreeMutex);
    for (;;)
    {
        if (!m_FreeBlocks.empty())
        {
            uint8_t* block = m_FreeBlocks.back();
            m_FreeBlocks.pop_back();
            return block;
        }
        if (m_Unlimited.load() || m_BlocksCreated < m_MaximumBlocks)
        {
            ++m_BlocksCreated;
            return static_cast<uint8_t*>(REDER_MALLOC(GetMemoryLabel(), kRingBlockSize));
        }
        if (!m_Blocking.load())
            return nullptr;
        m_FreeMutex.Unlock();
        m_BlockFreed.WaitForSignal();
        m_FreeMutex.Lock();
    }
}

uint64_t RingBufferMemoryFileData::WriteData(uint64_t, uint64_t size, const void* source)
{
    if (m_Finished.load() || size == 0)
        return 0;
    const uint8_t* in = static_cast<const uint8_t*>(source);
    uint64_t stored = 0;
    while (stored < size)
    {
        if (m_CurrentBlock == nullptr)
        {
            m_CurrentBlock = TakeFreeBlock();
            m_WriteOffset = 0;
            if (m_CurrentBlock == nullptr)
                break;
        }
        const uint64_t piece = std::min(kRingBlockSize - m_WriteOffset, size - stored);
        std::memcpy(m_CurrentBlock + m_WriteOffset, in + stored, size_t(piece));
        m_WriteOffset += piece;
        stored += piece;
        if (m_WriteOffset == kRingBlockSize)
        {
            {
                Mutex::AutoLock lock(m_FilledMutex);
                m_FilledBlocks.push_back(m_CurrentBlock);
                m_FilledBytes += kRingBlockSize;
            }
            m_CurrentBlock = nullptr;
            m_DataAvailable.Signal();
        }
    }
    return stored;
}

uint64_t RingBufferMemoryFileData::ReadData(uint64_t offset, uint64_t size, void* destination)
{
    uint8_t* out = static_cast<uint8_t*>(destination);
    uint64_t copied = 0;
    while (copied < size)
    {
        bool finished;
        {
            Mutex::AutoLock lock(m_FilledMutex);
            if (offset < m_StartOffset)
                return copied;
            const uint64_t position = offset + copied;
            const uint64_t end = m_StartOffset + m_FilledBytes;
            if (position < end)
            {
                const uint64_t fromStart = position - m_StartOffset;
                const uint64_t inBlock = fromStart % kRingBlockSize;
                const uint64_t piece = std::min({kRingBlockSize - inBlock, end - position, size - copied});
                std::memcpy(out + copied, m_FilledBlocks[size_t(fromStart / kRingBlockSize)] + inBlock, size_t(piece));
                copied += piece;
                continue;
            }
            // Read under the lock: Finish hands over the last block and marks the end together.
            finished = m_Finished.load();
        }
        // A finished stream gets no more data; waiting for it would never end.
        if (!m_Blocking.load() || finished)
            return copied;
        m_DataAvailable.WaitForSignal();
    }
    return copied;
}

uint64_t RingBufferMemoryFileData::GetDataSize()
{
    Mutex::AutoLock lock(m_FilledMutex);
    return m_StartOffset + m_FilledBytes;
}

MemoryFileData* RingBufferMemoryFileData::CloneData()
{
    return nullptr;
}

void RingBufferMemoryFileData::ReleaseConsumedData(uint64_t offset)
{
    {
        Mutex::AutoLock lock(m_FilledMutex);
        if (offset < m_StartOffset + kRingBlockSize)
            return;
        // Only whole blocks: the partial last block of a finished stream stays readable.
        while (!m_FilledBlocks.empty() && m_FilledBytes >= kRingBlockSize && m_StartOffset + kRingBlockSize <= offset)
        {
            {
                Mutex::AutoLock freeLock(m_FreeMutex);
                m_FreeBlocks.push_back(m_FilledBlocks.front());
            }
            m_FilledBlocks.erase(m_FilledBlocks.begin());
            m_StartOffset += kRingBlockSize;
            m_FilledBytes -= kRingBlockSize;
        }
    }
    m_BlockFreed.Signal();
}

void RingBufferMemoryFileData::Finish()
{
    {
        Mutex::AutoLock lock(m_FilledMutex);
        if (m_CurrentBlock != nullptr)
        {
            m_FilledBlocks.push_back(m_CurrentBlock);
            m_FilledBytes += m_WriteOffset;
            m_CurrentBlock = nullptr;
        }
        m_Finished.store(true);
    }
    m_DataAvailable.Signal();
}

void RingBufferMemoryFileData::SetBlocking(bool blocking)
{
    m_Blocking.store(blocking);
    if (!blocking)
    {
        m_BlockFreed.Signal();
        m_DataAvailable.Signal();
    }
}

void RingBufferMemoryFileData::SetUnlimited(bool unlimited)
{
    m_Unlimited.store(unlimited);
}

void RingBufferMemoryFileData::RaiseMaximumBlocks(uint64_t maximum)
{
    Mutex::AutoLock lock(m_FreeMutex);
    m_MaximumBlocks = std::max(m_MaximumBlocks, maximum);
}
