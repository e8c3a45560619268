#include <gtest/gtest.h>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <pthread.h>
#include <sstream>
#include <sys/stat.h>
#include "engine/analytics/DispatcherService.h"
#include "engine/core/jobs/BackgroundJobQueue.h"
#include "tests/support/NetTestServer.h"
#include "tests/support/TestRunFolder.h"

// Records what the service reports; tests wait on it.
class RecordingServiceListener : public IDispatcherServiceListener
{
public:
    void OnConfigDownloaded(const std::string& fileName, const std::string& etag, bool changed, uint32_t statusCode) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        downloads.push_back(fileName + "|" + etag + "|" + (changed ? "changed" : "same") + "|" + std::to_string(statusCode));
        condition.notify_all();
    }
    void OnFileRead(const std::string& fileName, const std::string& content, bool ok) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        reads.push_back(fileName + "|" + content + "|" + (ok ? "ok" : "failed"));
        condition.notify_all();
    }
    bool WaitFor(size_t downloadCount, size_t readCount)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return condition.wait_for(lock, std::chrono::seconds(20), [&] { return downloads.size() >= downloadCount && reads.size() >= readCount; });
    }

    std::mutex mutex;
    std::condition_variable condition;
    std::vector<std::string> downloads;
    std::vector<std::string> reads;
};

namespace
{
std::string ReadServiceFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Fills the worker's unused stack below the probing job with a pattern; a later job finds how much
// of it the jobs in between wrote over.
struct StackProbe
{
    static constexpr unsigned char kPattern = 0xA5;
    std::mutex mutex;
    std::condition_variable condition;
    unsigned char* low = nullptr;
    unsigned char* top = nullptr;
    size_t painted = 0;
    size_t untouched = 0;
    bool measured = false;
};

__attribute__((noinline, no_sanitize_address)) void PaintWorkerStack(void* data)
{
    StackProbe* probe = static_cast<StackProbe*>(data);
    pthread_attr_t attributes;
    void* address = nullptr;
    size_t size = 0;
    size_t guard = 0;
    pthread_getattr_np(pthread_self(), &attributes);
    pthread_attr_getstack(&attributes, &address, &size);
    pthread_attr_getguardsize(&attributes, &guard);
    pthread_attr_destroy(&attributes);
    unsigned char marker = 0;
    // Clear of this frame and its red zone; the guard page is skipped in case it is counted in.
    volatile unsigned char* const end = &marker - 512;
    volatile unsigned char* cursor = static_cast<unsigned char*>(address) + guard;
    probe->low = const_cast<unsigned char*>(cursor);
    probe->top = static_cast<unsigned char*>(address) + size;
    probe->painted = size_t(end - cursor);
    while (cursor < end)
        *cursor++ = StackProbe::kPattern;
}

__attribute__((noinline, no_sanitize_address)) void MeasureWorkerStack(void* data)
{
    StackProbe* probe = static_cast<StackProbe*>(data);
    volatile const unsigned char* cursor = probe->low;
    size_t untouched = 0;
    while (untouched < probe->painted && cursor[untouched] == StackProbe::kPattern)
        ++untouched;
    std::lock_guard<std::mutex> lock(probe->mutex);
    probe->untouched = untouched;
    probe->measured = true;
    probe->condition.notify_all();
}

bool ServicePathExists(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}
} // namespace

class DispatcherServiceFolders : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = TestRunFolder() + "/reder-service-XXXXXX";
        m_Base = ::mkdtemp(pattern.data());
        m_Service.SetServiceType(1);
        m_Service.SetBaseFolder(m_Base);
        m_Service.SetListener(&m_Listener);
    }
    void TearDown() override
    {
        m_Service.Shutdown();
        GetBackgroundJobQueue()->ExecuteMainThreadJobs();
    }

    std::string m_Base;
    RecordingServiceListener m_Listener;
    DispatcherService m_Service;
};

