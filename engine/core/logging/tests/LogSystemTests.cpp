#include <gtest/gtest.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/core/logging/LogSystem.h"
#include "engine/core/startup/RuntimeInitialize.h"

namespace
{
const int32_t kDefaultStackTraceLogTypes[kLogTypeCount] = {1, 1, 1, 0, 1, 1};

LogRecord MakeRecord(const char* message, int32_t mode, const char* file = "File.cpp", int32_t line = 12)
{
    return LogRecord{message, "", "", "", 0, file, line, mode, 0, 0, true, nullptr};
}

// Every test leaves the log system's global settings as it found them.
class LogSystemTest : public testing::Test
{
protected:
    void TearDown() override
    {
        OverrideAllStackTraceLogTypes(kNoStackTraceOverride);
        for (int32_t type = 0; type < kLogTypeCount; ++type)
            SetStackTraceLogTypeFromSettings(type, kDefaultStackTraceLogTypes[type]);
        SetStackTraceExtractor(nullptr);
        SetConsoleHook(nullptr);
        SetFatalErrorFunction(nullptr);
        SetStandardOutputStream(stdout);
    }
    LogCapture m_Capture;
};

TEST_F(LogSystemTest, PlainLogPrintsMessageAlone)
{
    LogString("msg");
    EXPECT_EQ(m_Capture.ConsoleText(), "msg\n");
    ASSERT_EQ(m_Capture.Count(), 1u);
    CapturedLogRecord record = m_Capture.Records()[0];
    EXPECT_EQ(record.message, "msg");
    EXPECT_EQ(record.mode, kLog);
    EXPECT_EQ(record.type, LogType::Log);
    EXPECT_EQ(record.consoleText, "msg\n");
}

TEST_F(LogSystemTest, ErrorPrintsLongFormWithFileAndLine)
{
    EmitLogMessage(MakeRecord("msg", kError));
    EXPECT_EQ(m_Capture.ConsoleText(), "msg\n \n(Filename: File.cpp Line: 12)\n\n");

    m_Capture.Clear();
    LogRecord numbered = MakeRecord("failed", kError);
    numbered.errorNumber = 5;
    numbered.instanceID = 77;
    EmitLogMessage(numbered);
    EXPECT_EQ(m_Capture.ConsoleText(), "failed\n \n(Error: 5 Filename: File.cpp Line: 12)\n\n");
    EXPECT_EQ(m_Capture.Records()[0].instanceID, 77);
}

TEST_F(LogSystemTest, ScriptingWarningAndErrorAlwaysPrintFileAndLine)
{
    OverrideAllStackTraceLogTypes(kStackTraceLogNone);
    EmitLogMessage(MakeRecord("w", kScriptingWarning));
    EmitLogMessage(MakeRecord("e", kError));
    EXPECT_EQ(m_Capture.ConsoleText(), "w\n \n(Filename: File.cpp Line: 12)\n\ne\n");
}

TEST_F(LogSystemTest, PrintLogRecordLineBreaks)
{
    // Without a console stack trace the text is multi-line only when the message is.
    LogRecord record = MakeRecord("one line", kError);
    record.consoleStackTrace = nullptr;
    PrintLogRecord(record);
    EXPECT_EQ(m_Capture.ConsoleText(), "one line (Filename: File.cpp Line: 12)\n");

    m_Capture.Clear();
    record.message = "two\nlines";
    PrintLogRecord(record);
    EXPECT_EQ(m_Capture.ConsoleText(), "two\nlines \n(Filename: File.cpp Line: 12)\n\n");

    m_Capture.Clear();
    record.message = "traced";
    record.consoleStackTrace = "Trace:1\n";
    PrintLogRecord(record);
    EXPECT_EQ(m_Capture.ConsoleText(), "traced\nTrace:1\n \n(Filename: File.cpp Line: 12)\n\n");
}

TEST_F(LogSystemTest, ClassificationAndConsoleLevel)
{
    const struct { int32_t mode; LogType type; int32_t level; } cases[] = {
        {kError, LogType::Error, 0},
        {kAssert, LogType::Assert, 1},
        {kLog, LogType::Log, 3},
        {kError | kFatal, LogType::Error, 0},
        {kAssetImportWarning, LogType::Warning, 2},
        {kScriptingError | kMayIgnoreLineNumber, LogType::Error, 0},
        {kScriptingWarning, LogType::Warning, 2},
        {kScriptingLog, LogType::Log, 3},
        {kScriptCompileError | kLog, LogType::Error, 3},   // script message signature reports
        {kScriptCompileWarning, LogType::Warning, 0},
        {kScriptingException | kError, LogType::Exception, 0},
        {kScriptingAssertion, LogType::Assert, 1},
        {0x204000, LogType::Assert, 1},
        {0, LogType::Log, 0},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(ClassifyLogType(c.mode), c.type) << std::hex << c.mode;
        EXPECT_EQ(ConsoleLevelForMode(c.mode), c.level) << std::hex << c.mode;
    }
    EXPECT_STREQ(GetLogTypeName(LogType::Exception), "Exception");
    EXPECT_STREQ(GetLogTypeName(LogType::Debug), "Debug");
}

TEST_F(LogSystemTest, FullStackTraceKindAttachesFixedText)
{
    OverrideStackTraceLogType(int32_t(LogType::Error), kStackTraceLogFull);
    EmitLogMessage(MakeRecord("e", kError));
    EXPECT_EQ(m_Capture.ConsoleText(), "e\nStacktrace is not supported on this platform. \n(Filename: File.cpp Line: 12)\n\n");
    EXPECT_EQ(m_Capture.Records()[0].stackTrace, "Stacktrace is not supported on this platform.");

    // Mode 0x40000 takes no stack trace whatever the setting.
    m_Capture.Clear();
    EmitLogMessage(MakeRecord("e", kError | kDontExtractStacktrace));
    EXPECT_EQ(m_Capture.ConsoleText(), "e\n \n(Filename: File.cpp Line: 12)\n\n");
}

void FakeExtractor(const core::string& message, core::string& stackTrace, core::string& consoleStackTrace, int32_t,
                   core::string& file, int32_t* line, int32_t, int32_t)
{
    stackTrace = "Game.Run()";
    consoleStackTrace = "Game.Run() for ";
    consoleStackTrace.append(message);
    file = "Game.cs";
    *line = 99;
}

TEST_F(LogSystemTest, ExtractorFillsTracesAndMayReplaceFileAndLine)
{
    // Without an extractor, kind 1 gives empty traces.
    EmitLogMessage(MakeRecord("before", kError));
    SetStackTraceExtractor(FakeExtractor);
    EmitLogMessage(MakeRecord("e", kError));
    // Kind 0 (Log by default) does not call it.
    EmitLogMessage(MakeRecord("plain", kLog));
    // A record that brings its own traces is printed as it is.
    LogRecord own = MakeRecord("own", kError | kStacktraceIsPostprocessed);
    own.stackTrace = "mine";
    own.consoleStackTrace = "mine";
    EmitLogMessage(own);

    std::vector<CapturedLogRecord> records = m_Capture.Records();
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].consoleText, "before\n \n(Filename: File.cpp Line: 12)\n\n");
    EXPECT_EQ(records[1].consoleText, "e\nGame.Run() for e \n(Filename: Game.cs Line: 99)\n\n");
    EXPECT_EQ(records[1].stackTrace, "Game.Run()");
    EXPECT_EQ(records[1].file, "Game.cs");
    EXPECT_EQ(records[1].line, 99);
    EXPECT_EQ(records[2].consoleText, "plain\n");
    EXPECT_EQ(records[3].consoleText, "own\nmine \n(Filename: File.cpp Line: 12)\n\n");
}

