#include <gtest/gtest.h>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include "engine/analytics/RestClient.h"
#include "engine/core/jobs/BackgroundJobQueue.h"
#include "engine/web/RederWebRequest.h"
#include "tests/support/NetTestServer.h"
#include "tests/support/TestRunFolder.h"

// Counts completions; tests wait on it.
class RestDoneSignal : public IRestDownloaderListener
{
public:
    void OnDownloadDone(RestDownloader*) override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        ++m_Count;
        m_Condition.notify_all();
    }
    bool WaitFor(int count)
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        return m_Condition.wait_for(lock, std::chrono::seconds(20), [&] { return m_Count >= count; });
    }

private:
    std::mutex m_Mutex;
    std::condition_variable m_Condition;
    int m_Count = 0;
};

namespace
{
std::string ReadWholeFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}
} // namespace

class RestClientLoopback : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = TestRunFolder() + "/reder-rest-XXXXXX";
        m_Folder = ::mkdtemp(pattern.data());
        NetTestServer::Options options;
        options.root = m_Folder;
        ASSERT_TRUE(m_Server.Start(options));
    }
    void TearDown() override
    {
        m_Server.Stop();
        GetBackgroundJobQueue()->ExecuteMainThreadJobs();
    }
    std::string Url(const std::string& path) const { return m_Server.GetBaseUrl() + path; }

    std::string m_Folder;
    NetTestServer m_Server;
    RestDoneSignal m_Done;
};

TEST_F(RestClientLoopback, APostWithoutABodySendsNoUploadAndGetsTheFinalStatus)
{
    RestDownloader downloader(&m_Done);
    WebRequestRestClient client;
    client.SetUrl(Url("/echo"));
    client.SetDownloader(&downloader);
    client.SetRequestHeader("X-Common", "kept");
    EXPECT_EQ(client.GetResponseCode(), 0u);
    ASSERT_FALSE(client.Post());
    EXPECT_EQ(client.GetRequest()->GetUploadHandler(), nullptr);
    ASSERT_TRUE(m_Done.WaitFor(1));
    EXPECT_TRUE(downloader.IsDone());
    EXPECT_FALSE(downloader.IsFailed());
    RecordedRequest sent = m_Server.GetRequests().at(0);
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.FindHeader("Content-Length"), nullptr);
    EXPECT_EQ(*sent.FindHeader("X-Common"), "kept");

    client.SetUrl(Url("/redirect/2"));
    ASSERT_FALSE(client.Get());
    // With no scripting runtime the redirect targets resolve on the main thread.
    for (int i = 0; i < 4000 && !client.GetRequest()->WaitForDone(0.005); ++i)
        GetBackgroundJobQueue()->ExecuteMainThreadJobs();
    GetBackgroundJobQueue()->ExecuteMainThreadJobs();
    ASSERT_TRUE(m_Done.WaitFor(2));
    ASSERT_TRUE(client.GetRequest()->WaitForDone(20.0));
    EXPECT_EQ(client.GetResponseCode(), 200u);
    EXPECT_EQ(m_Server.GetRequests().at(1).method, "GET");
    EXPECT_EQ(*m_Server.GetRequests().at(3).FindHeader("X-Common"), "kept");
}

TEST_F(RestClientLoopback, ResponseHeadersAreFoundWhateverTheirCase)
{
    ScriptedResponse tagged;
    tagged.headers.emplace_back("etag", "\"v1\"");
    tagged.body = "{}";
    m_Server.Script("/config", tagged);
    RestDownloader downloader(&m_Done);
    WebRequestRestClient client;
    client.SetUrl(Url("/config"));
    client.SetDownloader(&downloader);
    ASSERT_FALSE(client.Get());
    ASSERT_TRUE(m_Done.WaitFor(1));
    ASSERT_TRUE(client.GetRequest()->WaitForDone(20.0));
    ASSERT_NE(client.GetResponseHeader("ETag"), nullptr);
    EXPECT_STREQ(client.GetResponseHeader("ETag"), "\"v1\"");
    client.Abort();   // already finished: only released
    EXPECT_EQ(client.GetRequest(), nullptr);
}

TEST_F(RestClientLoopback, FileDownloadsWriteThroughAndAnEmptyBodyLeavesTheFile)
{
    std::ofstream(m_Folder + "/served.txt") << "fresh contents";
    const std::string kept = m_Folder + "/out/kept.txt";
    const std::string created = m_Folder + "/out/deeper/created.txt";
    const std::string written = m_Folder + "/out/written.txt";

    RestFileDownloader first(&m_Done);
    ASSERT_TRUE(first.Open(kept));
    std::ofstream(kept) << "earlier contents";
    WebRequestRestClient client;
    client.SetDownloader(&first);
    client.SetUrl(Url("/status/204"));
    ASSERT_FALSE(client.Get());
    ASSERT_TRUE(m_Done.WaitFor(1));
    EXPECT_EQ(ReadWholeFile(kept), "earlier contents");

    RestFileDownloader second(&m_Done);
    ASSERT_TRUE(second.Open(created));
    client.SetDownloader(&second);
    ASSERT_FALSE(client.Get());
    ASSERT_TRUE(m_Done.WaitFor(2));
    std::ifstream check(created);
    EXPECT_TRUE(check.good());
    EXPECT_EQ(ReadWholeFile(created), "");

    WebFileDownloader third(&m_Done);
    ASSERT_TRUE(third.Open(written));
    third.GetClient().SetDownloader(&third);
    third.GetClient().SetUrl(Url("/served.txt"));
    ASSERT_FALSE(third.GetClient().Get());
    ASSERT_TRUE(m_Done.WaitFor(3));
    ASSERT_TRUE(third.GetClient().GetRequest()->WaitForDone(20.0));
    EXPECT_EQ(ReadWholeFile(written), "fresh contents");
    EXPECT_EQ(third.GetBytesWritten(), 14u);
    EXPECT_FALSE(third.Open(m_Folder + "/out"));   // a folder
}
