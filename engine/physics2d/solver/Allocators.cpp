#include "engine/physics2d/solver/Allocators.h"
#include <algorithm>
#include <cstring>
#include "engine/core/memory/Memory.h"

const int32_t p2SmallBlockAllocator::kBlockSizes[p2BlockSizeCount] = {16,  32,  64,  96,  128, 160, 192,
                                                                      224, 256, 320, 384, 448, 512, 640};

namespace
{
struct SizeLookup
{
    uint8_t classOf[p2MaxBlockSize + 1];

    SizeLookup()
    {
        classOf[0] = 0;
        int c = 0;
        for (int s = 1; s <= p2MaxBlockSize; ++s)
        {
            if (s > p2SmallBlockAllocator::kBlockSizes[c])
                ++c;
            classOf[s] = uint8_t(c);
        }
    }
};

const SizeLookup& GetSizeLookup()
{
    static const SizeLookup lookup;
    return lookup;
}
}

int p2SmallBlockAllocator::SizeClass(int32_t size)
{
    return GetSizeLookup().classOf[size];
}

p2SmallBlockAllocator::p2SmallBlockAllocator(MemLabelId memLabel)
    : chunkCount(0), chunkSpace(p2ChunkTableIncrement), label(memLabel)
{
    chunks = static_cast<p2Chunk*>(REDER_MALLOC(label, sizeof(p2Chunk) * chunkSpace));
    std::memset(chunks, 0, sizeof(p2Chunk) * chunkSpace);
    std::memset(freeLists, 0, sizeof(freeLists));
    GetSizeLookup();
}

p2SmallBlockAllocator::~p2SmallBlockAllocator()
{
    for (int32_t i = 0; i < chunkCount; ++i)
        REDER_FREE(label, chunks[i].blocks);
    REDER_FREE(label, chunks);
}

void* p2SmallBlockAllocator::Allocate(int32_t size)
{
    if (size <= 0)
        return nullptr;
    if (size > p2MaxBlockSize)
        return REDER_MALLOC(label, size_t(size));

    int c = SizeClass(size);
    if (freeLists[c] != nullptr)
    {
        void* block = freeLists[c];
        freeLists[c] = *static_cast<void**>(block);
        return block;
    }

    if (chunkCount == chunkSpace)
    {
        p2Chunk* old = chunks;
        chunkSpace += p2ChunkTableIncrement;
        chunks = static_cast<p2Chunk*>(REDER_MALLOC(label, sizeof(p2Chunk) * chunkSpace));
        std::memcpy(chunks, old, sizeof(p2Chunk) * chunkCount);
        std::memset(chunks + chunkCount, 0, sizeof(p2Chunk) * p2ChunkTableIncrement);
        REDER_FREE(label, old);
    }

    p2Chunk& chunk = chunks[chunkCount];
    chunk.blocks = REDER_MALLOC(label, p2ChunkSize);
    chunk.blockSize = kBlockSizes[c];
    int32_t blockCount = p2ChunkSize / chunk.blockSize;
    char* base = static_cast<char*>(chunk.blocks);
    for (int32_t i = 0; i < blockCount - 1; ++i)
        *reinterpret_cast<void**>(base + i * chunk.blockSize) = base + (i + 1) * chunk.blockSize;
    *reinterpret_cast<void**>(base + (blockCount - 1) * chunk.blockSize) = nullptr;
    freeLists[c] = base + chunk.blockSize;
    ++chunkCount;
    return base;
}

void p2SmallBlockAllocator::Free(void* pointer, int32_t size)
{
    if (size <= 0 || pointer == nullptr)
        return;
    if (size > p2MaxBlockSize)
    {
        REDER_FREE(label, pointer);
        return;
    }
    int c = SizeClass(size);
    *static_cast<void**>(pointer) = freeLists[c];
    freeLists[c] = pointer;
}

p2ScratchStack::p2ScratchStack(MemLabelId memLabel) : index(0), allocation(0), maxAllocation(0), entryCount(0), label(memLabel)
{
}

namespace
{
// Storage blocks start 16-aligned like heap ones, so arrays of 12-byte records may precede
// pointer arrays.
int32_t StorageBytes(int32_t size)
{
    return (size + 15) & ~15;
}
}

void* p2ScratchStack::Allocate(int32_t size)
{
    p2ScratchEntry& entry = entries[entryCount];
    entry.size = size;
    if (index + StorageBytes(size) <= p2ScratchStorageSize)
    {
        entry.data = storage + index;
        entry.usedHeap = false;
        index += StorageBytes(size);
    }
    else
    {
        entry.data = static_cast<char*>(REDER_MALLOC(kMemTempAlloc, size_t(size)));
        entry.usedHeap = true;
    }
    allocation += size;
    if (allocation > maxAllocation)
        maxAllocation = allocation;
    ++entryCount;
    return entry.data;
}

void p2ScratchStack::Free(void*)
{
    p2ScratchEntry& entry = entries[entryCount - 1];
    if (entry.usedHeap)
        REDER_FREE(kMemTempAlloc, entry.data);
    else
        index -= StorageBytes(entry.size);
    allocation -= entry.size;
    --entryCount;
}

p2NodeStack::p2NodeStack() : items(inlineItems), count(0), capacity(p2NodeStackInline), label(kMemTempAlloc)
{
}

p2NodeStack::~p2NodeStack()
{
    if (items != inlineItems)
        REDER_FREE(label, items);
}

void p2NodeStack::Grow()
{
    int32_t* old = items;
    capacity *= 2;
    items = static_cast<int32_t*>(REDER_MALLOC(label, sizeof(int32_t) * size_t(capacity)));
    std::memcpy(items, old, sizeof(int32_t) * size_t(count));
    if (old != inlineItems)
        REDER_FREE(label, old);
}
