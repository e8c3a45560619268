// A thread's scratch memory: a last-in-first-out bump region in one system block. What does not fit
// goes to the fallback label. Used only by its own thread.
#pragma once
#include <atomic>
#include "engine/core/memory/BaseAllocator.h"
#include "engine/core/memory/MemLabel.h"

class StackAllocator : public BaseAllocator
{
public:
    StackAllocator(size_t blockSize, MemLabelId fallbackLabel, const char* name);
    ~StackAllocator() override;

    void* Allocate(size_t size, size_t align) override;
    void* Reallocate(void* p, size_t size, size_t align) override;
    void Deallocate(void* p) override { TryDeallocate(p); }
    // Always true: a block outside the stack is freed through its own owner.
    bool TryDeallocate(void* p) override;
    bool Contains(const void* p) const override;
    size_t GetPtrSize(const void* p) const override;

    // Written only by the owning thread, so plain atomic loads and stores suffice: no lock on the
    // allocation path, and other threads still read whole values.
    uint64_t GetUsedBytes() const override { return m_Used.load(std::memory_order_relaxed); }
    uint64_t GetPeakUsedBytes() const override { return m_Peak.load(std::memory_order_relaxed); }
    uint64_t GetBookkeepingBytes() const override { return m_Bookkeeping.load(std::memory_order_relaxed); }
    int32_t GetAllocationCount() const override { return m_Count.load(std::memory_order_relaxed); }

    // Drops every live allocation at once; the stack is empty afterwards.
    void ReleaseAll();

    MemLabelId GetFallbackLabel() const { return m_FallbackLabel; }
    bool IsEmpty() const { return m_Top == nullptr; }

private:
    bool InBlock(const void* p) const;
    void CountAllocation(int64_t size, int32_t count);
    BaseAllocator* GetFallbackAllocator() const;

    char* m_Block;
    size_t m_BlockSize;
    MemLabelId m_FallbackLabel;
    char* m_Top = nullptr;
    std::atomic<uint64_t> m_Used{0};
    std::atomic<uint64_t> m_Peak{0};
    std::atomic<uint64_t> m_Bookkeeping{0};
    std::atomic<int32_t> m_Count{0};
};
