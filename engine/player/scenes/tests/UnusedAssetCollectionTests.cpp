#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <vector>
#include "engine/core/logging/LogCapture.h"
#include "engine/objects/BatchDelete.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/ModuleInterfaces.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/player/scenes/SceneManager.h"
#include "engine/player/scenes/UnusedAssetCollection.h"
#include "engine/player/scenes/tests/SceneTestSupport.h"

namespace
{
std::vector<size_t> s_BatchSizes;
void RecordAndDelete(Object* const* objects, size_t count)
{
    s_BatchSizes.push_back(count);
    for (size_t i = 0; i < count; ++i)
    {
        if (objects[i] != nullptr)
            DeleteUnregisteredObject(objects[i]);
    }
}

InstanceID s_RootID = 0;
bool s_RootRegisteredAtFirstFree = false;
void RecordRootAndDelete(Object* const* objects, size_t count)
{
    if (s_BatchSizes.empty())
        s_RootRegisteredAtFirstFree = IsRegisteredInstanceID(s_RootID);
    RecordAndDelete(objects, count);
}

size_t CountLoadedObjects()
{
    dynamic_array<Object*> objects(kMemTempAlloc);
    CollectObjectsOfType(TypeOf<Object>(), objects, false);
    return objects.size();
}

// True when the console holds the collection's two summary lines, in full and in order.
bool HasSummary(const std::string& console, int32_t unloaded, size_t loadedNow)
{
    const std::string ms = "[0-9]+\\.[0-9]{6} ms";
    const std::string pattern = "\nUnloading " + std::to_string(unloaded) + " unused Assets to reduce memory usage\\. Loaded Objects now: " +
                                std::to_string(loadedNow) + "\\.\nTotal: " + ms + " \\(FindLiveObjects: " + ms + " CreateObjectMapping: " + ms +
                                " MarkObjects: " + ms + "  DeleteObjects: " + ms + "\\)\n\n";
    return std::regex_search(console, std::regex(pattern));
}

class UnusedAssetCollectionTest : public SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        GetSceneManager().CreateEmptyActiveScene();
    }
    void TearDown() override
    {
        SetBatchDeleter(nullptr);
        SceneTest::TearDown();
    }
};

TEST_F(UnusedAssetCollectionTest, AssetsOnlyAnUnreachableObjectReferencedAreDeletedUnlessProtected)
{
    Texture* orphan = NewObject<Texture>();
    Texture* kept = NewObject<Texture>();
    kept->SetHideFlags(kHideFlagDontUnloadUnusedAsset);
    Material* material = NewObject<Material>();
    material->m_Texture = orphan;
    const InstanceID orphanID = orphan->GetInstanceID();
    const InstanceID keptID = kept->GetInstanceID();
    DestroyObject(material);

    LogCapture log;
    CollectAndUnloadUnusedAssets(false, false);
    EXPECT_FALSE(IsRegisteredInstanceID(orphanID));
    EXPECT_TRUE(IsRegisteredInstanceID(keptID));
    EXPECT_TRUE(HasSummary(log.ConsoleText(), 1, CountLoadedObjects())) << log.ConsoleText();
}

TEST_F(UnusedAssetCollectionTest, SceneObjectsAndWhatTheyReferenceStay)
{
    GameObject* gameObject = CreateGameObject("Holder", {"Transform", "TestBehaviour"});
    Texture* unused = NewObject<Texture>();
    const InstanceID unusedID = unused->GetInstanceID();
    LogCapture log;
    CollectAndUnloadUnusedAssets(false, false);
    EXPECT_EQ(FindGameObjectByName("Holder"), gameObject);
    EXPECT_EQ(gameObject->GetComponentCount(), 2);
    EXPECT_FALSE(IsRegisteredInstanceID(unusedID));

    // With keepRuntimeObjects nothing created at run time goes; the summary still comes.
    Texture* runtime = NewObject<Texture>();
    log.Clear();
    CollectAndUnloadUnusedAssets(false, true);
    EXPECT_TRUE(IsRegisteredInstanceID(runtime->GetInstanceID()));
    EXPECT_TRUE(HasSummary(log.ConsoleText(), 0, CountLoadedObjects())) << log.ConsoleText();
}

// Stands in for the asset-bundle module: textures play the asset bundles.
class TexturesAreBundles : public IAssetBundle
{
public:
    const char* GetArchivePathPrefix() override { return "archive:/"; }
    bool IsAssetBundleType(const TypeRecord* type) override { return type == TypeOf<Texture>(); }
    void DestroyAssetBundle(Object&) override {}
};

