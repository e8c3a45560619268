#include <gtest/gtest.h>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>
#include "engine/analytics/CloudJobWorker.h"
#include "engine/analytics/DataDispatcher.h"
#include "engine/core/jobs/BackgroundJobQueue.h"
#include "engine/core/time/Clock.h"
#include "tests/support/NetTestServer.h"
#include "tests/support/TestRunFolder.h"

namespace
{
constexpr double kDispatchWait = 20.0;

uint64_t DispatcherTestSecond()
{
    return 1700000500;
}

bool FolderExists(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

// A delivered batch's folder goes on the dispatcher's thread, after the state it settles in is
// published: waited for, with a deadline only a hang reaches.
bool FolderBecomes(const std::string& path, bool exists)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kDispatchWait);
    while (FolderExists(path) != exists)
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::yield();
    }
    return true;
}
} // namespace

class DataDispatcherLoopback : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = TestRunFolder() + "/reder-dispatch-XXXXXX";
        m_Archive = ::mkdtemp(pattern.data());
        SetEventContainerClock(&DispatcherTestSecond);
        SetClock(&m_Clock);
        ASSERT_TRUE(m_Server.Start(NetTestServer::Options()));
        m_Config.objectUrl = m_Server.GetBaseUrl() + "/collect";
        m_Config.lineUrl = m_Server.GetBaseUrl() + "/lines";
        m_Config.maxEvents = 10;
        m_Config.maxKilobytes = 64;
        m_Worker.Start();
        ASSERT_TRUE(m_Dispatcher.Initialize(m_Archive, m_Buffer, sizeof(m_Buffer), &m_Worker));
    }
    void TearDown() override
    {
        m_Dispatcher.Shutdown();
        m_Worker.Stop();
        m_Server.Stop();
        SetClock(nullptr);
        SetEventContainerClock(nullptr);
        GetBackgroundJobQueue()->ExecuteMainThreadJobs();
    }

    // A container in the archive, as an earlier run left it.
    std::string Archive(uint64_t id, const std::string& hash, const std::string& header, const std::vector<std::string>& events,
                        const std::string& group = "")
    {
        std::string name = std::to_string(id) + "." + hash;
        std::string path = m_Archive + "/" + name;
        ::mkdir(path.c_str(), 0755);
        std::ofstream(path + "/s") << header;
        if (!group.empty())
            std::ofstream(path + "/g") << group;
        std::ofstream e(path + "/e");
        for (const std::string& event : events)
            e << event << "\n";
        return name;
    }

    void StartAndWaitIdle()
    {
        ASSERT_TRUE(m_Dispatcher.Start(&m_Config, {{"X-Game", "test"}}));
        ASSERT_TRUE(m_Dispatcher.WaitForDispatchState(DataDispatcher::kIdle, DataDispatcher::kWaiting, kDispatchWait));
    }

    // Waits for the response to the n-th request to be handled.
    void WaitForRequest(size_t count, int32_t settledState)
    {
        ASSERT_TRUE(m_Server.WaitForRequests(count, kDispatchWait));
        ASSERT_TRUE(m_Dispatcher.WaitForDispatchState(settledState, settledState, kDispatchWait));
    }

    // The server may see a retry before the dispatcher leaves the wait that sent it, so a wait
    // counts only once its new back-off is set.
    void WaitForRetryWait(size_t count)
    {
        ASSERT_TRUE(m_Server.WaitForRequests(count, kDispatchWait));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kDispatchWait);
        while (m_Dispatcher.GetDispatchState() != DataDispatcher::kWaiting || m_Dispatcher.GetBackoffSeconds() == 0)
        {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline);
            std::this_thread::yield();
        }
    }

    std::string m_Archive;
    ManualClock m_Clock{5000000000000ull};
    NetTestServer m_Server;
    DispatchConfig m_Config;
    CloudJobWorker m_Worker;
    char m_Buffer[2048];
    DataDispatcher m_Dispatcher{nullptr};
};

