#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include "engine/core/system/HostFacts.h"
#include "engine/analytics/AnalyticsEvents.h"
#include "engine/analytics/AnalyticsTime.h"
#include "engine/analytics/DeviceInfoEvent.h"
#include "engine/analytics/RederConnectSettings.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/objects/GameManager.h"
#include "engine/player/BuildSettings.h"
#include "engine/player/PlayerSettings.h"
#include "tests/support/NetTestServer.h"

using namespace RederEngine::Analytics;

namespace
{
std::string Serialized(BaseAnalyticsEvent& event, uint32_t version, const std::string& prefix = "analytics")
{
    std::string out;
    SerializeEvent(event, out, version, prefix);
    return out;
}

struct RecordingReporter : IEventLimitReporter
{
    void QueueLimitEvent(BaseAnalyticsEvent& event) override { lines.push_back(Serialized(event, 0)); }
    std::vector<std::string> lines;
};
} // namespace

TEST(AnalyticsEvents, TypesAndMemberOrders)
{
    TransactionEvent transaction("p", "EUR", "", "", 7, true, 0.1);
    transaction.SetTimes(1000, 0);
    EXPECT_EQ(Serialized(transaction, 0), R"({"type":"transaction","ts":1000,"productid":"p","amount":0.1,"currency":"EUR","transactionid":7,"iap_service":true})");
    transaction.SetTimes(1000, 5);
    std::string type;
    std::string out;
    type = SerializeEvent(transaction, out, 1, "analytics");
    EXPECT_EQ(type, "analytics.transaction.v1");
    EXPECT_EQ(out.rfind(R"({"type":"analytics.transaction.v1","msg":{"ts":1000,"t_since_start":5,"productid")", 0), 0u) << out;
    EXPECT_EQ(FullEventName("", "x", 2), "x.v2");

    UserCustomEvent custom("level");
    custom.AddParameter("score", 3);
    custom.SetTimes(9, 4);
    EXPECT_EQ(Serialized(custom, 1), R"({"type":"analytics.custom.v1","msg":{"custom_params":{"score":3},"ts":9,"t_since_start":4,"name":"level"}})");
    UserCustomEvent empty("e");
    EXPECT_EQ(Serialized(empty, 0), R"({"type":"custom","ts":0,"name":"e"})");

    BaseAnalyticsEventWithParam start("appStart", 1);
    start.AddParameter("previous_sessionid", uint64_t(12));
    EXPECT_EQ(Serialized(start, 0), R"({"type":"appStart","previous_sessionid":12,"ts":0})");
}

TEST(AnalyticsEvents, TheReceiptHoldsOnlyWhatWasGiven)
{
    TransactionEvent signatureOnly("p", "EUR", "", "sig", 1, false, 1.0);
    EXPECT_NE(Serialized(signatureOnly, 0).find(R"("receipt":{"signature":"sig"})"), std::string::npos);
    TransactionEvent both("p", "EUR", "data", "sig", 1, false, 1.0);
    EXPECT_NE(Serialized(both, 0).find(R"("receipt":{"data":"data","signature":"sig"})"), std::string::npos);
}

TEST(AnalyticsEvents, TheHourlyWindowReportsReachingAndResumingOnce)
{
    RecordingReporter reporter;
    EventRateCounter counter;
    EXPECT_TRUE(CountInWindow(reporter, 2, counter, "n", false, 10));
    EXPECT_TRUE(CountInWindow(reporter, 2, counter, "n", false, 20));
    EXPECT_FALSE(CountInWindow(reporter, 2, counter, "n", false, 1000));
    EXPECT_FALSE(CountInWindow(reporter, 2, counter, "n", false, 2000));
    ASSERT_EQ(reporter.lines.size(), 1u);
    EXPECT_EQ(reporter.lines[0], R"({"type":"eventLimitReached","ts":0,"limit":2,"time_remaining_in_msec":1000,"limit_reached_in_msec":3599000,"name":"n"})");
    EXPECT_TRUE(CountInWindow(reporter, 2, counter, "n", false, kEventWindowMilliseconds));
    ASSERT_EQ(reporter.lines.size(), 2u);
    EXPECT_EQ(reporter.lines[1], R"({"type":"eventLimitResumed","ts":0,"dropped_events":2,"name":"n"})");
    EXPECT_EQ(counter.count, 1u);

    EventRateCounter custom;
    EXPECT_TRUE(CountInWindow(reporter, 0 + 1, custom, "", true, 0));
    EXPECT_FALSE(CountInWindow(reporter, 1, custom, "", true, 1));
    EXPECT_EQ(reporter.lines[2], R"({"type":"customLimitReached","ts":0,"limit":1,"time_remaining_in_msec":1,"limit_reached_in_msec":3599999})");
}

