// Records which 16-byte cells hold the start of a live block, so that an allocator can tell its own
// blocks from any other pointer in a few table steps. Each 4 GB region of the address space has a
// four-level table, created on demand and released as soon as the region empties; any number of
// regions can be recorded. Not thread-safe: the owner locks.
#pragma once
#include <cstddef>
#include <cstdint>

class AddressMap
{
public:
    constexpr AddressMap() = default;
    ~AddressMap();
    AddressMap(const AddressMap&) = delete;
    AddressMap& operator=(const AddressMap&) = delete;

    // False when a table could not be allocated; the map is then unchanged.
    bool Insert(const void* p);
    // False when p was not recorded.
    bool Remove(const void* p);
    bool Contains(const void* p) const;
    // Bytes held by the tables.
    uint64_t GetBookkeepingBytes() const { return m_BookkeepingBytes; }

private:
    struct Level4 { uint32_t words[16]; int32_t count; };
    struct Level3 { Level4* children[32]; int32_t count; };
    struct Level2 { Level3* children[128]; int32_t count; };
    struct Level1 { Level2* children[128]; int32_t count; };
    struct Region { uint32_t upperBits; Level1* root; };

    Region* FindRegion(uint32_t upperBits) const;
    Region* AddRegion(uint32_t upperBits);
    void RemoveRegion(Region* region);
    template<class Table> Table* NewTable();
    template<class Table> void FreeTable(Table* table);

    Region* m_Regions = nullptr;
    int32_t m_RegionCount = 0;
    int32_t m_RegionCapacity = 0;
    uint64_t m_BookkeepingBytes = 0;
};
