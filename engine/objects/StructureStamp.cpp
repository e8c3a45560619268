#include "engine/objects/StructureStamp.h"
#include <atomic>

namespace
{
// GameObjects are made and filled on loading threads too.
std::atomic<uint64_t> s_StructureStamp{0};
std::atomic<uint64_t> s_PlacementStamp{0};
} // namespace

uint64_t GetStructureStamp()
{
    return s_StructureStamp.load(std::memory_order_relaxed);
}

const std::atomic<uint64_t>* GetStructureStampLocation()
{
    return &s_StructureStamp;
}

uint64_t AdvanceStructureStamp()
{
    return s_StructureStamp.fetch_add(1, std::memory_order_relaxed) + 1;
}

uint64_t GetPlacementStamp()
{
    return s_PlacementStamp.load(std::memory_order_relaxed);
}

void AdvancePlacementStamp()
{
    s_PlacementStamp.fetch_add(1, std::memory_order_relaxed);
}