TEST_F(LogSystemTest, OverridesWinOverSettings)
{
    const int32_t warning = int32_t(LogType::Warning);
    SetStackTraceLogTypeFromSettings(warning, kStackTraceLogNone);
    EXPECT_EQ(GetStackTraceLogType(LogType::Warning), kStackTraceLogNone);
    OverrideStackTraceLogType(warning, kStackTraceLogFull);
    EXPECT_EQ(GetStackTraceLogType(LogType::Warning), kStackTraceLogFull);
    SetStackTraceLogTypeFromSettings(warning, kStackTraceLogScriptOnly);
    EXPECT_EQ(GetStackTraceLogType(LogType::Warning), kStackTraceLogFull);
    // -1 removes the override but keeps the value in force until the settings load again.
    OverrideStackTraceLogType(warning, kNoStackTraceOverride);
    EXPECT_EQ(GetStackTraceLogType(LogType::Warning), kStackTraceLogFull);
    SetStackTraceLogTypeFromSettings(warning, kStackTraceLogScriptOnly);
    EXPECT_EQ(GetStackTraceLogType(LogType::Warning), kStackTraceLogScriptOnly);
    // Types outside the table are ignored.
    OverrideStackTraceLogType(kLogTypeCount, kStackTraceLogFull);
    SetStackTraceLogTypeFromSettings(-1, kStackTraceLogFull);
}

