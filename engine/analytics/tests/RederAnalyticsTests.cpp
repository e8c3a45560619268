#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>
#include "engine/analytics/AnalyticsModule.h"
#include "engine/analytics/AnalyticsSessionService.h"
#include "engine/analytics/AnalyticsTime.h"
#include "engine/analytics/ConfigDocument.h"
#include "engine/analytics/ConfigStore.h"
#include "engine/analytics/ConnectSettingsManager.h"
#include "engine/analytics/RederAnalytics.h"
#include "engine/analytics/RederConnectSettings.h"
#include "engine/analytics/tests/MemoryUserDefaults.h"
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/core/jobs/BackgroundJobQueue.h"
#include "engine/core/system/HostUserDefaults.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/core/system/TimeTicks.h"
#include "engine/core/time/Clock.h"
#include "engine/objects/GameManager.h"
#include "engine/player/BuildSettings.h"
#include "engine/player/PlayerSettings.h"
#include "engine/web/crash/CrashReportingService.h"
#include "platform/linux/paths/HostPaths.h"
#include "tests/support/NetTestServer.h"
#include "tests/support/TestRunFolder.h"

using namespace RederEngine::Analytics;

// The service with its hand-over to the producer watched.
class WatchedAnalytics : public RederAnalytics
{
public:
    int32_t HandOver(QueuedEvent* record) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        names.push_back(record->name);
        lines.push_back(record->json);
        return kOk;
    }
    std::vector<std::string> Names()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return names;
    }
    size_t Count(const std::string& name)
    {
        std::vector<std::string> all = Names();
        return size_t(std::count(all.begin(), all.end(), name));
    }
    std::string LineOf(const std::string& name)
    {
        std::lock_guard<std::mutex> lock(mutex);
        for (size_t i = names.size(); i-- > 0;)
            if (names[i] == name)
                return lines[i];
        return std::string();
    }
    void Apply(const char* text)
    {
        ConfigDocument document;
        document.json.Parse(text);
        ApplyConfig("connect", document);
        OnConfigApplied();
    }
    void Clear()
    {
        std::lock_guard<std::mutex> lock(mutex);
        names.clear();
        lines.clear();
    }
    using BaseRederAnalytics::OnConfigApplied;

    std::mutex mutex;
    std::vector<std::string> names;
    std::vector<std::string> lines;
};

class AnalyticsService : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetClock(&m_Clock);
        ResetAnalyticsClocks(kUnixEpochTicks + 1700000000ll * kTicksPerSecond);
        std::string pattern = TestRunFolder() + "/reder-analytics-XXXXXX";
        m_Base = ::mkdtemp(pattern.data());
        ASSERT_TRUE(m_Server.Start(NetTestServer::Options()));
        RederConnectSettings settings;
        settings.enabled = true;
        settings.testMode = true;
        settings.configUrl = m_Server.GetBaseUrl() + "/config";
        settings.eventsUrl = m_Server.GetBaseUrl() + "/events";
        settings.analytics.enabled = true;
        SetRederConnectSettings(&settings);
        SetAnalyticsProjectFacts(AnalyticsProjectFacts());
        CreateAnalyticsSessionService(m_Defaults);
        ServeConfig("{}");
    }
    void TearDown() override
    {
        m_Service.reset();
        DestroyAnalyticsSessionService();
        GetBackgroundJobQueue()->ExecuteMainThreadJobs();
        SetRederConnectSettings(nullptr);
        SetClock(nullptr);
        std::string command = "rm -rf " + m_Base;
        EXPECT_EQ(std::system(command.c_str()), 0);
    }
    void ServeConfig(const std::string& body)
    {
        ScriptedResponse response;
        response.body = body;
        m_Server.Script("/config", response);
    }
    WatchedAnalytics& MakeService()
    {
        m_Service = std::make_unique<WatchedAnalytics>();
        m_Service->SetBaseFolder(m_Base);
        m_Service->RegisterCallbacks();
        return *m_Service;
    }
    // Runs the main thread's queued jobs until the condition holds (20 s at most of real time).
    template<class Condition>
    bool PumpUntil(Condition condition)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!condition())
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            GetBackgroundJobQueue()->ExecuteMainThreadJobs();
            std::this_thread::yield();
        }
        return true;
    }
    bool StartSession(WatchedAnalytics& service)
    {
        GetAnalyticsSessionService()->SetSessionState(kSessionStarted, kReasonSceneLoaded);
        return PumpUntil([&] { return service.GetState() == BaseRederAnalytics::kRunning; });
    }

    ManualClock m_Clock{1000ull * 1000000000ull};
    MemoryUserDefaults m_Defaults;
    NetTestServer m_Server;
    std::string m_Base;
    std::unique_ptr<WatchedAnalytics> m_Service;
};

