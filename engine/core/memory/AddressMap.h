// Records which 16-byte cells hold the start of a live block, so that an allocator can tell its own
// blocks from any other pointer in a few table steps. Each 4 GB region of the address space has a
// four-level table, created on demand and released as soon as the region empties; any number of
// regions can be recorded. Insert and Remove are not thread-safe: the owner locks. A map built to
// keep its tables never frees a table or a region list while it lives, so Contains may then run
// without the owner's lock, beside the writers.
#pragma once
#include <cstddef>
#include <cstdint>

class AddressMap
{
public:
    // Where the tables come from: zero-filled (count, size) blocks, null when refused.
    using TableSource = void* (*)(size_t count, size_t size);
    // Tables taken ahead of an Insert that must not fail, such as the one after a block has
    // moved: the old address is gone, so a refused record would strand the block.
    struct Reservation
    {
        void* tables[4] = {};
    };

    constexpr explicit AddressMap(bool keepTables = false, TableSource tableSource = nullptr)
        : m_KeepTables(keepTables), m_TableSource(tableSource) {}
    ~AddressMap();
    AddressMap(const AddressMap&) = delete;
    AddressMap& operator=(const AddressMap&) = delete;

    // False when a table could not be allocated; the map is then unchanged. Tables missing on p's
    // path are taken from spare first, so after a successful Reserve the insert cannot fail
    // (short of other threads claiming new regions past the list's room in between).
    bool Insert(const void* p, Reservation* spare = nullptr);
    // Takes one table of each level and room for one more region; false (nothing held) when refused.
    bool Reserve(Reservation& spare);
    // Keeps what an Insert left of the reservation for the next one (freed once the map empties).
    void Release(Reservation& spare);
    // False when p was not recorded.
    bool Remove(const void* p);
    bool Contains(const void* p) const;
    // The cell words of p's 8 KB window, null when no table covers it. In a map that keeps its
    // tables they stay valid while the map lives, so a reader may remember them per window and
    // skip the table walk for the next pointer of the same window.
    const uint32_t* FindWindow(const void* p) const;
    static uintptr_t WindowOf(const void* p) { return (uintptr_t)p >> 13; }
    static bool WindowHolds(const uint32_t* window, const void* p)
    {
        uintptr_t a = (uintptr_t)p;
        return (a & 15) == 0 && (__atomic_load_n(&window[(a >> 9) & 15], __ATOMIC_ACQUIRE) & (1u << ((a >> 4) & 31))) != 0;
    }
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

    // Each region list is allocated behind one pointer-sized word that chains the lists a kept
    // map has outgrown, since readers may still be looking at them.
    Region* m_Regions = nullptr;
    int32_t m_RegionCount = 0;
    bool m_KeepTables;
    TableSource m_TableSource;
    // Unused reserved tables, one per level, so that most reservations allocate nothing.
    void* m_SpareTables[4] = {};
    int32_t m_RegionCapacity = 0;
    uint64_t m_BookkeepingBytes = 0;
};
