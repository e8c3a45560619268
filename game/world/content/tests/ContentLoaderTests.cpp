// The content loader: joined and resolved bundle requests, unavailable kinds, dependencies through
// the manifest, progress, cached and downloaded files, notices and their default retry, the names
// and servers it refuses, and the fixed tables.
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include "api/core/GameObject.h"
#include "engine/scripting/runtime/ManagedFiles.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/world/content/ContentLoader.h"
#include "game/services/assets/tests/ContentDoubles.h"
#include "game/tests/GameTestSupport.h"
#include "game/tests/SceneDouble.h"
#include "platform/linux/foundation/BundleResourceRequest.h"
#include "plugins/native/ZintraODR.h"

namespace
{
namespace fs = std::filesystem;
using GameTests::ContentDouble;
using Bundle = RederEngine::AssetBundle;

class ContentLoaderTest : public testing::Test
{
protected:
    void SetUp() override
    {
        GameTests::ResetScene();
        ContentDouble::Install();
        ContentDouble::SetRealtime(0.0f);
        GameTests::SetPlatform(8);
        OnDemandResourcesReset();
        ZintraODR::Instance().reset();
        StaticsOf<ContentLoader>().instance = nullptr;
        root = fs::temp_directory_path() / ("content-loader-" + std::to_string(::getpid()) + "-" + testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root);
        RuntimeAllowFileFolder(root.string());
        GameTests::SetPersistentDataPath(root.string());
        loader = New<RederEngine::GameObject>(Str("loader"))->AddComponent<ContentLoader>();
        loader->catalogue = Cast<AssetLocationTable>(RederEngine::ScriptableObject::CreateInstance(RederEngine::TypeOfClass<AssetLocationTable>()));
        loader->activeBaseUrl = Str("http://127.0.0.1:8080/content/");
        loader->downloadMaker = ContentDouble::DownloadMaker();
        GameTests::TakeLogEntries();
    }
    void TearDown() override
    {
        OnDemandResourcesReset();
        ZintraODR::Instance().reset();
        StaticsOf<ContentLoader>().instance = nullptr;
        RuntimeClearAllowedFileFolders();
        fs::remove_all(root);
    }
    Ref<ContentLoader::BundleCallback> Hear(std::vector<std::string>& heard, const char* who)
    {
        return ContentLoader::BundleCallback::FromLambda([&heard, who](Ref<Bundle> bundle) { heard.push_back(std::string(who) + (bundle ? ":bundle" : ":none")); });
    }
    std::string StreamingPath(const char* name) { return GameTests::Scene().streamingAssetsPath + "/Bundles/" + name; }
    // The manifest in the platform's bundle: each name with its direct dependencies and hash.
    void ServeManifest(const std::map<std::string, std::vector<std::string>>& dependencies, const std::map<std::string, RederEngine::Hash128>& hashes = {})
    {
        ContentDouble::ServeFile(StreamingPath("iOS"), ContentDouble::MakeBundle(ContentLoader::kManifestAssetName, ContentDouble::MakeManifest(dependencies, hashes)));
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            loader->Update();
    }

