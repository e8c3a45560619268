#include "engine/serialize/BlockCacheReader.h"
#include <utility>
#include <algorithm>
#include "engine/core/logging/LogAssert.h"
#include "engine/serialize/SwapEndian.h"

namespace
{
// Byte-swapped reads from sources in blocks go in pieces that stay in the cache.
constexpr size_t kSwapPieceSize = 32 * 1024;
// A source in one piece of memory is read as a single block of this size, never locked.
constexpr uint64_t kWholeSourceBlockSize = uint64_t(1) << 62;
} // namespace

const void* CacheReaderBase::GetAddressOfMemory() const
{
    ErrorString("GetAddressOfMemory called on CacheReaderBase which does not support it");
    return nullptr;
}

bool ReadFromBlocks(CacheReaderBase& source, void* destination, uint64_t position, uint64_t size)
{
    uint8_t* out = static_cast<uint8_t*>(destination);
    uint64_t blockSize = source.GetBlockSize();
    bool complete = true;
    while (size > 0)
    {
        int32_t block = int32_t(position / blockSize);
        uint64_t offset = position % blockSize;
        const uint8_t* begin = nullptr;
        const uint8_t* end = nullptr;
        complete = source.LockBlock(block, begin, end) && complete;
        uint64_t available = uint64_t(end - begin) > offset ? uint64_t(end - begin) - offset : 0;
        uint64_t count = std::min(available, size);
        if (count > 0)
            std::memcpy(out, begin + offset, count);
        source.UnlockBlock(block);
        if (count == 0)
        {
            std::memset(out, 0, size);
            return false;
        }
        out += count;
        position += count;
        size -= count;
    }
    return complete;
}

BlockCacheReader::BlockCacheReader()
    : m_Cursor(nullptr), m_BlockBegin(nullptr), m_BlockEnd(nullptr), m_Source(nullptr), m_BlockIndex(-1), m_BlockSize(1),
      m_RangeStart(0), m_RangeEnd(0), m_FileLength(0), m_Failed(0), m_WholeSource(false), m_Kept(false), m_LockedEnd(nullptr), m_ResourceImages{}
{
}

BlockCacheReader::~BlockCacheReader()
{
    if (m_BlockIndex != -1 && !m_WholeSource)
        m_Source->UnlockBlock(m_BlockIndex);
}

void BlockCacheReader::Swap(BlockCacheReader& other)
{
    std::swap(m_Cursor, other.m_Cursor);
    std::swap(m_BlockBegin, other.m_BlockBegin);
    std::swap(m_BlockEnd, other.m_BlockEnd);
    std::swap(m_Source, other.m_Source);
    std::swap(m_BlockIndex, other.m_BlockIndex);
    std::swap(m_BlockSize, other.m_BlockSize);
    std::swap(m_RangeStart, other.m_RangeStart);
    std::swap(m_RangeEnd, other.m_RangeEnd);
    std::swap(m_FileLength, other.m_FileLength);
    std::swap(m_Failed, other.m_Failed);
    std::swap(m_WholeSource, other.m_WholeSource);
    std::swap(m_Kept, other.m_Kept);
    std::swap(m_LockedEnd, other.m_LockedEnd);
    std::swap(m_ResourceImages, other.m_ResourceImages);
}

