// A bounded stream between one producer thread and one consumer thread, in 32 KiB blocks. The
// producer appends at the end; bytes reach readers in whole blocks, or when the producer
// finishes. Consumed blocks are recycled. With blocking on, a writer waits for a free block and
// a reader for data instead of returning short.
#pragma once
#include <atomic>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/threads/CappedSemaphore.h"
#include "engine/core/threads/Mutex.h"
#include "engine/files/MemoryFileData.h"

class RingBufferMemoryFileData : public MemoryFileData
{
public:
    static constexpr uint64_t kRingBlockSize = 32768;
    static constexpr uint64_t kDefaultMaximumBlocks = 4;

    explicit RingBufferMemoryFileData(MemLabelId label);
    ~RingBufferMemoryFileData() override;

    void* LockData() override;              // null: the stream has no single block
    void UnlockData(void*) override {}
    // From offset on; nothing below the first kept block. Waits for data when blocking, unless
    // the stream is finished.
    uint64_t ReadData(uint64_t offset, uint64_t size, void* destination) override;
    // Appends at the end (the offset is not used); nothing after Finish.
    uint64_t WriteData(uint64_t offset, uint64_t size, const void* source) override;
    void SetDataSize(uint64_t) override {}
    // The end of the readable stream.
    uint64_t GetDataSize() override;
    MemoryFileData* CloneData() override;   // null

    // Recycles every filled block that lies wholly before offset.
    void ReleaseConsumedData(uint64_t offset);
    // Hands the partly written block to readers and ends the stream.
    void Finish();
    // Switching it off wakes waiting readers and writers.
    void SetBlocking(bool blocking);
    // Unlimited (the state at construction): blocks are created beyond the maximum.
    void SetUnlimited(bool unlimited);
    // The maximum never shrinks.
    void RaiseMaximumBlocks(uint64_t maximum);

private:
    // A free or new block, or null (not blocking, or blocking switched off while waiting).
    uint8_t* TakeFreeBlock();

    uint64_t m_BlocksCreated;
    uint64_t m_MaximumBlocks;          // under the free-block mutex
    uint64_t m_WriteOffset;            // producer only
    uint8_t* m_CurrentBlock;           // producer only
    uint64_t m_StartOffset;            // under the filled-block mutex
    uint64_t m_FilledBytes;            // under the filled-block mutex
    dynamic_array<uint8_t*> m_FilledBlocks;
    Mutex m_FilledMutex;
    dynamic_array<uint8_t*> m_FreeBlocks;
    Mutex m_FreeMutex;
    std::atomic<bool> m_Unlimited;
    std::atomic<bool> m_Finished;
    std::atomic<bool> m_Blocking;
    CappedSemaphore m_BlockFreed;
    CappedSemaphore m_DataAvailable;
};
