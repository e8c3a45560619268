#include "engine/core/memory/ManagedTempMemScope.h"
#include <atomic>
#include <new>
#include "engine/core/memory/Memory.h"
#include "engine/core/memory/StackAllocator.h"
#include "engine/core/startup/RuntimeStaticPointer.h"
#include "engine/core/startup/ThreadLocalSlot.h"
#include "engine/core/threads/AtomicStack.h"

namespace
{
constexpr size_t kBlockStackSize = 16384;
constexpr size_t kBlockAlignment = 64;
}

// A pooled block: its pool link (whose first payload word points back at the block) and its allocator.
struct ManagedTempMemBlock
{
    AtomicNode node;
    StackAllocator allocator{kBlockStackSize, kMemTempOverflow, "ManagedTempMem"};
};

namespace
{
struct BlockPool
{
    BlockPool() : free(CreateAtomicStack()) {}
    ~BlockPool()
    {
        if (ManagedTempMemScope* scope = pending.exchange(nullptr))
        {
            ManagedTempMemScope::Close(*scope);
            REDER_DELETE(scope, kMemUtility);
        }
        while (AtomicNode* node = free->Pop())
        {
            ManagedTempMemBlock* block = static_cast<ManagedTempMemBlock*>(node->data[0]);
            block->~ManagedTempMemBlock();
            FreeWithLabel(block, kMemPoolAlloc);
        }
        DestroyAtomicStack(free);
    }
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;

    AtomicStack* free;
    std::atomic<ManagedTempMemScope*> pending{nullptr};
};

RuntimeStatic<BlockPool> s_Pool(kMemUtility);
ThreadLocalSlot<ManagedTempMemScope*> s_CurrentScope;

ManagedTempMemBlock* PopOrCreateBlock(BlockPool& pool)
{
    if (AtomicNode* node = pool.free->Pop())
        return static_cast<ManagedTempMemBlock*>(node->data[0]);
    void* memory = MallocWithLabel(sizeof(ManagedTempMemBlock), kBlockAlignment, kMemPoolAlloc, kAllocateOptionNone, __FILE__, __LINE__);
    ManagedTempMemBlock* block = new (memory) ManagedTempMemBlock();
    block->node.data[0] = block;
    return block;
}

void DrainPending(BlockPool& pool)
{
    ManagedTempMemScope* scope = pool.pending.exchange(nullptr);
    if (scope == nullptr)
        return;
    ManagedTempMemScope::Close(*scope);
    REDER_DELETE(scope, kMemUtility);
}
} // namespace

void ManagedTempMemScope::Open(ManagedTempMemScope& scope, bool drainPending)
{
    BlockPool& pool = *s_Pool.GetOrCreate();
    scope.allocations.clear();
    if (drainPending && s_CurrentScope.Get() == nullptr)
        DrainPending(pool);
    scope.block = PopOrCreateBlock(pool);
    scope.allocator = &scope.block->allocator;
    scope.previous = s_CurrentScope.Get();
    s_CurrentScope.Set(&scope);
}

void ManagedTempMemScope::Close(ManagedTempMemScope& scope)
{
    for (void* pointer : scope.allocations)
        scope.allocator->Deallocate(pointer);
    scope.allocator->ReleaseAll();
    // A pending scope may be closed on another thread than the one it was current on.
    if (s_CurrentScope.Get() == &scope)
        s_CurrentScope.Set(scope.previous);
    s_Pool->free->Push(&scope.block->node);
    scope.block = nullptr;
    scope.allocator = nullptr;
    scope.allocations.clear_and_free();
}

void ManagedTempMemScope::Record(ManagedTempMemScope& scope, void* pointer)
{
    scope.allocations.push_back(pointer);
}

void* ManagedTempMemScope::Allocate(ManagedTempMemScope& scope, size_t size, size_t alignment)
{
    void* pointer = scope.allocator->Allocate(size, alignment);
    if (pointer != nullptr)
        Record(scope, pointer);
    return pointer;
}

ManagedTempMemScope* ManagedTempMemScope::GetCurrent()
{
    return s_CurrentScope.Get();
}

void ManagedTempMemScope::SetPending(ManagedTempMemScope* scope)
{
    BlockPool& pool = *s_Pool.GetOrCreate();
    if (ManagedTempMemScope* previous = pool.pending.exchange(scope))
    {
        Close(*previous);
        REDER_DELETE(previous, kMemUtility);
    }
}
