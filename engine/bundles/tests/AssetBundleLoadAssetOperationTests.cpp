#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <utility>
#include "engine/core/logging/LogCapture.h"
#include "engine/bundles/AssetBundle.h"
#include "engine/bundles/AssetBundleLoadAssetOperation.h"
#include "engine/bundles/AssetBundleManager.h"
#include "engine/bundles/tests/BundleArchiveSupport.h"
#include "engine/objects/ObjectRegistry.h"

namespace
{
class AssetBundleLoadAssetOperationTest : public BundleLoadTest
{
protected:
    AssetBundle* LoadSimpleBundle(bool streamedScene = false)
    {
        std::string path = WriteArchive("level.bundle", BundleArchive(SimpleBundleFile(1, streamedScene)));
        return AssetBundle::LoadFromFile(path.c_str(), 0, 0);
    }
};

// The asset read before completion finishes the loading on the spot and is the one read after.
TEST_F(AssetBundleLoadAssetOperationTest, AssetReadBeforeCompletionIsTheAssetAfterIt)
{
    AssetBundle* bundle = LoadSimpleBundle();
    ASSERT_NE(bundle, nullptr);
    for (const char* name : {"stone", ""})
    {
        AssetBundleLoadAssetOperation* operation = LoadAssetAsync(*bundle, name, TypeOf<TestTexture>(), nullptr, nullptr);
        ASSERT_NE(operation, nullptr);
        ASSERT_EQ(operation->GetAssetIDs().size(), 1u);
        InstanceID texture = operation->GetAssetIDs()[0];

        // While pending, what it is about to load is kept from the unused-asset collection.
        dynamic_array<InstanceID> loading(kMemTempAlloc);
        GetAssetBundleManager().CollectLoadingObjects(loading);
        EXPECT_NE(std::find(loading.begin(), loading.end(), texture), loading.end()) << name;

        Object* early = operation->GetAsset();
        EXPECT_TRUE(operation->IsDone());
        Object* late = operation->GetAsset();
        ASSERT_NE(early, nullptr) << name;
        EXPECT_EQ(early, late);
        EXPECT_EQ(static_cast<TestTexture*>(early)->m_Width, 102);
        operation->Release();

        loading.clear();
        GetAssetBundleManager().CollectLoadingObjects(loading);
        EXPECT_TRUE(loading.empty());
    }
}

// Two pending loads of one asset keep it from the collection once; the roots are appended in
// ascending order after what the array held.
TEST_F(AssetBundleLoadAssetOperationTest, PendingLoadsOfOneAssetHoldItOnce)
{
    AssetBundle* bundle = LoadSimpleBundle();
    ASSERT_NE(bundle, nullptr);
    AssetBundleLoadAssetOperation* first = LoadAssetAsync(*bundle, "stone", TypeOf<TestTexture>(), nullptr, nullptr);
    AssetBundleLoadAssetOperation* second = LoadAssetAsync(*bundle, "", TypeOf<TestTexture>(), nullptr, nullptr);
    ASSERT_EQ(first->GetAssetIDs().size(), 1u);
    const InstanceID texture = first->GetAssetIDs()[0];

    dynamic_array<InstanceID> loading(kMemTempAlloc);
    loading.push_back(-5);
    GetAssetBundleManager().CollectLoadingObjects(loading);
    ASSERT_GE(loading.size(), 2u);
    EXPECT_EQ(loading[0], -5);
    EXPECT_EQ(std::count(loading.begin(), loading.end(), texture), 1);
    EXPECT_TRUE(std::is_sorted(loading.begin() + 1, loading.end()));
    EXPECT_EQ(std::adjacent_find(loading.begin() + 1, loading.end()), loading.end());

    EXPECT_NE(first->GetAsset(), nullptr);
    EXPECT_NE(second->GetAsset(), nullptr);
    first->Release();
    second->Release();
}

TEST_F(AssetBundleLoadAssetOperationTest, NameOrTypeThatMatchNothingGiveNull)
{
    AssetBundle* bundle = LoadSimpleBundle();
    ASSERT_NE(bundle, nullptr);
    for (auto [name, type] : {std::pair{"missing", TypeOf<TestTexture>()}, std::pair{"stone", TypeOf<TestMaterial>()}})
    {
        AssetBundleLoadAssetOperation* operation = LoadAssetAsync(*bundle, name, type, nullptr, nullptr);
        EXPECT_EQ(operation->GetAsset(), nullptr) << name;
        EXPECT_TRUE(operation->IsDone());
        operation->Release();
    }
}

TEST_F(AssetBundleLoadAssetOperationTest, UnloadedBundleWarnsAndCompletesEmpty)
{
    AssetBundle* bundle = LoadSimpleBundle();
    ASSERT_NE(bundle, nullptr);
    InstanceID id = bundle->GetInstanceID();
    bundle->Unload(true);

    LogCapture log;
    auto* operation = NewAsyncOperation<AssetBundleLoadAssetOperation>(kMemFile, id, InternedString("level", kMemString), "stone", TypeOf<TestTexture>(), nullptr, false);
    EXPECT_TRUE(log.HasMessage("AssetBundleRequest won't complete. Asset bundle level was already unloaded."));
    EXPECT_EQ(operation->GetAsset(), nullptr);
    EXPECT_TRUE(operation->IsDone());
    operation->Release();
}

TEST_F(AssetBundleLoadAssetOperationTest, SceneBundleRefusesAssetLoads)
{
    AssetBundle* bundle = LoadSimpleBundle(true);
    ASSERT_NE(bundle, nullptr);
    const char* error = nullptr;
    EXPECT_EQ(LoadAssetAsync(*bundle, "stone", TypeOf<TestTexture>(), nullptr, &error), nullptr);
    EXPECT_STREQ(error, "This method cannot be used on a streamed scene AssetBundle.");
}
} // namespace
