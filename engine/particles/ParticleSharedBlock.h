// Settings blocks that several particle systems share until one of them changes its copy: the
// external-forces module's force-field parameters are one. Jobs may still read a shared block, so
// a writer first makes its block unique.
#pragma once
#include <atomic>
#include <cstdint>
#include "engine/core/memory/MemLabel.h"
#include "engine/core/memory/Memory.h"

struct ParticleSharedBlock
{
    explicit ParticleSharedBlock(MemLabelId label_) : label(label_) {}
    // A copy is a new block with one holder.
    ParticleSharedBlock(const ParticleSharedBlock& other) : label(other.label) {}
    ParticleSharedBlock& operator=(const ParticleSharedBlock&) = delete;

    void AddRef() { refCount.fetch_add(1, std::memory_order_acq_rel); }
    int32_t GetRefCount() const { return refCount.load(std::memory_order_acquire); }

    MemLabelId label;
    std::atomic<int32_t> refCount{1};
};

// Drops one hold on block; the last one destroys it.
template<class Block>
void ReleaseSharedBlock(Block* block)
{
    if (block->refCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
    {
        const MemLabelId label = block->label;
        REDER_DELETE(block, label);
    }
}

// block itself when its caller is the only holder; otherwise a deep copy with one holder, and the
// caller's hold on block is dropped.
template<class Block>
Block* MakeUnique(Block* block)
{
    if (block->GetRefCount() == 1)
        return block;
    Block* copy = REDER_NEW(Block, block->label)(*block);
    ReleaseSharedBlock(block);
    return copy;
}