void BlockCacheReader::Init(CacheReaderBase* source, uint64_t rangeStart, uint64_t rangeLength)
{
    const bool kept = m_Kept;
    m_Kept = false;
    if (kept && m_Source == source && m_LockedEnd != nullptr && int64_t(rangeStart / m_BlockSize) == m_BlockIndex)
    {
        m_RangeStart = rangeStart;
        m_RangeEnd = rangeStart + rangeLength;
        m_Failed = 0;
        // Clipped to the new range as a first block is.
        const uint64_t limit = m_RangeEnd - uint64_t(m_BlockIndex) * m_BlockSize;
        m_BlockEnd = uint64_t(m_LockedEnd - m_BlockBegin) > limit ? m_BlockBegin + limit : m_LockedEnd;
        m_Cursor = m_BlockBegin;
        SetPosition(rangeStart);
        return;
    }
    if (m_BlockIndex != -1 && !m_WholeSource)
        m_Source->UnlockBlock(m_BlockIndex);
    m_Source = source;
    m_RangeStart = rangeStart;
    m_RangeEnd = rangeStart + rangeLength;
    m_Failed = 0;
    m_WholeSource = false;
    if (const uint8_t* memory = source->GetContiguousBytes())
    {
        // Small objects would otherwise change blocks (two virtual calls) every few reads.
        m_FileLength = source->GetFileLength();
        m_WholeSource = true;
        m_BlockSize = kWholeSourceBlockSize;
        m_BlockIndex = 0;
        m_BlockBegin = memory;
        m_BlockEnd = memory + std::min(m_RangeEnd, m_FileLength);
        m_Cursor = m_BlockBegin;
        SetPosition(rangeStart);
        return;
    }
    m_BlockSize = source->GetBlockSize();
    m_BlockIndex = int32_t(rangeStart / m_BlockSize);
    m_FileLength = source->GetFileLength();
    LockCurrentBlock();
    m_Cursor = m_BlockBegin;
    SetPosition(rangeStart);
}

// Only the first block is clipped to the range: later blocks keep the end their source gives.
void BlockCacheReader::LockCurrentBlock()
{
    LockBlock(m_BlockIndex);
    uint64_t limit = m_RangeEnd - uint64_t(m_BlockIndex) * m_BlockSize;
    if (uint64_t(m_BlockEnd - m_BlockBegin) > limit)
        m_BlockEnd = m_BlockBegin + limit;
}

void BlockCacheReader::SetPosition(uint64_t position)
{
    CheckBounds(position, 0);
    if (m_Failed)
        return;
    int32_t block = int32_t(position / m_BlockSize);
    if (block != m_BlockIndex)
    {
        m_Source->UnlockBlock(m_BlockIndex);
        m_BlockIndex = block;
        LockBlock(block);
    }
    m_Cursor = m_BlockBegin + (position - uint64_t(block) * m_BlockSize);
}

uint64_t BlockCacheReader::EndKeepingBlock()
{
    if (m_WholeSource || m_BlockIndex == -1 || m_LockedEnd == nullptr)
        return End();
    uint64_t position = GetPosition();
    CheckBounds(position, 0);
    m_Kept = true;
    return position;
}

void BlockCacheReader::Release()
{
    if (m_BlockIndex != -1 && !m_WholeSource)
        m_Source->UnlockBlock(m_BlockIndex);
    m_BlockIndex = -1;
    m_Kept = false;
    m_Cursor = m_BlockBegin = m_BlockEnd = nullptr;
}

uint64_t BlockCacheReader::End()
{
    uint64_t position = GetPosition();
    CheckBounds(position, 0);
    if (m_BlockIndex != -1 && !m_WholeSource)
        m_Source->UnlockBlock(m_BlockIndex);
    m_BlockIndex = -1;
    m_Kept = false;
    m_Cursor = m_BlockBegin = m_BlockEnd = nullptr;
    return position;
}

void BlockCacheReader::MarkFailed()
{
    m_Failed = 1;
    m_BlockEnd = m_BlockBegin;
}

void BlockCacheReader::ReadSlow(void* destination, size_t size, uint64_t position)
{
    uint8_t* out = static_cast<uint8_t*>(destination);
    CheckBounds(position, size);
    if (size > m_BlockSize && !m_Failed)
    {
        // Long reads copy their whole blocks straight from the source.
        SetPosition(position);
        ReadPastBlock(out, size);
        return;
    }
    while (size > 0 && !m_Failed)
    {
        SetPosition(position);
        size_t available = m_BlockEnd > m_Cursor ? size_t(m_BlockEnd - m_Cursor) : 0;
        size_t count = std::min(available, size);
        if (count == 0)
        {
            // The source gave fewer bytes than its length promised.
            ReportCorruption();
            break;
        }
        std::memcpy(out, m_Cursor, count);
        m_Cursor += count;
        out += count;
        position += count;
        size -= count;
    }
    if (size > 0)
        std::memset(out, 0, size);
}

