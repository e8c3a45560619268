// Every block in its own mapping, ending right where a guard page begins, so that an overrun faults
// at the instruction that makes it. Mappings are placed at a rising address hint, so a freed
// block's range is not handed out again at once and a use after free faults too.
#pragma once
#include <atomic>
#include "engine/core/memory/BaseAllocator.h"

class DebugAllocator : public MutexGuardedAllocator
{
public:
    // Guard modes: 0 none, 1 read-only last page, 2 inaccessible last page.
    DebugAllocator(const char* name, int guardMode);

    void* Allocate(size_t size, size_t align) override;
    void* Reallocate(void* p, size_t size, size_t align) override;
    // A pointer without this allocator's header is reported and left alone.
    void Deallocate(void* p) override;
    bool Contains(const void* p) const override;
    size_t GetPtrSize(const void* p) const override;
    int GetGuardMode() const { return m_GuardMode; }

private:
    // L bytes at the next hint; null after 32 refused attempts.
    char* ReserveMapping(size_t length);

    size_t m_PageSize;
    size_t m_Granularity;
    int m_GuardMode;
    std::atomic<uintptr_t> m_NextAddress{0};
};
