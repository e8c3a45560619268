#include <gtest/gtest.h>
#include <chrono>
#include <thread>
#include "engine/core/jobs/BackgroundJobQueue.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/core/memory/MemLabel.h"
#include "engine/web/DownloadHandler.h"
#include "engine/web/RederWebRequest.h"
#include "engine/web/WebErrors.h"
#include "engine/web/WebUrl.h"
#include "engine/web/tests/WebTestSupport.h"
#include "platform/linux/net/NetSettings.h"
#include "tests/support/NetTestServer.h"

namespace
{
constexpr double kWaitSeconds = 20.0;
}

class WebRequestLoopback : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Root = MakeScratchFolder();
        WriteScratchFile(m_Root + "/hello.txt", "hello from the root");
        WriteScratchFile(m_Root + "/empty.txt", "");
        NetTestServer::Options options;
        options.root = m_Root;
        ASSERT_TRUE(m_Server.Start(options));
    }

    void TearDown() override
    {
        m_Server.Stop();
        for (RederWebRequest* request : m_Requests)
            request->Release();
        if (m_Handler != nullptr)
            m_Handler->Release();
        // Completions queued for the main thread.
        GetBackgroundJobQueue()->ExecuteMainThreadJobs();
    }

    RederWebRequest* MakeRequest(const std::string& url)
    {
        RederWebRequest* request = RederWebRequest::Create();
        m_Requests.push_back(request);
        request->SetUrl(url);
        if (m_Handler == nullptr)
            m_Handler = new RecordingDownloadHandler();
        request->SetDownloadHandler(m_Handler);
        request->SetTimeoutMs(15000);
        return request;
    }

    RederWebRequest* Get(const std::string& path) { return MakeRequest(m_Server.GetBaseUrl() + path); }

    // Redirects without a scripting runtime resolve on the main thread: its jobs are run while waiting.
    void Run(RederWebRequest* request)
    {
        ASSERT_EQ(request->Begin(), 0);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kWaitSeconds);
        while (!request->WaitForDone(0.005))
        {
            GetBackgroundJobQueue()->ExecuteMainThreadJobs();
            ASSERT_LT(std::chrono::steady_clock::now(), deadline);
        }
    }

    std::string m_Root;
    NetTestServer m_Server;
    RecordingDownloadHandler* m_Handler = nullptr;
    std::vector<RederWebRequest*> m_Requests;
};

TEST(WebRequestModule, CreateBeforeInitialisationGivesNothing)
{
    CleanupWebRequestModule();
    LogCapture log;
    EXPECT_EQ(RederWebRequest::Create(), nullptr);
    EXPECT_TRUE(log.HasMessage("Cannot create web request without initializing the system"));
    InitializeWebRequestModule();
}

TEST_F(WebRequestLoopback, AnAbortBeforeSendingFailsTheBeginWithoutAConnection)
{
    RederWebRequest* request = Get("/hello.txt");
    request->Abort();
    EXPECT_TRUE(m_Handler->IsAborted());
    std::string message;
    EXPECT_EQ(BeginWebRequest(request, message), nullptr);
    EXPECT_EQ(message, "");
    EXPECT_EQ(request->GetState(), kWebRequestNetworkError);
    EXPECT_EQ(request->GetError(), kWebErrorAborted);
    EXPECT_FALSE(request->HasTransport());
    EXPECT_EQ(m_Server.GetConnectionCount(), 0u);
}

TEST_F(WebRequestLoopback, ASecondBeginRaisesAndAFinishedRequestIsDone)
{
    RederWebRequest* request = Get("/hello.txt");
    std::string message;
    RederWebRequestAsyncOperation* operation = BeginWebRequest(request, message);
    ASSERT_NE(operation, nullptr);
    EXPECT_EQ(BeginWebRequest(request, message), nullptr);
    EXPECT_EQ(message, "RederWebRequest has already been sent; cannot begin sending the request again");
    EXPECT_EQ(request->Begin(), kWebErrorAlreadySent);
    ASSERT_TRUE(request->WaitForDone(kWaitSeconds));
    EXPECT_EQ(request->GetState(), kWebRequestDone);
    EXPECT_EQ(request->GetResponseCode(), 200);
    EXPECT_EQ(m_Handler->Data(), "hello from the root");
    EXPECT_TRUE(operation->IsDone());
    EXPECT_FLOAT_EQ(operation->GetProgress(), 1.0f);
    const RecordedRequest sent = m_Server.GetRequests().at(0);
    ASSERT_NE(sent.FindHeader("X-Reder-Version"), nullptr);
    EXPECT_EQ(*sent.FindHeader("X-Reder-Version"), "2018.4.36f1");
    operation->Release();
}