    fs::path root;
    Ref<ContentLoader> loader;
};

TEST_F(ContentLoaderTest, OneLoadPerNameAndResolvedRequestsAnswerAtOnce)
{
    loader->catalogue->Add(Str("forest"), 1);
    ServeManifest({});
    ContentDouble::ServeFile(StreamingPath("forest"), ContentDouble::MakeBundle());
    std::vector<std::string> heard;
    loader->LoadBundle(Str("forest"), Hear(heard, "first"), 1.0f);
    Frames(1);
    ContentDouble::FinishFileLoads();
    loader->LoadBundle(Str("forest"), Hear(heard, "second"), 1.0f);
    Frames(1);
    ContentDouble::FinishFileLoads();
    EXPECT_EQ(loader->GetBundleProgress(Str("forest")), 0.0f) << "a local file shows no progress until it resolves";
    Frames(2);
    EXPECT_EQ(ContentDouble::OpenedPaths(), (std::vector<std::string>{StreamingPath("iOS"), StreamingPath("forest")}));
    EXPECT_EQ(heard, (std::vector<std::string>{"first:bundle", "second:bundle"}));
    loader->LoadBundle(Str("forest"), Hear(heard, "late"), 1.0f);
    EXPECT_EQ(heard.back(), "late:bundle") << "inside the call";
    EXPECT_TRUE(loader->IsBundleReady(Str("forest")));
    EXPECT_EQ(loader->GetBundleProgress(Str("forest")), 1.0f);
}

TEST_F(ContentLoaderTest, UnavailableBundlesResolveEmptyOnTheSecondUpdate)
{
    // Nothing listed, and only a kind-4 entry: no manifest bundle is looked for either way.
    for (bool listed : {false, true})
    {
        SetUp();
        if (listed)
            loader->catalogue->Add(Str("gone"), 4);
        std::vector<std::string> heard;
        loader->LoadBundle(Str("first"), Hear(heard, "first"), 1.0f);
        Frames(3);
        EXPECT_EQ(heard, (std::vector<std::string>{"first:none"})) << "the manifest resolves as none on the way";
        loader->LoadBundle(Str("gone"), Hear(heard, "gone"), 1.0f);
        Frames(1);
        EXPECT_FALSE(loader->IsBundleReady(Str("gone")));
        EXPECT_EQ(loader->GetBundleProgress(Str("gone")), 0.0f);
        Frames(1);
        EXPECT_EQ(heard.back(), "gone:none");
        EXPECT_TRUE(loader->IsBundleReady(Str("gone")));
        EXPECT_EQ(loader->GetBundleProgress(Str("gone")), 1.0f);
        EXPECT_TRUE(ContentDouble::OpenedPaths().empty());
        Frames(1);
        EXPECT_FALSE(loader->get_enabled()) << "an idle loader turns itself off";
        TearDown();
    }
}

TEST_F(ContentLoaderTest, ALoadedBundleHandsOutItsAssetsAtOnceAndOnlyThen)
{
    loader->catalogue->Add(Str("forest"), 1);
    ServeManifest({});
    Ref<RederEngine::GameObject> prop = New<RederEngine::GameObject>(Str("tree"));
    ContentDouble::ServeFile(StreamingPath("forest"), ContentDouble::MakeBundle("tree", prop));
    Ref<RederEngine::GameObject> found = prop;
    EXPECT_FALSE(loader->TryGetLoaded(Str("forest"), Str("tree"), found)) << "not in the table";
    EXPECT_FALSE(found);
    int32_t delivered = 0;
    EXPECT_TRUE(loader->LoadAsset<RederEngine::GameObject>(Str("forest"), Str("tree"),
                                                           System::ActionOf<RederEngine::GameObject>::FromLambda([&delivered](Ref<RederEngine::GameObject>) { ++delivered; }),
                                                           System::ActionOf<float>::FromLambda([](float) {})))
        << "the load answers its result object";
    EXPECT_FALSE(loader->TryGetLoaded(Str("forest"), Str("tree"), found)) << "still loading";
    for (int frame = 0; frame < 4; ++frame)
    {
        ContentDouble::FinishFileLoads();
        Frames(1);
    }
    EXPECT_EQ(delivered, 1);
    ASSERT_TRUE(loader->TryGetLoaded(Str("forest"), Str("tree"), found));
    EXPECT_EQ(found->get_name()->ToUtf8(), "tree");
    EXPECT_TRUE(loader->TryGetLoaded(Str("forest"), Str("bush"), found)) << "a name the bundle lacks";
    EXPECT_FALSE(found);

    // The captured form loads the same asset through the loader with only the callback.
    const AssetLoadCall<RederEngine::GameObject> call{Str("forest"), Str("tree")};
    Rooted<RederEngine::GameObject> again;
    EXPECT_TRUE(call(System::ActionOf<RederEngine::GameObject>::FromLambda([&again](Ref<RederEngine::GameObject> loaded) { again = Rooted<RederEngine::GameObject>(loaded); })));
    Frames(2);
    ASSERT_TRUE(again.Get());
    EXPECT_EQ(again.Get()->get_name()->ToUtf8(), "tree");
}

TEST_F(ContentLoaderTest, ABundleWaitsForBothDependencies)
{
    for (const char* name : {"main", "base", "extra"})
    {
        loader->catalogue->Add(Str(name), 1);
        ContentDouble::ServeFile(StreamingPath(name), ContentDouble::MakeBundle());
    }
    ServeManifest({{"main", {"base", "extra"}}});
    std::vector<std::string> heard;
    loader->LoadBundle(Str("main"), Hear(heard, "main"), 1.0f);
    ContentDouble::FinishFileLoads();
    Frames(1);
    EXPECT_EQ(ContentDouble::OpenedPaths(), (std::vector<std::string>{StreamingPath("iOS"), StreamingPath("main"), StreamingPath("base"), StreamingPath("extra")}));
    ContentDouble::FinishFileLoad(StreamingPath("main"));
    Frames(1);
    ContentDouble::FinishFileLoad(StreamingPath("base"));
    Frames(1);
    EXPECT_TRUE(loader->IsBundleReady(Str("base")));
    EXPECT_FALSE(loader->IsBundleReady(Str("main")));
    EXPECT_TRUE(heard.empty()) << "its own file and one dependency are in";
    ContentDouble::FinishFileLoad(StreamingPath("extra"));
    Frames(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"main:bundle"}));
}