// Logs from inside the listener: each message logs the next one.
void ChainingListener(const LogRecord& record, LogType, bool)
{
    std::string message = record.message;
    if (message == "first")
        LogString("second");
    else if (message == "second")
        LogString("third");
}

TEST_F(LogSystemTest, AThirdNestingLevelIsDropped)
{
    GetGlobalCallbacks().logMessage.RegisterCallback(ChainingListener);
    LogString("first");
    GetGlobalCallbacks().logMessage.UnregisterCallback(ChainingListener);
    EXPECT_EQ(m_Capture.Messages(), (std::vector<std::string>{"first", "second"}));
    // The nested message is printed inside the outer one's turn, before the outer console text.
    EXPECT_EQ(m_Capture.ConsoleText(), "second\nfirst\n");
    EXPECT_EQ(m_Capture.Records()[0].consoleText, "first\n");

    // The depth went back to zero: a new chain starts afresh.
    m_Capture.Clear();
    LogString("again");
    EXPECT_EQ(m_Capture.Count(), 1u);
}

struct ListenerCalls
{
    std::vector<std::string> messages;
    std::vector<LogType> types;
    std::vector<bool> onMainThread;
};

void RecordingListener(void* userData, const LogRecord& record, LogType type, bool isMainThread)
{
    ListenerCalls& calls = *static_cast<ListenerCalls*>(userData);
    calls.messages.push_back(record.message);
    calls.types.push_back(type);
    calls.onMainThread.push_back(isMainThread);
}

TEST_F(LogSystemTest, ListenersGetTypeAndThreadAndMayBeSkipped)
{
    ListenerCalls calls;
    GetGlobalCallbacks().logMessage.RegisterCallback(RecordingListener, &calls);
    WarningString("w");
    LogRecord quiet = MakeRecord("not dispatched", kError);
    quiet.dispatchToListeners = false;
    EmitLogMessage(quiet);
    std::thread([] { ErrorString("from a worker"); }).join();
    GetGlobalCallbacks().logMessage.UnregisterCallback(RecordingListener, &calls);

    EXPECT_EQ(calls.messages, (std::vector<std::string>{"w", "from a worker"}));
    EXPECT_EQ(calls.types, (std::vector<LogType>{LogType::Warning, LogType::Error}));
    EXPECT_EQ(calls.onMainThread, (std::vector<bool>{true, false}));
    EXPECT_EQ(m_Capture.Count(), 3u);   // the capture sees every printed record
}

std::vector<std::string> s_FatalEvents;
void FatalListener(const LogRecord& record, LogType, bool) { s_FatalEvents.push_back(std::string("listener ") + record.message); }
void RecordFatal(const LogRecord& record) { s_FatalEvents.push_back(std::string("fatal ") + record.message); }

TEST_F(LogSystemTest, FatalFunctionRunsAfterPrintingAndDispatch)
{
    s_FatalEvents.clear();
    SetFatalErrorFunction(RecordFatal);
    GetGlobalCallbacks().logMessage.RegisterCallback(FatalListener);
    FatalErrorString("boom");
    const int boomLine = __LINE__ - 1;
    ErrorString("not fatal");
    GetGlobalCallbacks().logMessage.UnregisterCallback(FatalListener);
    EXPECT_EQ(s_FatalEvents, (std::vector<std::string>{"listener boom", "fatal boom", "listener not fatal"}));
    EXPECT_EQ(m_Capture.Records()[0].consoleText, "boom\n \n(Filename: " __FILE__ " Line: " + std::to_string(boomLine) + ")\n\n");
}

void FatalAtDepthThree(const LogRecord& record, LogType, bool)
{
    std::string message = record.message;
    if (message == "one")
        LogString("two");
    else if (message == "two")
        FatalErrorString("three");
}

TEST_F(LogSystemTest, AFatalErrorTooDeepToPrintStillStops)
{
    s_FatalEvents.clear();
    SetFatalErrorFunction(RecordFatal);
    GetGlobalCallbacks().logMessage.RegisterCallback(FatalAtDepthThree);
    LogString("one");
    GetGlobalCallbacks().logMessage.UnregisterCallback(FatalAtDepthThree);
    EXPECT_EQ(s_FatalEvents, (std::vector<std::string>{"fatal three"}));
    EXPECT_FALSE(m_Capture.HasMessage("three"));
}

TEST(LogSystemDeathTest, DefaultFatalErrorRaisesSigtrap)
{
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    // Printed (here to stderr, where the death test looks) before the process stops.
    EXPECT_EXIT({
        SetStandardOutputStream(stderr);
        FatalErrorString("fatal for real");
    }, testing::KilledBySignal(SIGTRAP), "fatal for real\n \n\\(Filename: .* Line: [0-9]+\\)");
}