TEST_F(DataDispatcherLoopback, AnEmptyArchiveMakesNoRequest)
{
    StartAndWaitIdle();
    EXPECT_EQ(m_Dispatcher.GetDispatchState(), DataDispatcher::kIdle);
    EXPECT_EQ(m_Server.GetRequestCount(), 0u);
}

TEST_F(DataDispatcherLoopback, PayloadsOfEachKindByteForByte)
{
    std::string first = Archive(170000000000001, "11111111", "{\"h\":1}", {"{\"a\":1}", "not an event", "{\"b\":2}"});
    Archive(170000000000002, "22222222", "{\"h\":2}", {"{\"c\":3}", "{\"d\":4}"}, "2");
    Archive(170000000000003, "33333333", "{\"h\":3}", {"{\"e\":5}", "{\"f\":6}"}, "3|" + m_Server.GetBaseUrl() + "/single");
    StartAndWaitIdle();
    WaitForRequest(4, DataDispatcher::kIdle);
    std::vector<RecordedRequest> requests = m_Server.GetRequests();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[0].target, "/collect");
    EXPECT_EQ(requests[0].body, "{\"header\":{\"h\":1},\"events\":{\"a\":1},{\"b\":2}}");
    EXPECT_EQ(*requests[0].FindHeader("data_retry_count"), "1");
    EXPECT_EQ(*requests[0].FindHeader("event_count"), "2");
    EXPECT_EQ(*requests[0].FindHeader("X-Game"), "test");
    EXPECT_EQ(requests[0].FindHeader("data_block_id")->size(), 32u);
    EXPECT_EQ(requests[1].target, "/lines");
    EXPECT_EQ(requests[1].body, "{\"common\":{\"h\":2}}\n{\"c\":3}\n{\"d\":4}\n");
    // A single-event container goes where its group text names.
    EXPECT_EQ(requests[2].target, "/single");
    EXPECT_EQ(requests[2].body, "{\"e\":5}");
    EXPECT_EQ(requests[3].target, "/single");
    EXPECT_EQ(requests[3].body, "{\"f\":6}");
    EXPECT_TRUE(FolderBecomes(m_Archive + "/" + first, false));
    EXPECT_EQ(m_Dispatcher.GetStat("bad_events"), 1u);
    EXPECT_EQ(m_Dispatcher.GetStat("found_past_containers"), 3u);
}

TEST_F(DataDispatcherLoopback, SessionKeysAndZeroLimitsKeepBatchesApart)
{
    Archive(170000000000001, "11aaaaaa", "{\"h\":1}", {"{\"a\":1}"});
    Archive(170000000000002, "22aaaaaa", "{\"h\":2}", {"{\"b\":2}", "{\"c\":3}"});
    m_Config.maxEvents = 0;
    m_Config.maxKilobytes = 0;
    StartAndWaitIdle();
    WaitForRequest(3, DataDispatcher::kIdle);
    std::vector<RecordedRequest> requests = m_Server.GetRequests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].body, "{\"header\":{\"h\":1},\"events\":{\"a\":1}}");
    EXPECT_EQ(requests[1].body, "{\"header\":{\"h\":2},\"events\":{\"b\":2}}");
    EXPECT_EQ(requests[2].body, "{\"header\":{\"h\":2},\"events\":{\"c\":3}}");
}

TEST_F(DataDispatcherLoopback, AClientErrorDropsTheBatch)
{
    ScriptedResponse missing;
    missing.status = 404;
    m_Server.Script("/collect", missing);
    std::string dropped = Archive(170000000000001, "1", "{}", {"{\"a\":1}"});
    StartAndWaitIdle();
    WaitForRequest(1, DataDispatcher::kIdle);
    EXPECT_TRUE(FolderBecomes(m_Archive + "/" + dropped, false));
}

