// The default heap allocator of most labels: system blocks with an 8-byte header, recorded in an
// address map so that ownership questions are answered without a search. The map and the
// statistics are kept under the allocator's mutex; a freed block goes straight back to the system
// and the map releases a table as soon as its count drops to zero.
#pragma once
#include "engine/core/memory/AddressMap.h"
#include "engine/core/memory/BaseAllocator.h"

template<class LowLevel>
class RederDefaultAllocator : public MutexGuardedAllocator
{
public:
    explicit RederDefaultAllocator(const char* name, AddressMap::TableSource tableSource = nullptr);

    void* Allocate(size_t size, size_t align) override;
    void* Reallocate(void* p, size_t size, size_t align) override;
    void Deallocate(void* p) override;
    // One look-up that both tests ownership and unrecords the block.
    bool TryDeallocate(void* p) override;
    bool Contains(const void* p) const override;
    size_t GetPtrSize(const void* p) const override;
    // Per-block headers plus the address map's tables.
    uint64_t GetBookkeepingBytes() const override;
private:
    AddressMap m_AddressMap;
};
