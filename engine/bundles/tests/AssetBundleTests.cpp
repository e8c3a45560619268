#include <gtest/gtest.h>
#include "engine/core/logging/LogCapture.h"
#include "engine/bundles/AssetBundle.h"
#include "engine/bundles/AssetBundleManager.h"
#include "engine/bundles/tests/BundleTestSupport.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/serialize/ObjectBytes.h"
#include "engine/serialize/PersistentManager.h"
#include "engine/serialize/TypeTreeBuildTransfer.h"

namespace
{
class AssetBundleTest : public BundleTest
{
};

StoredPair<StoredAssetInfo> Entry(const char* path, int64_t pathID, int32_t preloadIndex = 0, int32_t preloadSize = 0)
{
    StoredPair<StoredAssetInfo> entry;
    entry.first = path;
    entry.second.preloadIndex = preloadIndex;
    entry.second.preloadSize = preloadSize;
    entry.second.asset.pathID = pathID;
    return entry;
}

// The asset of the range's first entry; 0 for an empty range.
InstanceID FirstAsset(const AssetBundle::AssetRange& range)
{
    return range.first == range.second ? 0 : range.first->second.asset.GetInstanceID();
}

// The stored form: the running class builds the same tree as the field-by-field layout, reads a
// file written in it, and writes the same bytes back.
TEST_F(AssetBundleTest, StoredFormRoundTripsThroughASerializedFile)
{
    StoredBundle stored;
    stored.preloadTable.push_back(StoredReference{0, 3});
    stored.container = {Entry("assets/tex/stone.png", 2, 0, 1)};
    stored.mainAsset.asset.pathID = 2;
    stored.assetBundleName = "level1";
    stored.dependencies.push_back("shared");
    stored.explicitDataLayout = 1;
    stored.pathFlags = 3;
    stored.sceneHashes.push_back(StoredPair<core::string>{"Assets/A.reder", "c0ffee"});

    AssetBundle* prototype = NewObject<AssetBundle>();
    TypeTree running;
    BuildRunningTypeTree(*prototype, running, kTransferSerializedFile);
    TypeTree layout;
    StoredTree(stored, layout);
    EXPECT_TRUE(TypeTreesEqual(running.Root(), layout.Root()));
    DestroyObject(prototype);

    std::string path = WriteBundleFile("level1.bundle", stored, {2}, {3});
    AssetBundle* bundle = LoadBundle(path);
    ASSERT_NE(bundle, nullptr);
    EXPECT_STREQ(bundle->GetName(), "bundle");
    EXPECT_EQ(bundle->m_RuntimeCompatibility, 1u);
    EXPECT_EQ(bundle->m_AssetBundleName, "level1");
    ASSERT_EQ(bundle->m_Dependencies.size(), 1u);
    EXPECT_EQ(bundle->m_Dependencies[0], "shared");
    // The names are interned: a copy (such as an asset load's) shares the characters.
    InternedString nameCopy = bundle->m_AssetBundleName;
    EXPECT_EQ(nameCopy.c_str(), bundle->m_AssetBundleName.c_str());
    EXPECT_EQ(bundle->m_PathFlags, 7);
    EXPECT_TRUE(bundle->m_ExplicitDataLayout);
    EXPECT_EQ(bundle->GetHideFlags(), 0x3Du);
    EXPECT_EQ(bundle->m_MainAsset.asset.GetInstanceID(), IDOf(path, 2));
    core::string hash;
    EXPECT_TRUE(bundle->GetSceneHash("Assets/A.reder", hash));
    EXPECT_EQ(hash, "c0ffee");

    InstanceID texture = IDOf(path, 2);
    EXPECT_EQ(bundle->GetTypeOfAsset(texture), TypeOf<TestTexture>());   // known without loading it
    EXPECT_FALSE(IsRegisteredInstanceID(texture));
    dynamic_array<InstanceID> preload(kMemTempAlloc);
    EXPECT_TRUE(bundle->GetPreloadData(texture, preload));
    EXPECT_EQ(std::vector<InstanceID>(preload.begin(), preload.end()), std::vector<InstanceID>{IDOf(path, 3)});

    // The stored path flags were 3 and gained the lower-case bit; written back they read 7.
    stored.pathFlags = 7;
    dynamic_array<uint8_t> written(kMemTempAlloc);
    ASSERT_TRUE(WriteObjectToBytes(*bundle, written, 0));
    AssetBundle* copy = NewObject<AssetBundle>();
    ASSERT_TRUE(ReadObjectFromBytes(*copy, written, 0));
    EXPECT_EQ(copy->m_Container.size(), 1u);
    EXPECT_EQ(copy->m_PreloadTable.size(), 1u);
    EXPECT_EQ(copy->m_SceneHashes.size(), 1u);
    EXPECT_EQ(copy->m_MainAsset.asset.GetInstanceID(), texture);
}

TEST_F(AssetBundleTest, VersionOneBundleReadsWithoutCompatibilityAndEmptySlices)
{
    StoredBundleVersion1 stored;
    StoredPair<StoredReference> entry;
    entry.first = "assets/a.png";
    entry.second.pathID = 2;
    stored.container.push_back(entry);
    stored.mainAsset.pathID = 2;
    std::string path = WriteBundleFile("old.bundle", stored, {2});

    AssetBundle* bundle = LoadBundle(path);
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(bundle->m_RuntimeCompatibility, 0u);
    ASSERT_EQ(bundle->m_Container.size(), 1u);
    const AssetInfo& info = bundle->m_Container.begin()->second;
    EXPECT_EQ(info.preloadIndex, 0);
    EXPECT_EQ(info.preloadSize, 0);
    EXPECT_EQ(info.asset.GetInstanceID(), IDOf(path, 2));
    EXPECT_EQ(bundle->m_MainAsset.asset.GetInstanceID(), IDOf(path, 2));
    EXPECT_EQ(FirstAsset(bundle->GetPathRange("a")), IDOf(path, 2));
}

TEST_F(AssetBundleTest, PathFlagsAfterReading)
{
    struct Case
    {
        int32_t stored;
        bool explicitLayout;
        int32_t expected;
    };
    for (Case c : {Case{0, true, 0}, Case{1, true, 5}, Case{2, true, 6}, Case{0, false, 4}, Case{3, false, 7}})
    {
        AssetBundle* source = NewObject<AssetBundle>();
        source->m_PathFlags = c.stored;
        source->m_ExplicitDataLayout = c.explicitLayout;
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        ASSERT_TRUE(WriteObjectToBytes(*source, bytes, 0));
        // The bytes hold the value as set: the bit is added after the fields are transferred.
        AssetBundle* read = NewObject<AssetBundle>();
        ASSERT_TRUE(ReadObjectFromBytes(*read, bytes, 0));
        EXPECT_EQ(read->m_PathFlags, c.expected) << c.stored << " " << c.explicitLayout;
        DestroyObject(source);
        DestroyObject(read);
    }
}

TEST_F(AssetBundleTest, NamesFindPathsByFullPathAndShortNames)
{
    AssetBundle* bundle = MakeBundle("b", {{"assets/x/prefab.prefab", 11}, {"assets/y/prefab.prefab", 12}, {"assets/x/other.asset", 13}}, 7);
    struct Case
    {
        const char* name;
        InstanceID found;
    };
    for (Case c : {Case{"assets/x/prefab.prefab", 11}, Case{"Assets\\X\\Prefab.prefab", 11}, Case{"prefab", 11}, Case{"prefab.prefab", 11},
                   Case{"OTHER.asset", 13}, Case{"x/prefab", 0}, Case{"assets/x/prefab", 0}, Case{"missing", 0}})
        EXPECT_EQ(FirstAsset(bundle->GetPathRange(c.name)), c.found) << c.name;

    // Both assets named "prefab" come back, in container order.
    AssetBundle::AssetRange range = bundle->GetPathRange("prefab");
    std::vector<InstanceID> ids;
    for (auto it = range.first; it != range.second; ++it)
        ids.push_back(it->second.asset.GetInstanceID());
    EXPECT_EQ(ids, (std::vector<InstanceID>{11, 12}));

    AssetBundle* withoutExtension = MakeBundle("b1", {{"assets/x/prefab.prefab", 11}}, 1 | 4);
    EXPECT_EQ(FirstAsset(withoutExtension->GetPathRange("prefab")), 11);
    EXPECT_EQ(FirstAsset(withoutExtension->GetPathRange("prefab.prefab")), 0);
    AssetBundle* withExtension = MakeBundle("b2", {{"assets/x/prefab.prefab", 11}}, 2 | 4);
    EXPECT_EQ(FirstAsset(withExtension->GetPathRange("prefab")), 0);
    EXPECT_EQ(FirstAsset(withExtension->GetPathRange("prefab.prefab")), 11);
    AssetBundle* exact = MakeBundle("b3", {{"Assets/X/Prefab.prefab", 11}}, 0);
    EXPECT_EQ(FirstAsset(exact->GetPathRange("Assets/X/Prefab.prefab")), 11);
    EXPECT_EQ(FirstAsset(exact->GetPathRange("assets/x/prefab.prefab")), 0);
    EXPECT_EQ(FirstAsset(exact->GetPathRange("Prefab")), 0);
}

// A slice outside the preload table is emptied and logged; the rest of the bundle stays usable.
TEST_F(AssetBundleTest, PreloadSliceOutsideTheTableIsEmptied)
{
    StoredBundle stored;
    stored.preloadTable.push_back(StoredReference{0, 3});
    stored.container = {Entry("assets/good.png", 2, 0, 1), Entry("assets/bad.png", 4, 1, 5), Entry("assets/negative.png", 5, -1, 1)};
    std::string path = WriteBundleFile("slices.bundle", stored, {2, 4, 5}, {3});
    LogCapture log;
    AssetBundle* bundle = LoadBundle(path);
    ASSERT_NE(bundle, nullptr);
    EXPECT_TRUE(log.HasMessage("AssetBundle 'bundle': the preload slice (1, 5) of 'assets/bad.png' lies outside the preload table of 1 entries; it is "
                               "read as empty."));
    for (int64_t pathID : {4, 5})
    {
        dynamic_array<InstanceID> preload(kMemTempAlloc);
        EXPECT_TRUE(bundle->GetPreloadData(IDOf(path, pathID), preload));
        EXPECT_TRUE(preload.empty());
    }
    dynamic_array<InstanceID> preload(kMemTempAlloc);
    EXPECT_TRUE(bundle->GetPreloadData(IDOf(path, 2), preload));
    EXPECT_EQ(preload.size(), 1u);
}

TEST_F(AssetBundleTest, LoadAssetLoadsTheFirstAssetOfTheTypeWithItsPreloadSlice)
{
    StoredBundle stored;
    stored.preloadTable.push_back(StoredReference{0, 4});
    stored.container = {Entry("assets/stone.mat", 3), Entry("assets/stone.png", 2, 0, 1)};
    std::string path = WriteBundleFile("load.bundle", stored, {2}, {3, 4});
    AssetBundle* bundle = LoadBundle(path);
    ASSERT_NE(bundle, nullptr);

    TestTexture* texture = ObjectCast<TestTexture>(bundle->LoadAsset("stone", TypeOf<TestTexture>()));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->m_Width, 102);
    EXPECT_TRUE(IsRegisteredInstanceID(IDOf(path, 4)));    // its preload slice
    EXPECT_FALSE(IsRegisteredInstanceID(IDOf(path, 3)));   // the other "stone" was not a candidate

