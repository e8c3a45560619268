#include <gtest/gtest.h>
#include "engine/scripting/runtime/ManagedNew.h"
#include "game/session/levels/LevelAddress.h"

namespace
{
Ref<LevelAddress> AddressAt(int32_t world, int32_t level, int32_t map, int32_t subMap)
{
    Ref<LevelAddress> address = New<LevelAddress>(world, level, map);
    address->subMap = subMap;
    return address;
}

TEST(LevelAddressTest, ThePackedCodeRoundTripsForIndicesFromMinusOneTo98)
{
    const int32_t cases[][4] = {{0, 0, 0, -1}, {3, 2, 1, -1}, {98, 98, 98, 98}, {-1, -1, -1, -1}, {0, 9, 5, 0}, {98, 0, 98, 7}};
    for (const auto& c : cases)
    {
        Ref<LevelAddress> address = AddressAt(c[0], c[1], c[2], c[3]);
        Ref<LevelAddress> back = LevelAddress::FromCode(address->GetHashCode());
        EXPECT_TRUE(address->Equals(back.Get())) << c[0] << "." << c[1] << "." << c[2] << "." << c[3];
    }
    EXPECT_LT(AddressAt(1, 2, 3, -1)->GetHashCode(), 0) << "no sub-map makes the code negative";
}

TEST(LevelAddressTest, EqualityAndOrder)
{
    Ref<LevelAddress> a = AddressAt(1, 0, 5, -1);
    EXPECT_TRUE(a->Equals(New<LevelAddress>(a).Get()));
    EXPECT_FALSE(a->Equals(AddressAt(1, 0, 5, 0).Get()));
    EXPECT_LT(a->CompareTo(AddressAt(1, 0, 5, 0)), 0) << "ordered by sub-map last";
    EXPECT_EQ(a->CompareTo(AddressAt(0, 9, 9, 9)), 1) << "the world difference, not a sign";
    EXPECT_TRUE(LevelAddress::OperatorEquals(nullptr, nullptr));
    EXPECT_FALSE(LevelAddress::OperatorEquals(a, nullptr));
    EXPECT_FALSE(LevelAddress::OperatorNotEquals(nullptr, nullptr)) << "two missing addresses are equal";
    EXPECT_TRUE(LevelAddress::OperatorNotEquals(nullptr, a));
    EXPECT_FALSE(LevelAddress::OperatorNotEquals(a, AddressAt(1, 0, 5, -1)));
    EXPECT_TRUE(LevelAddress::OperatorNotEquals(a, AddressAt(1, 0, 6, -1)));
}

TEST(LevelAddressTest, CodesDecodeWithTheirExtraIndexAndNoSubMapSortsFirst)
{
    const struct
    {
        int32_t code;
        int32_t world, level, map, subMap;
    } cases[] = {{0, 0, 0, 0, 0}, {-1, -1, 0, 0, 0}, {-959698, 2, 3, 4, -1}};
    for (const auto& c : cases)
        EXPECT_TRUE(LevelAddress::FromCode(c.code)->Equals(AddressAt(c.world, c.level, c.map, c.subMap).Get())) << c.code;
    EXPECT_EQ(AddressAt(2, 3, 4, -1)->GetHashCode(), -959698);
    EXPECT_LT(AddressAt(1, 2, 3, -1)->CompareTo(AddressAt(1, 2, 3, 0)), 0);
    EXPECT_EQ(AddressAt(1, 2, 3, 5)->CompareTo(AddressAt(1, 2, 3, 5)), 0);
}

TEST(LevelAddressTest, TheOrderingOperatorsFollowTheLexicographicOrder)
{
    Ref<LevelAddress> low = AddressAt(1, 2, 3, -1);
    Ref<LevelAddress> high = AddressAt(1, 2, 3, 0);
    EXPECT_TRUE(LevelAddress::OperatorLessThan(low, high));
    EXPECT_TRUE(LevelAddress::OperatorGreaterThan(high, low));
    EXPECT_FALSE(LevelAddress::OperatorGreaterThanOrEqual(low, high));
    EXPECT_TRUE(LevelAddress::OperatorLessThan(AddressAt(0, 9, 9, 9), AddressAt(1, 0, 0, -1))) << "the world decides first";
    Ref<LevelAddress> same = AddressAt(1, 2, 3, 5);
    Ref<LevelAddress> copy = AddressAt(1, 2, 3, 5);
    EXPECT_TRUE(LevelAddress::OperatorGreaterThanOrEqual(same, copy));
    EXPECT_TRUE(LevelAddress::OperatorLessThanOrEqual(same, copy));
    EXPECT_FALSE(LevelAddress::OperatorLessThan(same, copy));
    EXPECT_FALSE(LevelAddress::OperatorGreaterThan(same, copy));
}
TEST(LevelAddressTest, TheDisplayTextShowsTheSubMapOnlyInsideOne)
{
    EXPECT_EQ(New<LevelAddress>(0, 2, 1)->ToString()->ToUtf8(), "world 0, level 2, map 1");
    Ref<LevelAddress> inside = New<LevelAddress>(1, 0, 3);
    inside->subMap = 4;
    EXPECT_EQ(inside->ToString()->ToUtf8(), "world 1, level 0, map 3, sub-map 4");
    EXPECT_EQ(inside->ToKey()->ToUtf8(), "1.0.3.4");
}
} // namespace