TEST(AnalyticsEvents, TheCommonHeaderLeavesOutEmptyMembers)
{
    AnalyticsCommonHeader header;
    header.appid = "a";
    header.userid = "u";
    header.sessionid = 5;
    header.platform = "iPhonePlayer";
    header.platformid = 8;
    header.sdk_ver = "u2018.4.36f1";
    std::string out;
    WriteCommonHeader(header, out);
    EXPECT_EQ(out, R"({"appid":"a","userid":"u","sessionid":5,"platform":"iPhonePlayer","platformid":8,"sdk_ver":"u2018.4.36f1"})");
    header.session_count = 2;
    header.service_disabled = true;
    WriteCommonHeaderWrapped(header, "common", out, 0);
    EXPECT_EQ(out, R"({"common":{"appid":"a","userid":"u","sessionid":5,"platform":"iPhonePlayer","platformid":8,"sdk_ver":"u2018.4.36f1",)"
                   R"("session_count":2,"service_disabled":true}})");
    WriteCommonHeaderWrapped(header, "common", out, 77);
    EXPECT_NE(out.find(R"("service_disabled":true,"t_since_start":77}})"), std::string::npos);
}

TEST(AnalyticsEvents, IdentifiersAndNames)
{
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(NewRandomId() >> 63, 0u);
    const uint32_t words[4] = {0x12345678u, 0, 0xf, 0xa0000000u};
    EXPECT_EQ(WordsToHex(words), "8765432100000000f00000000000000a");
    EXPECT_EQ(NewUserId().size(), 32u);

    struct Case
    {
        const char* text;
        const char* prefix;
        const char* name;
        uint32_t version;
    };
    const Case cases[] = {
        {"analytics.appStart.v1", "analytics", "appStart", 1},
        {"game.score.v2", "game", "score", 2},
        {"score", "", "score", 1},
        {"a.b.vx", "a", "b", 0},
        {"a.b.v-3", "a", "b", 0},
        {"analytics..v4", "analytics", "v4", 1},   // empty pieces are dropped
        {".score", "", ".score", 1},               // a single piece keeps the whole text
    };
    for (const Case& c : cases)
    {
        SplitName parts;
        parts.version = 1;
        SplitEventName(c.text, parts);
        EXPECT_EQ(parts.prefix, c.prefix) << c.text;
        EXPECT_EQ(parts.name, c.name) << c.text;
        EXPECT_EQ(parts.version, c.version) << c.text;
    }
}

TEST(AnalyticsEvents, LocalTimeOffsetFollowsTheZone)
{
    std::string saved = getenv("TZ") ? getenv("TZ") : "";
    bool hadZone = getenv("TZ") != nullptr;
    setenv("TZ", "EST5", 1);
    tzset();
    EXPECT_EQ(LocalTimeOffsetMs(), 18000000);
    setenv("TZ", "CET-1", 1);
    tzset();
    EXPECT_EQ(LocalTimeOffsetMs(), -3600000);
    if (hadZone)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

// The graphics facts come from the device's capabilities, whoever runs the player.
TEST(AnalyticsDeviceInfo, GatheringReadsTheGraphicsCapabilities)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    const GraphicsCaps saved = caps;
    caps.rendererString = "Test Renderer";
    caps.maxTextureSize = 8192;
    caps.maxMRTs = 4;
    DeviceFacts facts;
    GatherDeviceFacts(facts);
    caps = saved;
    EXPECT_EQ(facts.gfx_name, "Test Renderer");
    EXPECT_EQ(facts.max_texture_size, 8192);
    EXPECT_EQ(facts.render_target_count, 4);
    EXPECT_NE(facts.gfx_flags & (1u << 8), 0u) << "more than one render target";
}

// The processor name, the iPhone test and the always-present capability are the host's answers.
TEST(AnalyticsDeviceInfo, TheProcessorAndTheModelComeFromTheHost)
{
    DeviceFacts facts;
    GatherDeviceFacts(facts);
    EXPECT_EQ(facts.cpu, GetProcessorTypeName());
    EXPECT_EQ((facts.sensors >> 5) & 1u, IsIPhoneModel() ? 1u : 0u);
    EXPECT_EQ((facts.sensors >> 7) & 1u, uint32_t(HasCapabilityTrue()));
}

