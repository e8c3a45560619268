#include <gtest/gtest.h>
#include <functional>
#include <map>
#include <string>
#include <vector>
#include "engine/core/logging/LogCapture.h"
#include "engine/core/system/FileUtilities.h"
#include "engine/files/FileEntry.h"
#include "engine/files/archive/ArchiveStorageReader.h"
#include "engine/files/archive/ArchiveStorageWriter.h"
#include "engine/files/archive/AssetBundleFileSystem.h"
#include "engine/files/archive/Compression.h"
#include "engine/bundles/AssetBundle.h"
#include "engine/bundles/AssetBundleManager.h"
#include "engine/bundles/tests/BundleTestSupport.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/Transform.h"
#include "engine/serialize/PersistentManager.h"
#include "engine/serialize/testing/SerializedFileBuilder.h"
#include "engine/serialize/testing/WritingIdentities.h"

namespace
{
// A bundle archive with one serialized file "CAB-1" (the bundle at path ID 1, a texture at 2),
// mounted under "archive:/CAB-1/" the way the bundle loader mounts it.
class AssetBundleArchiveTest : public BundleTest
{
protected:
    // The assets are a texture at path ID 2 unless addAssets writes others.
    AssetBundle* OpenArchiveBundle(StoredBundle& stored, const std::function<void(SerializedFileBuilder&)>& addAssets = nullptr)
    {
        SerializedFileBuilder builder;
        TypeTree tree;
        StoredTree(stored, tree);
        int32_t typeIndex = builder.AddType(142, tree);
        dynamic_array<uint8_t> bundleBytes = StoredBytes(stored);
        builder.AddRawObject(typeIndex, 1, bundleBytes.data(), bundleBytes.size());
        if (addAssets != nullptr)
            addAssets(builder);
        else
        {
            TestTexture* texture = NewObject<TestTexture>();
            builder.AddObject(*texture, 2);
            DestroyObject(texture);
        }
        dynamic_array<uint8_t> file = builder.Build();

        std::string path = m_Folder + "/level.bundle";
        ArchiveStorageWriter writer;
        EXPECT_TRUE(writer.Begin(path.c_str(), false, false));
        EXPECT_TRUE(writer.BeginBlock(false, kCompressionLz4, 5, 65536));
        EXPECT_TRUE(writer.AddData(file.data(), file.size()));
        EXPECT_TRUE(writer.AddNode("CAB-1", kArchiveNodeSerializedFile, 0, file.size()));
        EXPECT_TRUE(writer.Finish(nullptr));
        m_Archive = ArchiveStorageReader::Create(kMemFile);
        EXPECT_EQ(m_Archive->OpenArchive(FileEntry(path.c_str()), 0, true, true), kArchiveReadDone);
        m_Archive->SetMountPrefix("CAB-1/");
        EXPECT_TRUE(GetAssetBundleFileSystem().AddArchive(m_Archive));

        AssetBundle* bundle = ObjectCast<AssetBundle>(ResolveInstanceID(IDOf(kFilePath, 1)));
        if (bundle != nullptr)
        {
            bundle->SetArchiveStorage(m_Archive);
            GetAssetBundleManager().RegisterAssetBundle(bundle);
        }
        return bundle;
    }

