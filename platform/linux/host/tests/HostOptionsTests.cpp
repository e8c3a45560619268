#include <gtest/gtest.h>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>
#include "platform/linux/device/NetworkReachability.h"
#include "platform/linux/host/HostOptions.h"
#include "platform/linux/paths/HostPaths.h"

namespace
{
HostOptionsResult Parse(std::vector<const char*> arguments, HostOptions& options, std::string& error)
{
    arguments.insert(arguments.begin(), "reder-player");
    return ParseHostOptions(int(arguments.size()), arguments.data(), options, error);
}

TEST(HostOptions, ArgumentLinesGiveTheirOptions)
{
    HostOptions options;
    std::string error;
    ASSERT_EQ(Parse({"game"}, options, error), HostOptionsResult::Run) << error;
    EXPECT_EQ(options.bundlePath, "game");
    EXPECT_EQ(options.frames, -1);
    EXPECT_TRUE(options.UsesFixedStep()) << "headless runs step time";
    EXPECT_EQ(options.GetFixedStepFPS(), 60u);
    EXPECT_EQ(options.graphics, HostGraphicsBackend::Null);
    EXPECT_FALSE(options.abortOnScriptException);
    EXPECT_EQ(options.deviceModel, "iPhone10,3");
    EXPECT_EQ(options.language, "");

    ASSERT_EQ(Parse({"--frames", "120", "--fixed-step=30", "--gfx", "gles3", "--script", "in.txt", "--dump-frames", "out",
                     "--abort-on-script-exception", "--persistent-data-path", "/p", "--caches-path=/c", "--preferences-path", "/q",
                     "game/Data", "--", "-batchmode", "-x"},
                    options, error),
              HostOptionsResult::Run)
        << error;
    EXPECT_EQ(options.frames, 120);
    EXPECT_EQ(options.GetFixedStepFPS(), 30u);
    EXPECT_EQ(options.graphics, HostGraphicsBackend::GLES3);
    EXPECT_EQ(options.scriptPath, "in.txt");
    EXPECT_EQ(options.dumpFramesPath, "out");
    EXPECT_TRUE(options.dumpFramesAt.empty());
    EXPECT_TRUE(options.abortOnScriptException);
    EXPECT_EQ(options.persistentDataPath, "/p");
    EXPECT_EQ(options.cachesPath, "/c");
    EXPECT_EQ(options.preferencesPath, "/q");
    EXPECT_EQ(options.bundlePath, "game");
    EXPECT_EQ(options.engineArguments, (std::vector<std::string>{"-batchmode", "-x"}));

    ASSERT_EQ(Parse({"--dump-frames", "out", "--dump-frames-at", "90,3,3", "game"}, options, error), HostOptionsResult::Run) << error;
    EXPECT_EQ(options.dumpFramesAt, (std::vector<uint32_t>{90, 3, 3}));
    // F+K: the K-th frame held after frame F.
    ASSERT_EQ(Parse({"--dump-frames", "out", "--dump-frames-at", "23+30,5", "game"}, options, error), HostOptionsResult::Run) << error;
    EXPECT_EQ(options.dumpFramesAt, (std::vector<uint32_t>{5}));
    EXPECT_EQ(options.dumpHeldFramesAt, (std::vector<std::pair<uint32_t, uint32_t>>{{23, 30}}));

    ASSERT_EQ(Parse({"--device", "iPad8,12", "--language=zh-Hant-TW", "game"}, options, error), HostOptionsResult::Run) << error;
    EXPECT_EQ(options.deviceModel, "iPad8,12");
    EXPECT_EQ(options.language, "zh-Hant-TW");

    ASSERT_EQ(Parse({"--window", "--gfx=metal", "game"}, options, error), HostOptionsResult::Run);
    EXPECT_FALSE(options.UsesFixedStep()) << "a window follows real time";
    EXPECT_EQ(options.graphics, HostGraphicsBackend::Metal);
    ASSERT_EQ(Parse({"--window", "--fixed-step", "24", "game"}, options, error), HostOptionsResult::Run);
    EXPECT_TRUE(options.UsesFixedStep());
    EXPECT_EQ(options.GetFixedStepFPS(), 24u);
    EXPECT_EQ(options.windowScale, 1.0);
    ASSERT_EQ(Parse({"--window", "--window-scale", "0.5", "game"}, options, error), HostOptionsResult::Run);
    EXPECT_EQ(options.windowScale, 0.5);
    EXPECT_EQ(options.renderScale, 0.0) << "not given: the device's or the window's";
    EXPECT_FALSE(options.showFps);
    ASSERT_EQ(Parse({"--window", "--render-scale", "2", "--show-fps", "--throttle-fps", "15", "--pace-fps", "0", "game"}, options, error),
              HostOptionsResult::Run);
    EXPECT_EQ(options.paceFPS, 0);
    EXPECT_EQ(options.renderScale, 2.0);
    EXPECT_TRUE(options.showFps);
    EXPECT_EQ(options.throttleFPS, 15u);

    EXPECT_EQ(Parse({"--help"}, options, error), HostOptionsResult::Help);
    EXPECT_EQ(Parse({"game", "--help"}, options, error), HostOptionsResult::Help);
}

TEST(HostOptions, BadArgumentLinesAreErrors)
{
    struct Case
    {
        std::vector<const char*> arguments;
        const char* error;
    };
    const Case cases[] = {
        {{}, "no BUNDLE given"},
        {{"a", "b"}, "more than one BUNDLE given ('a', 'b')"},
        {{"--frames"}, "option '--frames' needs a value"},
        {{"--frames", "-1", "game"}, "--frames expects a whole number of 0 or more, got '-1'"},
        {{"--frames", "12x", "game"}, "--frames expects a whole number of 0 or more, got '12x'"},
        {{"--fixed-step", "0", "game"}, "--fixed-step expects a whole number of frames per second from 1 to 1000000, got '0'"},
        {{"--gfx", "vulkan", "game"}, "--gfx expects null, gles3, gles2 or metal, got 'vulkan'"},
        {{"--bogus", "game"}, "unknown option '--bogus'"},
        {{"-batchmode", "game"}, "unknown option '-batchmode' (engine arguments go after \"--\")"},
        {{"--window=yes", "game"}, "option '--window' takes no value"},
        {{"--window-scale", "0", "game"}, "--window-scale expects a number from 0.1 to 8, got '0'"},
        {{"--window-scale", "2x", "game"}, "--window-scale expects a number from 0.1 to 8, got '2x'"},
        {{"--render-scale", "9", "game"}, "--render-scale expects a number from 0.1 to 8, got '9'"},
        {{"--throttle-fps", "0", "game"}, "--throttle-fps expects a whole number of frames per second from 1 to 1000, got '0'"},
        {{"--pace-fps", "-1", "game"}, "--pace-fps expects a whole number of frames per second from 0 to 1000, got '-1'"},
        {{"--show-fps=1", "game"}, "option '--show-fps' takes no value"},
        {{"--script=", "game"}, "option '--script' needs a value"},
        {{"--device", "iPhone99,1", "game"}, "unknown device 'iPhone99,1' (known: iPhone10,3, iPhone10,6, iPhone8,1, iPhone7,1, iPad8,12)"},
        {{"--language", "en GB", "game"}, "--language expects a language tag such as en-GB, got 'en GB'"},
        {{"--dump-frames-at", "3", "game"}, "--dump-frames-at needs --dump-frames DIR"},
        {{"--dump-frames", "out", "--dump-frames-at", "0", "game"}, "--dump-frames-at expects frame numbers from 1 separated by commas, got '0'"},
        {{"--dump-frames", "out", "--dump-frames-at", "3,", "game"}, "--dump-frames-at expects frame numbers from 1 separated by commas, got '3,'"},
        {{"--dump-frames", "out", "--dump-frames-at", "", "game"}, "--dump-frames-at expects frame numbers from 1 separated by commas, got ''"},
        {{"--dump-frames", "out", "--dump-frames-at", "23+", "game"}, "--dump-frames-at expects frame numbers from 1 separated by commas, got '23+'"},
        {{"--dump-frames", "out", "--dump-frames-at", "23+0", "game"}, "--dump-frames-at expects frame numbers from 1 separated by commas, got '23+0'"},
    };
    for (const Case& c : cases)
    {
        HostOptions options;
        std::string error;
        EXPECT_EQ(Parse(c.arguments, options, error), HostOptionsResult::Error) << c.error;
        EXPECT_EQ(error, c.error);
    }
}

std::string Captured(FILE* file)
{
    std::fflush(file);
    std::rewind(file);
    std::string text;
    char buffer[256];
    while (size_t count = std::fread(buffer, 1, sizeof(buffer), file))
        text.append(buffer, count);
    return text;
}

TEST(HostOptions, ErrorsPrintTheUsage)
{
    FILE* out = std::tmpfile();
    FILE* err = std::tmpfile();
    EXPECT_EQ(ReportHostOptions(HostOptionsResult::Error, "no BUNDLE given", out, err), 1);
    std::string errText = Captured(err);
    EXPECT_EQ(errText.rfind("reder-player: no BUNDLE given\n", 0), 0u);
    EXPECT_NE(errText.find(GetHostUsageText()), std::string::npos);
    EXPECT_TRUE(Captured(out).empty());

    EXPECT_EQ(ReportHostOptions(HostOptionsResult::Help, "", out, err), 0);
    EXPECT_NE(Captured(out).find("--fixed-step FPS"), std::string::npos);
    std::fclose(out);
    std::fclose(err);
}

TEST(HostOptions, ABundlePathEndingInDataMeansItsParent)
{
    const std::pair<const char*, const char*> cases[] = {
        {"game/Data", "game"}, {"game/Data/", "game"}, {"/opt/game/Data", "/opt/game"}, {"Data", "."},      {"/Data", "/"},
        {"game", "game"},      {"game/", "game/"},     {"game/MyData", "game/MyData"},  {"game/data", "game/data"}, {"Data/x", "Data/x"},
    };
    for (const auto& [path, bundle] : cases)
        EXPECT_EQ(ResolveBundlePath(path), bundle) << path;
}

TEST(HostOptions, PathOptionsReachTheHostFolders)
{
    HostOptions options;
    std::string error;
    ASSERT_EQ(Parse({"--persistent-data-path", "/tmp/p", "--caches-path", "/tmp/c", "--preferences-path", "/tmp/q", "/tmp/game/Data"},
                    options, error),
              HostOptionsResult::Run);
    ApplyHostPathOptions(options);
    EXPECT_STREQ(HostBundlePath(), "/tmp/game");
    EXPECT_STREQ(HostDataPath(), "/tmp/game/Data");
    EXPECT_STREQ(HostDocumentsPath(), "/tmp/p");
    EXPECT_STREQ(HostCachesPath(), "/tmp/c");
    EXPECT_STREQ(HostLibraryPath(), "/tmp/q");
    ApplyHostPathOptions(HostOptions()); // back to the defaults
    EXPECT_STRNE(HostCachesPath(), "/tmp/c");
    // Relative folders are taken from the working folder, as the game's file calls see them.
    ASSERT_EQ(Parse({"--persistent-data-path", "records/./data", "--caches-path=c", "game"}, options, error), HostOptionsResult::Run);
    const std::string here = std::filesystem::current_path().string();
    EXPECT_EQ(options.persistentDataPath, here + "/records/data");
    EXPECT_EQ(options.cachesPath, here + "/c");
}
} // namespace

