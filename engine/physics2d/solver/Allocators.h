// The solver's three small allocators: size-class blocks for its records, a last-in-first-out
// scratch stack for per-step arrays, and the node stack of every tree traversal.
#pragma once
#include <cstdint>
#include "engine/core/memory/MemLabel.h"

inline constexpr int p2BlockSizeCount = 14;
inline constexpr int p2MaxBlockSize = 640;
inline constexpr int p2ChunkSize = 16384;
inline constexpr int p2ChunkTableIncrement = 128;

struct p2Chunk
{
    int32_t blockSize;
    void* blocks;
};

struct p2SmallBlockAllocator
{
    p2Chunk* chunks;
    int32_t chunkCount;
    int32_t chunkSpace;
    MemLabelId label;
    void* freeLists[p2BlockSizeCount];

    explicit p2SmallBlockAllocator(MemLabelId memLabel);
    ~p2SmallBlockAllocator();
    p2SmallBlockAllocator(const p2SmallBlockAllocator&) = delete;
    p2SmallBlockAllocator& operator=(const p2SmallBlockAllocator&) = delete;

    void* Allocate(int32_t size);
    // The caller passes the size it allocated.
    void Free(void* pointer, int32_t size);

    static const int32_t kBlockSizes[p2BlockSizeCount];
    // Index of the smallest class holding size (1..640).
    static int SizeClass(int32_t size);
};

inline constexpr int p2ScratchStorageSize = 102400;
inline constexpr int p2MaxScratchEntries = 32;

struct p2ScratchEntry
{
    char* data;
    int32_t size;
    bool usedHeap;
};

// A block that does not fit what remains of the inline storage comes from the heap.
struct p2ScratchStack
{
    alignas(16) char storage[p2ScratchStorageSize];
    int32_t index;
    int32_t allocation;
    int32_t maxAllocation;
    p2ScratchEntry entries[p2MaxScratchEntries];
    int32_t entryCount;
    MemLabelId label;

    explicit p2ScratchStack(MemLabelId memLabel);
    p2ScratchStack(const p2ScratchStack&) = delete;
    p2ScratchStack& operator=(const p2ScratchStack&) = delete;

    void* Allocate(int32_t size);
    // Releases the most recent allocation; frees come in reverse order.
    void Free(void* pointer);
};

inline constexpr int p2NodeStackInline = 256;

struct p2NodeStack
{
    int32_t* items;
    int32_t inlineItems[p2NodeStackInline];
    int32_t count;
    int32_t capacity;
    MemLabelId label;

    p2NodeStack();
    ~p2NodeStack();
    p2NodeStack(const p2NodeStack&) = delete;
    p2NodeStack& operator=(const p2NodeStack&) = delete;

    // Inline: every tree query pushes each node it visits.
    void Push(int32_t index)
    {
        if (count == capacity)
            Grow();
        items[count++] = index;
    }
    int32_t Pop() { return items[--count]; }
    bool IsEmpty() const { return count == 0; }

private:
    void Grow();
};