    static constexpr const char* kFilePath = "archive:/CAB-1/CAB-1";
    ArchiveStorageReader* m_Archive = nullptr;
};

TEST_F(AssetBundleArchiveTest, SceneFilesResolveBelowTheArchiveRoot)
{
    StoredBundle stored;
    stored.isStreamedScene = true;
    StoredPair<StoredAssetInfo> cave;
    cave.first = "Assets/Levels/Cave.reder";
    StoredPair<StoredAssetInfo> lake;
    lake.first = "Assets/Levels/Lake.reder";
    stored.container = {cave, lake};
    stored.sceneHashes.push_back(StoredPair<core::string>{"Assets/Levels/Lake.reder", "0badc0de"});
    AssetBundle* bundle = OpenArchiveBundle(stored);
    ASSERT_NE(bundle, nullptr);

    core::string scene, file, shared;
    ASSERT_TRUE(GetAssetBundleManager().ResolveSceneFilePaths("Cave", scene, file, shared));
    EXPECT_EQ(scene, "Assets/Levels/Cave.reder");
    EXPECT_EQ(file, "archive:/CAB-1/BuildPlayer-Cave");
    EXPECT_EQ(shared, "archive:/CAB-1/BuildPlayer-Cave.sharedAssets");
    ASSERT_TRUE(GetAssetBundleManager().ResolveSceneFilePaths("Assets/Levels/Cave.reder", scene, file, shared));
    EXPECT_EQ(file, "archive:/CAB-1/BuildPlayer-Cave");
    ASSERT_TRUE(GetAssetBundleManager().ResolveSceneFilePaths("Levels/Lake", scene, file, shared));
    EXPECT_EQ(file, "archive:/CAB-1/0badc0de");
    EXPECT_EQ(shared, "archive:/CAB-1/0badc0de.sharedAssets");
    EXPECT_FALSE(GetAssetBundleManager().ResolveSceneFilePaths("Desert", scene, file, shared));

    bundle->Unload(false);
    EXPECT_FALSE(GetAssetBundleManager().ResolveSceneFilePaths("Cave", scene, file, shared));
}

TEST_F(AssetBundleArchiveTest, UnloadKeepsOrDestroysLoadedObjects)
{
    for (bool unloadAll : {false, true})
    {
        StoredBundle stored;
        stored.assetBundleName = "level";
        StoredPair<StoredAssetInfo> entry;
        entry.first = "assets/stone.png";
        entry.second.asset.pathID = 2;
        stored.container = {entry};
        AssetBundle* bundle = OpenArchiveBundle(stored);
        ASSERT_NE(bundle, nullptr);
        InstanceID bundleID = bundle->GetInstanceID();
        Object* texture = bundle->LoadAsset("stone", TypeOf<TestTexture>());
        ASSERT_NE(texture, nullptr);
        InstanceID textureID = texture->GetInstanceID();
        std::string dataFolder = m_Folder + "/data";
        CreateDirectoryRecursive(dataFolder.c_str());
        bundle->SetDataFolder(dataFolder.c_str(), false);

        // The bundle's files are closed through the installed close (the texture upload's).
        static std::vector<std::string> closed;
        closed.clear();
        SetBundleFileCloseFunction([](const char* path) { closed.push_back(path); });
        bundle->Unload(unloadAll);
        SetBundleFileCloseFunction(nullptr);
        EXPECT_EQ(closed, std::vector<std::string>{kFilePath});
        EXPECT_FALSE(IsRegisteredInstanceID(bundleID));
        EXPECT_EQ(IsRegisteredInstanceID(textureID), !unloadAll) << unloadAll;
        EXPECT_EQ(GetAssetBundleManager().FindBundleByName("level"), nullptr);
        EXPECT_FALSE(GetAssetBundleFileSystem().IsMounted());
        EXPECT_FALSE(PathExists(dataFolder.c_str()));
        if (!unloadAll)
            DestroyObject(ResolveInstanceID(textureID));
    }
}
// A prefab whose preload table lists the child's Transform after the child's GameObject and the
// root's Transform last: unloading everything destroys whole hierarchies, so no Transform is
// destroyed after the GameObject it belongs to.
TEST_F(AssetBundleArchiveTest, UnloadingEverythingDestroysAPrefabAsAWhole)
{
    StoredBundle stored;
    stored.assetBundleName = "hero";
    for (int64_t pathID : {2, 3, 4, 5})
    {
        StoredReference reference;
        reference.pathID = pathID;
        stored.preloadTable.push_back(reference);
    }
    StoredPair<StoredAssetInfo> entry;
    entry.first = "assets/hero.prefab";
    entry.second.preloadSize = 4;
    entry.second.asset.pathID = 2;
    stored.container = {entry};
    AssetBundle* bundle = OpenArchiveBundle(stored, [](SerializedFileBuilder& builder) {
        GameObject* root = CreateGameObject("Hero", {"Transform"});
        GameObject* child = CreateGameObject("Sword", {"Transform"});
        ASSERT_TRUE(child->GetTransform()->SetParent(root->GetTransform()));
        {
            WritingIdentities identities({{root->GetInstanceID(), 2},
                                          {child->GetInstanceID(), 3},
                                          {child->GetTransform()->GetInstanceID(), 4},
                                          {root->GetTransform()->GetInstanceID(), 5}});
            builder.AddObject(*root, 2);
            builder.AddObject(*child, 3);
            builder.AddObject(*child->GetTransform(), 4);
            builder.AddObject(*root->GetTransform(), 5);
        }
        DestroyObjectHighLevel(root);
    });
    ASSERT_NE(bundle, nullptr);
    GameObject* hero = ObjectCast<GameObject>(bundle->LoadAsset("hero", TypeOf<GameObject>()));
    ASSERT_NE(hero, nullptr);
    ASSERT_EQ(hero->GetTransform()->GetChildrenCount(), 1);
    InstanceID ids[4];
    for (int64_t pathID = 2; pathID <= 5; ++pathID)
    {
        ids[pathID - 2] = IDOf(kFilePath, pathID);
        ASSERT_TRUE(IsRegisteredInstanceID(ids[pathID - 2])) << pathID;
    }

    LogCapture log;
    bundle->Unload(true);
    for (InstanceID id : ids)
        EXPECT_FALSE(IsRegisteredInstanceID(id));
    EXPECT_EQ(log.Count(), 0u) << log.ConsoleText();
}
} // namespace
