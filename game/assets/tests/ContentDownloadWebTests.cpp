// The content loader's download operation over the engine's legacy web request, against a server
// the test starts on 127.0.0.1: the escaped name reaches the server, a failure posts a kind-0
// notice with the status, and its retry makes a new request that brings the bytes.
#include <gtest/gtest.h>
#include <mutex>
#include "api/animation/AnimationModule.h"
#include "api/assetbundle/AssetBundle.h"
#include "api/core/CoreModule.h"
#include "api/jsonserialize/JsonUtility.h"
#include "api/particles/ParticleSystemModule.h"
#include "api/physics2d/Physics2DModule.h"
#include "api/physics3d/PhysicsModule.h"
#include "api/text/TextRenderingModule.h"
#include "api/ui/UIModule.h"
#include "api/web/WWW.h"
#include "api/web/WebRequestModule.h"
#include "engine/core/jobs/BackgroundJobQueue.h"
#include "engine/scripting/bindings/InternalCallRegistration.h"
#include "engine/scripting/bindings/TimeApplicationABI.h"
#include "engine/scripting/bindings/core/CoreBindings.h"
#include "engine/scripting/runtime/ManagedLookup.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "engine/web/RederWebRequest.h"
#include "engine/web/bindings/WebRequestBindings.h"
#include "game/GameAssembly.h"
#include "game/assets/ContentLoader.h"
#include "packages/ui-toolkit/core/UIToolkit.h"
#include "game/assets/tests/ContentWebScripting.h"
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
} // namespace