TEST_F(DataDispatcherLoopback, ServerErrorsRetryOnTheConfiguredDelays)
{
    ScriptedResponse failing;
    failing.status = 500;
    m_Server.Script("/collect", failing);
    m_Config.retryDelays = {1, 2, 30};
    std::string kept = Archive(170000000000002, "2", "{}", {"{\"b\":2}"});
    ASSERT_TRUE(m_Dispatcher.Start(&m_Config, {}));
    const uint32_t expected[] = {1, 2, 30, 30};
    for (size_t attempt = 0; attempt < 4; ++attempt)
    {
        WaitForRetryWait(1 + attempt);
        EXPECT_EQ(m_Dispatcher.GetBackoffSeconds(), expected[attempt]) << attempt;
        EXPECT_EQ(*m_Server.GetRequests().back().FindHeader("data_retry_count"), std::to_string(attempt + 1));
        m_Clock.AdvanceSeconds(expected[attempt]);
        m_Dispatcher.Tick();
    }
    EXPECT_TRUE(FolderExists(m_Archive + "/" + kept));
}

// A reset restarts the running wait on the first delay, and the failure after it waits that again.
TEST_F(DataDispatcherLoopback, AResetRetryDelayStartsOverOnTheFirstDelay)
{
    ScriptedResponse failing;
    failing.status = 500;
    m_Server.Script("/collect", failing);
    m_Config.retryDelays = {1, 2, 30};
    Archive(170000000000002, "2", "{}", {"{\"b\":2}"});
    ASSERT_TRUE(m_Dispatcher.Start(&m_Config, {}));
    WaitForRetryWait(1);
    m_Clock.AdvanceSeconds(1);
    m_Dispatcher.Tick();
    WaitForRetryWait(2);
    ASSERT_EQ(m_Dispatcher.GetBackoffSeconds(), 2u);
    m_Dispatcher.ResetRetryDelay();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kDispatchWait);
    while (m_Dispatcher.GetBackoffSeconds() != 1)
    {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline);
        std::this_thread::yield();
    }
    m_Clock.AdvanceSeconds(1);
    m_Dispatcher.Tick();
    WaitForRetryWait(3);
    EXPECT_EQ(m_Dispatcher.GetBackoffSeconds(), 1u);
}

TEST_F(DataDispatcherLoopback, ANetworkFailureWaitsTheDefaultMinute)
{
    Archive(170000000000001, "1", "{}", {"{\"a\":1}"});
    m_Config.objectUrl = "http://127.0.0.1:1/collect";
    ASSERT_TRUE(m_Dispatcher.Start(&m_Config, {}));
    ASSERT_TRUE(m_Dispatcher.WaitForDispatchState(DataDispatcher::kWaiting, DataDispatcher::kWaiting, kDispatchWait));
    EXPECT_EQ(m_Dispatcher.GetBackoffSeconds(), 60u);
}

TEST_F(DataDispatcherLoopback, TheTwentyFirstBatchInARowWaitsAMinute)
{
    for (uint64_t i = 1; i <= 21; ++i)
        Archive(170000000000000 + i, "1", "{}", {"{\"n\":" + std::to_string(i) + "}"});
    m_Config.maxEvents = 1;
    ASSERT_TRUE(m_Dispatcher.Start(&m_Config, {}));
    ASSERT_TRUE(m_Server.WaitForRequests(20, kDispatchWait));
    ASSERT_TRUE(m_Dispatcher.WaitForDispatchState(DataDispatcher::kWaiting, DataDispatcher::kWaiting, kDispatchWait));
    EXPECT_EQ(m_Server.GetRequestCount(), 20u);
    EXPECT_EQ(m_Dispatcher.GetBackoffSeconds(), 60u);
    EXPECT_EQ(*m_Server.GetRequests().back().FindHeader("continuous_request"), "20");
    m_Clock.AdvanceSeconds(60);
    m_Dispatcher.Tick();
    WaitForRequest(21, DataDispatcher::kIdle);
    EXPECT_EQ(*m_Server.GetRequests().back().FindHeader("continuous_request"), "1");
    EXPECT_EQ(m_Dispatcher.GetStat("continuous_limit_reached"), 1u);
}