TEST_F(ContentLoaderTest, AFileThatDoesNotOpenResolvesEmptyWithANotice)
{
    loader->catalogue->Add(Str("broken"), 1);
    loader->catalogue->Add(Str("base"), 4);
    ServeManifest({{"broken", {"base"}}});
    std::vector<std::string> heard;
    loader->LoadBundle(Str("broken"), Hear(heard, "broken"), 1.0f);
    ContentDouble::FinishFileLoads();
    Frames(1);
    ContentDouble::FinishFileLoads();
    Frames(3);
    EXPECT_EQ(heard, (std::vector<std::string>{"broken:none"}));
    ASSERT_EQ(loader->GetPendingNotices()->get_Count(), 1);
    EXPECT_EQ((*loader->GetPendingNotices())[0]->kind, 0);
    EXPECT_NE(loader->GetBundleError(Str("broken"))->ToUtf8().find("broken"), std::string::npos);
}

TEST_F(ContentLoaderTest, DownloadsShowProgressAndTheDefaultHandlerRetriesABatchTogether)
{
    loader->catalogue->Add(Str("remote"), 2);
    loader->catalogue->Add(Str("other"), 5);
    ServeManifest({}, {{"remote", RederEngine::Hash128{7, 0, 0, 9}}});
    std::vector<std::string> heard;
    loader->LoadBundle(Str("remote"), Hear(heard, "remote"), 1.0f);
    ContentDouble::FinishFileLoads();
    Frames(1);
    ASSERT_EQ(ContentDouble::DownloadCount(), 1);
    EXPECT_EQ(ContentDouble::Download(0)->url->ToUtf8(), "http://127.0.0.1:8080/content/remote");
    EXPECT_TRUE(ContentDouble::Download(0)->cached) << "with a manifest: through the bundle cache";
    EXPECT_TRUE(ContentDouble::Download(0)->hash.Equals(RederEngine::Hash128{7, 0, 0, 9})) << "under the manifest's version of the bundle";
    ContentDouble::Download(0)->progress = 1.0f;
    EXPECT_FLOAT_EQ(loader->GetBundleProgress(Str("remote")), 0.9f);

    // A failure at 0 s and one at 5 s are both retried once 20 s have passed since the first.
    ContentDouble::Download(0)->Fail("HTTP/1.1 503 Service Unavailable");
    Frames(1);
    loader->LoadBundle(Str("other"), Hear(heard, "other"), 1.0f);
    ContentDouble::SetRealtime(5.0f);
    Frames(1);
    ASSERT_EQ(ContentDouble::DownloadCount(), 2);
    ContentDouble::Download(1)->Fail("no route");
    Frames(1);
    ASSERT_EQ(loader->GetPendingNotices()->get_Count(), 2);
    EXPECT_EQ((*loader->GetPendingNotices())[0]->attempt, 1);
    EXPECT_EQ(loader->GetBundleProgress(Str("remote")), 0.0f) << "no request while waiting";
    ContentDouble::SetRealtime(19.5f);
    Frames(1);
    EXPECT_EQ(ContentDouble::DownloadCount(), 2);
    ContentDouble::SetRealtime(20.5f);
    Frames(1);
    EXPECT_EQ(ContentDouble::DownloadCount(), 4) << "both retried in the same update";
    EXPECT_EQ(loader->GetPendingNotices()->get_Count(), 0);
    Ref<Bundle> bundle = ContentDouble::MakeBundle();
    ContentDouble::Download(2)->bundle = bundle;
    ContentDouble::Download(2)->Succeed("");
    Frames(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"remote:bundle"}));
}

