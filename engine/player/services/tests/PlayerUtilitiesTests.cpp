#include <gtest/gtest.h>
#include "engine/player/services/AssetReference.h"
#include "engine/player/services/PlayerUtilities.h"

TEST(PlayerUtilities, SystemLanguageCodes)
{
    struct Case
    {
        int32_t index;
        const char* code;
    };
    for (Case c : {Case{0, "af"}, Case{10, "en"}, Case{40, "zh-hant"}, Case{41, "zh-hans"}, Case{42, ""}, Case{-1, ""}, Case{INT32_MIN, ""}})
        EXPECT_STREQ(GetLanguageCode(c.index), c.code) << c.index;
}

TEST(PlayerUtilities, WeldingADoubledQuadKeepsFourCorners)
{
    const Vector3f corners[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    dynamic_array<Vector3f> positions(kMemTempAlloc);
    for (int copy = 0; copy < 2; ++copy)
        for (const Vector3f& corner : corners)
            positions.push_back(corner);
    dynamic_array<uint32_t> indices(kMemTempAlloc);
    for (uint32_t index : {0u, 1u, 2u, 4u, 6u, 7u})
        indices.push_back(index);
    dynamic_array<int32_t> remap(kMemTempAlloc);
    ASSERT_TRUE(WeldVertices(positions, indices, remap));
    ASSERT_EQ(positions.size(), 4u);
    EXPECT_EQ(positions[2].x, 1.0f);
    const uint32_t expected[] = {0, 1, 2, 0, 2, 3};
    for (size_t i = 0; i < indices.size(); ++i)
        EXPECT_EQ(indices[i], expected[i]) << i;
    EXPECT_EQ(remap[5], 1);
}

TEST(PlayerUtilities, WeldingDistinctPositionsChangesNothing)
{
    dynamic_array<Vector3f> positions(kMemTempAlloc);
    positions.push_back(Vector3f(0, 0, 0));
    positions.push_back(Vector3f(2, 0, 0));
    positions.push_back(Vector3f(0, 0, 2));
    dynamic_array<uint32_t> indices(kMemTempAlloc);
    indices.push_back(2);
    indices.push_back(99); // no such vertex: left alone rather than read past the remap
    dynamic_array<int32_t> remap(kMemTempAlloc);
    EXPECT_FALSE(WeldVertices(positions, indices, remap));
    EXPECT_EQ(positions.size(), 3u);
    EXPECT_EQ(remap[2], 2);

    // The hash drops the sign bit of every sum, so 0.0 and -0.0 share a bucket and then compare
    // equal: they are welded.
    positions.push_back(Vector3f(-0.0f, 0, 0));
    indices.push_back(3);
    EXPECT_TRUE(WeldVertices(positions, indices, remap));
    EXPECT_EQ(positions.size(), 3u);
    EXPECT_EQ(indices[1], 99u);
    EXPECT_EQ(indices[2], 0u);
}

TEST(AssetReference, CountsFollowTheHolders)
{
    AssetReferenceStorage& storage = GetAssetReferenceStorage();
    {
        AssetReference first(5000);
        {
            AssetReference second(5000);
            EXPECT_EQ(storage.GetCount(5000), 2);
            AssetReference& same = second;
            second = same; // assigning a holder to itself changes no count
            EXPECT_EQ(storage.GetCount(5000), 2);
        }
        EXPECT_EQ(storage.GetCount(5000), 1);
        AssetReference other(5002);
        first = other;
        EXPECT_EQ(storage.GetCount(5000), 0);
        EXPECT_EQ(storage.GetCount(5002), 2);
        bool seen = false;
        storage.ForEachReferencedInstanceID([&](int32_t id) { seen = seen || id == 5002; });
        EXPECT_TRUE(seen);
    }
    EXPECT_EQ(storage.GetCount(5002), 0);
}
