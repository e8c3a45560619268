// Temporary malloc-backed implementation until the memory manager lands.
#include "engine/core/memory/Memory.h"
#include <cstdlib>
#include <cstring>
#include <malloc.h>

static const char* const kLabelNames[] = {
#define REDER_MEM_LABEL_NAME(name, text) text,
    REDER_BUILTIN_MEM_LABELS(REDER_MEM_LABEL_NAME)
#undef REDER_MEM_LABEL_NAME
};

const char* GetMemLabelName(MemLabelId label)
{
    return label.identifier >= 0 && label.identifier < kMemLabelCount ? kLabelNames[label.identifier] : "Custom";
}

void* MallocWithLabel(size_t size, size_t align, MemLabelId, int, const char*, int)
{
    void* p = nullptr;
    align = ((align - 1) | 15) + 1;
    if (posix_memalign(&p, align, size ? size : 1) != 0)
        return nullptr;
    return p;
}

void* NewWithLabel(size_t size, MemLabelId label, size_t align, const char* file, int line)
{
    return MallocWithLabel(size, align, label, 0, file, line);
}

void* ReallocWithLabel(void* ptr, size_t size, size_t align, MemLabelId label, int options, const char* file, int line)
{
    if (!ptr)
        return MallocWithLabel(size, align, label, options, file, line);
    if (size == 0)
    {
        free(ptr);
        return nullptr;
    }
    void* n = MallocWithLabel(size, align, label, options, file, line);
    if (n)
    {
        size_t old = malloc_usable_size(ptr);
        memcpy(n, ptr, old < size ? old : size);
        free(ptr);
    }
    return n;
}

void FreeWithLabel(void* ptr, MemLabelId) { free(ptr); }
void DeleteWithLabel(void* ptr, MemLabelId) { free(ptr); }
