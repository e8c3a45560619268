// Diagnostics reports: exceptions sent once and counted, the log ring, the report's JSON, the
// flood limit and the previous run's crash, against a loopback server.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>
#include "engine/core/logging/LogCapture.h"
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/core/modules/ModuleRegistration.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/TimeManager.h"
#include "engine/objects/tests/ObjectModelFixture.h"
#include "engine/player/BuildSettings.h"
#include "engine/player/PlayerClasses.h"
#include "engine/player/PlayerSettings.h"
#include "engine/web/crash/CrashReport.h"
#include "engine/web/crash/CrashReportingService.h"
#include "tests/support/NetTestServer.h"

namespace
{
constexpr double kReportWaitSeconds = 20.0;

uint64_t TestClientTimestamp()
{
    return 1700000000000ull;
}

// A game's managers are loaded: the build and player settings exist.
class CrashReportingTest : public ObjectModelTest
{
protected:
    void RegisterTestClasses() override { RegisterPlayerClasses(); }
    void SetUp() override
    {
        ObjectModelTest::SetUp();
        SetGameManagerByIndex(kManagerBuildSettings, NewObject<BuildSettings>());
        SetGameManagerByIndex(kManagerPlayerSettings, NewObject<PlayerSettings>());
        ASSERT_TRUE(m_Server.Start(NetTestServer::Options()));
        m_Settings.enabled = true;
        m_Settings.serviceUrl = m_Server.GetBaseUrl();
        m_Service.SetClientTimestampSource(&TestClientTimestamp);
    }
    void TearDown() override
    {
        m_Server.Stop();
        ObjectModelTest::TearDown();
    }

    // The JSON bodies of the first count requests, once they arrived.
    std::vector<rapidjson::Document> Reports(size_t count)
    {
        EXPECT_TRUE(m_Server.WaitForRequests(count, kReportWaitSeconds));
        std::vector<rapidjson::Document> reports;
        for (const RecordedRequest& request : m_Server.GetRequests())
        {
            reports.emplace_back();
            reports.back().Parse(request.body.c_str());
        }
        return reports;
    }

