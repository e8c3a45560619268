#include "engine/core/memory/AddressMap.h"
#include <cstring>
#include "engine/core/memory/LowLevelAllocator.h"

static_assert(sizeof(void*) == 8, "the address map splits 64-bit addresses");

// Address bits 25-31 pick the level-1 entry, 18-24 level 2, 13-17 level 3, 9-12 the level-4 word
// and 4-8 the bit in it.
static inline uint32_t Index1(uintptr_t a) { return (uint32_t)(a >> 25) & 127; }
static inline uint32_t Index2(uintptr_t a) { return (uint32_t)(a >> 18) & 127; }
static inline uint32_t Index3(uintptr_t a) { return (uint32_t)(a >> 13) & 31; }
static inline uint32_t Index4(uintptr_t a) { return (uint32_t)(a >> 9) & 15; }
static inline uint32_t CellBit(uintptr_t a) { return 1u << ((a >> 4) & 31); }

AddressMap::~AddressMap()
{
    for (int32_t r = 0; r < m_RegionCount; r++)
    {
        Level1* l1 = m_Regions[r].root;
        for (Level2* l2 : l1->children)
        {
            if (!l2)
                continue;
            for (Level3* l3 : l2->children)
            {
                if (!l3)
                    continue;
                for (Level4* l4 : l3->children)
                    if (l4)
                        FreeTable(l4);
                FreeTable(l3);
            }
            FreeTable(l2);
        }
        FreeTable(l1);
    }
    DropSpares();
    LowLevelAllocator::Free(m_Regions);
}

template<class Table>
Table* AddressMap::NewTable(Reservation* spare)
{
    const int slot = SpareIndex(static_cast<Table*>(nullptr));
    if (spare && spare->tables[slot])
    {
        // Already counted when reserved.
        void* table = spare->tables[slot];
        spare->tables[slot] = nullptr;
        return static_cast<Table*>(table);
    }
    Table* table = static_cast<Table*>((m_TableSource ? m_TableSource : LowLevelCalloc)(1, sizeof(Table)));
    if (table)
        m_BookkeepingBytes += sizeof(Table);
    return table;
}

template<class Table>
void AddressMap::FreeTable(Table* table)
{
    m_BookkeepingBytes -= sizeof(Table);
    LowLevelAllocator::Free(table);
}

bool AddressMap::Reserve(Reservation& spare)
{
    for (int i = 0; i < 4; i++)
    {
        spare.tables[i] = m_SpareTables[i];
        m_SpareTables[i] = nullptr;
    }
    if (!spare.tables[0]) spare.tables[0] = NewTable<Level1>();
    if (!spare.tables[1]) spare.tables[1] = NewTable<Level2>();
    if (!spare.tables[2]) spare.tables[2] = NewTable<Level3>();
    if (!spare.tables[3]) spare.tables[3] = NewTable<Level4>();
    bool reserved = spare.tables[0] && spare.tables[1] && spare.tables[2] && spare.tables[3];
    if (reserved && m_RegionCount + m_ReservedRegions == m_RegionCapacity)
        reserved = GrowRegions();
    if (!reserved)
    {
        Release(spare);
        return false;
    }
    m_ReservedRegions++;
    spare.regionRoom = true;
    return true;
}

void AddressMap::FreeSpare(int index, void* table)
{
    switch (index)
    {
    case 0: FreeTable(static_cast<Level1*>(table)); break;
    case 1: FreeTable(static_cast<Level2*>(table)); break;
    case 2: FreeTable(static_cast<Level3*>(table)); break;
    default: FreeTable(static_cast<Level4*>(table)); break;
    }
}

void AddressMap::Release(Reservation& spare)
{
    // Never linked, so still zero-filled.
    for (int i = 0; i < 4; i++)
    {
        if (!spare.tables[i])
            continue;
        if (!m_SpareTables[i])
            m_SpareTables[i] = spare.tables[i];
        else
            FreeSpare(i, spare.tables[i]);
    }
    if (spare.regionRoom)
        m_ReservedRegions--;
    spare = Reservation();
    if (m_RegionCount == 0)
        DropSpares();
}

void AddressMap::DropSpares()
{
    for (int i = 0; i < 4; i++)
    {
        if (m_SpareTables[i])
            FreeSpare(i, m_SpareTables[i]);
        m_SpareTables[i] = nullptr;
    }
}

AddressMap::Region* AddressMap::FindRegion(uint32_t upperBits) const
{
    for (int32_t r = 0; r < m_RegionCount; r++)
        if (m_Regions[r].upperBits == upperBits)
            return &m_Regions[r];
    return nullptr;
}