TEST_F(DispatcherServiceFolders, TheTreeAndTheDeletingFlags)
{
    EXPECT_FALSE(m_Service.Flush());
    EXPECT_FALSE(m_Service.Initialize("../escape", 0));
    ASSERT_TRUE(m_Service.Initialize("app", 0));
    EXPECT_FALSE(m_Service.Initialize("app", 0));
    EXPECT_EQ(m_Service.GetArchiveFolder(), m_Base + "/Reder/app/Analytics/ArchivedEvents");
    ASSERT_TRUE(m_Service.WriteFile("values", "{\"v\":1}"));
    ::mkdir((m_Service.GetArchiveFolder() + "/1.2").c_str(), 0755);
    std::string content;
    ASSERT_TRUE(m_Service.ReadFile("values", content));
    EXPECT_EQ(content, "{\"v\":1}");
    EXPECT_FALSE(m_Service.WriteFile("../outside", "x"));
    ASSERT_TRUE(m_Service.ReadFileAsync("values"));
    ASSERT_TRUE(m_Listener.WaitFor(0, 1));
    EXPECT_EQ(m_Listener.reads[0], "values|{\"v\":1}|ok");
    ASSERT_TRUE(m_Service.Shutdown());

    ASSERT_TRUE(m_Service.Initialize("app", DispatcherService::kDeleteArchive));
    EXPECT_FALSE(ServicePathExists(m_Service.GetArchiveFolder() + "/1.2"));
    EXPECT_TRUE(ServicePathExists(m_Service.GetRootFolder() + "/values"));
    ASSERT_TRUE(m_Service.Shutdown());
    ASSERT_TRUE(m_Service.Initialize("app", DispatcherService::kDeleteAll));
    EXPECT_FALSE(ServicePathExists(m_Service.GetRootFolder() + "/values"));
    EXPECT_TRUE(ServicePathExists(m_Service.GetArchiveFolder()));
}

TEST_F(DispatcherServiceFolders, ConfigurationDownloadsKeepTheLastGoodDocument)
{
    NetTestServer server;
    ASSERT_TRUE(server.Start(NetTestServer::Options()));
    ScriptedResponse tagged;
    tagged.body = "{\"analytics\":{}}";
    tagged.headers.emplace_back("etag", "\"e1\"");
    server.Script("/tagged", tagged);
    ScriptedResponse untagged;
    untagged.body = "{\"plain\":1}";
    server.Script("/untagged", untagged);
    ScriptedResponse notModified;
    notModified.status = 304;
    notModified.headers.emplace_back("ETag", "\"e1\"");
    server.Script("/not-modified", notModified);
    ScriptedResponse broken;
    broken.status = 500;
    broken.body = "<html>error page</html>";
    server.Script("/broken", broken);
    ASSERT_TRUE(m_Service.Initialize("app", 0));
    const std::string config = m_Service.GetRootFolder() + "/config";

    ASSERT_TRUE(m_Service.DownloadConfig("config", server.GetBaseUrl() + "/tagged", {}, ""));
    ASSERT_TRUE(m_Listener.WaitFor(1, 0));
    EXPECT_EQ(m_Listener.downloads[0], "config|\"e1\"|changed|200");
    EXPECT_EQ(ReadServiceFile(config), "{\"analytics\":{}}");

    ASSERT_TRUE(m_Service.DownloadConfig("config", server.GetBaseUrl() + "/not-modified", {{"If-None-Match", "\"e1\""}}, ""));
    ASSERT_TRUE(m_Listener.WaitFor(2, 0));
    EXPECT_EQ(m_Listener.downloads[1], "config|\"e1\"|same|304");
    EXPECT_EQ(ReadServiceFile(config), "{\"analytics\":{}}");

    ASSERT_TRUE(m_Service.DownloadConfig("config", server.GetBaseUrl() + "/broken", {}, ""));
    ASSERT_TRUE(m_Listener.WaitFor(3, 0));
    EXPECT_EQ(m_Listener.downloads[2], "config||changed|500");
    EXPECT_EQ(ReadServiceFile(config), "{\"analytics\":{}}");

    ASSERT_TRUE(m_Service.DownloadConfig("config", server.GetBaseUrl() + "/untagged", {}, ""));
    ASSERT_TRUE(m_Listener.WaitFor(4, 0));
    EXPECT_EQ(m_Listener.downloads[3], "config||changed|200");
    EXPECT_EQ(ReadServiceFile(config), "{\"plain\":1}");
    EXPECT_EQ(m_Service.GetConfigResponse(), 200);
    server.Stop();

    // The statistics event opens with the last download, then the producer's and dispatcher's.
    rapidjson::Document stats(rapidjson::kObjectType);
    AnalyticsStatsWriter writer{stats, stats.GetAllocator()};
    m_Service.WriteStats(writer);
    const char* const leading[] = {"config_response", "config_time_in_ms", "archived_recent_containers", "queued_events",
                                   "queued_event_names", "found_past_containers"};
    auto member = stats.MemberBegin();
    for (const char* name : leading)
        EXPECT_STREQ((member++)->name.GetString(), name);
    EXPECT_EQ(stats["config_response"].GetInt(), 200);
    EXPECT_TRUE(stats["queued_event_names"].IsObject());
}