    NetTestServer m_Server;
    CrashReportingSettings m_Settings;
    CrashReportingService m_Service;
};

// One compact line, keys in the record's order, records inside arrays as objects.
TEST(CrashReportJsonTest, TheRecordIsOneCompactDocumentInTableOrder)
{
    CrashReport report;
    report.device.appBuild = "7";
    report.SetManagedException("System.Exception", "boom", "Hero:Jump()");
    report.hasNativeCrash = true;
    report.signalName = "SIGSEGV";
    CrashReportThread thread;
    thread.number = 1;
    thread.name = "main";
    thread.crashed = true;
    thread.frames.push_back(CrashReportFrame{});
    thread.frames.back().imageName = "reder-player";
    thread.frames.back().absolutePc = 0x1000;
    report.AddThread(thread);
    report.logMessages.push_back({"hello", 5, 3, 2});
    report.userMetadata["level"] = "3";
    const std::string json = ReportToJson(report);
    EXPECT_EQ(json.rfind("{\"app_build\":\"7\",\"install_mode\":", 0), 0u) << json;
    EXPECT_EQ(json.find('\n'), std::string::npos);
    EXPECT_NE(json.find(",\"counter\":1,\"managed_exception\":{\"type\":\"System.Exception\",\"message\":\"boom\","
                        "\"stack_trace\":\"Hero:Jump()\"},\"native_crash\":{\"signal_name\":\"SIGSEGV\","),
              std::string::npos) << json;
    EXPECT_NE(json.find("\"threads\":[{\"number\":1,\"name\":\"main\",\"crashed\":true,\"frames\":[{\"image_uuid\":\"\","
                        "\"image_name\":\"reder-player\",\"image_base_address\":0,\"pdb_name\":\"\",\"is_user_image\":false,"
                        "\"absolute_pc\":4096,"),
              std::string::npos) << json;
    EXPECT_NE(json.find("]}]},\"log_messages\":[{\"message\":\"hello\",\"ts\":5,\"frame\":3,\"type\":2}],"
                        "\"user_metadata\":[{\"key\":\"level\",\"value\":\"3\"}]}"),
              std::string::npos) << json;
}

TEST_F(CrashReportingTest, AnExceptionIsSentOnceAndItsRepeatsAtTheFlush)
{
    m_Service.Configure(m_Settings, "ID");
    EXPECT_EQ(m_Service.GetReportsUrl(), m_Server.GetBaseUrl() + "/api/v2/projects/ID/reports");
    m_Service.OnLogMessage("before", "", "", LogType::Log);
    for (const char* message : {"first", "second", "third"})
        m_Service.OnLogMessage(message, "System.Exception", "Game.Hero:Jump()", LogType::Exception);
    EXPECT_EQ(m_Service.GetStoredReportCount(), 1u);
    EXPECT_EQ(m_Service.FlushReports(), 1);
    EXPECT_EQ(m_Service.GetStoredReportCount(), 0u);

    std::vector<rapidjson::Document> reports = Reports(2);
    ASSERT_EQ(reports.size(), 2u);
    // The two uploads run side by side: the first report is the one counting 1.
    if (reports[0]["counter"].GetUint() != 1u)
        std::swap(reports[0], reports[1]);
    const RecordedRequest first = m_Server.GetRequests()[0];
    EXPECT_EQ(first.method, "POST");
    EXPECT_EQ(first.target, "/api/v2/projects/ID/reports");
    EXPECT_EQ(*first.FindHeader("Content-Type"), "application/json");
    EXPECT_EQ(reports[0]["counter"].GetUint(), 1u);
    EXPECT_STREQ(reports[0]["managed_exception"]["message"].GetString(), "first");
    EXPECT_FALSE(reports[0].HasMember("native_crash"));
    EXPECT_STREQ(reports[0]["log_messages"][0]["message"].GetString(), "before");
    EXPECT_EQ(reports[0]["client_report_id"].GetStringLength(), 32u);
    EXPECT_STREQ(reports[0]["sdk_ver"].GetString(), "2018.4.36f1");
    EXPECT_STREQ(reports[0]["sdk_ver_full"].GetString(), "2018.4.36f1_6cd387d23174");
    EXPECT_EQ(reports[1]["counter"].GetUint(), 2u);
}

TEST_F(CrashReportingTest, ExceptionsAreKeyedByTypeOrMessageAndTheirStack)
{
    m_Service.Configure(m_Settings, "ID");
    m_Service.OnLogMessage("one", "System.Exception", "stack", LogType::Exception);
    m_Service.OnLogMessage("two", "System.Exception", "stack", LogType::Exception);
    EXPECT_EQ(m_Service.GetStoredReportCount(), 1u);
    m_Service.OnLogMessage("one", "", "stack", LogType::Exception);
    m_Service.OnLogMessage("two", "", "stack", LogType::Exception);
    EXPECT_EQ(m_Service.GetStoredReportCount(), 3u);
    Reports(3);
}

TEST_F(CrashReportingTest, TheHundredAndFirstExceptionStopsTheService)
{
    CrashReportingService::SessionStateListeners listeners;
    m_Service.RegisterSessionStateHandler(listeners);
    m_Service.Configure(m_Settings, "ID");
    m_Service.OnLogMessage("repeated", "E", "0", LogType::Exception);
    for (int i = 0; i < 101; ++i)
        m_Service.OnLogMessage("distinct", "E", std::to_string(i), LogType::Exception);
    // 101 first reports, then the flush of the one with a repeat.
    std::vector<rapidjson::Document> reports = Reports(102);
    EXPECT_EQ(reports.size(), 102u);
    EXPECT_FALSE(m_Service.IsActive());
    EXPECT_EQ(listeners.GetCount(), 0u) << "the session handler goes with the rest";
    m_Service.OnLogMessage("later", "E", "later", LogType::Exception);
    EXPECT_EQ(m_Service.GetStoredReportCount(), 0u);
    EXPECT_FALSE(m_Server.WaitForRequests(103, 0.2));
}

TEST(LogMessageBufferTest, SizesAreCheckedAndEntriesStayInOrder)
{
    LogMessageBuffer buffer;
    {
        LogCapture log;
        CrashReportingService service;
        EXPECT_FALSE(service.SetLogBufferSize(60));
        EXPECT_TRUE(log.HasMessage("logBufferSize must be less than or equal to 50"));
        EXPECT_EQ(service.GetLogBuffer().GetSize(), 10);
    }
    auto append = [&buffer](int count) {
        for (int i = 1; i <= count; ++i)
            buffer.Append({std::to_string(i), 0, 0, 3});
    };
    append(3);
    ASSERT_TRUE(buffer.SetSize(5));
    std::vector<LogMessageEntry> kept = buffer.GetEntries();
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept[0].message, "1");
    EXPECT_EQ(kept[2].message, "3");
    EXPECT_FALSE(buffer.IsWrapped());