TEST_F(AnalyticsService, StatesFollowTheSessionAndTheConfiguration)
{
    ServeConfig(R"({"connect":{"protocol_version":2},"prefs":{"n":7}})");
    WatchedAnalytics& service = MakeService();
    EXPECT_EQ(service.CanEnterState(BaseRederAnalytics::kRunning), -1);
    GetAnalyticsSessionService()->SetSessionState(kSessionStarted, kReasonSceneLoaded);
    // From 1 a request for 3 asks for the configuration first.
    EXPECT_EQ(service.GetState(), BaseRederAnalytics::kRequestingConfig);
    ASSERT_TRUE(PumpUntil([&] { return service.GetState() == BaseRederAnalytics::kRunning; }));
    ASSERT_EQ(m_Server.GetRequestCount(), 1u);
    RecordedRequest request = m_Server.GetRequests()[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.body.rfind(R"({"common":{"appid":"local.00000000000000000000000000000000",)", 0), 0u) << request.body;
    EXPECT_EQ(service.GetCommonHeader().appid, "local.00000000000000000000000000000000");
    EXPECT_EQ(service.Count("analytics.appStart.v2"), 1u);
    EXPECT_EQ(service.Count("analytics.appInstall.v2"), 1u);
    EXPECT_EQ(service.Count("analytics.deviceInfo.v2"), 1u);
    EXPECT_EQ(service.GetRemoteSettings().GetInt("n", 0), 7);

    GetAnalyticsSessionService()->SetSessionState(kSessionPaused, kReasonPause);
    EXPECT_EQ(service.GetState(), BaseRederAnalytics::kPaused);
    EXPECT_EQ(service.Count("analytics.appPause.v2"), 1u);
    EXPECT_NE(service.LineOf("analytics.appPause.v2").find("\"local_time_offset\":"), std::string::npos);
    GetAnalyticsSessionService()->SetSessionState(kSessionResumed, kReasonResume);
    EXPECT_EQ(service.GetState(), BaseRederAnalytics::kRunning);
    EXPECT_EQ(service.Count("analytics.appResume.v2"), 1u);
    EXPECT_EQ(m_Server.GetRequestCount(), 1u);
    EXPECT_EQ(service.Count("analytics.deviceInfo.v2"), 1u);
}

TEST_F(AnalyticsService, InstallIsReportedOnceAndUpdatesNeedANewSummary)
{
    {
        WatchedAnalytics& first = MakeService();
        ASSERT_TRUE(StartSession(first));
        EXPECT_EQ(first.Count("analytics.appInstall.v1"), 1u);
        EXPECT_EQ(first.Count("analytics.deviceInfo.v1"), 1u);
        EXPECT_TRUE(first.Shutdown());
    }
    DestroyAnalyticsSessionService();
    CreateAnalyticsSessionService(m_Defaults);
    WatchedAnalytics& second = MakeService();
    ASSERT_TRUE(StartSession(second));
    EXPECT_EQ(second.Count("analytics.appStart.v1"), 1u);
    EXPECT_EQ(second.Count("analytics.appInstall.v1"), 0u);
    // The same facts: no second device report and no update.
    EXPECT_EQ(second.Count("analytics.deviceInfo.v1"), 0u);
    EXPECT_EQ(second.Count("analytics.appUpdate.v1"), 0u);
    EXPECT_TRUE(second.GetValues().app_installed);
}

