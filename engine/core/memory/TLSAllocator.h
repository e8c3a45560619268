// The one allocator of label 1: forwards to the calling thread's own allocator, found through a
// thread-local slot, so temporary allocation takes no lock.
#pragma once
#include <cstdint>
#include "engine/core/memory/BaseAllocator.h"

template<class Allocator>
class TLSAllocator : public MutexGuardedAllocator
{
public:
    explicit TLSAllocator(const char* name);
    // Destroys every registered thread allocator.
    ~TLSAllocator() override;

    // Without a thread allocator these answer null or false, so the caller can fall back.
    void* Allocate(size_t size, size_t align) override;
    void* Reallocate(void* p, size_t size, size_t align) override;
    void Deallocate(void* p) override;
    bool TryDeallocate(void* p) override;
    bool Contains(const void* p) const override;
    size_t GetPtrSize(const void* p) const override;
    bool IsActive() const override { return GetCurrentAllocator() != nullptr; }

    // Sums over the registered thread allocators.
    uint64_t GetUsedBytes() const override;
    uint64_t GetReservedBytes() const override;
    uint64_t GetPeakUsedBytes() const override;
    uint64_t GetBookkeepingBytes() const override;
    int32_t GetAllocationCount() const override;

    // Makes allocator (an Allocator made with label 13) the calling thread's own.
    void ThreadInitialize(BaseAllocator* allocator) override;
    // Unregisters, destroys and frees the calling thread's allocator.
    void ThreadCleanup() override;
    void FrameMaintenance(bool finalFrame) override;
    Allocator* GetCurrentAllocator() const;

    static constexpr int kMaxRegisteredThreads = 128;

private:
    template<class Getter> uint64_t Sum(Getter getter) const;

    // Tells this instance's thread slots from those a destroyed one left behind.
    uint64_t m_Generation;
    // Live thread allocators, for the statistics; null = free slot. A thread past the 128th is
    // served but not listed.
    Allocator* m_Registry[kMaxRegisteredThreads] = {};
};

class StackAllocator;
extern template class TLSAllocator<StackAllocator>;
