#include <gtest/gtest.h>
#include <string>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/version/EngineVersion.h"
#include "platform/ios/app/HostLog.h"

namespace
{
TEST(HostLogTest, OnlyANonZeroTracerIsADebugger)
{
    struct Case
    {
        const char* status;
        bool traced;
    };
    for (const Case& c : {Case{"Name:\tgame\nTracerPid:\t0\nUid:\t1000\n", false}, Case{"Name:\tgame\nTracerPid:\t4242\n", true},
                          Case{"TracerPid: 17", true}, Case{"Name:\tTracerPid:\t9\nTracerPid:\t0\n", false}, Case{"Name:\tgame\n", false},
                          Case{"TracerPid:\tx1\n", false}, Case{"", false}})
        EXPECT_EQ(IsTracedInProcessStatus(c.status), c.traced) << c.status;
    EXPECT_FALSE(isDebuggerAttachedToConsole()) << "tests run without a debugger";
}

struct HandledLines
{
    std::string text;
    int answer = 1;
};

int RecordLogLine(void* user, const char* format, va_list arguments)
{
    HandledLines& lines = *static_cast<HandledLines*>(user);
    char line[256];
    std::vsnprintf(line, sizeof(line), format, arguments);
    lines.text += line;
    return lines.answer;
}

TEST(HostLogTest, TheLogHandlerTakesEngineLinesItPrints)
{
    HandledLines lines;
    PlayerSetLogHandler(&RecordLogLine, &lines);
    testing::internal::CaptureStdout();
    PrintConsole("   %s\n", "gfx intialization failed");
    lines.answer = 0;
    PrintConsole("%s\n", "not printed by the handler");
    PlayerSetLogHandler(nullptr, nullptr);
    PrintConsole("%s\n", "after removal");
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(lines.text, "   gfx intialization failed\nnot printed by the handler\n");
    EXPECT_EQ(out, "not printed by the handler\nafter removal\n") << "the engine prints what the handler did not";
}

TEST(HostLogTest, TheBannerNamesTheVersionThroughThePlatformLog)
{
    testing::internal::CaptureStderr();
    LogVersionBanner();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Built from '2018.4/staging' branch, Version '2018.4.36f1 (6cd387d23174)', Build type 'Release', Scripting Backend 'native'\n");
}
} // namespace