// The host's gyroscope and capability answers set sensor bits 0 and 3.
TEST(AnalyticsDeviceInfo, TheHostsSensorAnswersSetTheirBits)
{
    DeviceFacts without;
    GatherDeviceFacts(without);
    EXPECT_EQ(without.sensors & 0x9u, 0u);
    AnalyticsSensorHooks hooks;
    hooks.isGyroAvailable = [] { return true; };
    hooks.capabilityStub = [] { return 1; };
    hooks.multipleTouchEnabled = [] { return true; };
    SetAnalyticsSensorHooks(hooks);
    DeviceFacts with;
    GatherDeviceFacts(with);
    SetAnalyticsSensorHooks(AnalyticsSensorHooks{});
    EXPECT_EQ(without.sensors & 0x10u, 0u);
    EXPECT_EQ(with.sensors, without.sensors | 0x19u);
    EXPECT_EQ((with.sensors >> 6) & 1u, uint32_t(HostSupportsStylus())) << "the host's generation test";
}

// The event starts with the change test's facts; only a changed summary gathers the rest.
TEST(AnalyticsDeviceInfo, OnlyAChangedSummaryGathersTheFullFacts)
{
    BuildSettings build(kMemTempAlloc);
    build.version = "1.6.0";
    SetGameManagerByIndex(kManagerBuildSettings, &build);
    GraphicsCaps& caps = GetGraphicsCaps();
    const GraphicsCaps saved = caps;
    caps.hasInstancedStereo = false;
    caps.hasWideColor = true;

    DeviceInfoEvent unchanged;
    DeviceSummary summary;
    summary.os_ver = unchanged.GetFacts().os_ver;
    summary.app_ver = unchanged.GetFacts().app_ver;
    summary.engine_ver = "2018.4.36f1";
    summary.debug_build = unchanged.GetFacts().debug_build;
    EXPECT_EQ(CheckDeviceSummary(summary, unchanged, "2018.4.36f1", 77, true), 77u);
    EXPECT_EQ(unchanged.GetFacts().flags, 0u) << "nothing beyond the change test was gathered";
    EXPECT_EQ(unchanged.GetFacts().app_build_ver, "");
    EXPECT_EQ(unchanged.GetFacts().license_type, "");

    DeviceInfoEvent changed;
    EXPECT_EQ(CheckDeviceSummary(summary, changed, "2019.1.0f1", 77, true), changed.GetHash());
    const DeviceFacts& facts = changed.GetFacts();
    caps = saved;
    SetGameManagerByIndex(kManagerBuildSettings, nullptr);
    EXPECT_EQ(facts.app_build_ver, "1.6.0");
    EXPECT_EQ(facts.license_type, "personal");
    EXPECT_EQ(facts.flags, 1u | (1u << 3) | (1u << 6) | (1u << 11) | (1u << 25) | (1u << 30) | (1u << 31));
    EXPECT_EQ(facts.dpi, 0u) << "no screen manager";
}

TEST(AnalyticsDeviceInfo, CrashReportsCarryTheGraphicsCapabilities)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    const GraphicsCaps saved = caps;
    caps.rendererString = "Test Renderer";
    caps.vendorString = "Test Vendor";
    caps.maxTextureSize = 8192;
    caps.maxCubeMapSize = 4096;
    caps.maxMRTs = 4;
    caps.shaderCaps = 0x2a;
    CrashReportDeviceFields fields;
    FillAnalyticsCrashReportFields(fields);
    DeviceFacts facts;
    GatherDeviceFacts(facts);
    caps = saved;
    EXPECT_EQ(fields.gfx, "Test Renderer");
    EXPECT_EQ(fields.gpuVendor, "Test Vendor");
    EXPECT_EQ(fields.gpuMaxTextureSize, 8192);
    EXPECT_EQ(fields.gpuMaxCubemapSize, 4096);
    EXPECT_EQ(fields.gpuSupportedRenderTargetCount, 4);
    EXPECT_EQ(fields.gpuShaderCaps, 0x2au) << "the capability bits, not the level";
    EXPECT_EQ(fields.gpuTextureFormatSupport, facts.gfx_tex);
    EXPECT_EQ(fields.gpuRenderTextureSupport, facts.gfx_rt);
}

