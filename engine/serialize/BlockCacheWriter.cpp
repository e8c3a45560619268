#include "engine/serialize/BlockCacheWriter.h"
#include <algorithm>
#include "engine/core/logging/LogAssert.h"

void* CacheWriterBase::GetAddressOfMemory()
{
    ErrorString("GetAddressOfMemory called on CacheWriterBase which does not support it");
    return nullptr;
}

BlockCacheWriter::BlockCacheWriter()
    : m_Cursor(nullptr), m_BlockBegin(nullptr), m_BlockEnd(nullptr), m_BlockIndex(0), m_BlockSize(1), m_Sink(nullptr)
{
}

void BlockCacheWriter::Init(CacheWriterBase* sink)
{
    m_Sink = sink;
    m_BlockSize = sink->GetBlockSize();
    m_BlockIndex = 0;
    sink->LockBlock(0, m_BlockBegin, m_BlockEnd);
    m_Cursor = m_BlockBegin;
}

void BlockCacheWriter::WriteLarge(const void* source, size_t size)
{
    const uint8_t* in = static_cast<const uint8_t*>(source);
    while (size > 0)
    {
        size_t count = size_t(std::min<uint64_t>(m_BlockSize, size));
        WriteSlow(in, count);
        in += count;
        size -= count;
    }
}

void BlockCacheWriter::WriteSlow(const void* source, size_t size)
{
    const uint8_t* in = static_cast<const uint8_t*>(source);
    uint64_t position = GetPosition();
    size_t first = std::min(size, size_t(m_BlockEnd - m_Cursor));
    std::memcpy(m_Cursor, in, first);
    MoveTo(position + size);
    std::memcpy(m_BlockBegin, in + first, size - first);
}

void BlockCacheWriter::MoveTo(uint64_t position)
{
    int32_t block = int32_t(position / m_BlockSize);
    if (block != m_BlockIndex)
    {
        m_Sink->UnlockBlock(m_BlockIndex);
        m_BlockIndex = block;
        m_Sink->LockBlock(block, m_BlockBegin, m_BlockEnd);
    }
    m_Cursor = m_BlockBegin + (position - uint64_t(block) * m_BlockSize);
}

void BlockCacheWriter::AlignSlow(uint32_t pad)
{
    const uint8_t zero = 0;
    for (uint32_t i = 0; i < pad; ++i)
        Write(zero);
}

bool BlockCacheWriter::Finish()
{
    m_Sink->UnlockBlock(m_BlockIndex);
    return m_Sink->FinishWriting(GetPosition());
}