void BlockCacheReader::ReadPastBlock(void* destination, size_t size)
{
    uint8_t* out = static_cast<uint8_t*>(destination);
    uint64_t position = GetPosition();
    CheckBounds(position, size);
    if (m_Failed)
    {
        std::memset(out, 0, size);
        return;
    }
    uint64_t head = std::min<uint64_t>(size, (m_BlockSize - position % m_BlockSize) % m_BlockSize);
    if (head > 0)
    {
        ReadSlow(out, head, position);
        out += head;
        position += head;
        size -= head;
    }
    uint64_t whole = size / m_BlockSize * m_BlockSize;
    if (whole > 0 && !m_Failed)
    {
        if (!m_Source->ReadDirect(out, position, whole))
            ReportCorruption();
        // The cursor may now lie past the locked block; the position stays right and the next
        // read outside the block relocks.
        m_Cursor = m_BlockBegin + (position + whole - uint64_t(m_BlockIndex) * m_BlockSize);
        out += whole;
        position += whole;
        size -= whole;
    }
    if (size > 0)
        ReadSlow(out, size, position);
}

void BlockCacheReader::ReadSwappedAt(void* destination, size_t size, uint64_t position, size_t width)
{
    uint8_t* out = static_cast<uint8_t*>(destination);
    const uint8_t* memory = m_Source->GetContiguousBytes();
    CheckBounds(position, size);
    if (memory == nullptr || m_Failed)
    {
        // Copied, then swapped while the piece just copied is still in the cache.
        const size_t piece = kSwapPieceSize / width * width;
        for (size_t done = 0; done < size; done += piece)
        {
            const size_t length = std::min(piece, size - done);
            ReadAt(out + done, length, position + done);
            SwapEndianCopy(out + done, out + done, length / width, width);
        }
        return;
    }
    // One pass from the source's memory. The cursor ends behind the values, maybe past the
    // locked block, as after ReadPastBlock.
    SwapEndianCopy(out, memory + position, size / width, width);
    m_Cursor = m_BlockBegin + (position + size - uint64_t(m_BlockIndex) * m_BlockSize);
}

void BlockCacheReader::Skip(uint64_t count)
{
    if (m_BlockEnd > m_Cursor && uint64_t(m_BlockEnd - m_Cursor) >= count)
        m_Cursor += count;
    else
        SetPosition(GetPosition() + count);
}

void BlockCacheReader::CheckBounds(uint64_t position, uint64_t length)
{
    if (m_Failed)
        return;
    // Each failed test logs: a read past both the source and the range says so twice.
    uint64_t end = position + length;
    const bool wraps = end < position;
    const bool failed[3] = {wraps || end > m_FileLength, wraps || end > m_RangeEnd, position < m_RangeStart};
    for (bool test : failed)
    {
        if (test)
            LogCorruption();
        m_Failed |= uint8_t(test);
    }
}

void BlockCacheReader::LockBlock(int32_t block)
{
    const bool read = m_Source->LockBlock(block, m_BlockBegin, m_BlockEnd);
    m_LockedEnd = read ? m_BlockEnd : nullptr;
    if (!read)
        ReportCorruption();
}

void BlockCacheReader::ReportCorruption()
{
    if (m_Failed)
        return;
    m_Failed = 1;
    LogCorruption();
}

void BlockCacheReader::LogCorruption() const
{
    core::string message("The file '");
    message.append(m_Source->GetPathName());
    message.append("' is corrupted! Remove it and launch reder again!\n[Position out of bounds!]");
    ErrorString(message.c_str());
}

void BlockCacheReader::SetResourceImages(ResourceImage* const images[3])
{
    for (int i = 0; i < 3; ++i)
        m_ResourceImages[i] = images[i];
}
