// The content loader's downloads over the engine's legacy web request, against a server the test
// starts on 127.0.0.1: the escaped name reaches the server, a failure posts a kind-0 notice with
// the status, and its retry makes a new request that brings the bytes; a fetched file lands in the
// cache through its temporary sibling and a later loader takes it from there.
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include "api/web/WWW.h"
#include "engine/core/jobs/BackgroundJobQueue.h"
#include "engine/scripting/runtime/ManagedFiles.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "engine/web/RederWebRequest.h"
#include "game/world/content/ContentLoader.h"
#include "game/services/assets/tests/ContentWebScripting.h"
#include "platform/linux/paths/HostPaths.h"
#include "tests/support/NetTestServer.h"

namespace
{
constexpr double kWaitSeconds = 20.0;

// Waits for the operation's request to finish, then runs its main-thread completion.
void Finish(const Ref<DownloadOperation>& download)
{
    Ref<RederEngine::WWW> request = Cast<WwwContentDownload>(download->request)->request;
    ASSERT_TRUE(static_cast<RederWebRequest*>(request->_uwr->m_Ptr)->WaitForDone(kWaitSeconds));
    GetBackgroundJobQueue()->ExecuteMainThreadJobs();
}

TEST(ContentDownloadWebTest, AFailedDownloadIsNoticedAndItsRetryFetchesTheBytes)
{
    StartContentScripting();
    NetTestServer server;
    ASSERT_TRUE(server.Start(NetTestServer::Options()));
    ScriptedResponse unavailable;
    unavailable.status = 503;
    unavailable.body = "later";
    server.Script("/content/level%20one.bank", unavailable);

    Ref<RetryNoticeHandler> notices = New<RetryNoticeHandler>(20.0f);
    Ref<DownloadOperation> download = New<DownloadOperation>();
    download->url = System::String::Concat(Str((server.GetBaseUrl() + "/content/").c_str()), ContentLoader::EscapeName(Str("level one.bank")));
    download->maker = ContentDownloadMaker::FromLambda(&WwwContentDownload::Make);
    download->handler = notices;
    download->Start();
    Finish(download);
    EXPECT_FALSE(download->Update());
    ASSERT_EQ(notices->get_Pending()->get_Count(), 1);
    Ref<ContentNotice> notice = (*notices->get_Pending())[0];
    EXPECT_EQ(notice->kind, 0);
    EXPECT_EQ(notice->attempt, 1);
    EXPECT_NE(notice->message->ToUtf8().find("503"), std::string::npos) << notice->message->ToUtf8();
    EXPECT_EQ(download->request.Get(), nullptr);

    ScriptedResponse found;
    found.body = "bank bytes";
    server.Script("/content/level%20one.bank", found);
    notice->retry->Invoke();
    Finish(download);
    EXPECT_TRUE(download->Update());
    Ref<System::Array<uint8_t>> bytes = download->request->get_bytes();
    EXPECT_EQ(std::string(static_cast<const char*>(bytes->Data()), size_t(bytes->get_Length())), "bank bytes");
    const std::vector<RecordedRequest> requests = server.GetRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].target, "/content/level%20one.bank");
    download->request->Dispose();
    server.Stop();
    GetBackgroundJobQueue()->ExecuteMainThreadJobs();
}

TEST(ContentDownloadWebTest, AFetchedFileIsDownloadedOnceIntoTheCacheAndLaterServedFromIt)
{
    StartContentScripting();
    NetTestServer server;
    ASSERT_TRUE(server.Start(NetTestServer::Options()));
    ScriptedResponse found;
    found.body = "level bytes";
    server.Script("/content/levels.bin", found);
    const std::filesystem::path root = std::filesystem::temp_directory_path() / ("content-web-" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    SetHostDocumentsPath(root.c_str());
    RuntimeAllowFileFolder(root.string());
    StaticsOf<ContentLoader>().instance = nullptr;

    Ref<ContentLoader> loader = New<ContentLoader>();
    loader->Awake();
    loader->activeBaseUrl = Str((server.GetBaseUrl() + "/content/").c_str());
    std::vector<std::string> paths;
    const auto heard = ContentLoader::PathCallback::FromLambda([&paths](Ref<System::String> path) { paths.push_back(path ? path->ToUtf8() : "none"); });
    loader->FetchFile(Str("levels.bin"), heard, false, nullptr, 1.0f);
    ASSERT_EQ(loader->operations->get_Count(), 1);
    Finish(Cast<DownloadOperation>((*loader->operations)[0]));
    loader->Update();
    const std::string cached = loader->CachePath(Str("levels.bin"))->ToUtf8();
    EXPECT_EQ(paths, std::vector<std::string>{cached});
    std::ifstream file(cached, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), "level bytes");
    EXPECT_FALSE(std::filesystem::exists(cached + ".part")) << "the temporary sibling was renamed";

    // A loader of the next run finds the file in the cache and asks the server nothing.
    StaticsOf<ContentLoader>().instance = nullptr;
    Ref<ContentLoader> next = New<ContentLoader>();
    next->Awake();
    next->activeBaseUrl = loader->activeBaseUrl;
    paths.clear();
    next->FetchFile(Str("levels.bin"), heard, false, nullptr, 1.0f);
    EXPECT_EQ(paths, std::vector<std::string>{cached}) << "answered inside the call";
    EXPECT_EQ(server.GetRequests().size(), 1u);
    StaticsOf<ContentLoader>().instance = nullptr;
    RuntimeClearAllowedFileFolders();
    std::filesystem::remove_all(root);
    server.Stop();
    GetBackgroundJobQueue()->ExecuteMainThreadJobs();
}
} // namespace