TEST_F(WebRequestLoopback, AHandlerThatAnswersAtStartMeansNoTransmission)
{
    RederWebRequest* request = Get("/hello.txt");
    m_Handler->startResult = 1;
    Run(request);
    EXPECT_EQ(request->GetState(), kWebRequestDone);
    EXPECT_EQ(request->GetResponseCode(), 0);
    EXPECT_EQ(request->GetResponses().GetCount(), 0u);
    EXPECT_FALSE(request->HasTransport());
    EXPECT_EQ(m_Server.GetConnectionCount(), 0u);
}

TEST_F(WebRequestLoopback, OperationProgressAveragesTheHandlers)
{
    RederWebRequest* request = Get("/hello.txt");
    RederWebRequestAsyncOperation* operation = NewAsyncOperation<RederWebRequestAsyncOperation>(kMemWebRequest, request);
    m_Handler->progress = 0.4f;
    EXPECT_FLOAT_EQ(operation->GetProgress(), 0.4f);
    UploadHandlerRaw* upload = UploadHandlerRaw::Create(nullptr, 0);   // an empty body counts as sent
    request->SetUploadHandler(upload);
    upload->Release();
    EXPECT_FLOAT_EQ(operation->GetProgress(), 0.7f);
    request->SetDownloadHandler(nullptr);
    request->SetUploadHandler(nullptr);
    EXPECT_FLOAT_EQ(operation->GetProgress(), 0.0f);
    operation->Release();
}

TEST_F(WebRequestLoopback, AnHttpErrorKeepsTheBody)
{
    RederWebRequest* request = Get("/status/404");
    Run(request);
    EXPECT_EQ(request->GetState(), kWebRequestHttpError);
    EXPECT_EQ(request->GetError(), kWebErrorGenericHttp);
    EXPECT_EQ(request->GetResponseCode(), 404);
    EXPECT_EQ(m_Handler->Data(), "status 404");
}

TEST_F(WebRequestLoopback, ARefusedPortIsANetworkError)
{
    RederWebRequest* request = MakeRequest("http://127.0.0.1:" + std::to_string(FindClosedLoopbackPort()) + "/");
    Run(request);
    EXPECT_EQ(request->GetState(), kWebRequestNetworkError);
    EXPECT_EQ(request->GetError(), kWebErrorCannotConnect);
}

TEST_F(WebRequestLoopback, TheNetworkPolicyRefusesBeforeConnecting)
{
    SetHostNetworkMode(HostNetworkMode::Off);
    RederWebRequest* off = Get("/hello.txt");
    Run(off);
    EXPECT_EQ(off->GetError(), kWebErrorNoInternetConnection);

    SetHostNetworkMode(HostNetworkMode::On);
    LogCapture log;
    RederWebRequest* plain = MakeRequest("http://example.invalid/data");
    Run(plain);
    SetHostNetworkMode(HostNetworkMode::Loopback);
    EXPECT_EQ(plain->GetError(), kWebErrorUnknown);
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_EQ(m_Server.GetConnectionCount(), 0u);
}