TEST_F(AnalyticsService, AppRunningFollowsTheScheduleAndStoppingSendsOneMore)
{
    WatchedAnalytics& service = MakeService();
    ASSERT_TRUE(StartSession(service));
    std::vector<uint64_t> reports;
    uint64_t start = uint64_t(m_Clock.GetSeconds());
    for (int frame = 0; frame <= 30; ++frame)
    {
        size_t before = service.Count("analytics.appRunning.v1");
        service.UpdateAnalytics();
        if (service.Count("analytics.appRunning.v1") > before)
            reports.push_back(uint64_t(m_Clock.GetSeconds()) - start);
        m_Clock.Advance(100ull * 1000000000ull);
    }
    EXPECT_EQ(reports, (std::vector<uint64_t>{300, 900, 1800, 2700}));
    service.Clear();
    EXPECT_TRUE(service.Shutdown());
    // The dispatcher's statistics follow when it stops.
    EXPECT_EQ(service.Names(), (std::vector<std::string>{"analytics.appRunning.v1", "analytics.appStop.v1", "analytics.dispatcherStats.v1"}));
    EXPECT_EQ(service.GetState(), BaseRederAnalytics::kStopped);
}

TEST_F(AnalyticsService, ProtocolVersionMinusOneKeepsVersionOne)
{
    ServeConfig(R"({"connect":{"protocol_version":-1}})");
    WatchedAnalytics& service = MakeService();
    ASSERT_TRUE(StartSession(service));
    EXPECT_EQ(service.Count("analytics.appStart.v1"), 1u);
}

TEST_F(AnalyticsService, LimitsOfTheEventPath)
{
    WatchedAnalytics& service = MakeService();
    ASSERT_TRUE(StartSession(service));
    service.Clear();
    EXPECT_EQ(service.CheckEventLimits(std::string(100, 'n'), true), 0);
    EXPECT_EQ(service.CheckEventLimits(std::string(101, 'n'), true), 4);
    EXPECT_EQ(service.CheckEventLimits("missing", false), 2);

    for (int i = 0; i < 10000; ++i)
        ASSERT_EQ(service.CheckEventLimits("analytics.busy.v1", true), 0);
    EXPECT_EQ(service.CheckEventLimits("analytics.busy.v1", true), 5);
    EXPECT_EQ(service.CheckEventLimits("analytics.busy.v1", true), 5);
    EXPECT_EQ(service.Count("analytics.eventLimitReached.v1"), 1u);

    service.Apply(R"({"connect":{"events":{"limits":{"analytics.off.v1":{"enabled":false},"analytics.two.v1":{"max_event_per_hour":2}}}}})");
    BaseAnalyticsEvent off("off", 0);
    EXPECT_EQ(service.QueueEvent(off, "", 1, true, false), 1);
    EXPECT_EQ(service.Count("analytics.off.v1"), 0u);
    EXPECT_EQ(service.GetPendingEventCount(), 0u);
    service.Clear();
    for (int i = 0; i < 4; ++i)
    {
        BaseAnalyticsEvent two("two", 0);
        EXPECT_EQ(service.QueueEvent(two, "", 1, true, false), i < 2 ? 0 : 1);
    }
    EXPECT_EQ(service.Count("analytics.two.v1"), 2u);
    EXPECT_EQ(service.Count("analytics.eventLimitReached.v1"), 1u);
    EXPECT_NE(service.LineOf("analytics.eventLimitReached.v1").find("\"limit\":2"), std::string::npos);

    struct Case
    {
        uint32_t perHour;
        uint32_t items;
        const char* vendor;
        int32_t result;
    };
    const Case cases[] = {
        {10000, 1000, "reder.x", 0}, {10001, 1000, "reder.x", 4}, {10000, 1001, "reder.x", 3}, {10, 10, "other", 6}, {10, 0, "reder.x", 6}, {0, 10, "reder.x", 6},
    };
    for (const Case& c : cases)
        EXPECT_EQ(service.RegisterEventLimits("r", c.perHour, c.items, c.vendor, 1, "", "", "", ""), c.result) << c.perHour << " " << c.items << " " << c.vendor;
}