TEST(AnalyticsDeviceInfo, ConfiguringCrashReportsCapturesTheGraphicsFacts)
{
    NetTestServer server;
    ASSERT_TRUE(server.Start(NetTestServer::Options()));
    // Reports carry device fields only once the game's settings are loaded.
    BuildSettings build(kMemTempAlloc);
    PlayerSettings player(kMemTempAlloc);
    SetGameManagerByIndex(kManagerBuildSettings, &build);
    SetGameManagerByIndex(kManagerPlayerSettings, &player);
    RederConnectSettings settings;
    settings.crashReporting.enabled = true;
    settings.crashReporting.serviceUrl = server.GetBaseUrl();
    SetRederConnectSettings(&settings);
    CrashReportingService service;
    ConfigureCrashReportingFromConnectSettings(service);
    SetRederConnectSettings(nullptr);
    service.OnLogMessage("boom", "System.Exception", "stack", LogType::Exception);
    SetGameManagerByIndex(kManagerBuildSettings, nullptr);
    SetGameManagerByIndex(kManagerPlayerSettings, nullptr);
    ASSERT_TRUE(server.WaitForRequests(1, 20.0));
    rapidjson::Document report;
    report.Parse(server.GetRequests()[0].body.c_str());
    server.Stop();
    DeviceFacts facts;
    GatherDeviceFacts(facts);
    EXPECT_EQ(report["gpu_api"].GetUint(), 0u) << "no graphics device yet";
    EXPECT_EQ(report["gpu_caps"].GetUint(), facts.gfx_flags);
}

TEST(AnalyticsDeviceInfo, FactsAndTheChangeTest)
{
    EXPECT_STREQ(InstallModeText(1), "store");
    EXPECT_STREQ(InstallStoreText(1), "Apple Store");
    EXPECT_STREQ(InstallModeText(0), "");
    EXPECT_STREQ(InstallStoreText(0), "");
    EXPECT_STREQ(InstallModeText(5), "editor");
    EXPECT_STREQ(InstallModeText(6), "");
    EXPECT_STREQ(LicenseTypeText(true, false), "advanced");
    EXPECT_STREQ(LicenseTypeText(true, true), "advanced_pro");
    EXPECT_STREQ(LicenseTypeText(false, false), "personal");
    EXPECT_EQ(CutGraphicsVersion("OpenGL ES 3.0 Mesa 22", "Mesa 22"), "OpenGL ES 3.0");
    EXPECT_EQ(CutGraphicsVersion("Mesa 22 x", "Mesa 22"), "Mesa 22 x");

    EXPECT_EQ(TextureFormatBits([](int32_t, int32_t) { return false; }), 1u | (1u << 4));
    EXPECT_EQ(TextureFormatBits([](int32_t format, int32_t usage) { return usage == 0 && (format == 113 || format == 49); }), 5u | (1u << 4) | (1u << 9));
    EXPECT_EQ(RenderTargetFormatBits([](int32_t format, int32_t usage) { return usage == 3 && (format == 144 || format == 145 || format == 46); }, true),
              7u | (1u << 7) | (1u << 8));
    GraphicsFlagFacts graphics;
    EXPECT_EQ(GraphicsFlagBits(graphics), (1u << 11) | (1u << 14)) << "bits 11 and 14 are always set";
    graphics.renderingPath = 2;
    graphics.nativeShadowMap = graphics.forwardRenderLoop = graphics.mipMapsOnRenderTextures = true;
    EXPECT_EQ(GraphicsFlagBits(graphics), 1u | (1u << 11) | (1u << 12) | (3u << 14) | (1u << 22));

    DeviceFacts facts;
    facts.os_ver = "Linux 6";
    facts.app_ver = "1.0";
    DeviceSummary summary;
    DeviceInfoEvent first(facts);
    uint32_t hash = CheckDeviceSummary(summary, first, "2018.4.36f1", 0, true);
    EXPECT_EQ(hash, first.GetHash());
    DeviceInfoEvent same(facts);
    EXPECT_EQ(CheckDeviceSummary(summary, same, "2018.4.36f1", hash, true), hash);
    facts.app_ver = "1.1";
    DeviceInfoEvent newer(facts);
    EXPECT_NE(CheckDeviceSummary(summary, newer, "2018.4.36f1", hash, true), hash);

    DeviceInfoEvent ads("id", true);
    EXPECT_EQ(Serialized(ads, 0), R"({"type":"deviceInfo","ts":0,"adsid":"id","ads_tracking":true})");
    DeviceFacts noDevice;
    EXPECT_FLOAT_EQ(noDevice.vr_aspectratio, -1.0f);
    XRDeviceInfoEvent xr(noDevice);
    EXPECT_EQ(Serialized(xr, 0), R"({"type":"xrDeviceInfo","ts":0})");
    DeviceFacts headset;
    headset.vr_device_name = "Visor";
    headset.vr_refresh_rate = 90.0f;
    headset.vr_aspectratio = 0.0f;
    headset.vr_device_mirror_mode = 0;
    XRDeviceInfoEvent withDevice(headset);
    EXPECT_EQ(Serialized(withDevice, 0),
              R"({"type":"xrDeviceInfo","ts":0,"xr_device_name":"Visor","vr_refresh_rate":90.0,"vr_aspectratio":0.0,"vr_device_mirror_mode":0})")
        << "an aspect ratio of 0 is a device's";
}