struct HookCalls
{
    std::vector<int32_t> levels;
    std::string text;
    bool alsoStandardOutput = false;
};
HookCalls s_Hook;

bool RecordingHook(int32_t level, const char* format, va_list arguments)
{
    char text[256];
    std::vsnprintf(text, sizeof(text), format, arguments);
    s_Hook.levels.push_back(level);
    s_Hook.text += text;
    return s_Hook.alsoStandardOutput;
}

// Console output with no capture in place, written to a memory stream.
class ConsoleOutputTest : public LogSystemTest
{
protected:
    void SetUp() override
    {
        s_Hook = HookCalls();
        m_Stream = open_memstream(&m_Buffer, &m_Size);
        SetStandardOutputStream(m_Stream);
    }
    void TearDown() override
    {
        LogSystemTest::TearDown();
        std::fclose(m_Stream);
        std::free(m_Buffer);
    }
    std::string Printed()
    {
        std::fflush(m_Stream);
        return std::string(m_Buffer, m_Size);
    }

    FILE* m_Stream = nullptr;
    char* m_Buffer = nullptr;
    size_t m_Size = 0;
};

TEST_F(ConsoleOutputTest, HookDecidesAboutStandardOutput)
{
    LogCapture* outer = LogCapture::Active();
    ASSERT_EQ(outer, &m_Capture);
    {
        // An echoing capture lets the text through to the hook and the stream.
        LogCapture echo(true);
        SetConsoleHook(RecordingHook);
        WarningString("hooked");
        PrintConsole("plain %d\n", 5);
        s_Hook.alsoStandardOutput = true;
        LogString("both");
        EXPECT_EQ(echo.ConsoleText().substr(0, 6), "hooked");
    }
    EXPECT_EQ(s_Hook.levels, (std::vector<int32_t>{2, 5, 3}));
    EXPECT_EQ(s_Hook.text.substr(0, 7), "hooked\n");
    EXPECT_EQ(Printed(), "both\n");
    EXPECT_EQ(m_Capture.Count(), 0u);   // only the newest capture records
}

TEST_F(ConsoleOutputTest, WithoutStreamNothingIsPrinted)
{
    LogCapture echo(true);
    SetStandardOutputStream(nullptr);
    LogString("lost");
    SetStandardOutputStream(m_Stream);
    LogString("kept");
    EXPECT_EQ(Printed(), "kept\n");
}

TEST_F(LogSystemTest, PrintLongTextToConsole)
{
    std::string line(3000, 'a');
    PrintLongTextToConsole(line.c_str(), -1);
    EXPECT_EQ(m_Capture.ConsoleText(), line.substr(0, 1023) + "\n" + line.substr(1023, 1023) + "\n" + line.substr(2046) + "\n");

    m_Capture.Clear();
    PrintLongTextToConsole("\r\n\nfirst\r\n\r\nsecond line\nx", 4);
    EXPECT_EQ(m_Capture.ConsoleText(), "firs\nt\nseco\nnd l\nine\nx\n");

    // A piece length that would never advance counts as the default.
    m_Capture.Clear();
    PrintLongTextToConsole("ab\n", 0);
    EXPECT_EQ(m_Capture.ConsoleText(), "ab\n");
    m_Capture.Clear();
    PrintLongTextToConsole("\n\r", -1);
    EXPECT_EQ(m_Capture.ConsoleText(), "");
}

TEST_F(LogSystemTest, LogStringOnce)
{
    RunRuntimeStaticInitialise();   // creates the logged-once set
    ClearLogStringOnce();
    core::string message("once");
    LogStringOnce(message, kLog, 1);
    LogStringOnce(message, kLog, 1);
    LogStringOnce(message, kLog, 2);    // another object
    LogStringOnce(message, kError, 1);  // another mode
    LogStringOnce(core::string("once!"), kLog, 1);
    EXPECT_EQ(m_Capture.Count(), 4u);
    ClearLogStringOnce();
    LogStringOnce(message, kLog, 1);
    EXPECT_EQ(m_Capture.Count(), 5u);
    CapturedLogRecord last = m_Capture.Records().back();
    EXPECT_EQ(last.instanceID, 1);
    EXPECT_EQ(last.file, "");
    EXPECT_EQ(last.line, 0);
}

TEST_F(LogSystemTest, CaptureTakesRecordsFromEveryThread)
{
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([] {
            for (int j = 0; j < 50; ++j)
                LogString("worker");
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(m_Capture.Count(), 200u);
    EXPECT_EQ(m_Capture.ConsoleText().size(), 200u * 7);
}
}