TEST_F(DataDispatcherLoopback, ANotModifiedAnswerDeliversButACutResponseWaitsAMinute)
{
    struct Case
    {
        int status;
        ScriptedResponse::Action action;
        bool delivered;
    };
    const Case cases[] = {
        {304, ScriptedResponse::Action::Respond, true},
        {200, ScriptedResponse::Action::CutMidBody, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.status);
        ScriptedResponse answer;
        answer.status = c.status;
        answer.action = c.action;
        answer.body = "accepted, with a body long enough to be cut";
        m_Server.Script("/collect", answer);
        std::string name = Archive(170000000000001, "1", "{}", {"{\"a\":1}"});
        size_t before = m_Server.GetRequestCount();
        // A worker of the case's own, stopped (its queued steps run) before the dispatcher they
        // point at goes, as the service stops its worker before its dispatcher goes.
        DataDispatcher dispatcher(nullptr);
        CloudJobWorker worker;
        worker.Start();
        ASSERT_TRUE(dispatcher.Initialize(m_Archive, m_Buffer, sizeof(m_Buffer), &worker));
        ASSERT_TRUE(dispatcher.Start(&m_Config, {}));
        int32_t settled = c.delivered ? DataDispatcher::kIdle : DataDispatcher::kWaiting;
        ASSERT_TRUE(m_Server.WaitForRequests(before + 1, kDispatchWait));
        ASSERT_TRUE(dispatcher.WaitForDispatchState(settled, settled, kDispatchWait));
        EXPECT_TRUE(FolderBecomes(m_Archive + "/" + name, !c.delivered));
        EXPECT_EQ(dispatcher.GetBackoffSeconds(), c.delivered ? 0u : 60u);
        dispatcher.Shutdown();
        worker.Stop();
        std::filesystem::remove_all(m_Archive + "/" + name);
    }
}

TEST_F(DataDispatcherLoopback, StatisticsNameEveryCounterInTheirOrder)
{
    m_Server.Script("/collect", ScriptedResponse());
    Archive(170000000000001, "11aaaaaa", "{\"h\":1}", {"{\"a\":1}", "{\"b\":2}"});
    Archive(170000000000002, "22aaaaaa", "{\"h\":2}", {"{\"c\":3}"});
    StartAndWaitIdle();
    WaitForRequest(2, DataDispatcher::kIdle);

    rapidjson::Document document(rapidjson::kObjectType);
    AnalyticsStatsWriter writer{document, document.GetAllocator()};
    m_Dispatcher.WriteStats(writer);

    const char* const expectedOrder[] = {
        "found_past_containers", "received_recent_containers", "dispatched_bytes", "min_dispatched_bytes",
        "max_dispatched_bytes", "dispatched_events", "min_dispatched_events", "max_dispatched_events",
        "dispatched_containers", "dispatched_sessions", "max_retries", "sessions", "containers", "events",
        "bad_containers", "expired_containers", "bad_events", "dropped_bad_events", "dropped_containers",
        "max_continuous_request", "continuous_limit_reached", "response", "min_response_in_ms", "max_response_in_ms",
        "last_response",
    };
    std::vector<std::string> names;
    for (rapidjson::SizeType i = 0; i < document.MemberCount(); ++i)
        names.push_back((document.MemberBegin() + i)->name.GetString());
    ASSERT_EQ(names, std::vector<std::string>(std::begin(expectedOrder), std::end(expectedOrder)));

    std::vector<RecordedRequest> requests = m_Server.GetRequests();
    uint64_t shortest = std::min(requests[0].body.size(), requests[1].body.size());
    EXPECT_EQ(document["found_past_containers"].GetInt(), 2);
    EXPECT_EQ(document["dispatched_events"].GetInt(), 3);
    EXPECT_EQ(document["min_dispatched_events"].GetInt(), 1);
    EXPECT_EQ(document["max_dispatched_events"].GetInt(), 2);
    EXPECT_EQ(document["dispatched_bytes"].GetUint64(), requests[0].body.size() + requests[1].body.size());
    EXPECT_EQ(document["min_dispatched_bytes"].GetUint64(), shortest);
    EXPECT_EQ(document["dispatched_containers"].GetInt(), 2);
    EXPECT_EQ(document["max_retries"].GetInt(), 1);
    EXPECT_EQ(document["response"]["200"].GetInt(), 2);
    EXPECT_TRUE(document["max_response_in_ms"].HasMember("200"));
    EXPECT_EQ(document["last_response"].GetInt(), 200);
}