TEST_F(WebRequestLoopback, RedirectsAreFollowedWithTheirHeadersButNotTheirBodies)
{
    ScriptedResponse redirect;
    redirect.status = 302;
    redirect.headers.emplace_back("Location", "/status/200");
    redirect.body = "the redirect's own body";
    m_Server.Script("/moved", redirect);
    RederWebRequest* request = Get("/moved");
    Run(request);
    EXPECT_EQ(request->GetState(), kWebRequestDone);
    EXPECT_EQ(request->GetResponseCode(), 200);
    EXPECT_EQ(m_Handler->Data(), "status 200");
    auto headerSets = m_Handler->HeaderSets();
    ASSERT_EQ(headerSets.size(), 2u);
    HeaderHelper first;
    for (const HeaderEntry& entry : headerSets[0])
        first.Set(entry.name, entry.value, false);
    ASSERT_NE(first.GetHeaderValue("Location"), nullptr);
    EXPECT_STREQ(first.GetHeaderValue("Location"), (m_Server.GetBaseUrl() + "/status/200").c_str());
    ASSERT_EQ(request->GetResponses().GetCount(), 2u);
    EXPECT_EQ(request->GetResponses().Get(0)->GetStatus(), 302);
}

TEST_F(WebRequestLoopback, RedirectRulesByStatus)
{
    ScriptedResponse noLocation;
    noLocation.status = 301;
    m_Server.Script("/no-location", noLocation);
    ScriptedResponse multiple;
    multiple.status = 300;
    multiple.headers.emplace_back("Location", "/hello.txt");
    m_Server.Script("/multiple", multiple);
    ScriptedResponse notModified;
    notModified.status = 304;
    notModified.headers.emplace_back("Location", "/hello.txt");
    m_Server.Script("/not-modified", notModified);
    ScriptedResponse toFile;
    toFile.status = 302;
    toFile.headers.emplace_back("Location", "file:///etc/hostname");
    m_Server.Script("/to-file", toFile);

    struct Case
    {
        const char* path;
        int64_t status;
        int64_t error;
    };
    const Case cases[] = {
        {"/no-location", 301, 0},
        {"/multiple", 200, 0},
        {"/not-modified", 304, 0},
        {"/to-file", 302, kWebErrorMalformedUrl},
    };
    for (const Case& c : cases)
    {
        RederWebRequest* request = Get(c.path);
        LogCapture log;
        Run(request);
        EXPECT_EQ(request->GetResponseCode(), c.status) << c.path;
        EXPECT_EQ(request->GetError(), c.error) << c.path;
    }
}

namespace
{
int s_RuntimeToken = 0;
void* CaptureNoRuntime() { return nullptr; }
void* CaptureTokenRuntime() { return &s_RuntimeToken; }

struct ResolutionRecord
{
    std::thread::id thread;
    void* runtime = nullptr;
};
ResolutionRecord s_Resolution;

std::string RecordingResolver(void* runtime, const std::string& currentUrl, const std::string& location)
{
    s_Resolution = {std::this_thread::get_id(), runtime};
    return ResolveUrl(currentUrl, location);
}
} // namespace

TEST_F(WebRequestLoopback, RedirectTargetsResolveOnAWorkerOnlyWithAScriptingRuntime)
{
    ScriptedResponse moved;
    moved.status = 301;
    moved.headers.emplace_back("Location", "/hello.txt");
    m_Server.Script("/moved", moved);
    struct Case
    {
        WebScriptingRuntimeCapture capture;
        void* runtime;
        bool onMainThread;
    };
    const Case cases[] = {
        {&CaptureNoRuntime, nullptr, true},
        {&CaptureTokenRuntime, &s_RuntimeToken, false},
    };
    for (const Case& c : cases)
    {
        SetWebRedirectResolver(&RecordingResolver, c.capture);
        s_Resolution = {};
        RederWebRequest* request = Get("/moved");
        Run(request);
        EXPECT_EQ(m_Handler->Data().substr(m_Handler->Data().size() - 19), "hello from the root");
        EXPECT_EQ(s_Resolution.runtime, c.runtime);
        EXPECT_EQ(s_Resolution.thread == std::this_thread::get_id(), c.onMainThread);
    }
    SetWebRedirectResolver(nullptr, nullptr);
}

TEST_F(WebRequestLoopback, TheThirtyThirdRedirectExceedsTheLimit)
{
    RederWebRequest* request = Get("/redirect/40");
    Run(request);
    EXPECT_EQ(request->GetError(), kWebErrorTooManyRedirects);
    EXPECT_EQ(request->GetState(), kWebRequestNetworkError);
    EXPECT_EQ(m_Server.GetRequestCount(), 33u);

    RederWebRequest* within = Get("/redirect/32");
    Run(within);
    EXPECT_EQ(within->GetError(), 0);
    EXPECT_EQ(m_Handler->Data().substr(m_Handler->Data().size() - 4), "done");
}

