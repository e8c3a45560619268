#include "engine/core/memory/AddressMap.h"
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
    LowLevelAllocator::Free(m_Regions);
}

template<class Table>
Table* AddressMap::NewTable()
{
    Table* table = static_cast<Table*>(LowLevelCalloc(1, sizeof(Table)));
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

AddressMap::Region* AddressMap::FindRegion(uint32_t upperBits) const
{
    for (int32_t r = 0; r < m_RegionCount; r++)
        if (m_Regions[r].upperBits == upperBits)
            return &m_Regions[r];
    return nullptr;
}

AddressMap::Region* AddressMap::AddRegion(uint32_t upperBits)
{
    if (m_RegionCount == m_RegionCapacity)
    {
        int32_t capacity = m_RegionCapacity ? m_RegionCapacity * 2 : 8;
        Region* regions = static_cast<Region*>(LowLevelAllocator::Realloc(m_Regions, sizeof(Region) * (size_t)capacity));
        if (!regions)
            return nullptr;
        m_Regions = regions;
        m_RegionCapacity = capacity;
    }
    Level1* root = NewTable<Level1>();
    if (!root)
        return nullptr;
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

bool AddressMap::Insert(const void* p)
{
    uintptr_t a = (uintptr_t)p;
    Region* region = FindRegion((uint32_t)(a >> 32));
    bool newRegion = region == nullptr;
    if (newRegion && !(region = AddRegion((uint32_t)(a >> 32))))
        return false;

    // Create the missing tables first, so that a failure leaves nothing half-linked.
    Level1* l1 = region->root;
    Level2* l2 = l1->children[Index1(a)];
    Level2* newL2 = l2 ? nullptr : NewTable<Level2>();
    Level3* l3 = l2 ? l2->children[Index2(a)] : nullptr;
    Level3* newL3 = l3 ? nullptr : NewTable<Level3>();
    Level4* l4 = l3 ? l3->children[Index3(a)] : nullptr;
    Level4* newL4 = l4 ? nullptr : NewTable<Level4>();
    if ((!l2 && !newL2) || (!l3 && !newL3) || (!l4 && !newL4))
    {
        if (newL2) FreeTable(newL2);
        if (newL3) FreeTable(newL3);
        if (newL4) FreeTable(newL4);
        if (newRegion)
            RemoveRegion(region);
        return false;
    }
    if (!l2) l2 = l1->children[Index1(a)] = newL2;
    if (!l3) l3 = l2->children[Index2(a)] = newL3;
    if (!l4) l4 = l3->children[Index3(a)] = newL4;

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
        RemoveRegion(region);
    return true;
}

bool AddressMap::Contains(const void* p) const
{
    uintptr_t a = (uintptr_t)p;
    if ((a & 15) != 0)
        return false;
    const Region* region = FindRegion((uint32_t)(a >> 32));
    if (!region)
        return false;
    const Level2* l2 = region->root->children[Index1(a)];
    const Level3* l3 = l2 ? l2->children[Index2(a)] : nullptr;
    const Level4* l4 = l3 ? l3->children[Index3(a)] : nullptr;
    return l4 && (l4->words[Index4(a)] & CellBit(a)) != 0;
}
