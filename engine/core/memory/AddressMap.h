// Records which 16-byte cells hold the start of a live block, so that an allocator can tell its own
// blocks from any other pointer in a few table steps. Each 4 GB region of the address space has a
// four-level table, created on demand and released as soon as its count drops to zero; any number
// of regions can be recorded. Not thread-safe: the owner locks.
#pragma once
#include <cstddef>
#include <cstdint>

class AddressMap
{
public:
    // Where the tables and region lists come from: zero-filled (count, size) blocks, null when refused.
    using TableSource = void* (*)(size_t count, size_t size);
    // Tables taken ahead of an Insert that must not fail, such as the one after a block has
    // moved: the old address is gone, so a refused record would strand the block.
    struct Reservation
    {
        void* tables[4] = {};
        bool regionRoom = false; // one entry of the region list is held for this reservation
    };

    constexpr explicit AddressMap(TableSource tableSource = nullptr) : m_TableSource(tableSource) {}
    ~AddressMap();
    AddressMap(const AddressMap&) = delete;
    AddressMap& operator=(const AddressMap&) = delete;

    // False when a table could not be allocated; the map is then unchanged. Tables missing on p's
    // path, and a new region's entry, are taken from spare first, so after a successful Reserve
    // the insert cannot fail.
    bool Insert(const void* p, Reservation* spare = nullptr);
    // Takes one table of each level and room for one more region; false (nothing held) when refused.
    bool Reserve(Reservation& spare);
    // Keeps what an Insert left of the reservation for the next one (freed once the map empties).
    void Release(Reservation& spare);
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
    Region* AddRegion(uint32_t upperBits, Reservation* spare);
    // The reservation's slot of each table kind.
    static constexpr int SpareIndex(const Level1*) { return 0; }
    static constexpr int SpareIndex(const Level2*) { return 1; }
    static constexpr int SpareIndex(const Level3*) { return 2; }
    static constexpr int SpareIndex(const Level4*) { return 3; }
    void RemoveRegion(Region* region);
    template<class Table> Table* NewTable(Reservation* spare = nullptr);
    bool GrowRegions();
    void FreeSpare(int index, void* table);
    void DropSpares();
    template<class Table> void FreeTable(Table* table);

    Region* m_Regions = nullptr;
    int32_t m_RegionCount = 0;
    // Entries of the region list held by outstanding reservations.
    int32_t m_ReservedRegions = 0;
    TableSource m_TableSource;
    // Unused reserved tables, one per level, so that most reservations allocate nothing.
    void* m_SpareTables[4] = {};
    int32_t m_RegionCapacity = 0;
    uint64_t m_BookkeepingBytes = 0;
};