TEST_F(WebRequestLoopback, LocalFileUrlsReadThroughTheFileSystem)
{
    const std::string path = m_Root + "/hello.txt";
    for (const std::string& url : {"file://" + path, "file://localhost" + path, "FILE://127.0.0.1" + path})
    {
        RecordingDownloadHandler* handler = new RecordingDownloadHandler();
        RederWebRequest* request = MakeRequest(url);
        request->SetDownloadHandler(handler);
        Run(request);
        EXPECT_EQ(request->GetResponseCode(), 200) << url;
        EXPECT_EQ(handler->Data(), "hello from the root") << url;
        handler->Release();
    }
    RederWebRequest* missing = MakeRequest("file://" + m_Root + "/missing.txt");
    Run(missing);
    EXPECT_EQ(missing->GetResponseCode(), 404);
    EXPECT_EQ(missing->GetError(), kWebErrorGenericHttp);
    EXPECT_EQ(missing->GetState(), kWebRequestHttpError);

    RederWebRequest* empty = MakeRequest("file://" + m_Root + "/empty.txt");
    empty->SetDownloadHandler(nullptr);
    Run(empty);
    EXPECT_EQ(empty->GetResponseCode(), 200);
    EXPECT_EQ(empty->GetError(), 0);

    RederWebRequest* post = MakeRequest("file://" + path);
    post->SetMethod(kWebRequestMethodPost);
    Run(post);
    EXPECT_EQ(post->GetError(), kWebErrorInvalidMethod);
    EXPECT_EQ(m_Server.GetConnectionCount(), 0u);
}

TEST_F(WebRequestLoopback, UploadsGoChunkedInPiecesOrWithALength)
{
    std::string body(3000, '\0');
    for (size_t i = 0; i < body.size(); ++i)
        body[i] = char('a' + i % 26);
    UploadHandlerRaw* upload = UploadHandlerRaw::Create(body.data(), body.size());
    RederWebRequest* chunked = Get("/echo");
    chunked->SetMethod(kWebRequestMethodPost);
    chunked->SetUploadHandler(upload);
    chunked->SetChunkedTransfer(true);
    upload->Release();
    Run(chunked);
    EXPECT_EQ(chunked->GetState(), kWebRequestDone);
    RecordedRequest sent = m_Server.GetRequests().at(0);
    EXPECT_TRUE(sent.chunked);
    EXPECT_EQ(sent.body, body);
    EXPECT_EQ(sent.CountHeader("Content-Length"), 0u);
    EXPECT_EQ(*sent.FindHeader("Content-Type"), "application/octet-stream");
    ASSERT_GE(sent.chunkSizes.size(), 3u);
    for (size_t size : sent.chunkSizes)
        EXPECT_LE(size, 1024u);
    EXPECT_EQ(m_Handler->Data(), body);

    UploadHandlerRaw* small = UploadHandlerRaw::Create("0123456789", 10);
    small->SetContentType("text/plain");
    RederWebRequest* plain = MakeRequest(m_Server.GetBaseUrl() + "/echo");
    plain->SetMethod(kWebRequestMethodPut);
    plain->SetUploadHandler(small);
    small->Release();
    Run(plain);
    RecordedRequest second = m_Server.GetRequests().at(1);
    EXPECT_EQ(second.method, "PUT");
    EXPECT_FALSE(second.chunked);
    EXPECT_EQ(*second.FindHeader("Content-Length"), "10");
    EXPECT_EQ(*second.FindHeader("Content-Type"), "text/plain");
    EXPECT_EQ(second.body, "0123456789");
}