    ASSERT_TRUE(buffer.SetSize(10));
    append(13);
    std::vector<LogMessageEntry> ring = buffer.GetEntries();
    ASSERT_EQ(ring.size(), 10u);
    EXPECT_EQ(ring.front().message, "4");
    EXPECT_EQ(ring.back().message, "13");

    buffer.Append({std::string(2000, 'x'), 0, 0, 3});
    EXPECT_EQ(buffer.GetEntries().back().message.size(), 1024u);
}

bool PendingCrash(CrashReport& report)
{
    report.hasNativeCrash = true;
    report.signalName = "SIGTRAP";
    report.signalCode = "0";
    CrashReportThread thread;
    thread.crashed = true;
    thread.frames.resize(2);
    thread.frames[1].imageName = "Unknown";
    report.AddThread(thread);
    report.logMessages.push_back({"from the crashed run", 5, 7, 3});
    return true;
}

TEST_F(CrashReportingTest, ThePendingCrashIsSentOnceWhenTheServiceIsFirstEnabled)
{
    m_Service.SetPendingCrashSource(&PendingCrash);
    CrashReportingSettings disabled = m_Settings;
    disabled.enabled = false;
    m_Service.Configure(disabled, "ID");
    EXPECT_TRUE(m_Service.GetReportsUrl().empty());
    EXPECT_FALSE(m_Service.IsActive());
    m_Service.Configure(m_Settings, "ID");
    m_Service.Configure(m_Settings, "ID");
    std::vector<rapidjson::Document> reports = Reports(1);
    EXPECT_FALSE(m_Server.WaitForRequests(2, 0.2));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_FALSE(reports[0].HasMember("managed_exception"));
    EXPECT_STREQ(reports[0]["native_crash"]["signal_name"].GetString(), "SIGTRAP");
    EXPECT_STREQ(reports[0]["native_crash"]["threads"][0]["frames"][1]["image_name"].GetString(), "Unknown");
    EXPECT_STREQ(reports[0]["log_messages"][0]["message"].GetString(), "from the crashed run");
}

TEST_F(CrashReportingTest, SessionStatesConfigureAgainAndFlushTheRepeats)
{
    CrashReportingService::SessionStateListeners listeners;
    m_Service.RegisterSessionStateHandler(listeners);
    m_Settings.logBufferSize = 20;
    m_Service.Configure(m_Settings, "ID");
    m_Service.SetLogBufferSize(5);
    listeners.InvokeCallbacks(1, 0, 0, 0, 0);
    EXPECT_EQ(m_Service.GetLogBuffer().GetSize(), 20);

    for (int32_t state : {0, 2})
    {
        m_Service.OnLogMessage("again", "E", std::to_string(state), LogType::Exception);
        m_Service.OnLogMessage("again", "E", std::to_string(state), LogType::Exception);
        listeners.InvokeCallbacks(state, 0, 0, 0, 0);
        EXPECT_EQ(m_Service.GetStoredReportCount(), 0u) << state;
    }
    EXPECT_EQ(Reports(4).size(), 4u);
    m_Service.UnregisterSessionStateHandler();
    EXPECT_EQ(listeners.GetCount(), 0u);
}

void FillTestDeviceFields(CrashReportDeviceFields& fields)
{
    fields.appBuild = "7";
    fields.cpuCount = 4;
}

// Without either settings manager a report keeps what it was made with: no device fields, no logs.
TEST_F(CrashReportingTest, WithoutBuildOrPlayerSettingsReportsGoOutWithEmptyDeviceFields)
{
    m_Service.SetDeviceSource(&FillTestDeviceFields);
    m_Service.SetGraphicsFacts(5, 6);
    m_Service.Configure(m_Settings, "ID");
    m_Service.OnLogMessage("before", "", "", LogType::Log);
    BuildSettings* build = FindBuildSettings();
    PlayerSettings* player = FindPlayerSettings();
    struct Case
    {
        bool build, player;
    };
    const Case cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        SetGameManagerByIndex(kManagerBuildSettings, cases[i].build ? build : nullptr);
        SetGameManagerByIndex(kManagerPlayerSettings, cases[i].player ? player : nullptr);
        m_Service.OnLogMessage("boom", "E", std::to_string(i), LogType::Exception);
    }
    std::vector<rapidjson::Document> reports = Reports(std::size(cases));
    ASSERT_EQ(reports.size(), std::size(cases));
    for (const rapidjson::Document& report : reports)
    {
        const bool filled = report["managed_exception"]["stack_trace"] == "3";
        SCOPED_TRACE(report["managed_exception"]["stack_trace"].GetString());
        EXPECT_STREQ(report["app_build"].GetString(), filled ? "7" : "");
        EXPECT_EQ(report["cpu_count"].GetInt(), filled ? 4 : 0);
        EXPECT_EQ(report["gpu_api"].GetUint(), filled ? 5u : 0u);
        EXPECT_EQ(report["gpu_caps"].GetUint(), filled ? 6u : 0u);
        EXPECT_EQ(report["client_ts"].GetUint64() != 0, filled);
        EXPECT_EQ(report["log_messages"].Size(), filled ? 1u : 0u);
        EXPECT_EQ(report["client_report_id"].GetStringLength(), 32u) << "made with the record";
    }
}

