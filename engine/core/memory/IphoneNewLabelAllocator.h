// Blocks straight from the system heap: the bootstrap allocator and the one behind operator new.
// It records its own blocks, because asking the system heap about a pointer it did not hand out is
// undefined; it keeps no other statistics.
#pragma once
#include "engine/core/memory/AddressMap.h"
#include "engine/core/memory/BaseAllocator.h"

class IphoneNewLabelAllocator : public MutexGuardedAllocator
{
public:
    explicit IphoneNewLabelAllocator(const char* name, AddressMap::TableSource tableSource = nullptr)
        : MutexGuardedAllocator(name), m_Blocks(tableSource) {}

    void* Allocate(size_t size, size_t align) override;
    void* Reallocate(void* p, size_t size, size_t align) override;
    // A pointer this allocator did not hand out is reported and left alone.
    void Deallocate(void* p) override;
    bool TryDeallocate(void* p) override;
    bool Contains(const void* p) const override;
    // The system's usable size of the block.
    size_t GetPtrSize(const void* p) const override;
private:
    AddressMap m_Blocks;
};
