// The resource selector: kinds resolved per platform, variants under both names, the answers of
// each kind, one shared fetch per file, and the per-platform chooser.
#include <gtest/gtest.h>
#include <filesystem>
#include <unistd.h>
#include "api/core/GameObject.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedFiles.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/world/content/ContentLoader.h"
#include "game/world/content/BundleRequirement.h"
#include "game/session/config/LoadPlan.h"
#include "game/world/content/KindOverride.h"
#include "game/world/content/ResourceSelector.h"
#include "game/world/content/ResourceSelectorPlatform.h"
#include "game/world/content/WorldResourceSet.h"
#include "game/world/content/BundleRequest.h"
#include "game/framework/localisation/Localisation.h"
#include "game/services/platform/PlatformSelection.h"
#include "game/services/assets/tests/ContentDoubles.h"
#include "game/tests/GameTestSupport.h"
#include "game/tests/SceneDouble.h"
#include "platform/linux/foundation/BundleResourceRequest.h"

namespace
{
namespace fs = std::filesystem;
using GameTests::ContentDouble;

Ref<KindOverrideList> Overrides(int32_t kind, int32_t platform)
{
    Ref<KindOverrideList> list = New<KindOverrideList>();
    list->items = System::Array<KindOverride>::New(1);
    (*list->items)[0] = New<KindOverride>();
    (*list->items)[0]->kind = kind;
    (*list->items)[0]->platform = platform;
    return list;
}

class ResourceSelectorTest : public testing::Test
{
protected:
    void SetUp() override
    {
        GameTests::ResetScene();
        ContentDouble::Install();
        StaticsOf<ContentLoader>().instance = nullptr;
        root = fs::temp_directory_path() / ("resource-selector-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root);
        RuntimeAllowFileFolder(root.string());
        GameTests::SetPersistentDataPath(root.string());
        loader = New<RederEngine::GameObject>(Str("loader"))->AddComponent<ContentLoader>();
        loader->activeBaseUrl = Str("http://127.0.0.1:8080/");
        loader->downloadMaker = ContentDouble::DownloadMaker();
        selector = ResourceSelector::Create();
    }
    void TearDown() override
    {
        StaticsOf<ContentLoader>().instance = nullptr;
        RuntimeClearAllowedFileFolders();
        fs::remove_all(root);
    }
    Ref<ResourceEntry> Add(const char* name, const char* variant, int32_t kind)
    {
        Ref<ResourceEntry> entry = ResourceEntry::Make(name, variant, kind);
        selector->entries->items->Add(entry);
        return entry;
    }
    Ref<ResourceSelector::PathCallback> Hear(std::vector<std::string>& heard)
    {
        return ResourceSelector::PathCallback::FromLambda([&heard](Ref<System::String> path) { heard.push_back(path ? path->ToUtf8() : "none"); });
    }
    fs::path root;
    Ref<ContentLoader> loader;
    Ref<ResourceSelector> selector;
};

TEST_F(ResourceSelectorTest, KindsResolveThroughPlatformOverrides)
{
    Ref<ResourceEntry> plain = Add("plain", "", 0);
    selector->ResolveKinds(7);
    EXPECT_EQ(plain->resolvedKind, 1) << "the default kind";
    selector->defaultKind = 3;
    selector->defaultKindOverrides = Overrides(1, 7);
    Ref<ResourceEntry> own = Add("own", "", 5);
    own->kindOverrides = Overrides(2, 8);
    for (int32_t platform : {7, 8, 9})
    {
        selector->ResolveKinds(platform);
        EXPECT_EQ(plain->resolvedKind, platform == 7 ? 1 : 3) << platform;
        EXPECT_EQ(own->resolvedKind, platform == 8 ? 2 : 5) << platform;
    }
}

TEST_F(ResourceSelectorTest, EachKindAnswersItsOwnWay)
{
    Add("level", "hd", 1);
    Add("none", "", 4);
    Add("never", "", 5);
    selector->OnEnable();
    std::vector<std::string> heard;
    for (const char* name : {"level", "level~hd"})
    {
        EXPECT_TRUE(selector->Contains(Str(name)));
        selector->Load(Str(name), Hear(heard));
    }
    const std::string local = GameTests::Scene().streamingAssetsPath + "/Resources/level~hd";
    EXPECT_EQ(heard, (std::vector<std::string>{local, local}));
    EXPECT_TRUE(selector->IsLocal(Str("level")));
    EXPECT_EQ(selector->GetProgress(Str("level")), 1.0f);

    heard.clear();
    EXPECT_TRUE(selector->IsAvailable(Str("none")));
    selector->Load(Str("none"), Hear(heard));
    EXPECT_FALSE(selector->IsAvailable(Str("never")));
    selector->Load(Str("never"), Hear(heard));
    EXPECT_FALSE(selector->IsAvailable(Str("missing")));
    selector->Load(Str("missing"), Hear(heard));
    EXPECT_EQ(heard, (std::vector<std::string>{"none", "none"})) << "kind 5 never calls back";
    EXPECT_EQ(selector->GetProgress(Str("missing")), 0.0f);
    EXPECT_EQ(selector->GetError(Str("missing")).Get(), nullptr);

    Add("level~hd", "", 1);
    EXPECT_THROW(selector->Rebuild(), ThrownException) << "a full name equal to another entry's name";
}

TEST_F(ResourceSelectorTest, TwoLoadsOfADownloadShareOneFetch)
{
    Add("bank", "", 2);
    selector->OnEnable();
    EXPECT_FALSE(selector->IsAvailable(Str("bank")));
    EXPECT_EQ(selector->GetProgress(Str("bank")), 0.0f);
    std::vector<std::string> heard;
    selector->Load(Str("bank"), Hear(heard));
    selector->Load(Str("bank"), Hear(heard));
    ASSERT_EQ(ContentDouble::DownloadCount(), 1);
    ContentDouble::Download(0)->Succeed("bank bytes");
    loader->Update();
    const std::string cached = (root / "ContentCache" / "bank").string();
    EXPECT_EQ(heard, (std::vector<std::string>{cached, cached}));
    EXPECT_TRUE(selector->IsAvailable(Str("bank")));
    EXPECT_EQ(selector->GetProgress(Str("bank")), 1.0f);
}

// A world's companion load answers the language source's load handle: the fetch of a download,
// none for a local file.
TEST_F(ResourceSelectorTest, ACompanionLoadAnswersTheSourcesLoadHandle)
{
    Ref<Localisation> localisation = Cast<Localisation>(RederEngine::ScriptableObject::CreateInstance(RederEngine::TypeOfClass<Localisation>()));
    localisation->current = New<LocalisationLanguage>();
    localisation->current->language = Localisation::kEnglish;
    StaticsOf<Localisation>().instance = localisation;
    Add("forest_en", "", 2);
    Add("lake_en", "", 1);
    selector->OnEnable();
    Ref<WorldResourceSet> set = Cast<WorldResourceSet>(RederEngine::ScriptableObject::CreateInstance(RederEngine::TypeOfClass<WorldResourceSet>()));
    set->suffix = Str("en");
    set->languageEntries = System::Array<LanguageSourceEntry>::New(1);
    (*set->languageEntries)[0] = New<LanguageSourceEntry>();
    (*set->languageEntries)[0]->language = Localisation::kEnglish;
    (*set->languageEntries)[0]->source = selector;
    set->OnEnable();
    std::vector<std::string> heard;
    Ref<System::String> text;
    Ref<FileRequest> fetch = set->LoadCompanion(Str("forest_2"), Hear(heard), text);
    ASSERT_TRUE(fetch);
    EXPECT_EQ(fetch.Get(), selector->Load(Str("forest_en"), Hear(heard)).Get()) << "the one fetch of that file";
    EXPECT_EQ(ContentDouble::DownloadCount(), 1);
    EXPECT_FALSE(set->LoadCompanion(Str("lake_1"), Hear(heard), text)) << "a local file: no handle";
    EXPECT_EQ(heard.size(), 1u) << "the local path at once";
    StaticsOf<Localisation>().instance = nullptr;
}

TEST_F(ResourceSelectorTest, TheChooserTakesTheFirstChoiceOfThePlatform)
{
    Ref<ResourceSelectorPlatform> chooser = Cast<ResourceSelectorPlatform>(RederEngine::ScriptableObject::CreateInstance(RederEngine::TypeOfClass<ResourceSelectorPlatform>()));
    Ref<ResourceSelector> other = ResourceSelector::Create();
    for (const Ref<ResourceSelector>& configuration : {other, selector})
    {
        Ref<PlatformChoice> choice = New<PlatformChoice>();
        choice->configuration = configuration;
        choice->platform = 0;
        chooser->choices->Add(choice);
    }
    EXPECT_FALSE(chooser->Select()) << "no selection asset: platform 0";
    EXPECT_EQ(chooser->get_Selected().Get(), other.Get());
    (*chooser->choices)[0]->platform = 5;
    (*chooser->choices)[1]->platform = 5;
    chooser->Select();
    EXPECT_EQ(chooser->get_Selected().Get(), nullptr);
}
TEST_F(ResourceSelectorTest, LoadItemsReportTheErrorOfTheirSource)
{
    OnDemandResourcesReset();
    Add("video", "", 3);
    selector->OnEnable();
    selector->Load(Str("video"), ResourceSelector::PathCallback::FromLambda([](Ref<System::String>) {}));
    OnDemandResourcesStep(); // no pack of that tag
    loader->Update();
    Ref<LoadItem> item = New<LoadItem>();
    item->key = Str("video");
    item->kind = LoadItem::kSelectorFile;
    item->selector = selector;
    ASSERT_TRUE(item->GetError());
    EXPECT_NE(item->GetError()->ToUtf8().find("does not exist"), std::string::npos) << "the on-demand request's own error";
    EXPECT_EQ(item->weight, 1.0f);
    EXPECT_EQ(item->weightOverride, -1.0f);

    item->kind = LoadItem::kHolderFile;
    item->selectorHolder = Cast<ResourceSelectorPlatform>(RederEngine::ScriptableObject::CreateInstance(RederEngine::TypeOfClass<ResourceSelectorPlatform>()));
    EXPECT_EQ(item->GetError().Get(), nullptr) << "no configuration selected";
    item->kind = LoadItem::kLoaderBundle;
    EXPECT_EQ(item->GetError().Get(), nullptr) << "no such bundle request";
    Ref<BundleRequirement> requirement = New<BundleRequirement>();
    requirement->name = Str("video");
    EXPECT_FALSE(requirement->IsReady());
}
} // namespace
