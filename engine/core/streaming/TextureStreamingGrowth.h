// Growth of the streaming tables' arrays: at least 100 entries, then doubling, or straight to
// the requested count when that is more than double.
#pragma once
#include <cstddef>
#include "engine/core/containers/DynamicArray.h"

template<class T>
void GrowTextureStreamingArray(dynamic_array<T>& array, size_t needed)
{
    if (needed <= array.capacity())
        return;
    const size_t doubled = array.capacity() * 2;
    size_t target = needed > doubled ? needed : doubled;
    array.reserve(target < 100 ? 100 : target);
}