TEST_F(ContentLoaderTest, FilesComeFromTheCacheOrAreDownloadedIntoIt)
{
    fs::create_directories(root / "ContentCache");
    std::ofstream(root / "ContentCache" / "cached.bank") << "old";
    std::vector<std::string> paths;
    auto hear = ContentLoader::PathCallback::FromLambda([&paths](Ref<System::String> path) { paths.push_back(path ? path->ToUtf8() : "none"); });
    loader->FetchFile(Str("cached.bank"), hear, false, nullptr, 1.0f);
    EXPECT_EQ(paths, (std::vector<std::string>{(root / "ContentCache" / "cached.bank").string()}));
    EXPECT_EQ(ContentDouble::DownloadCount(), 0) << "never asked the server";
    EXPECT_TRUE(loader->IsFileReady(Str("cached.bank")));

    loader->FetchFile(Str("new file.bank"), hear, false, nullptr, 1.0f);
    loader->FetchFile(Str("new file.bank"), hear, false, nullptr, 1.0f);
    ASSERT_EQ(ContentDouble::DownloadCount(), 1);
    EXPECT_EQ(ContentDouble::Download(0)->url->ToUtf8(), "http://127.0.0.1:8080/content/new%20file.bank");
    ContentDouble::Download(0)->Succeed("fresh bytes");
    Frames(1);
    const fs::path saved = root / "ContentCache" / "new file.bank";
    EXPECT_EQ(paths, (std::vector<std::string>{(root / "ContentCache" / "cached.bank").string(), saved.string(), saved.string()}));
    std::ifstream in(saved);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "fresh bytes");
    EXPECT_FALSE(fs::exists(saved.string() + ".part"));
}

TEST_F(ContentLoaderTest, UnsafeNamesAndServersAreRefusedWithNotices)
{
    std::vector<std::string> paths;
    auto hear = ContentLoader::PathCallback::FromLambda([&paths](Ref<System::String> path) { paths.push_back(path ? path->ToUtf8() : "none"); });
    for (const char* name : {"../escape", "a/b", "..", ""})
        loader->FetchFile(Str(name), hear, false, nullptr, 1.0f);
    EXPECT_EQ(paths, (std::vector<std::string>(4, "none")));
    EXPECT_EQ(loader->GetPendingNotices()->get_Count(), 4);
    EXPECT_EQ(ContentDouble::DownloadCount(), 0);

    for (const char* url : {"http://example.com/", "ftp://127.0.0.1/", "http://127.0.0.1.evil/"})
        EXPECT_FALSE(ContentLoader::IsAllowedBaseUrl(Str(url))) << url;
    for (const char* url : {"https://cdn.example.com/", "http://127.0.0.1:9/", "http://localhost/"})
        EXPECT_TRUE(ContentLoader::IsAllowedBaseUrl(Str(url))) << url;
    loader->activeBaseUrl = Str("http://example.com/");
    loader->FetchFile(Str("plain.bank"), hear, false, nullptr, 1.0f);
    Frames(1);
    EXPECT_EQ(ContentDouble::DownloadCount(), 0);
    EXPECT_EQ(loader->GetPendingNotices()->get_Count(), 5);
}

TEST_F(ContentLoaderTest, AnAssetLoadReportsProgressOnceAndHandsTheAssetOver)
{
    Ref<RederEngine::GameObject> map = New<RederEngine::GameObject>(Str("map0"));
    loader->catalogue->Add(Str("forest"), 1);
    ServeManifest({});
    ContentDouble::ServeFile(StreamingPath("forest"), ContentDouble::MakeBundle("map0", map));
    std::vector<float> progress;
    Ref<RederEngine::GameObject> loaded;
    loader->LoadAsset<RederEngine::GameObject>(Str("forest"), Str("map0"), System::ActionOf<RederEngine::GameObject>::FromLambda([&loaded](Ref<RederEngine::GameObject> asset) { loaded = asset; }),
                                               System::ActionOf<float>::FromLambda([&progress](float value) { progress.push_back(value); }));
    EXPECT_TRUE(progress.empty());
    Frames(1);
    EXPECT_EQ(progress, (std::vector<float>{1.0f}));
    for (int i = 0; i < 4; ++i)
    {
        ContentDouble::FinishFileLoads();
        Frames(1);
    }
    EXPECT_EQ(loaded.Get(), map.Get());
    EXPECT_EQ(progress.size(), 1u);
    EXPECT_THROW(loader->LoadAsset<RederEngine::GameObject>(Str("forest"), Str("map0"), nullptr, nullptr), ThrownException);
}