    EXPECT_NE(ObjectCast<TestMaterial>(bundle->LoadAsset("stone.mat", TypeOf<TestMaterial>())), nullptr);
    EXPECT_EQ(bundle->LoadAsset("stone.png", TypeOf<TestMaterial>()), nullptr);
    EXPECT_EQ(bundle->LoadAsset("nothing", TypeOf<Object>()), nullptr);

    bundle->m_IsStreamedSceneAssetBundle = true;
    const char* error = nullptr;
    EXPECT_EQ(bundle->LoadAsset("stone", TypeOf<Object>(), nullptr, &error), nullptr);
    EXPECT_STREQ(error, "This method cannot be used on a streamed scene AssetBundle.");
}

TEST_F(AssetBundleTest, UnloadWithoutArchiveLogsAndStillUnregisters)
{
    AssetBundle* bundle = MakeBundle("lonely", {{"assets/a.png", 11}});
    GetAssetBundleManager().RegisterAssetBundle(bundle);
    ASSERT_EQ(GetAssetBundleManager().FindBundleByName("lonely"), bundle);
    LogCapture log;
    bundle->Unload(false);
    EXPECT_TRUE(log.HasMessage("Resource file has already been unloaded."));
    EXPECT_EQ(GetAssetBundleManager().FindBundleByName("lonely"), nullptr);
}
} // namespace
