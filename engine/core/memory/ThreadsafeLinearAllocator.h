// Job-temporary memory: a lock-free bump allocator over a set of reusable blocks. Allocations must be
// freed within 4 frames; what does not fit goes to label 3 TempOverflow.
#pragma once
#include <atomic>
#include "engine/core/memory/BaseAllocator.h"

class ThreadsafeLinearAllocator : public MutexGuardedAllocator
{
public:
    // The block index is kept in 8 bits: at most 256 blocks.
    ThreadsafeLinearAllocator(int32_t blockSize, int32_t maxBlockCount, bool frameChecks, const char* name);
    ~ThreadsafeLinearAllocator() override;

    void* Allocate(size_t size, size_t align) override;
    void* Reallocate(void* p, size_t size, size_t align) override;
    // A pointer without a live allocation header is reported and not freed.
    void Deallocate(void* p) override;
    // False for a pointer that is not a block of this allocator (not even a stale one).
    bool TryDeallocate(void* p) override;
    bool Contains(const void* p) const override;
    size_t GetPtrSize(const void* p) const override;
    // Bytes handed out from blocks that still hold live allocations.
    uint64_t GetUsedBytes() const override;
    // Ages the allocations: reports those four frames old, then starts the next frame.
    void FrameMaintenance(bool finalFrame) override;
    // Label 3 TempOverflow (alignment 16) serves requests that no block can take.
    virtual void* AllocateOverflow(size_t size, size_t align);
    virtual void DeallocateOverflow(void* p);
    virtual bool OverflowContains(const void* p) const;

    int64_t GetBlockCount() const { return m_BlockCount.load(); }
    int64_t GetCurrentBlock() const { return m_CurrentBlock.load(); }
    int64_t GetOverflowAllocationCount() const { return m_OverflowAllocations.load(); }
    int32_t GetMaxRequest() const { return m_MaxRequest; }

    static constexpr int kLifetimeFrames = 4;

private:
    struct Block
    {
        std::atomic<char*> memory{nullptr};
        std::atomic<int32_t> size{0};
        int32_t lostBytes = 0; // guarded by the block mutex
        // Used offset in the low half, live allocations in the high half: one atomic addition
        // reserves room and counts the allocation.
        std::atomic<uint64_t> offsetAndCount{0};
    };

    bool AcquireBlock(uint64_t need);
    bool ResetIfEmpty(Block& block);

    Block* m_Blocks;
    std::atomic<int64_t> m_CurrentBlock{-1};
    std::atomic<int64_t> m_BlockCount{0};
    std::atomic<int64_t> m_OverflowAllocations{0};
    int32_t m_BlockSize;
    int32_t m_MaxRequest;
    int32_t m_MaxBlockCount;
    std::atomic<int32_t> m_FrameCounter{0};
    std::atomic<int32_t> m_FrameAllocations[16] = {};
    bool m_FrameChecks;
    bool m_ReportedFinalLeak = false;
};
