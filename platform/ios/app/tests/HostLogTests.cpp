#include <gtest/gtest.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>
#include <string>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/logging/LogSystem.h"
#include "engine/core/version/EngineVersion.h"
#include "platform/ios/app/HostLog.h"

namespace
{
// Unless traced, the handler takes the engine's lines and prints them on standard output itself:
// with the engine's own printer silenced they still print.
TEST(HostLogTest, AnUntracedHostPrintsEngineLinesThroughThePlatformLog)
{
    ASSERT_FALSE(isDebuggerAttachedToConsole()) << "tests run without a debugger";
    ASSERT_TRUE(InstallPlatformLogHandlerUnlessDebugged());
    SetStandardOutputStream(nullptr);
    testing::internal::CaptureStdout();
    PrintConsole("WARNING: Shader ");
    PrintConsole("%s\n", "unsupported");
    const std::string out = testing::internal::GetCapturedStdout();
    PlayerSetLogHandler(nullptr, nullptr);
    SetStandardOutputStream(stdout);
    EXPECT_EQ(out, "WARNING: Shader unsupported\n") << "pieces of a line stay one line";
}

// A traced child (its parent its tracer) keeps the engine's own console output.
TEST(HostLogTest, ATracedHostInstallsNoHandler)
{
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0)
            _exit(3);
        _exit(isDebuggerAttachedToConsole() && !InstallPlatformLogHandlerUnlessDebugged() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 3)
        GTEST_SKIP() << "this machine refuses tracing";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the traced child saw itself traced and installed nothing";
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