TEST_F(AnalyticsService, EventsWaitUntilTheServiceRunsAndADisabledConfigurationDropsThem)
{
    WatchedAnalytics& service = MakeService();
    BaseAnalyticsEvent early("early", 0);
    EXPECT_EQ(service.QueueEvent(early, "", 1, false, false), 1);
    EXPECT_EQ(service.GetPendingEventCount(), 1u);
    ASSERT_TRUE(StartSession(service));
    EXPECT_EQ(service.GetPendingEventCount(), 0u);
    EXPECT_EQ(service.Count("analytics.early.v1"), 1u);

    service.Apply(R"({"connect":{"enabled":false}})");
    BaseAnalyticsEvent dropped("dropped", 0);
    EXPECT_EQ(service.SendEvent(dropped, true), 0);
    EXPECT_EQ(service.Count("analytics.dropped.v1"), 0u);
}

TEST_F(AnalyticsService, CustomEventsAndTransactions)
{
    WatchedAnalytics& service = MakeService();
    ASSERT_TRUE(StartSession(service));
    service.Clear();
    UserCustomEvent many("many");
    for (int i = 0; i < 11; ++i)
        many.AddParameter(("p" + std::to_string(i)).c_str(), i);
    EXPECT_EQ(service.SendCustomEvent(&many), 3);
    UserCustomEvent large("large");
    large.AddParameter("a", 1);
    large.parametersSize = 501;
    EXPECT_EQ(service.SendCustomEvent(&large), 4);
    EXPECT_EQ(service.SendCustomEvent(nullptr), 6);
    EXPECT_EQ(service.Transaction("p", "", "", "", false, 1.0), 6);
    EXPECT_EQ(service.Transaction("p", "EUR", "", "", false, 1.0), 0);
    EXPECT_EQ(service.Count("analytics.transaction.v1"), 1u);

    UserCustomEvent tenth("f");
    tenth.AddFloatParameter("x", 0.1f);
    EXPECT_EQ(service.SendCustomEvent(&tenth), 0);
    EXPECT_NE(service.LineOf("analytics.custom.v1").find(R"("custom_params":{"x":0.1})"), std::string::npos) << service.LineOf("analytics.custom.v1");
    for (int i = 1; i < 100; ++i)
        ASSERT_EQ(service.SendCustomEventName("name" + std::to_string(i)), 0) << i;
    EXPECT_EQ(service.SendCustomEventName("another"), 5);
    EXPECT_EQ(service.SendCustomEventName("yetAnother"), 5);
    ASSERT_EQ(service.Count("analytics.customLimitReached.v1"), 1u);
    EXPECT_EQ(service.LineOf("analytics.customLimitReached.v1").find("\"name\""), std::string::npos);

    RederConnectSettings off = *GetRederConnectSettings();
    off.analytics.enabled = false;
    SetRederConnectSettings(&off);
    EXPECT_EQ(service.SendCustomEventName("x"), 1);
    EXPECT_EQ(service.Transaction("p", "EUR", "", "", false, 1.0), 1);
}

TEST_F(AnalyticsService, EndPointsFromTheConfigurationMustBeWeb)
{
    EXPECT_TRUE(BaseRederAnalytics::AcceptEndPoint("http://a/b", "http://x"));
    EXPECT_TRUE(BaseRederAnalytics::AcceptEndPoint("https://a/b", "https://x"));
    EXPECT_FALSE(BaseRederAnalytics::AcceptEndPoint("http://a/b", "https://x"));
    EXPECT_FALSE(BaseRederAnalytics::AcceptEndPoint("file:///etc/passwd", "http://x"));
    EXPECT_FALSE(BaseRederAnalytics::AcceptEndPoint("", "http://x"));
}

