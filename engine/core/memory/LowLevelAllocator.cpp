#include "engine/core/memory/LowLevelAllocator.h"
#include <cstdlib>
#include "engine/core/logging/LogAssert.h"

void* LowLevelAllocator::Malloc(size_t size) { return malloc(size); }
void* LowLevelAllocator::Realloc(void* p, size_t size) { return realloc(p, size); }
void LowLevelAllocator::Free(void* p) { free(p); }

void* LowLevelCalloc(size_t count, size_t size)
{
    size_t bytes;
    if (__builtin_mul_overflow(count, size, &bytes))
    {
        FatalErrorString("Overflow in memory allocator.");
        return nullptr;
    }
    return calloc(count, size);
}
