#include <gtest/gtest.h>
#include <algorithm>
#include "engine/core/logging/LogCapture.h"
#include "engine/core/modules/ModuleRegistration.h"
#include "engine/bundles/AssetBundle.h"
#include "engine/bundles/AssetBundleManager.h"
#include "engine/bundles/tests/BundleTestSupport.h"
#include "engine/objects/ModuleInterfaces.h"
#include "engine/objects/ObjectRegistry.h"

namespace
{
class AssetBundleManagerTest : public BundleTest
{
protected:
    AssetBundle* SceneBundle(const char* name, std::vector<std::pair<const char*, InstanceID>> scenes)
    {
        AssetBundle* bundle = MakeBundle(name, scenes);
        bundle->m_IsStreamedSceneAssetBundle = true;
        return bundle;
    }
    void AddSlice(AssetBundle* bundle, const char* path, std::vector<InstanceID> preload)
    {
        auto entry = bundle->m_Container.find(path);
        entry->second.preloadIndex = int32_t(bundle->m_PreloadTable.size());
        entry->second.preloadSize = int32_t(preload.size());
        for (InstanceID id : preload)
            bundle->m_PreloadTable.push_back(PPtr<Object>::FromInstanceID(id));
        bundle->BuildLookups();
    }
    AssetBundleManager& Manager() { return GetAssetBundleManager(); }
};

TEST_F(AssetBundleManagerTest, TheLastBundleOfANameWinsAndEitherUnloadRemovesTheName)
{
    for (bool unloadLater : {false, true})
    {
        AssetBundle* first = MakeBundle("shared", {});
        AssetBundle* second = MakeBundle("shared", {});
        Manager().RegisterAssetBundle(first);
        Manager().RegisterAssetBundle(second);
        EXPECT_EQ(Manager().FindBundleByName("shared"), second);
        Manager().UnregisterAssetBundle(unloadLater ? second : first);
        EXPECT_EQ(Manager().FindBundleByName("shared"), nullptr) << "unloading the later: " << unloadLater;
        Manager().UnregisterAssetBundle(unloadLater ? first : second);
        Manager().UnregisterAssetBundle(nullptr);
        EXPECT_EQ(Manager().GetBundleNameCount(), 0u);
    }
}

// A loaded bundle is also known by the lower-case base name of its file.
TEST_F(AssetBundleManagerTest, BundleIsFoundByItsFileName)
{
    StoredBundle stored;
    stored.assetBundleName = "characters";
    std::string path = WriteBundleFile("Heroes.Bundle", stored, {});
    AssetBundle* bundle = LoadBundle(path);
    ASSERT_NE(bundle, nullptr);
    Manager().RegisterAssetBundle(bundle);
    EXPECT_EQ(Manager().FindBundleByName("characters"), bundle);
    EXPECT_EQ(Manager().FindBundleByName("heroes"), bundle);
    EXPECT_EQ(Manager().FindBundleByName("Heroes"), nullptr);
    Manager().UnregisterAssetBundle(bundle);
    EXPECT_EQ(Manager().FindBundleByName("heroes"), nullptr);
}

TEST_F(AssetBundleManagerTest, SceneClashWarnsAndKeepsTheFirstBundle)
{
    AssetBundle* first = SceneBundle("first", {{"Assets/A/Cave.reder", 1}});
    AssetBundle* second = SceneBundle("second", {{"Assets/A/Cave.reder", 2}, {"Assets/B/Lake.reder", 3}});
    Manager().RegisterAssetBundle(first);
    LogCapture log;
    Manager().RegisterAssetBundle(second);
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_TRUE(log.HasMessage("Scene 'Assets/A/Cave.reder' from AssetBundle 'second' is already registered with another AssetBundle 'first'."));
    core::string path;
    EXPECT_EQ(Manager().FindSceneBundle("Assets/A/Cave.reder", path), first);
    EXPECT_EQ(Manager().FindSceneBundle("Cave", path), first);
    EXPECT_EQ(Manager().FindSceneBundle("Lake", path), second);
    EXPECT_EQ(Manager().FindBundleByName("second"), nullptr);   // scene bundles have no name entry

    Manager().UnregisterAssetBundle(second);   // leaves the first bundle's scene alone
    EXPECT_EQ(Manager().FindSceneBundle("Cave", path), first);
    EXPECT_EQ(Manager().FindSceneBundle("Lake", path), nullptr);
    Manager().UnregisterAssetBundle(first);
    EXPECT_EQ(Manager().FindSceneBundle("Cave", path), nullptr);
}

TEST_F(AssetBundleManagerTest, ScenesResolveByNameOrCompletedPath)
{
    AssetBundle* levels = SceneBundle("levels", {{"Assets/Levels/Cave.reder", 1}, {"Assets/B/Cave.reder", 2}});
    Manager().RegisterAssetBundle(levels);
    struct Case
    {
        const char* scene;
        const char* path;   // null: not found
    };
    for (Case c : {Case{"Levels/Cave", "Assets/Levels/Cave.reder"}, Case{"Assets/Levels/Cave", "Assets/Levels/Cave.reder"},
                   Case{"Levels/Cave.reder", "Assets/Levels/Cave.reder"}, Case{"assets/levels/cave.REDER", nullptr}, Case{"Cave", "Assets/B/Cave.reder"},
                   Case{"cave", nullptr}, Case{"Lake", nullptr}})
    {
        core::string path;
        AssetBundle* found = Manager().FindSceneBundle(c.scene, path);
        EXPECT_EQ(found, c.path != nullptr ? levels : nullptr) << c.scene;
        if (c.path != nullptr)
        {
            EXPECT_EQ(path, c.path) << c.scene;
        }
    }
    core::string path, file, shared;
    EXPECT_FALSE(Manager().ResolveSceneFilePaths("Cave", path, file, shared));   // no archive
}

// IDs pull in the preload slices of the bundles that hold them, across named dependencies;
// loaded objects are not expanded and unknown names are skipped.
TEST_F(AssetBundleManagerTest, PreloadDependenciesExpandAcrossBundles)
{
    AssetBundle* hint = MakeBundle("hint", {{"assets/a", 1001}});
    AssetBundle* other = MakeBundle("other", {{"assets/b", 1002}, {"assets/c", 1005}});
    AssetBundle* loaded = MakeBundle("loaded", {});
    AddSlice(hint, "assets/a", {1002, 1003});
    AddSlice(other, "assets/b", {1004, 1002});
    AddSlice(other, "assets/c", {1006});
    Manager().RegisterAssetBundle(other);
    Manager().RegisterAssetBundle(loaded);
    AddSlice(hint, "assets/a", {1002, loaded->GetInstanceID()});

    hint->m_Dependencies.push_back(InternedString("missing", kMemString));
    hint->m_Dependencies.push_back(InternedString("other", kMemString));
    dynamic_array<InstanceID> ids(kMemTempAlloc);
    ids.push_back(1001);
    ids.push_back(1001);
    Manager().CollectPreloadDependencies(hint, &hint->m_Dependencies, ids, false);
    std::vector<InstanceID> expected{1001, 1002, 1004, loaded->GetInstanceID()};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(std::vector<InstanceID>(ids.begin(), ids.end()), expected);

    // The given names serve the input IDs only; what they pull in follows its own bundle's names.
    AssetBundle* noNames = MakeBundle("plain", {{"assets/d", 1007}});
    AddSlice(noNames, "assets/d", {1002});
    dynamic_array<InstanceID> single(kMemTempAlloc);
    single.push_back(1007);
    Manager().CollectPreloadDependencies(noNames, nullptr, single, false);
    EXPECT_EQ(std::vector<InstanceID>(single.begin(), single.end()), (std::vector<InstanceID>{1002, 1007}));

    dynamic_array<InstanceID> empty(kMemTempAlloc);
    Manager().CollectPreloadDependencies(hint, &hint->m_Dependencies, empty, false);
    EXPECT_TRUE(empty.empty());

    dynamic_array<InstanceID> byName(kMemTempAlloc);
    byName.push_back(1005);
    Manager().CollectPreloadDependenciesOfBundle("other", byName, false);
    EXPECT_EQ(std::vector<InstanceID>(byName.begin(), byName.end()), (std::vector<InstanceID>{1005, 1006}));
    LogCapture log;
    Manager().CollectPreloadDependenciesOfBundle("gone", byName, false);
    EXPECT_TRUE(log.HasMessage("AssetBundle 'gone' was already unloaded."));
    EXPECT_EQ(byName.size(), 2u);

    // A scene's preload table is expanded through the module interface, by its dependency names.
    InstallAssetBundleInterface();
    dynamic_array<core::string> names(kMemTempAlloc);
    names.push_back("missing");
    names.push_back("other");
    dynamic_array<InstanceID> scene(kMemTempAlloc);
    scene.push_back(1002);
    GetAssetBundleInterface()->CollectPreloadDependencies(names, scene, false);
    RemoveAssetBundleInterface();
    EXPECT_EQ(std::vector<InstanceID>(scene.begin(), scene.end()), (std::vector<InstanceID>{1002, 1004}));
}

// The expanded list comes back in loading order (file order), not in the order of its IDs.
TEST_F(AssetBundleManagerTest, PreloadDependenciesComeBackInLoadingOrder)
{
    StoredBundle stored;
    std::string path = WriteBundleFile("textures.bundle", stored, {2, 3});
    InstanceID third = IDOf(path, 3);
    InstanceID second = IDOf(path, 2);
    ASSERT_LT(third, second);
    dynamic_array<InstanceID> ids(kMemTempAlloc);
    ids.push_back(third);
    ids.push_back(second);
    Manager().CollectPreloadDependencies(nullptr, nullptr, ids, false);
    EXPECT_EQ(std::vector<InstanceID>(ids.begin(), ids.end()), (std::vector<InstanceID>{second, third}));
}

TEST_F(AssetBundleManagerTest, ModuleInstallsItsInterfaceOnceAndKnowsTheBundleType)
{
    ModuleRegistrationCallbacks registry;
    RegisterAssetBundleModule(registry);
    EXPECT_EQ(registry.modules.size(), 1u);
    InvokeCallbackArray(registry.initialize, &registry);
    IAssetBundle* installed = GetAssetBundleInterface();
    ASSERT_NE(installed, nullptr);
    InstallAssetBundleInterface();
    EXPECT_EQ(GetAssetBundleInterface(), installed);
    EXPECT_TRUE(installed->IsAssetBundleType(TypeOf<AssetBundle>()));
    EXPECT_FALSE(installed->IsAssetBundleType(TypeOf<TestTexture>()));
    InvokeCallbackArray(registry.cleanup, &registry);
    EXPECT_EQ(GetAssetBundleInterface(), nullptr);
}
} // namespace