TEST_F(ContentLoaderTest, OnDemandFilesComeFromTheirPacksAndFailuresPostTheirMappedKind)
{
    // The pack of the versioned name holds the file of that name.
    fs::create_directories(root / "ODR" / "1.2~levels.pack");
    std::ofstream(root / "ODR" / "1.2~levels.pack" / "1.2~levels.pack") << "pack";
    OnDemandResourcesSetPackFolder((root / "ODR").string());
    std::vector<std::string> paths;
    loader->FetchFile(Str("levels.pack"), ContentLoader::PathCallback::FromLambda([&paths](Ref<System::String> path) { paths.push_back(path ? path->ToUtf8() : "none"); }),
                      true, nullptr, 0.5f);
    Frames(1);
    EXPECT_TRUE(paths.empty()) << "the pack loads one unit a step";
    while (OnDemandResourcesStep() != 0)
        Frames(1);
    Frames(1);
    EXPECT_EQ(paths, std::vector<std::string>{(root / "ODR" / "1.2~levels.pack" / "1.2~levels.pack").string()});
    EXPECT_EQ(loader->GetPendingNotices()->get_Count(), 0);

    // A tag the bundle does not know fails with code 2, and storage running out with code 1.
    loader->FetchFile(Str("other.pack"), ContentLoader::PathCallback::FromLambda([](Ref<System::String>) {}), true, nullptr, 0.5f);
    OnDemandResourcesStep();
    Frames(1);
    ASSERT_EQ(loader->GetPendingNotices()->get_Count(), 1);
    Ref<ContentNotice> notice = (*loader->GetPendingNotices())[0];
    EXPECT_EQ(notice->kind, 0);
    EXPECT_EQ(notice->attempt, 0);
    EXPECT_EQ(Cast<System::String>(notice->tag)->ToUtf8(), "1.2~other.pack");
    EXPECT_EQ(GameTests::TakeLogEntries().size(), 1u);
    OnDemandResourcesSetOutOfSpace(true);
    loader->FetchFile(Str("third.pack"), ContentLoader::PathCallback::FromLambda([](Ref<System::String>) {}), true, nullptr, 0.5f);
    OnDemandResourcesStep();
    Frames(1);
    ASSERT_EQ(loader->GetPendingNotices()->get_Count(), 2);
    EXPECT_EQ((*loader->GetPendingNotices())[1]->kind, 1) << "storage full";
}

TEST_F(ContentLoaderTest, ASecondLoaderStaysInertAndHandlersCanBeReplaced)
{
    EXPECT_EQ(ContentLoader::get_Instance().Get(), loader.Get());
    Ref<ContentLoader> second = New<RederEngine::GameObject>(Str("second"))->AddComponent<ContentLoader>();
    EXPECT_NE(second.Get(), loader.Get());
    EXPECT_EQ(ContentLoader::get_Instance().Get(), loader.Get());
    EXPECT_EQ(GameTests::TakeLogEntries().size(), 1u);

    Ref<RetryNoticeHandler> mine = New<RetryNoticeHandler>(1.0f);
    loader->SetNoticeHandler(mine);
    loader->FetchFile(Str("../up"), ContentLoader::PathCallback::FromLambda([](Ref<System::String>) {}), false, nullptr, 1.0f);
    EXPECT_EQ(mine->get_Pending()->get_Count(), 1) << "notices go to the installed handler";
    EXPECT_EQ(loader->GetPendingNotices().Get(), mine->get_Pending().Get());
    loader->SetNoticeHandler(New<System::Object>());
    EXPECT_EQ(loader->get_NoticeHandler().Get(), static_cast<INoticeHandler*>(loader->get_DefaultNoticeHandler().Get())) << "anything else restores the default";
}

TEST(ContentLoaderTablesTest, PlatformFoldersAndOnDemandKinds)
{
    EXPECT_EQ(ContentLoader::PlatformFolder(31)->ToUtf8(), ContentLoader::PlatformFolder(8)->ToUtf8());
    EXPECT_EQ(ContentLoader::PlatformFolder(9).Get(), nullptr);
    EXPECT_EQ(ContentLoader::PlatformFolder(1)->ToUtf8(), ContentLoader::PlatformFolder(0)->ToUtf8());
    EXPECT_EQ(ContentLoader::PlatformFolder(7)->ToUtf8(), ContentLoader::PlatformFolder(2)->ToUtf8());
    struct Case
    {
        int32_t code, kind;
    };
    for (const Case& c : {Case{1, 1}, {2, 0}, {0, -1}, {3, -1}})
        EXPECT_EQ(ContentLoader::OdrErrorKind(c.code), c.kind) << c.code;
    EXPECT_EQ(ContentLoader::EscapeName(Str("a b/é"))->ToUtf8(), "a%20b%2F%C3%A9");
}
} // namespace