namespace
{
std::vector<std::string>* g_RemoteNotices = nullptr;
}

TEST(AnalyticsRemoteSettings, NumbersAndNotifications)
{
    std::vector<std::string> notices;
    g_RemoteNotices = &notices;
    RemoteSettingsNotifications hooks;
    hooks.updated = [](bool fromServer) { g_RemoteNotices->push_back(std::string("updated ") + (fromServer ? "server" : "cache")); };
    hooks.updateCompleted = [](bool, bool changed, int32_t code) { g_RemoteNotices->push_back("completed " + std::to_string(changed) + " " + std::to_string(code)); };
    SetRemoteSettingsNotifications(hooks);
    ConfigStore* store = new ConfigStore();
    {
        RemoteSettings watcher("prefs", &RemoteSettings::NotifyPrefsUpdated, false);
        watcher.Connect(store);
        watcher.Connect(store);
        store->Update("{\"other\":1}", true, true, 200);
        GetBackgroundJobQueue()->ExecuteMainThreadJobs();
        EXPECT_EQ(notices, (std::vector<std::string>{"completed 1 200"}));
        EXPECT_EQ(watcher.GetInt("big", 3), 3);

        store->Update(R"({"prefs":{"big":5000000000,"real":2.9,"flag":true,"text":"x","n":7}})", true, true, 200);
        GetBackgroundJobQueue()->ExecuteMainThreadJobs();
        EXPECT_EQ(notices, (std::vector<std::string>{"completed 1 200", "updated server", "completed 1 200"}));
        EXPECT_EQ(watcher.GetInt("big", 0), int32_t(uint32_t(5000000000ull & 0xffffffffu)));
        EXPECT_EQ(watcher.GetInt("real", 0), 2);
        EXPECT_EQ(watcher.GetInt("flag", 0), 1);
        EXPECT_EQ(watcher.GetInt("text", 9), 9);
        EXPECT_EQ(watcher.GetInt("n", 0), 7);
    }
    store->Release();
    SetRemoteSettingsNotifications(RemoteSettingsNotifications());
    g_RemoteNotices = nullptr;
}

TEST(AnalyticsModuleStartUp, TheStoredConnectSettingsApplyOnceTheManagersHaveLoaded)
{
    SetRederConnectSettings(nullptr);
    InitializeAnalyticsModule();
    ConnectSettingsManager manager(kMemTempAlloc);
    manager.ResetToDefaults();
    manager.enabled = true;
    manager.configUrl = "http://127.0.0.1:1/config";
    manager.analyticsEnabled = true;
    manager.crashReportingEnabled = true;
    manager.crashReportingLogBufferSize = 60;
    SetGameManagerByIndex(kManagerRederConnectSettings, &manager);
    EXPECT_FALSE(HasRederConnectSettings()) << "nothing before the managers are in";
    LogCapture capture;
    const int32_t sizeBefore = GetCrashReportingService().GetLogBuffer().GetSize();
    GetGlobalCallbacks().engineStartedGraphics.InvokeCallbacks();
    ASSERT_TRUE(HasRederConnectSettings());
    EXPECT_TRUE(GetRederConnectSettings()->enabled);
    EXPECT_TRUE(GetRederConnectSettings()->analytics.enabled);
    EXPECT_EQ(GetRederConnectSettings()->configUrl, "http://127.0.0.1:1/config");
    // A stored size of 60 reaches the crash reporting service, which refuses it and keeps its buffer.
    EXPECT_EQ(GetRederConnectSettings()->crashReporting.logBufferSize, 60);
    EXPECT_TRUE(GetCrashReportingService().IsEnabled());
    EXPECT_TRUE(capture.HasMessage("logBufferSize must be less than or equal to 50"));
    EXPECT_EQ(GetCrashReportingService().GetLogBuffer().GetSize(), sizeBefore);
    manager.crashReportingEnabled = false;
    GetGlobalCallbacks().engineStartedGraphics.InvokeCallbacks();
    SetGameManagerByIndex(kManagerRederConnectSettings, nullptr);
    CleanupAnalyticsModule();
    SetRederConnectSettings(nullptr);
    GetBackgroundJobQueue()->ExecuteMainThreadJobs();
}

