// The registry's map from instance ID to object. Run-time IDs count down from -12 and loaded ones
// up from 2, both in steps of 2 and never reused, so even IDs index a direct table of slots: a
// lookup is three loads (directory, chunk, page). Pages are made on first use and freed when
// their last object goes (except the page that took the latest insert, which new IDs are about
// to fill); chunks of page pointers stay. Odd IDs go to a hash map. Each entry also keeps the object's position in its type's list, so that
// leaving that list is a swap with the last.
#pragma once
#include <cstdint>
#include "engine/core/containers/HashMap.h"
#include "engine/core/memory/MemLabel.h"

class Object;
typedef int32_t InstanceID;

struct InstanceIDEntry
{
    Object* object;
    uint32_t typePosition;
};

class InstanceIDTable
{
public:
    explicit InstanceIDTable(MemLabelId label);
    ~InstanceIDTable();
    InstanceIDTable(const InstanceIDTable&) = delete;
    InstanceIDTable& operator=(const InstanceIDTable&) = delete;

    // Null when the ID already has an object.
    InstanceIDEntry* Insert(InstanceID id, Object* object);
    void Erase(InstanceID id);

    InstanceIDEntry* Find(InstanceID id)
    {
        uint32_t index;
        if (!DirectIndex(id, index))
            return FindOther(id);
        Page** chunk = m_Directory[index >> (kPageBits + kChunkBits)];
        if (chunk == nullptr)
            return nullptr;
        Page* page = chunk[(index >> kPageBits) & kChunkMask];
        if (page == nullptr)
            return nullptr;
        InstanceIDEntry& entry = page->entries[index & kPageMask];
        return entry.object != nullptr ? &entry : nullptr;
    }
    Object* FindObject(InstanceID id)
    {
        InstanceIDEntry* entry = Find(id);
        return entry != nullptr ? entry->object : nullptr;
    }

private:
    static constexpr uint32_t kPageBits = 10;
    static constexpr uint32_t kPageMask = (1u << kPageBits) - 1;
    static constexpr uint32_t kChunkBits = 10;
    static constexpr uint32_t kChunkMask = (1u << kChunkBits) - 1;
    // Indices have 31 bits: half of the magnitude, and the sign as the top bit.
    static constexpr uint32_t kNegativeHalf = 1u << 30;
    static constexpr uint32_t kDirectoryCount = 1u << (31 - kPageBits - kChunkBits);

    struct Page
    {
        uint32_t count;
        InstanceIDEntry entries[1u << kPageBits];
    };

    static bool DirectIndex(InstanceID id, uint32_t& index)
    {
        const uint32_t magnitude = id < 0 ? 0u - uint32_t(id) : uint32_t(id);
        if ((magnitude & 1u) != 0 || magnitude >= 0x80000000u)
            return false;
        index = (magnitude >> 1) | (id < 0 ? kNegativeHalf : 0u);
        return true;
    }
    InstanceIDEntry* FindOther(InstanceID id);
    // Makes the chunk that holds the page's pointer when there is none.
    Page*& PageSlot(uint32_t pageIndex);
    void FreePageIfEmpty(uint32_t pageIndex);

    MemLabelId m_Label;
    Page** m_Directory[kDirectoryCount];
    uint32_t m_LatestPage;
    core::hash_map<InstanceID, InstanceIDEntry> m_Other;
};