// The engine's clean-up ends the service: nothing more is reported and nothing stays registered.
TEST_F(CrashReportingTest, AfterEngineShutdownALoggedExceptionSendsNoReport)
{
    CrashReportingService& service = GetCrashReportingService();
    CrashReportingService::SessionStateListeners listeners;
    service.RegisterEngineCallbacks();
    service.RegisterSessionStateHandler(listeners);
    service.Configure(m_Settings, "ID");
    service.OnLogMessage("before", "", "", LogType::Log);
    service.OnLogMessage("stored", "E", "stack", LogType::Exception);
    ASSERT_EQ(Reports(1).size(), 1u);
    ASSERT_TRUE(service.IsActive());

    InvokeCallbackArray(GetModuleRegistrationCallbacks().cleanup, nullptr);
    EXPECT_FALSE(service.IsActive());
    EXPECT_EQ(service.GetStoredReportCount(), 0u);
    EXPECT_EQ(service.GetLogBuffer().GetSize(), 0);
    EXPECT_EQ(listeners.GetCount(), 0u);
    const LogRecord record{"late", "E", "late stack", "", 0, "", 0, 0, 0, 0, true, nullptr};
    GetGlobalCallbacks().logMessage.InvokeCallbacks(record, LogType::Exception, false);
    service.OnLogMessage("later", "E", "other stack", LogType::Exception);
    GetGlobalCallbacks().playerQuit.InvokeCallbacks();
    EXPECT_EQ(service.GetStoredReportCount(), 0u);
    EXPECT_EQ(m_Server.GetRequests().size(), 1u);

    // A later start configures it as new.
    service.Configure(m_Settings, "ID");
    EXPECT_TRUE(service.IsActive());
    EXPECT_EQ(service.GetLogBuffer().GetSize(), LogMessageBuffer::kDefaultSize);
    service.Shutdown();
}

// Configurations (session state 1) while other threads log exceptions: the URL and graphics facts
// are shared with the senders. Only a thread sanitizer build sees a fault here.
TEST_F(CrashReportingTest, ConfiguringAgainWhileAnotherThreadReportsSharesTheUrlSafely)
{
    m_Service.Configure(m_Settings, "ID");
    constexpr int kExceptions = 10;
    std::thread logger([this] {
        for (int i = 0; i < kExceptions; ++i)
            m_Service.OnLogMessage("boom", "E", std::to_string(i), LogType::Exception);
    });
    for (int i = 0; i < kExceptions; ++i)
    {
        m_Service.SetGraphicsFacts(uint32_t(i), 0);
        m_Service.Configure(m_Settings, "ID");
    }
    logger.join();
    EXPECT_EQ(Reports(kExceptions).size(), size_t(kExceptions));
    for (const RecordedRequest& request : m_Server.GetRequests())
        EXPECT_EQ(request.target, "/api/v2/projects/ID/reports");
}

class CrashReportFrameTest : public ObjectModelTest
{
};

TEST_F(CrashReportFrameTest, LogEntriesCarryTheMainThreadsFrameCount)
{
    CrashReportingService service;
    CrashReportingSettings settings;
    settings.enabled = true;
    service.Configure(settings, "ID");
    service.OnLogMessage("before the time manager", "", "", LogType::Log);
    TimeManager* time = NewObject<TimeManager>();
    SetGameManagerByIndex(kManagerTimeManager, time);
    for (int i = 0; i < 3; ++i)
        time->Update();
    service.OnLogMessage("on the main thread", "", "", LogType::Log);
    std::thread([&service] { service.OnLogMessage("elsewhere", "", "", LogType::Warning); }).join();
    SetGameManagerByIndex(kManagerTimeManager, nullptr);

    std::vector<LogMessageEntry> entries = service.GetLogBuffer().GetEntries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].frameCount, 0);
    EXPECT_EQ(entries[1].frameCount, 3);
    EXPECT_EQ(entries[2].frameCount, 0);
}
} // namespace
