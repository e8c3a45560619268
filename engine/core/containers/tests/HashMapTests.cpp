#include <gtest/gtest.h>
#include <cstdint>
#include <random>
#include <unordered_map>
#include "engine/core/containers/HashMap.h"
#include "engine/core/string/CoreString.h"

namespace
{
uint32_t FirstSlot(int32_t key, uint32_t slotCount)
{
    return (core::HashInteger32(uint32_t(key)) >> 3) & (slotCount - 1);
}

// Keys whose probes start at the same slot of a 64-slot table.
std::vector<int32_t> CollidingKeys(size_t count)
{
    std::vector<int32_t> keys;
    uint32_t target = FirstSlot(1, 64);
    for (int32_t k = 1; keys.size() < count; ++k)
        if (FirstSlot(k, 64) == target)
            keys.push_back(k);
    return keys;
}

void* Value(intptr_t v)
{
    return reinterpret_cast<void*>(v);
}

TEST(HashMap, EmptyMapUsesTheSharedTableAndFindsNothing)
{
    IntKeyHashMap a;
    IntKeyHashMap b(kMemTest);
    EXPECT_EQ(a.slot_count(), 1u);
    EXPECT_EQ(&*a.end(), &*b.end()); // the same constant table, nothing allocated
    EXPECT_EQ(a.find(0), a.end());
    EXPECT_EQ(a.erase(5), 0u);
    EXPECT_EQ(a.begin(), a.end());
    a.clear();
    a.reserve(0);
    EXPECT_EQ(a.slot_count(), 1u);
    EXPECT_EQ(b.get_memory_label(), kMemTest);
}

TEST(HashMap, FindAcrossDeletedSlotsReturnsEndAndInsertReusesThem)
{
    std::vector<int32_t> keys = CollidingKeys(4);
    IntKeyHashMap map;
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(map.insert(keys[i], Value(i + 1)).second);
    ASSERT_EQ(map.slot_count(), 64u);
    auto* firstSlot = &*map.find(keys[0]);

    map.erase(keys[0]);
    map.erase(keys[1]);
    EXPECT_EQ(map.size(), 1u);
    EXPECT_EQ(map.find(keys[0]), map.end());
    EXPECT_EQ(map.find(keys[3]), map.end()); // probe crosses both deleted slots, then an empty one
    ASSERT_NE(map.find(keys[2]), map.end());
    EXPECT_EQ(map.find(keys[2])->second, Value(3));

    auto inserted = map.insert(keys[3], Value(4));
    EXPECT_TRUE(inserted.second);
    EXPECT_EQ(&*inserted.first, firstSlot); // the first deleted slot on the path

    auto again = map.insert(keys[2], Value(99));
    EXPECT_FALSE(again.second);
    EXPECT_EQ(again.first->second, Value(3));
}

TEST(HashMap, RebuildKeepsHalvesOrDoublesTheTable)
{
    struct Case
    {
        uint32_t slots;
        uint32_t live;
        uint32_t rebuilt;
    };
    const Case cases[] = {
        {0, 0, 64},      // the shared empty table
        {64, 42, 128},   // full of live entries
        {64, 10, 64},    // deletions made the room; never below 64
        {256, 50, 256},  // 100 < 170: same size
        {256, 42, 128},  // 84 <= 85: half
        {128, 43, 256},  // 86 >= 85: double
    };
    for (const Case& c : cases)
        EXPECT_EQ(core::DefaultHashGrowth::RebuildSlotCount(c.slots, c.live), c.rebuilt) << c.slots << " " << c.live;

    IntKeyHashMap map;
    for (int32_t k = 0; k < 42; ++k)
        map.insert(k, Value(k));
    EXPECT_EQ(map.slot_count(), 64u);
    map.insert(42, Value(42));
    EXPECT_EQ(map.slot_count(), 128u);
    for (int32_t k = 0; k <= 42; ++k)
        ASSERT_EQ(map.find(k)->second, Value(k));

    // Churn that deletes as much as it inserts rebuilds at the same size.
    map.erase(0);
    for (int32_t k = 43; k < 5000; ++k)
    {
        map.insert(k, Value(k));
        map.erase(k - 42);
    }
    EXPECT_EQ(map.size(), 42u);
    EXPECT_EQ(map.slot_count(), 128u);
    EXPECT_EQ(map.find(4999)->second, Value(4999));
}

TEST(HashMap, MatchesAStandardMapUnderRandomOperations)
{
    core::hash_map<int32_t, int64_t> map;
    std::unordered_map<int32_t, int64_t> reference;
    std::mt19937 random(1234);
    for (int step = 0; step < 20000; ++step)
    {
        int32_t key = int32_t(random() % 600) - 300;
        switch (random() % 3)
        {
        case 0:
            EXPECT_EQ(map.insert(key, step).second, reference.emplace(key, step).second);
            break;
        case 1:
            EXPECT_EQ(map.erase(key), reference.erase(key));
            break;
        default:
        {
            auto it = map.find(key);
            auto expected = reference.find(key);
            ASSERT_EQ(it == map.end(), expected == reference.end());
            if (it != map.end())
            {
                EXPECT_EQ(it->second, expected->second);
            }
        }
        }
    }
    EXPECT_EQ(map.size(), reference.size());
    size_t visited = 0;
    for (const auto& [key, value] : map)
    {
        EXPECT_EQ(reference.at(key), value);
        ++visited;
    }
    EXPECT_EQ(visited, reference.size());
}

TEST(HashMap, StringKeysAreFoundWithPlainTexts)
{
    core::hash_map<core::string, int> map(kMemTest);
    for (int i = 0; i < 200; ++i)
        map[core::string("name_") + core::string(size_t(i % 30 + 1), char('a' + i % 26))] = i;
    EXPECT_EQ(map.size(), 200u);
    map["m_Name"] = 7;
    ASSERT_NE(map.find("m_Name"), map.end());
    EXPECT_EQ(map.find(std::string_view("m_Name"))->second, 7);
    EXPECT_TRUE(map.contains(core::string("m_Name")));
    EXPECT_FALSE(map.contains("m_Nam"));
    EXPECT_EQ(map.erase(core::string("m_Name")), 1u);
    EXPECT_FALSE(map.contains("m_Name"));

    core::hash_map<core::string, int> copy(map);
    EXPECT_EQ(copy.size(), 200u);
    EXPECT_EQ(copy.get_memory_label(), kMemTest);
    core::hash_map<core::string, int> moved(std::move(copy));
    EXPECT_EQ(moved.size(), 200u);
    EXPECT_TRUE(copy.empty());
    EXPECT_EQ(copy.slot_count(), 1u);
    moved.clear();
    EXPECT_TRUE(moved.empty());
    EXPECT_EQ(moved.begin(), moved.end());
}

TEST(HashSet, PointerSetsRejectDuplicates)
{
    int objects[3];
    PointerHashSet set;
    EXPECT_TRUE(set.insert(&objects[0]).second);
    EXPECT_TRUE(set.insert(&objects[1]).second);
    EXPECT_FALSE(set.insert(&objects[0]).second);
    EXPECT_TRUE(set.contains(&objects[1]));
    EXPECT_FALSE(set.contains(&objects[2]));
    auto next = set.erase(set.find(&objects[0]));
    EXPECT_EQ(set.size(), 1u);
    EXPECT_TRUE(next == set.end() || *next == &objects[1]);
    set.reserve(1000);
    EXPECT_GE(set.slot_count() * 2 / 3, 1000u);
    EXPECT_TRUE(set.contains(&objects[1]));
}

TEST(HashSet, PointerHashMultipliesTheLowWord)
{
    // The stored hash keeps only the low 32 bits of the product.
    EXPECT_EQ(core::PointerHash()(reinterpret_cast<const void*>(uintptr_t(1))), 0x5497FDB5u);
    EXPECT_EQ(core::PointerHash()(reinterpret_cast<const void*>(uintptr_t(0x100000002ull))), 0xA92FFB6Au);
}
} // namespace
