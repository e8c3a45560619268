// Hands out 24-bit indices with an 8-bit version, for handles that must detect reuse: a handle is
// index | (version << 24). Index 0 is reserved and never handed out. Used by one thread at a time.
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/memory/MemLabel.h"

class VersionedIndexAllocator
{
public:
    void Init(MemLabelId label);
    // 0 (never a valid handle), with an error, once all 2^24 − 1 indices are in use.
    uint32_t Allocate();
    uint32_t AllocateIndex() { return Allocate() & kIndexMask; }
    // An index that is out of range or not in use is reported and ignored.
    void Free(uint32_t index);
    void Destroy();
    // The number of indices ever handed out and not reset (the reserved index 0 not counted).
    uint32_t GetCount() const { return m_Entries.empty() ? 0u : uint32_t(m_Entries.size() - 1); }

    static constexpr uint32_t kIndexMask = 0xFFFFFF;

private:
    // Low 24 bits: the next free index (free entry) or the entry's own index (in use).
    // Top 8 bits: the entry's version.
    dynamic_array<uint32_t> m_Entries;
    int32_t m_FreeHead = -1; // equals the entry count when no entry is free
};