// The worker runs on a 32 KiB stack (more in sanitizer builds); its jobs (configuration download, file reads, the producer's
// containers, the dispatcher's archive walk and batches) must leave room at the bottom of it.
TEST_F(DispatcherServiceFolders, TheWorkersJobsFitItsStack)
{
    NetTestServer server;
    ASSERT_TRUE(server.Start(NetTestServer::Options()));
    ScriptedResponse config;
    config.body = "{\"analytics\":{\"enabled\":true}}";
    config.headers.emplace_back("ETag", "\"e1\"");
    server.Script("/config", config);
    ASSERT_TRUE(m_Service.Initialize("app", 0));
    StackProbe probe;
    ASSERT_TRUE(m_Service.QueueJob(&PaintWorkerStack, &probe, nullptr));

    ASSERT_TRUE(m_Service.DownloadConfig("config", server.GetBaseUrl() + "/config", {{"If-None-Match", "\"e0\""}}, "{\"q\":1}"));
    ASSERT_TRUE(m_Listener.WaitFor(1, 0));
    ASSERT_TRUE(m_Service.ReadFileAsync("config"));
    ASSERT_TRUE(m_Listener.WaitFor(1, 1));
    DispatchConfig dispatch;
    dispatch.objectUrl = server.GetBaseUrl() + "/collect";
    dispatch.maxEvents = 2;
    ASSERT_TRUE(m_Service.StartProducer("{\"session\":1}", 1, 60));
    ASSERT_TRUE(m_Service.StartDispatcher(dispatch, {{"X-Game", "test"}}));
    for (int i = 0; i < 3; ++i)
    {
        QueuedEvent* event = QueuedEvent::Create("analytics.test.v1", "{\"n\":" + std::to_string(i) + "}");
        m_Service.QueueEvent(event);
        event->Release();
    }
    ASSERT_TRUE(m_Service.Flush());
    ASSERT_TRUE(server.WaitForRequests(1 + 2, 20.0)) << "the configuration and two batches";

    ASSERT_TRUE(m_Service.QueueJob(&MeasureWorkerStack, &probe, nullptr));
    std::unique_lock<std::mutex> lock(probe.mutex);
    ASSERT_TRUE(probe.condition.wait_for(lock, std::chrono::seconds(20), [&] { return probe.measured; }));
    const size_t used = size_t(probe.top - (probe.low + probe.untouched));
    RecordProperty("stack_bytes_used", std::to_string(used));
    RecordProperty("stack_bytes", std::to_string(probe.top - probe.low));
    EXPECT_GE(probe.untouched, 4096u) << "the jobs reached " << used << " bytes down a stack of " << (probe.top - probe.low);
    lock.unlock();
    server.Stop();
}
