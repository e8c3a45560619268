// Memory file content in fixed-size blocks allocated on first write, so growing never moves
// written bytes. Blocks never written read as zeros.
#pragma once
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/threads/Mutex.h"
#include "engine/files/MemoryFileData.h"

class MultiBlocksMemoryFileData : public MemoryFileData
{
public:
    static constexpr uint64_t kMemoryFileBlockSize = 8192;

    MultiBlocksMemoryFileData(MemLabelId label, uint64_t blockSize = kMemoryFileBlockSize);
    ~MultiBlocksMemoryFileData() override;

    // Up to one block: the first block itself; more: a separate copy, freed by UnlockData.
    void* LockData() override;
    void UnlockData(void* data) override;
    uint64_t ReadData(uint64_t offset, uint64_t size, void* destination) override;
    uint64_t WriteData(uint64_t offset, uint64_t size, const void* source) override;
    // Shrinking frees the blocks past the end and clears the rest of the last kept block, so
    // old bytes never come back when the data grows again.
    void SetDataSize(uint64_t size) override;
    uint64_t GetDataSize() override;
    MemoryFileData* CloneData() override;

private:
    uint8_t* NewBlock();
    void ResizeBlockList(size_t count);

    Mutex m_Mutex;
    uint64_t m_BlockSize;
    dynamic_array<uint8_t*> m_Blocks;   // null: never written
    uint64_t m_Size;
};
