// The load plan over a resource selector whose files download: paced starts under the in-flight
// limit, exclusive items, weighted progress; and where the asset location table says assets live.
#include <gtest/gtest.h>
#include <filesystem>
#include <unistd.h>
#include "api/core/GameObject.h"
#include "engine/scripting/runtime/ManagedFiles.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/world/content/AssetLocationTable.h"
#include "game/world/content/ContentLoader.h"
#include "game/session/config/LoadPlan.h"
#include "game/services/assets/tests/ContentDoubles.h"
#include "game/tests/GameTestSupport.h"
#include "game/tests/SceneDouble.h"
#include "game/world/content/ResourceSelectorPlatform.h"
#include "game/framework/timing/TimerService.h"

namespace
{
namespace fs = std::filesystem;
using GameTests::ContentDouble;

class LoadPlanTest : public testing::Test
{
protected:
    void SetUp() override
    {
        GameTests::ResetScene();
        ContentDouble::Install();
        ContentDouble::SetRealtime(0.0f);
        StaticsOf<ContentLoader>().instance = nullptr;
        root = fs::temp_directory_path() / ("load-plan-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root);
        RuntimeAllowFileFolder(root.string());
        GameTests::SetPersistentDataPath(root.string());
        loader = New<RederEngine::GameObject>(Str("loader"))->AddComponent<ContentLoader>();
        loader->activeBaseUrl = Str("http://127.0.0.1:8080/");
        loader->downloadMaker = ContentDouble::DownloadMaker();
        selector = ResourceSelector::Create();
        plan = RederEngine::ScriptableObject::CreateInstanceGeneric<LoadPlan>();
    }
    void TearDown() override
    {
        StaticsOf<ContentLoader>().instance = nullptr;
        RuntimeClearAllowedFileFolders();
        fs::remove_all(root);
    }
    // Items of the selector, each a file that downloads ("file0", "file1", ...).
    void MakeItems(int32_t count, int32_t exclusiveIndex = -1)
    {
        plan->items = System::Array<LoadItem>::New(count);
        for (int32_t i = 0; i < count; ++i)
        {
            const std::string name = "file" + std::to_string(i);
            selector->entries->items->Add(ResourceEntry::Make(name.c_str(), "", 2));
            Ref<LoadItem> item = New<LoadItem>();
            item->key = Str(name.c_str());
            item->kind = LoadItem::kSelectorFile;
            item->selector = selector;
            item->exclusive = i == exclusiveIndex;
            (*plan->items)[i] = item;
        }
        selector->OnEnable();
    }
    // Finishes the download of the file and lets the loader deliver it.
    void Finish(const std::string& name)
    {
        for (int32_t i = 0; i < ContentDouble::DownloadCount(); ++i)
            if (ContentDouble::Download(i)->url->ToUtf8().find(name) != std::string::npos)
                ContentDouble::Download(i)->Succeed("bytes");
        loader->Update();
    }
    // The number of items started after each of `steps` timer steps of `seconds`.
    std::vector<int32_t> StartsOver(int steps, float seconds)
    {
        std::vector<int32_t> starts;
        for (int i = 0; i < steps; ++i)
        {
            plan->timers->Update(seconds);
            starts.push_back(plan->nextIndex);
        }
        return starts;
    }

    fs::path root;
    Ref<ContentLoader> loader;
    Ref<ResourceSelector> selector;
    Ref<LoadPlan> plan;
};

TEST_F(LoadPlanTest, TenLoadsStartSixHundredthsApartAndTheEleventhWaitsForACompletion)
{
    MakeItems(12);
    plan->Reset();
    plan->Begin();
    EXPECT_EQ(plan->nextIndex, 1) << "the first starts at once";
    EXPECT_EQ(StartsOver(2, 0.05f), (std::vector<int32_t>{1, 2})) << "not before 0.06 s";
    EXPECT_EQ(StartsOver(9, 0.06f), (std::vector<int32_t>{3, 4, 5, 6, 7, 8, 9, 10, 10}));
    EXPECT_EQ(plan->inFlight, 10);
    EXPECT_TRUE((*plan->items)[0]->prepared) << "the oldest pending load is raised";
    EXPECT_FALSE((*plan->items)[1]->prepared);

    Finish("file3");
    EXPECT_TRUE((*plan->items)[3]->done);
    EXPECT_EQ(plan->inFlight, 9);
    EXPECT_EQ(StartsOver(2, 0.04f), (std::vector<int32_t>{10, 11})) << "0.06 s after the completion";
    EXPECT_EQ(plan->inFlight, 10);

    plan->Begin();
    EXPECT_EQ(plan->nextIndex, 11) << "a second Begin does nothing";

    const Ref<LoadPlanTicker> ticker = plan->ticker;
    plan->Reset();
    plan->Begin();
    EXPECT_EQ(plan->ticker.Get(), ticker.Get()) << "a plan begun again keeps its one ticker";
}

TEST_F(LoadPlanTest, AnExclusiveItemHoldsBackStartsUntilItCompletes)
{
    MakeItems(3, 1);
    plan->Reset();
    plan->Begin();
    EXPECT_EQ(StartsOver(4, 0.06f), (std::vector<int32_t>{2, 2, 2, 2}));
    EXPECT_TRUE(plan->blocked);
    Finish("file1");
    EXPECT_FALSE(plan->blocked);
    const int32_t inFlight = plan->inFlight;
    plan->OnItemDone((*plan->items)[1]);
    EXPECT_EQ(plan->inFlight, inFlight) << "a completion heard twice frees one slot";
    EXPECT_EQ(StartsOver(2, 0.03f), (std::vector<int32_t>{2, 3}));
}

TEST_F(LoadPlanTest, ProgressWeighsItemsAndLocalItemsCountOnePercent)
{
    MakeItems(2);
    plan->Reset();
    plan->inFlightLimit = 2;
    plan->Begin();
    StartsOver(1, 0.06f);
    Finish("file0");
    // A file's progress is the loader's 90% share of its download's: the second item at 0.5.
    ContentDouble::Download(1)->progress = 0.5f / 0.9f;
    ASSERT_FLOAT_EQ((*plan->items)[1]->GetProgress(), 0.5f);
    plan->progress = 0.0f;
    plan->RefreshProgress();
    EXPECT_FLOAT_EQ(plan->progress, 0.75f);

    (*plan->items)[1]->weightOverride = 0.01f;
    plan->progress = 0.0f;
    ContentDouble::SetRealtime(2.0f);
    EXPECT_FLOAT_EQ(plan->GetProgress(), 0.0f) << "recomputed only after the refresh interval";
    ContentDouble::SetRealtime(4.0f);
    EXPECT_NEAR(plan->GetProgress(), 0.995f, 1e-4f) << "a local second item at 0.5";

    selector->entries->items->Add(ResourceEntry::Make("local", "", 1));
    selector->OnEnable();
    Ref<LoadItem> local = New<LoadItem>();
    local->key = Str("local");
    local->kind = LoadItem::kSelectorFile;
    local->selector = selector;
    local->weight = 2.0f;
    EXPECT_FLOAT_EQ(local->GetWeight(), 0.02f) << "an item already in the app";

    plan->items = System::Array<LoadItem>::New(0);
    plan->progress = 0.0f;
    plan->RefreshProgress();
    EXPECT_EQ(plan->progress, 1.0f) << "an empty plan is complete, not NaN";
}

TEST_F(LoadPlanTest, AnItemOfAHolderWithoutASelectorIsDoneAtOnce)
{
    plan->items = System::Array<LoadItem>::New(1);
    Ref<LoadItem> item = New<LoadItem>();
    item->key = Str("video");
    item->kind = LoadItem::kHolderFile;
    item->selectorHolder = RederEngine::ScriptableObject::CreateInstanceGeneric<ResourceSelectorPlatform>();
    (*plan->items)[0] = item;
    plan->Reset();
    plan->Begin();
    EXPECT_TRUE(item->done);
    EXPECT_EQ(plan->inFlight, 0);
    EXPECT_EQ(item->GetProgress(), 1.0f);
    EXPECT_EQ(item->GetWeight(), 1.0f);
}

Ref<KindOverrideList> CodeFor(int32_t code, int32_t platform)
{
    Ref<KindOverrideList> list = New<KindOverrideList>();
    list->items = System::Array<KindOverride>::New(2);
    for (int32_t i = 0; i < 2; ++i)
    {
        (*list->items)[i] = New<KindOverride>();
        (*list->items)[i]->platform = platform;
        (*list->items)[i]->kind = i == 0 ? code : 99; // only the first entry of a platform counts
    }
    return list;
}

TEST(AssetLocationTableTest, CodesResolvePerPlatformAndZeroTakesTheDefault)
{
    Ref<AssetLocationTable> table = RederEngine::ScriptableObject::CreateInstanceGeneric<AssetLocationTable>();
    table->defaultPlatformCodes = CodeFor(3, 8);
    table->entries = System::Array<AssetLocationEntry>::New(3);
    const char* keys[] = {"plain", "remote", "zero"};
    for (int32_t i = 0; i < 3; ++i)
    {
        (*table->entries)[i] = New<AssetLocationEntry>();
        (*table->entries)[i]->key = Str(keys[i]);
    }
    (*table->entries)[1]->platformCodes = CodeFor(2, 8);
    (*table->entries)[2]->platformCodes = CodeFor(0, 8);
    struct Case
    {
        int32_t platform;
        int32_t plain, remote, zero;
    };
    for (const Case& c : {Case{8, 1, 2, 3}, Case{11, 1, 1, 1}})
    {
        table->ResolveFor(c.platform);
        table->RebuildIndex();
        EXPECT_EQ(table->GetLocation(Str("plain")), c.plain) << c.platform;
        EXPECT_EQ(table->GetLocation(Str("remote")), c.remote) << c.platform;
        EXPECT_EQ(table->GetLocation(Str("zero")), c.zero) << c.platform;
    }
    EXPECT_EQ(table->GetLocation(Str("unlisted")), AssetLocationTable::kUnavailable);
    EXPECT_EQ(table->GetLocation(nullptr), AssetLocationTable::kUnavailable);
    (*table->entries)[2]->key = Str("plain");
    EXPECT_THROW(table->RebuildIndex(), ThrownException) << "a repeated key";
}
} // namespace
