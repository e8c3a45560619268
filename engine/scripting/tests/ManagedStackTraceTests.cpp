#include <gtest/gtest.h>
#include <string>
#include <thread>
#include "engine/core/logging/LogCapture.h"
#include "engine/files/FileSystem.h"
#include "engine/scripting/ManagedStackTrace.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/tests/ScriptingFixture.h"

using RederEngine::ManagedSideLog;

namespace
{
std::string Clean(const char* raw)
{
    core::string output;
    CleanManagedStackTrace(raw, output);
    return std::string(output.c_str(), output.size());
}

class CurrentDirectoryScope
{
public:
    explicit CurrentDirectoryScope(const char* directory) : m_Previous(FileSystem::SetCurrentDirectory(directory)) {}
    ~CurrentDirectoryScope() { FileSystem::SetCurrentDirectory(m_Previous.c_str()); }

private:
    core::string m_Previous;
};

class ManagedStackTraceTest : public ScriptingTest
{
};

TEST(ManagedStackTraceCleaning, LinesBecomeTheConsoleForm)
{
    CurrentDirectoryScope directory("C:\\game");
    const struct
    {
        const char* raw;
        const char* clean;
    } kCases[] = {
        // The source position moves behind " (at", the offset goes, the directory prefix too.
        {"   at Game.Hero:Jump () [0x1a]  in C:\\game/Assets/Hero.cs:12", "Game.Hero:Jump ()  (at Assets/Hero.cs:12)\n"},
        // Of a run of engine frames only the last stays, without its position.
        {"RederEngine.Debug:Log(Object) (at x:1)\nRederEngine.Logger:Log(Object) (at y:2)\nGame.Hero:Update()\n",
         "RederEngine.Logger:Log(Object)\nGame.Hero:Update()\n"},
        {"RederEngine.A:a() (at x:1)\nSystem.B:b() (at y:2)\n", "System.B:b()\n"},
        // A last line that is an engine frame stays whole.
        {"Game.Hero:Update()\nRederEngine.B:b()  in y:2", "Game.Hero:Update()\nRederEngine.B:b() (at y:2)\n"},
        {"Game.Hero:Update()\n[Assets/Hero.cs line 4]\nGame.Hero:Start()", "Game.Hero:Update()\nGame.Hero:Start()\n"},
        {"Game.Hero:Update()\nRederEditor.EditorGUIUtility:RenderGameViewCameras()\nGame.Hero:Start()", "Game.Hero:Update()\n"},
        {"in (unmanaged) foo\n(wrapper managed-to-native) X:y\n(wrapper delegate-invoke) X:z\nat <0x00000> <unknown method>\n \t\r\nGame.A:b()",
         "Game.A:b()\n"},
        {"Game.A:b()  in <filename unknown>:0\nGame.A:c() [0x00012\nGame.Dir\\Sub:d()", "Game.A:b()\nGame.A:c() [0x00012\nGame.Dir/Sub:d()\n"},
        {"", ""},
    };
    for (const auto& testCase : kCases)
        EXPECT_EQ(testCase.clean, Clean(testCase.raw)) << testCase.raw;
}

TEST(ManagedStackTraceCleaning, AnEmptyDirectoryRemovesNothingAndNullChangesNothing)
{
    CurrentDirectoryScope directory("");
    EXPECT_EQ("Game.A:b() (at /abs/A.cs:3)\n", Clean("Game.A:b()  in /abs/A.cs:3"));
    core::string output("kept");
    CleanManagedStackTrace(nullptr, output);
    EXPECT_STREQ("kept", output.c_str());
    EXPECT_TRUE(IsEngineFrameLine("Boo.Lang.Runtime:Call()"));
    EXPECT_FALSE(IsEngineFrameLine(" RederEngine.Debug:Log()"));
}

TEST_F(ManagedStackTraceTest, TheProviderAsksTheManagedSideAndMarksTheLogLine)
{
    {
        LogCapture capture;
        AwakeMonoManager();
    }
    ManagedSideLog::rawStackTrace = "Game.Hero:Update()";
    const struct
    {
        int32_t mode;
        const char* raw;
        const char* clean;
    } kCases[] = {
        {kLog, "Game.Hero:Update()\n[Hero.cs line 7]", "Game.Hero:Update()\n"},
        {kLog | kMayIgnoreLineNumber, "Game.Hero:Update()", "Game.Hero:Update()\n"},
        {kLog | kDontExtractStacktrace, "", ""},
    };
    for (const auto& testCase : kCases)
    {
        core::string clean, raw, file("Hero.cs");
        int32_t line = 7;
        ExtractScriptStackTrace(core::string("message"), clean, raw, 0, file, &line, testCase.mode, 0);
        EXPECT_STREQ(testCase.raw, raw.c_str());
        EXPECT_STREQ(testCase.clean, clean.c_str());
    }

    LogCapture capture;
    WarningString("through the log");
    ASSERT_EQ(1u, capture.Count());
    EXPECT_EQ("Game.Hero:Update()\n", capture.Records()[0].stackTrace) << "the manager installed the provider";
}

TEST_F(ManagedStackTraceTest, ThreadsUnknownToTheRuntimeAndFailingExtractionsGetNoTrace)
{
    {
        LogCapture capture;
        AwakeMonoManager();
    }
    ManagedSideLog::rawStackTrace = "Game.Hero:Update()";
    LogCapture capture;
    core::string clean, raw, file;
    int32_t line = 0;
    std::thread stranger([&] { ExtractScriptStackTrace(core::string(), clean, raw, 0, file, &line, kLog, 0); });
    stranger.join();
    EXPECT_TRUE(raw.empty());
    EXPECT_EQ("", capture.ConsoleText());

    ManagedSideLog::extractStackTraceThrows = true;
    ExtractScriptStackTrace(core::string(), clean, raw, 0, file, &line, kLog, 0);
    EXPECT_TRUE(raw.empty());
    EXPECT_NE(std::string::npos, capture.ConsoleText().find("Couldn't extract the stack trace from the log message."));
}

TEST_F(ManagedStackTraceTest, ExceptionInfoSurvivesAFailingExtraction)
{
    Ref<System::Exception> exception = New<System::InvalidOperationException>(Str("first"));
    ManagedExceptionInfo withoutManager;
    GetManagedExceptionInfo(exception.Get(), withoutManager);
    EXPECT_TRUE(withoutManager.message.empty());
    EXPECT_EQ(-1, withoutManager.line);

    {
        LogCapture capture;
        AwakeMonoManager();
    }
    ManagedExceptionInfo info;
    GetManagedExceptionInfo(exception.Get(), info);
    EXPECT_STREQ("InvalidOperationException: first", info.message.c_str());
    EXPECT_STREQ(kManagedExceptionLocationUnavailable, info.file.c_str());

    LogCapture capture;
    ManagedSideLog::extractExceptionStringThrows = true;
    ManagedExceptionInfo failed;
    GetManagedExceptionInfo(exception.Get(), failed);
    EXPECT_TRUE(failed.message.empty());
    EXPECT_EQ(0, failed.errorNumber);
    EXPECT_EQ(-1, failed.line);
    EXPECT_TRUE(capture.HasMessage("Couldn't extract exception string from exception (another exception of class 'NotSupportedException' was thrown "
                                   "while processing the stack trace)"));
}
} // namespace
