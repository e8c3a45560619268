// The writing cursor of the binary write transfer. Its sink is cut into equally sized blocks;
// the cursor writes straight into the locked block and asks the sink only to change blocks.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include "engine/core/string/CoreString.h"
#include "engine/serialize/SmallCopy.h"

class CacheWriterBase
{
public:
    virtual ~CacheWriterBase() = default;

    // The final size is known; true on success.
    virtual bool FinishWriting(uint64_t size) = 0;
    // Makes the block writable; the sink grows as needed.
    virtual void LockBlock(int32_t block, uint8_t*& begin, uint8_t*& end) = 0;
    virtual void UnlockBlock(int32_t block) = 0;
    virtual uint64_t GetBlockSize() const = 0;
    virtual core::string GetPathName() const = 0;
    // The base logs and answers null.
    virtual void* GetAddressOfMemory();
};

class BlockCacheWriter
{
public:
    BlockCacheWriter();
    BlockCacheWriter(const BlockCacheWriter&) = delete;
    BlockCacheWriter& operator=(const BlockCacheWriter&) = delete;

    void Init(CacheWriterBase* sink);

    // Inline only while the write ends strictly before the block end: a write that fills the
    // block exactly leaves the cursor at the start of the next, already locked, block.
    void Write(const void* source, size_t size)
    {
        if (m_BlockEnd - m_Cursor > ptrdiff_t(size))
        {
            CopyBytesSmallFirst(m_Cursor, source, size);
            m_Cursor += size;
        }
        else
            WriteLarge(source, size);
    }
    template<class T>
    void Write(const T& value)
    {
        if (m_Cursor + sizeof(T) < m_BlockEnd)
        {
            std::memcpy(m_Cursor, &value, sizeof(T));
            m_Cursor += sizeof(T);
        }
        else
            WriteSlow(&value, sizeof(T));
    }
    // Zero bytes up to the next multiple of 4 of the position.
    void Align()
    {
        const uint32_t pad = (0u - uint32_t(m_Cursor - m_BlockBegin)) & 3u;
        if (m_BlockEnd - m_Cursor > ptrdiff_t(pad))
        {
            std::memset(m_Cursor, 0, pad);
            m_Cursor += pad;
        }
        else
            AlignSlow(pad);
    }
    uint64_t GetPosition() const { return uint64_t(m_Cursor - m_BlockBegin) + uint64_t(m_BlockIndex) * m_BlockSize; }
    void MoveTo(uint64_t position);
    // Unlocks the block and tells the sink the final size; true on success.
    bool Finish();

private:
    // At most one block's worth.
    void WriteSlow(const void* source, size_t size);
    void WriteLarge(const void* source, size_t size);
    void AlignSlow(uint32_t pad);

    uint8_t* m_Cursor;
    uint8_t* m_BlockBegin;
    uint8_t* m_BlockEnd;
    int32_t m_BlockIndex;
    uint64_t m_BlockSize;
    CacheWriterBase* m_Sink;
};
