// The system heap, as the allocators below the memory manager use it.
#pragma once
#include <cstddef>

struct LowLevelAllocator
{
    static void* Malloc(size_t size);
    static void* Realloc(void* p, size_t size);
    static void Free(void* p);
};

// Zero-filled array of count elements; a count × size product above 2^64 − 1 is a fatal error.
void* LowLevelCalloc(size_t count, size_t size);
