#include <gtest/gtest.h>
#include <cstring>
#include "engine/core/logging/LogCapture.h"
#include "engine/core/system/FileUtilities.h"
#include "engine/bundles/AssetBundleManifest.h"
#include "engine/bundles/tests/BundleTestSupport.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/serialize/ObjectBytes.h"
#include "engine/serialize/PersistentManager.h"
#include "engine/serialize/testing/SerializedFileBuilder.h"

namespace
{
class AssetBundleManifestTest : public BundleTest
{
protected:
    // Bundles 0 "characters/hero", 1 "Characters/hero", 2 "zeta", 3 "alpha"; infos for 0 (depends
    // on 2, 3 and the unnamed 9) and 2; 1 is a variant.
    AssetBundleManifest* MakeManifest()
    {
        AssetBundleManifest* manifest = NewObject<AssetBundleManifest>();
        manifest->m_AssetBundleNames = {{0, "characters/hero"}, {1, "Characters/hero"}, {2, "zeta"}, {3, "alpha"}};
        AssetBundleInfo hero;
        hero.hash.bytes[0] = 7;
        hero.dependencies.push_back(2);
        hero.dependencies.push_back(9);
        hero.dependencies.push_back(3);
        AssetBundleInfo zeta;
        zeta.hash.bytes[15] = 9;
        manifest->m_AssetBundleInfos = {{0, hero}, {2, zeta}};
        manifest->m_AssetBundlesWithVariant.push_back(1);
        return manifest;
    }
};

TEST_F(AssetBundleManifestTest, NamesAreLookedUpInLowerCaseWithSlashes)
{
    AssetBundleManifest* manifest = MakeManifest();
    for (const char* name : {"Characters/Hero", "characters\\hero", "CHARACTERS/HERO"})
        EXPECT_EQ(manifest->FindBundleIndex(name), 0) << name;
    EXPECT_EQ(manifest->FindBundleIndex("characters/villain"), -1);
    EXPECT_EQ(manifest->GetAssetBundleHash("Characters/Hero").bytes[0], 7);
}

TEST_F(AssetBundleManifestTest, UnknownBundleWarnsForItsHashOnly)
{
    AssetBundleManifest* manifest = MakeManifest();
    LogCapture log;
    EXPECT_TRUE(manifest->GetAssetBundleHash("Nobody").IsZero());
    EXPECT_TRUE(manifest->GetDirectDependencies("Nobody").empty());
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_TRUE(log.HasMessage("AssetBundle with name \"Nobody\" doesn't exist in the AssetBundleManifest."));
}

TEST_F(AssetBundleManifestTest, MissingInfoAnswersZeroAndIsAdded)
{
    AssetBundleManifest* manifest = MakeManifest();
    EXPECT_TRUE(manifest->GetAssetBundleHash("alpha").IsZero());
    ASSERT_EQ(manifest->m_AssetBundleInfos.size(), 3u);
    EXPECT_EQ(manifest->m_AssetBundleInfos[1].first, 2);
    EXPECT_EQ(manifest->m_AssetBundleInfos[2].first, 3);
}

TEST_F(AssetBundleManifestTest, DependenciesComeBackSortedByName)
{
    AssetBundleManifest* manifest = MakeManifest();
    dynamic_array<core::string> dependencies = manifest->GetDirectDependencies("characters/hero");
    ASSERT_EQ(dependencies.size(), 3u);
    EXPECT_EQ(dependencies[0], "");   // index 9 has no name
    EXPECT_EQ(dependencies[1], "alpha");
    EXPECT_EQ(dependencies[2], "zeta");
    EXPECT_EQ(manifest->m_AssetBundleNames.back().first, 9);
}

TEST_F(AssetBundleManifestTest, BinaryRoundTripKeepsEveryOrder)
{
    AssetBundleManifest* manifest = MakeManifest();
    manifest->SetName("manifest");
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    ASSERT_TRUE(WriteObjectToBytes(*manifest, bytes, 0));
    AssetBundleManifest* copy = NewObject<AssetBundleManifest>();
    ASSERT_TRUE(ReadObjectFromBytes(*copy, bytes, 0));
    EXPECT_STREQ(copy->GetName(), "manifest");
    EXPECT_EQ(copy->m_AssetBundleNames, manifest->m_AssetBundleNames);
    EXPECT_EQ(std::vector<int32_t>(copy->m_AssetBundlesWithVariant.begin(), copy->m_AssetBundlesWithVariant.end()), std::vector<int32_t>{1});
    ASSERT_EQ(copy->m_AssetBundleInfos.size(), 2u);
    EXPECT_EQ(copy->m_AssetBundleInfos[0].second.hash, manifest->m_AssetBundleInfos[0].second.hash);
    const dynamic_array<int32_t>& dependencies = copy->m_AssetBundleInfos[0].second.dependencies;
    EXPECT_EQ(std::vector<int32_t>(dependencies.begin(), dependencies.end()), (std::vector<int32_t>{2, 9, 3}));

    // A count larger than the bytes that remain fails the read instead of allocating.
    dynamic_array<uint8_t> corrupt(bytes);
    int32_t huge = 0x7FFFFFFF;
    std::memcpy(corrupt.data() + 12, &huge, 4);   // after "manifest" (4 + 8 bytes): the names count
    AssetBundleManifest* broken = NewObject<AssetBundleManifest>();
    LogCapture log;
    EXPECT_FALSE(ReadObjectFromBytes(*broken, corrupt, 0));
    EXPECT_TRUE(broken->m_AssetBundleNames.empty());
}
// A big-endian file is read through its type tree, field by field, with the values swapped.
TEST_F(AssetBundleManifestTest, BigEndianFileReadsThroughItsTypeTree)
{
    AssetBundleManifest* manifest = MakeManifest();
    SerializedFileBuilder builder;
    builder.bigEndian = true;
    builder.AddObject(*manifest, 1);
    dynamic_array<uint8_t> bytes = builder.Build();
    std::string path = m_Folder + "/manifest.bin";
    ASSERT_TRUE(WriteBufferToFile(bytes.data(), bytes.size(), path.c_str()));

    AssetBundleManifest* read = ObjectCast<AssetBundleManifest>(ResolveInstanceID(m_Manager->PathAndLocalIDToInstanceID(path.c_str(), 1)));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->m_AssetBundleNames, manifest->m_AssetBundleNames);
    ASSERT_EQ(read->m_AssetBundleInfos.size(), 2u);
    EXPECT_EQ(read->m_AssetBundleInfos[1].first, 2);
    EXPECT_EQ(read->m_AssetBundleInfos[1].second.hash, manifest->m_AssetBundleInfos[1].second.hash);
    EXPECT_EQ(read->GetDirectDependencies("characters/hero").size(), 3u);
}
} // namespace