TEST_F(WebRequestLoopback, APutWithAnEmptyRawUploadIsAbortedUnsent)
{
    UploadHandlerRaw* empty = UploadHandlerRaw::Create(nullptr, 0);
    RederWebRequest* request = Get("/echo");
    request->SetMethod(kWebRequestMethodPut);
    request->SetUploadHandler(empty);
    empty->Release();
    Run(request);
    EXPECT_EQ(request->GetState(), kWebRequestNetworkError);
    EXPECT_EQ(request->GetError(), kWebErrorAborted);
    EXPECT_STREQ(GetWebErrorString(request->GetError()), "Request aborted");
    EXPECT_TRUE(m_Server.GetRequests().empty());
}

TEST_F(WebRequestLoopback, AStalledServerEndsInATimeout)
{
    ScriptedResponse stall;
    stall.action = ScriptedResponse::Action::StallAfterHeaders;
    stall.body = "never";
    m_Server.Script("/stall", stall);
    RederWebRequest* request = Get("/stall");
    request->SetTimeoutMs(1000);
    Run(request);
    m_Server.ReleaseStalls();
    EXPECT_EQ(request->GetError(), kWebErrorTimeout);
    EXPECT_EQ(request->GetState(), kWebRequestNetworkError);
    EXPECT_TRUE(m_Handler->IsAborted());
}

TEST_F(WebRequestLoopback, ResponseBodiesInEveryFraming)
{
    std::string text;
    for (int i = 0; i < 500; ++i)
        text += "line " + std::to_string(i) + "\n";
    ScriptedResponse chunked;
    chunked.body = text;
    chunked.chunked = true;
    chunked.chunkSize = 333;
    m_Server.Script("/chunked", chunked);
    ScriptedResponse gzip;
    gzip.body = text;
    gzip.gzip = true;
    m_Server.Script("/gzip", gzip);
    ScriptedResponse untilClose;
    untilClose.body = text;
    untilClose.omitContentLength = true;
    m_Server.Script("/until-close", untilClose);

    for (const char* path : {"/chunked", "/gzip", "/until-close"})
    {
        RecordingDownloadHandler* handler = new RecordingDownloadHandler();
        RederWebRequest* request = Get(path);
        request->SetDownloadHandler(handler);
        Run(request);
        EXPECT_EQ(request->GetError(), 0) << path;
        EXPECT_EQ(handler->Data(), text) << path;
        handler->Release();
    }
}

TEST_F(WebRequestLoopback, ACutBodyIsALostConnection)
{
    ScriptedResponse cut;
    cut.body = std::string(10000, 'x');
    cut.action = ScriptedResponse::Action::CutMidBody;
    m_Server.Script("/cut", cut);
    RederWebRequest* request = Get("/cut");
    Run(request);
    EXPECT_EQ(request->GetError(), kWebErrorCannotConnect);
    EXPECT_EQ(m_Handler->Data().size(), 5000u);
}

TEST_F(WebRequestLoopback, AMatchingEtagAnswersNotModified)
{
    RederWebRequest* first = Get("/hello.txt");
    Run(first);
    HeaderHelper headers;
    const auto headerSets = m_Handler->HeaderSets();
    ASSERT_FALSE(headerSets.empty());
    for (const HeaderEntry& entry : headerSets[0])
        headers.Set(entry.name, entry.value, false);
    ASSERT_NE(headers.GetHeaderValue("ETag"), nullptr);
    RederWebRequest* second = MakeRequest(m_Server.GetBaseUrl() + "/hello.txt");
    ASSERT_EQ(second->SetRequestHeader("If-None-Match", headers.GetHeaderValue("ETag")), 0);
    Run(second);
    EXPECT_EQ(second->GetResponseCode(), 304);
    EXPECT_EQ(second->GetState(), kWebRequestDone);
}

TEST_F(WebRequestLoopback, CredentialsNeverGoOverPlainHttp)
{
    RederWebRequest* request = MakeRequest("http://user:pass@127.0.0.1:" + std::to_string(m_Server.GetPort()) + "/auth");
    Run(request);
    // The challenge is cancelled rather than answered in the clear.
    EXPECT_EQ(request->GetError(), kWebErrorUnknown);
    EXPECT_EQ(request->GetState(), kWebRequestNetworkError);
    for (const RecordedRequest& sent : m_Server.GetRequests())
        EXPECT_EQ(sent.FindHeader("Authorization"), nullptr);
}