bool AddressMap::GrowRegions()
{
    int32_t capacity = m_RegionCapacity ? m_RegionCapacity * 2 : 8;
    Region* regions = static_cast<Region*>((m_TableSource ? m_TableSource : LowLevelCalloc)((size_t)capacity, sizeof(Region)));
    if (!regions)
        return false;
    if (m_RegionCount)
        memcpy(regions, m_Regions, sizeof(Region) * (size_t)m_RegionCount);
    LowLevelAllocator::Free(m_Regions);
    m_Regions = regions;
    m_RegionCapacity = capacity;
    return true;
}

AddressMap::Region* AddressMap::AddRegion(uint32_t upperBits, Reservation* spare)
{
    // A reservation's entry is already in the list's room; any other insert leaves those entries free.
    const bool held = spare && spare->regionRoom;
    if (!held && m_RegionCount + m_ReservedRegions == m_RegionCapacity && !GrowRegions())
        return nullptr;
    Level1* root = NewTable<Level1>(spare);
    if (!root)
        return nullptr;
    if (held)
    {
        spare->regionRoom = false;
        m_ReservedRegions--;
    }
    Region* region = &m_Regions[m_RegionCount++];
    region->upperBits = upperBits;
    region->root = root;
    return region;
}

void AddressMap::RemoveRegion(Region* region)
{
    FreeTable(region->root);
    *region = m_Regions[--m_RegionCount];
}

bool AddressMap::Insert(const void* p, Reservation* spare)
{
    uintptr_t a = (uintptr_t)p;
    Region* region = FindRegion((uint32_t)(a >> 32));
    bool newRegion = region == nullptr;
    if (newRegion && !(region = AddRegion((uint32_t)(a >> 32), spare)))
        return false;

    // Create the missing tables first, so that a failure leaves nothing half-linked.
    Level1* l1 = region->root;
    Level2* l2 = l1->children[Index1(a)];
    Level2* newL2 = l2 ? nullptr : NewTable<Level2>(spare);
    Level3* l3 = l2 ? l2->children[Index2(a)] : nullptr;
    Level3* newL3 = l3 ? nullptr : NewTable<Level3>(spare);
    Level4* l4 = l3 ? l3->children[Index3(a)] : nullptr;
    Level4* newL4 = l4 ? nullptr : NewTable<Level4>(spare);
    if ((!l2 && !newL2) || (!l3 && !newL3) || (!l4 && !newL4))
    {
        if (newL2) FreeTable(newL2);
        if (newL3) FreeTable(newL3);
        if (newL4) FreeTable(newL4);
        if (newRegion)
            RemoveRegion(region);
        return false;
    }
    if (!l2) l1->children[Index1(a)] = l2 = newL2;
    if (!l3) l2->children[Index2(a)] = l3 = newL3;
    if (!l4) l3->children[Index3(a)] = l4 = newL4;

    uint32_t& word = l4->words[Index4(a)];
    if (word & CellBit(a))
        return true;
    word |= CellBit(a);
    l4->count++;
    l3->count++;
    l2->count++;
    l1->count++;
    return true;
}

bool AddressMap::Remove(const void* p)
{
    uintptr_t a = (uintptr_t)p;
    Region* region = FindRegion((uint32_t)(a >> 32));
    if (!region || (a & 15) != 0)
        return false;
    Level1* l1 = region->root;
    Level2* l2 = l1->children[Index1(a)];
    Level3* l3 = l2 ? l2->children[Index2(a)] : nullptr;
    Level4* l4 = l3 ? l3->children[Index3(a)] : nullptr;
    if (!l4 || !(l4->words[Index4(a)] & CellBit(a)))
        return false;

    l4->words[Index4(a)] &= ~CellBit(a);
    if (--l4->count == 0)
    {
        FreeTable(l4);
        l3->children[Index3(a)] = nullptr;
    }
    if (--l3->count == 0)
    {
        FreeTable(l3);
        l2->children[Index2(a)] = nullptr;
    }
    if (--l2->count == 0)
    {
        FreeTable(l2);
        l1->children[Index1(a)] = nullptr;
    }
    if (--l1->count == 0)
    {
        RemoveRegion(region);
        if (m_RegionCount == 0)
            DropSpares();
    }
    return true;
}

bool AddressMap::Contains(const void* p) const
{
    uintptr_t a = (uintptr_t)p;
    const Region* region = (a & 15) == 0 ? FindRegion((uint32_t)(a >> 32)) : nullptr;
    if (!region)
        return false;
    const Level2* l2 = region->root->children[Index1(a)];
    const Level3* l3 = l2 ? l2->children[Index2(a)] : nullptr;
    const Level4* l4 = l3 ? l3->children[Index3(a)] : nullptr;
    return l4 && (l4->words[Index4(a)] & CellBit(a)) != 0;
}
