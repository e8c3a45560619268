// A standard-library allocator that allocates under a fixed memory label and alignment, for std
// containers whose storage must be accounted like the rest of the engine's.
#pragma once
#include <cstddef>
#include <cstdint>
#include <new>
#include "engine/core/memory/Memory.h"

template<class T, MemLabelIdentifier Label = kMemSTLId, size_t Align = 16>
struct stl_allocator
{
    using value_type = T;
    template<class U>
    struct rebind { using other = stl_allocator<U, Label, Align>; };

    stl_allocator() noexcept = default;
    template<class U>
    stl_allocator(const stl_allocator<U, Label, Align>&) noexcept {}

    T* allocate(size_t count)
    {
        if (count > SIZE_MAX / sizeof(T))
            throw std::bad_array_new_length();
        size_t align = Align > alignof(T) ? Align : alignof(T);
        void* p = MallocWithLabel(count * sizeof(T), align, MemLabelId{Label}, kAllocateOptionNone, __FILE__, __LINE__);
        if (!p)
            throw std::bad_alloc(); // reached only when the out-of-memory report did not stop the process
        return static_cast<T*>(p);
    }
    void deallocate(T* p, size_t) noexcept { FreeWithLabel(p, MemLabelId{Label}); }

    template<class U>
    bool operator==(const stl_allocator<U, Label, Align>&) const noexcept { return true; }
};
