// Block sinks in memory: a growing byte array, and a list of separately allocated 256-byte blocks.
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/serialize/BlockCacheWriter.h"

class MemoryCacheWriter : public CacheWriterBase
{
public:
    static constexpr uint64_t kBlockSize = 256;

    // The array is not owned; its contents are replaced by what is written.
    explicit MemoryCacheWriter(dynamic_array<uint8_t>& data) : m_Data(data), m_LockCount(0) {}

    bool FinishWriting(uint64_t size) override;
    void LockBlock(int32_t block, uint8_t*& begin, uint8_t*& end) override;
    void UnlockBlock(int32_t) override { --m_LockCount; }
    uint64_t GetBlockSize() const override { return kBlockSize; }
    core::string GetPathName() const override { return core::string("MemoryStream"); }

private:
    dynamic_array<uint8_t>& m_Data;
    int32_t m_LockCount;
};

class BlockMemoryCacheWriter : public CacheWriterBase
{
public:
    static constexpr uint64_t kBlockSize = 256;

    explicit BlockMemoryCacheWriter(MemLabelId label);
    ~BlockMemoryCacheWriter() override;
    BlockMemoryCacheWriter(const BlockMemoryCacheWriter&) = delete;
    BlockMemoryCacheWriter& operator=(const BlockMemoryCacheWriter&) = delete;

    bool FinishWriting(uint64_t size) override;
    void LockBlock(int32_t block, uint8_t*& begin, uint8_t*& end) override;
    void UnlockBlock(int32_t) override { --m_LockCount; }
    uint64_t GetBlockSize() const override { return kBlockSize; }
    core::string GetPathName() const override { return core::string("MemoryStream"); }

    // Beyond the sink's own operations: the size given to FinishWriting.
    virtual uint64_t GetFinishedSize() const { return m_FinishedSize; }
    uint8_t* const* GetBlocks() const { return m_Blocks.data(); }
    size_t GetBlockCount() const { return m_Blocks.size(); }

private:
    void SetBlockCount(size_t count);

    uint64_t m_FinishedSize;
    int32_t m_LockCount;
    MemLabelId m_Label;
    dynamic_array<uint8_t*> m_Blocks;
};