TEST(AnalyticsModuleStartUp, AnEarlierInstallationsUserIdIsFoundOnceThePlayerSettingsAreIn)
{
    std::string pattern = TestRunFolder() + "/reder-legacy-XXXXXX";
    const std::string base = ::mkdtemp(pattern.data());
    const std::string folder = base + "/Reder/proj-7/Analytics";
    ASSERT_EQ(std::system(("mkdir -p " + folder).c_str()), 0);
    std::ofstream(folder + "/values") << R"({"userid":"earlier","sessionid":"3"})";
    SetHostDocumentsPath(base.c_str());
    HostUserDefaults().Remove("reder.cloud_userid");

    // The module starts before the managers load, so no project id is known yet.
    InitializeAnalyticsModule();
    PlayerSettings player(kMemTempAlloc);
    player.cloudProjectId = "proj-7";
    SetGameManagerByIndex(kManagerPlayerSettings, &player);
    GetGlobalCallbacks().engineStartedGraphics.InvokeCallbacks();
    EXPECT_EQ(GetAnalyticsSessionService()->GetUserId(), "earlier");
    std::string stored;
    HostUserDefaults().GetText("reder.cloud_userid", stored);
    EXPECT_EQ(stored, "earlier");

    HostUserDefaults().Remove("reder.cloud_userid");
    SetGameManagerByIndex(kManagerPlayerSettings, nullptr);
    CleanupAnalyticsModule();
    SetHostDocumentsPath("");
    GetBackgroundJobQueue()->ExecuteMainThreadJobs();
    EXPECT_EQ(std::system(("rm -rf " + base).c_str()), 0);
}

TEST(AnalyticsModuleStartUp, ConnectSettingsNamingAnEndPointSendTheGamesExceptionsThere)
{
    NetTestServer server;
    ASSERT_TRUE(server.Start(NetTestServer::Options()));
    SetRederConnectSettings(nullptr);
    InitializeAnalyticsModule();
    CrashReportingService& reporting = GetCrashReportingService();
    reporting.RegisterEngineCallbacks();
    ConnectSettingsManager manager(kMemTempAlloc);
    manager.ResetToDefaults();
    manager.crashReportingEnabled = true;
    manager.crashReportingUrl = server.GetBaseUrl().c_str();
    SetGameManagerByIndex(kManagerRederConnectSettings, &manager);
    GetGlobalCallbacks().engineStartedGraphics.InvokeCallbacks();
    EXPECT_TRUE(reporting.IsEnabled());

    // A script exception as the scripting bridge logs it.
    const LogRecord record{"NullReferenceException: hero", "System.NullReferenceException", "Game.Hero:Jump()", "", 0, "", 0,
                           kScriptingError | kScriptingException | kStacktraceIsPostprocessed, 0, 0, true, nullptr};
    EmitLogMessage(record);
    ASSERT_TRUE(server.WaitForRequests(1, 20.0));
    const RecordedRequest upload = server.GetRequests()[0];
    EXPECT_EQ(upload.method, "POST");
    EXPECT_EQ(upload.target.rfind("/api/v2/projects/", 0), 0u);
    EXPECT_NE(upload.body.find("Game.Hero:Jump()"), std::string::npos);

    // Settings that turn reporting off leave the service idle.
    manager.crashReportingEnabled = false;
    GetGlobalCallbacks().engineStartedGraphics.InvokeCallbacks();
    EXPECT_FALSE(reporting.IsEnabled());
    reporting.UnregisterLogObserver();
    SetGameManagerByIndex(kManagerRederConnectSettings, nullptr);
    CleanupAnalyticsModule();
    SetRederConnectSettings(nullptr);
    GetBackgroundJobQueue()->ExecuteMainThreadJobs();
    server.Stop();
}

