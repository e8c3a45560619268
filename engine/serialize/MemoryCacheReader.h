// Block sources in memory: a byte array seen as 256-byte blocks, and an array of equally sized
// memory blocks.
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/serialize/BlockCacheReader.h"

class MemoryCacheReader : public CacheReaderBase
{
public:
    static constexpr uint64_t kBlockSize = 256;

    // The array is not owned and must outlive the reader.
    explicit MemoryCacheReader(const dynamic_array<uint8_t>& data) : m_Data(data), m_LockCount(0) {}

    bool ReadDirect(void* destination, uint64_t position, uint64_t size) override;
    bool LockBlock(int32_t block, const uint8_t*& begin, const uint8_t*& end) override;
    void UnlockBlock(int32_t) override { --m_LockCount; }
    uint64_t GetBlockSize() const override { return kBlockSize; }
    core::string GetPathName() const override { return core::string("MemoryStream"); }
    uint64_t GetFileLength() const override { return m_Data.size(); }
    const void* GetAddressOfMemory() const override { return m_Data.data(); }
    const uint8_t* GetContiguousBytes() const override { return m_Data.data(); }

    int32_t GetLockCount() const { return m_LockCount; }

private:
    const dynamic_array<uint8_t>& m_Data;
    int32_t m_LockCount;
};

class MemoryCacherReadBlocks : public CacheReaderBase
{
public:
    // blocks: (length + blockSize - 1) / blockSize pointers to blocks of blockSize bytes; not owned.
    MemoryCacherReadBlocks(uint8_t* const* blocks, int32_t length, uint64_t blockSize)
        : m_Blocks(blocks), m_Length(length), m_BlockSize(blockSize)
    {
    }

    bool ReadDirect(void* destination, uint64_t position, uint64_t size) override
    {
        return ReadFromBlocks(*this, destination, position, size);
    }
    bool LockBlock(int32_t block, const uint8_t*& begin, const uint8_t*& end) override;
    void UnlockBlock(int32_t) override {}
    uint64_t GetBlockSize() const override { return m_BlockSize; }
    core::string GetPathName() const override { return core::string("none"); }
    uint64_t GetFileLength() const override { return uint64_t(m_Length); }
    const void* GetAddressOfMemory() const override { return m_Blocks[0]; }

private:
    uint8_t* const* m_Blocks;
    int64_t m_Length;
    uint64_t m_BlockSize;
};
