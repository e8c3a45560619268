// The reading cursor of every transfer kind. Its source is cut into equally sized blocks; the
// cursor copies straight out of the locked block and asks the source only to change blocks.
// Reads outside the readable range, and blocks the source could not read, give zeros, log the
// corruption message once and set the sticky failed flag.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include "engine/core/string/CoreString.h"
#include "engine/serialize/SmallCopy.h"

class ResourceImage;

class CacheReaderBase
{
public:
    virtual ~CacheReaderBase() = default;

    // Copies the bytes straight from the source, bypassing its blocks. False when they could not
    // all be read; the destination then holds zeros where bytes are missing.
    virtual bool ReadDirect(void* destination, uint64_t position, uint64_t size) = 0;
    // Makes the block readable until it is unlocked. A block at or past the end is empty. False
    // when the block's bytes could not be read; they then read as zeros.
    virtual bool LockBlock(int32_t block, const uint8_t*& begin, const uint8_t*& end) = 0;
    virtual void UnlockBlock(int32_t block) = 0;
    virtual uint64_t GetBlockSize() const = 0;
    virtual core::string GetPathName() const = 0;
    virtual uint64_t GetFileLength() const = 0;
    // The whole source when it lies in one piece of memory; the base logs and answers null.
    virtual const void* GetAddressOfMemory() const;
    // The same for the readers' fast paths, which ask every source: null (silently) when the
    // source is not one piece of memory.
    virtual const uint8_t* GetContiguousBytes() const { return nullptr; }
};

// Copies [position, position + size) out of any source through its blocks. False when a block
// could not be read or the range runs past the source; missing bytes are zeros.
bool ReadFromBlocks(CacheReaderBase& source, void* destination, uint64_t position, uint64_t size);

class BlockCacheReader
{
public:
    BlockCacheReader();
    BlockCacheReader(const BlockCacheReader&) = delete;
    BlockCacheReader& operator=(const BlockCacheReader&) = delete;
    ~BlockCacheReader();

    // Reads may touch [rangeStart, rangeStart + rangeLength) of the source only.
    void Init(CacheReaderBase* source, uint64_t rangeStart, uint64_t rangeLength);
    // Trades cursors, locked block and state with the other reader (a transfer reading part of
    // an object as another kind does).
    void Swap(BlockCacheReader& other);
    void SetPosition(uint64_t position);
    uint64_t GetPosition() const { return uint64_t(m_Cursor - m_BlockBegin) + uint64_t(m_BlockIndex) * m_BlockSize; }
    uint64_t GetRangeStart() const { return m_RangeStart; }
    uint64_t GetRangeEnd() const { return m_RangeEnd; }
    // Unlocks the block; answers the final position for the caller's test against what it expected.
    uint64_t End();
    // The same, but the block stays locked: the next Init over the same source that starts in it
    // goes on from it, so consecutive objects of a file in one block lock it once. Release
    // unlocks a block so kept.
    uint64_t EndKeepingBlock();
    void Release();
    bool HasFailed() const { return m_Failed != 0; }
    // Stops reading without a further message (the caller logged why): every later read gives zeros.
    void MarkFailed();
    // Logs the corruption message (once) and sets the failed flag.
    void ReportCorruption();
    CacheReaderBase* GetSource() const { return m_Source; }

    void Read(void* destination, size_t size)
    {
        if (size == 0) // nothing to copy, maybe from no block at all
            return;
        if (m_BlockEnd - m_Cursor >= ptrdiff_t(size))
        {
            CopyBytesSmallFirst(destination, m_Cursor, size);
            m_Cursor += size;
        }
        else
            ReadPastBlock(destination, size);
    }
    template<class T>
    void Read(T& value)
    {
        // Measured from the cursor: before the first block both pointers are null.
        if (m_BlockEnd - m_Cursor >= ptrdiff_t(sizeof(T)))
        {
            std::memcpy(&value, m_Cursor, sizeof(T));
            m_Cursor += sizeof(T);
        }
        else
            ReadSlow(&value, sizeof(T), GetPosition());
    }
    // Reads at an absolute position; the cursor ends behind the value.
    void ReadAt(void* destination, size_t size, uint64_t position)
    {
        uint64_t blockStart = uint64_t(m_BlockIndex) * m_BlockSize;
        if (position >= blockStart && position - blockStart <= uint64_t(m_BlockEnd - m_BlockBegin) &&
            uint64_t(m_BlockEnd - m_BlockBegin) - (position - blockStart) >= size)
        {
            m_Cursor = m_BlockBegin + (position - blockStart);
            if (size != 0)
                std::memcpy(destination, m_Cursor, size);
            m_Cursor += size;
        }
        else
            ReadSlow(destination, size, position);
    }
    template<class T>
    void ReadAt(T& value, uint64_t position)
    {
        ReadAt(&value, sizeof(T), position);
    }
    // ReadAt of values of width bytes each, their byte order reversed on the way.
    void ReadSwappedAt(void* destination, size_t size, uint64_t position, size_t width);
    void Skip(uint64_t count);
    // Pads to the next multiple of 4 of the position (block sizes are multiples of 4).
    void Align() { m_Cursor = m_BlockBegin + ((uint32_t(m_Cursor - m_BlockBegin) + 3u) & ~3u); }

    // The companion-file images of the serialized file being read, for the transfers; null when none.
    void SetResourceImages(ResourceImage* const images[3]);
    ResourceImage* GetResourceImage(int index) const { return m_ResourceImages[index]; }

private:
    void LogCorruption() const;
    // A read at any position; it may cross block boundaries.
    void ReadSlow(void* destination, size_t size, uint64_t position);
    // Any size: whole blocks go straight to the source.
    void ReadPastBlock(void* destination, size_t size);
    void CheckBounds(uint64_t position, uint64_t length);
    void LockCurrentBlock();
    void LockBlock(int32_t block);

    const uint8_t* m_Cursor;
    const uint8_t* m_BlockBegin;
    const uint8_t* m_BlockEnd;
    CacheReaderBase* m_Source;
    int32_t m_BlockIndex;
    uint64_t m_BlockSize;
    uint64_t m_RangeStart;
    uint64_t m_RangeEnd;
    uint64_t m_FileLength;
    uint8_t m_Failed;
    bool m_WholeSource; // a source in one piece of memory, read as one block that is never locked
    bool m_Kept;        // the block is locked for the next range
    const uint8_t* m_LockedEnd; // the locked block's own end; null when its read failed
    ResourceImage* m_ResourceImages[3];
};
