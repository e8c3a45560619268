// RederEngine.IntegerRange: a start and a length; the end wraps around the int32 range.
#pragma once
#include <cstdint>
#include "engine/scripting/runtime/ManagedTypes.h"

namespace RederEngine
{
struct IntegerRange
{
    int32_t start;
    int32_t length;

    void ctor(int32_t first, int32_t count) { *this = {first, count}; }
    int32_t get_end() const { return static_cast<int32_t>(static_cast<uint32_t>(start) + static_cast<uint32_t>(length)); }
};
static_assert(sizeof(IntegerRange) == 8);
} // namespace RederEngine

REDER_VALUE_TYPE(RederEngine::IntegerRange);