TEST_F(UnusedAssetCollectionTest, BundleObjectsAreLeftToTheirModuleAndLeafClassesAreNotWalked)
{
    Texture* bundle = NewObject<Texture>();
    TexturesAreBundles bundles;
    SetAssetBundleInterface(&bundles);
    LogCapture log;
    CollectAndUnloadUnusedAssets(false, false);
    SetAssetBundleInterface(nullptr);
    EXPECT_TRUE(IsRegisteredInstanceID(bundle->GetInstanceID()));

    // A kept material that is not walked keeps nothing alive.
    Material* material = NewObject<Material>();
    material->SetHideFlags(kHideFlagDontUnloadUnusedAsset);
    material->m_Texture = bundle;
    const InstanceID textureID = bundle->GetInstanceID();
    SetUnusedAssetNoTraversalClass(TypeOf<Material>());
    CollectAndUnloadUnusedAssets(false, false);
    SetUnusedAssetNoTraversalClass(nullptr);
    EXPECT_TRUE(IsRegisteredInstanceID(material->GetInstanceID()));
    EXPECT_FALSE(IsRegisteredInstanceID(textureID));
}

TEST_F(UnusedAssetCollectionTest, ManyOrphansAreDeletedInBatchesOf256)
{
    for (int32_t i = 0; i < 600; ++i)
        NewObject<Texture>();
    s_BatchSizes.clear();
    SetBatchDeleter(&RecordAndDelete);
    LogCapture log;
    CollectAndUnloadUnusedAssets(false, false);
    EXPECT_EQ(s_BatchSizes, (std::vector<size_t>{256, 256, 88}));
    dynamic_array<Object*> textures(kMemTempAlloc);
    CollectObjectsOfType(TypeOf<Texture>(), textures, false);
    EXPECT_TRUE(textures.empty());
}

TEST_F(UnusedAssetCollectionTest, AFullBatchIsCommittedBeforeTheNextObjectStartsANewOne)
{
    s_BatchSizes.clear();
    SetBatchDeleter(&RecordAndDelete);
    BatchDelete batch = BeginBatchDelete(256);
    for (int32_t i = 0; i < 257; ++i)
        AddToBatchDelete(NewObject<Texture>(), batch);
    EXPECT_EQ(s_BatchSizes, std::vector<size_t>{256});
    EXPECT_EQ(batch.objects.size(), 1u);
    CommitBatchDelete(batch);
    EXPECT_EQ(s_BatchSizes, (std::vector<size_t>{256, 1}));
}

// A hierarchy larger than a batch leaves the registry whole before the first of its objects is
// freed: the root's components clean up while its children are still there to walk.
TEST_F(UnusedAssetCollectionTest, ADestroyedHierarchyLeavesTheRegistryBeforeAnyOfItIsFreed)
{
    GameObject* root = CreateGameObject("Root", {"Transform"});
    for (int32_t i = 0; i < 300; ++i)
        CreateGameObject("Child", {"Transform"})->GetTransform()->SetParent(root->GetTransform(), false);
    s_RootID = root->GetInstanceID();
    s_BatchSizes.clear();
    s_RootRegisteredAtFirstFree = false;
    SetBatchDeleter(&RecordRootAndDelete);
    DestroyObjectHighLevel(root);
    EXPECT_FALSE(s_RootRegisteredAtFirstFree);
    EXPECT_EQ(s_BatchSizes, (std::vector<size_t>{256, 256, 90}));
    EXPECT_FALSE(IsRegisteredInstanceID(s_RootID));
}

TEST_F(UnusedAssetCollectionTest, TheDeletionWorkerDestroysCommittedObjects)
{
    StartBatchDeleteThread();
    GameObject* gameObject = CreateGameObject("Gone", {"Transform", "TestBehaviour"});
    const InstanceID id = gameObject->GetInstanceID();
    DestroyObjectHighLevel(gameObject);
    EXPECT_FALSE(IsRegisteredInstanceID(id));
    for (int32_t i = 0; i < 300; ++i)
        NewObject<Texture>();
    LogCapture log;
    CollectAndUnloadUnusedAssets(false, false);
    // Stopping waits for every queued batch.
    StopBatchDeleteThread();
    dynamic_array<Object*> textures(kMemTempAlloc);
    CollectObjectsOfType(TypeOf<Texture>(), textures, false);
    EXPECT_TRUE(textures.empty());
}
}
