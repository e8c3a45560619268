// Labelled allocation: the entry points every engine allocation goes through.
#pragma once
#include <cstddef>
#include <new>
#include <utility>
#include "engine/core/memory/MemLabel.h"

enum AllocateOptions : int
{
    kAllocateOptionNone = 0,
    kAllocateOptionReturnNullIfOutOfMemory = 1, // "may fail": return null instead of stopping
};

void* MallocWithLabel(size_t size, size_t align, MemLabelId label, int options, const char* file, int line);
void* NewWithLabel(size_t size, MemLabelId label, size_t align, const char* file, int line);
void* ReallocWithLabel(void* ptr, size_t size, size_t align, MemLabelId label, int options, const char* file, int line);
void FreeWithLabel(void* ptr, MemLabelId label);
void DeleteWithLabel(void* ptr, MemLabelId label);

#define REDER_MALLOC(label, size) MallocWithLabel((size), 16, (label), kAllocateOptionNone, __FILE__, __LINE__)
#define REDER_MALLOC_ALIGNED(label, size, align) MallocWithLabel((size), (align), (label), kAllocateOptionNone, __FILE__, __LINE__)
#define REDER_MALLOC_NULL(label, size) MallocWithLabel((size), 16, (label), kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__)
#define REDER_REALLOC(label, ptr, size) ReallocWithLabel((ptr), (size), 16, (label), kAllocateOptionNone, __FILE__, __LINE__)
#define REDER_FREE(label, ptr) FreeWithLabel((ptr), (label))

// Object construction under a label: REDER_NEW(Foo, kMemManager)(args...).
#define REDER_NEW(type, label) new (NewWithLabel(sizeof(type), (label), alignof(type), __FILE__, __LINE__)) type
#define REDER_DELETE(ptr, label) DeleteObjectWithLabel((ptr), (label))

template<class T>
inline void DeleteObjectWithLabel(T* ptr, MemLabelId label)
{
    if (ptr == nullptr)
        return;
    ptr->~T();
    DeleteWithLabel(ptr, label);
}