TEST(AnalyticsModuleStartUp, CreatesTheServicesOnceAndCleansUpOnce)
{
    InitializeAnalyticsModule();
    RederAnalytics* first = GetAnalytics();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(GetAnalyticsSessionService(), nullptr);
    InitializeAnalyticsModule();
    EXPECT_EQ(GetAnalytics(), first);
    EXPECT_EQ(GetIAnalytics(), first);
    CleanupAnalyticsModule();
    EXPECT_EQ(GetAnalytics(), nullptr);
    EXPECT_EQ(GetAnalyticsSessionService(), nullptr);
    EXPECT_EQ(GetIAnalytics(), nullptr);
    CleanupAnalyticsModule();
    EXPECT_FALSE(IsAnalyticsModuleInitialized());
}

TEST_F(AnalyticsService, LimitingUserTrackingHidesTheDeviceId)
{
    ServeConfig(R"({"connect":{"limit_user_tracking":true}})");
    WatchedAnalytics& service = MakeService();
    ASSERT_TRUE(StartSession(service));
    EXPECT_EQ(service.GetCommonHeader().deviceid, "unknown");
    EXPECT_TRUE(service.IsLimitingUserTracking());
}

TEST_F(AnalyticsService, AChangedCloudProjectStartsTheServiceAgainUnderTheNewId)
{
    WatchedAnalytics& service = MakeService();
    ASSERT_TRUE(StartSession(service));
    GetAnalyticsSessionService()->SetSessionState(kSessionPaused, kReasonPause);
    AnalyticsProjectFacts facts;
    facts.cloudProjectId = "proj";
    SetAnalyticsProjectFacts(facts);
    m_Clock.Advance(1800001ull * 1000000ull);
    GetAnalyticsSessionService()->SetSessionState(kSessionResumed, kReasonResume);
    ASSERT_TRUE(PumpUntil([&] { return service.GetState() == BaseRederAnalytics::kRunning; }));
    EXPECT_EQ(service.GetCommonHeader().appid, "proj");
    EXPECT_EQ(service.Count("analytics.appStop.v1"), 1u);
    EXPECT_EQ(service.Count("analytics.appStart.v1"), 2u);
    EXPECT_EQ(m_Server.GetRequestCount(), 2u);
}

// Under a fixed-step clock the crash reports' times follow the engine's clock, as analytics events do.
TEST(AnalyticsCrashReportTime, LogEntriesAndReportsCarryTheClientTimeStamp)
{
    ManualClock clock;
    SetClock(&clock);
    ResetAnalyticsClocks(kUnixEpochTicks + 1700000000ll * kTicksPerSecond);
    NetTestServer server;
    ASSERT_TRUE(server.Start(NetTestServer::Options()));
    CrashReportingService service;
    service.SetClientTimestampSource(&CurrentTimeMilliseconds);
    service.SetDeviceSource(&FillAnalyticsCrashReportFields);
    BuildSettings build(kMemTempAlloc);
    PlayerSettings player(kMemTempAlloc);
    SetGameManagerByIndex(kManagerBuildSettings, &build);
    SetGameManagerByIndex(kManagerPlayerSettings, &player);
    CrashReportingSettings settings;
    settings.enabled = true;
    settings.serviceUrl = server.GetBaseUrl();
    service.Configure(settings, "ID");
    const uint64_t start = 1700000000000ull;
    service.OnLogMessage("first step", "", "", LogType::Log);
    clock.Advance(250000000);
    service.OnLogMessage("boom", "E", "stack", LogType::Exception);
    SetGameManagerByIndex(kManagerBuildSettings, nullptr);
    SetGameManagerByIndex(kManagerPlayerSettings, nullptr);
    ASSERT_TRUE(server.WaitForRequests(1, 20.0));
    rapidjson::Document report;
    report.Parse(server.GetRequests()[0].body.c_str());
    EXPECT_EQ(report["log_messages"][0]["ts"].GetUint64(), start);
    EXPECT_EQ(report["client_ts"].GetUint64(), start + 250);
    server.Stop();
    SetClock(nullptr);
}