namespace
{
TEST(HostOptions, TheNetworkIsOffUnlessAsked)
{
    HostOptions options;
    std::string error;
    ASSERT_EQ(Parse({"game"}, options, error), HostOptionsResult::Run) << error;
    EXPECT_EQ(options.network, HostNetworkMode::Off);
    EXPECT_EQ(options.caFile, "/etc/ssl/certs/ca-certificates.crt");
    ASSERT_EQ(Parse({"--network", "loopback", "--ca-file", "/tmp/ca.pem", "game"}, options, error), HostOptionsResult::Run) << error;
    EXPECT_EQ(options.network, HostNetworkMode::Loopback);
    EXPECT_EQ(options.caFile, "/tmp/ca.pem");
    HostOptions refused;
    EXPECT_EQ(Parse({"--network", "everywhere", "game"}, refused, error), HostOptionsResult::Error);
    EXPECT_EQ(error, "--network expects off, loopback or on, got 'everywhere'");
}
TEST(HostOptions, GameKitIsAbsentUnlessAsked)
{
    HostOptions options;
    std::string error;
    ASSERT_EQ(Parse({"game"}, options, error), HostOptionsResult::Run) << error;
    EXPECT_EQ(options.gamekit, "none");
    ASSERT_EQ(Parse({"--gamekit", "sample", "game"}, options, error), HostOptionsResult::Run) << error;
    EXPECT_EQ(options.gamekit, "sample");
    HostOptions refused;
    EXPECT_EQ(Parse({"--gamekit=online", "game"}, refused, error), HostOptionsResult::Error);
    EXPECT_EQ(error, "--gamekit expects none, offline or sample, got 'online'");
}
TEST(HostOptions, TheReportedReachabilityIsALocalNetworkUnlessAsked)
{
    HostOptions options;
    std::string error;
    ASSERT_EQ(Parse({"game"}, options, error), HostOptionsResult::Run) << error;
    EXPECT_EQ(options.reachability, 2);
    ASSERT_EQ(Parse({"--reachability", "1", "game"}, options, error), HostOptionsResult::Run) << error;
    EXPECT_EQ(options.reachability, 1);
    for (const char* refused : {"3", "-1", "12", ""})
    {
        HostOptions other;
        EXPECT_EQ(Parse({"--reachability", refused, "game"}, other, error), HostOptionsResult::Error) << refused;
    }
    Parse({"--reachability=3", "game"}, options, error);
    EXPECT_EQ(error, "--reachability expects 0, 1 or 2, got '3'");

    struct Case
    {
        int32_t reachability;
        uint32_t flags;
    };
    for (const Case c : {Case{0, 0u}, Case{1, kReachabilityReachable | kReachabilityIsWWAN}, Case{2, kReachabilityReachable}})
    {
        SetScriptedReachability(c.reachability);
        uint32_t flags = 99;
        EXPECT_TRUE(ReadReachabilityFlags(flags));
        EXPECT_EQ(flags, c.flags) << "reported for " << c.reachability;
    }
    SetScriptedReachability(-1);
}
} // namespace
