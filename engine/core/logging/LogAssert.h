// The single entry of every report: errors, warnings, assertions and logs.
// The rest of the log system's interface (console hook, stack-trace settings, log-once) is in
// LogSystem.h; this header stays light because nearly every file includes it.
#pragma once
#include <cstdarg>
#include <cstdint>

// Mode bits of a log record.
enum LogMessageFlags : int32_t
{
    kError = 0x1,
    kAssert = 0x2,
    kLog = 0x4,
    kFatal = 0x10,
    kAssetImportError = 0x40,
    kAssetImportWarning = 0x80,
    kScriptingError = 0x100,
    kScriptingWarning = 0x200,
    kScriptingLog = 0x400,
    kScriptCompileError = 0x800,
    kScriptCompileWarning = 0x1000,
    kStickyError = 0x2000,
    kMayIgnoreLineNumber = 0x4000,
    kReportBug = 0x8000,
    kScriptingException = 0x20000,
    kDontExtractStacktrace = 0x40000,
    kScriptingAssertion = 0x200000,
    kStacktraceIsPostprocessed = 0x400000,
};

// What a record is, for stack-trace settings and listeners. The names are "Error", "Assert",
// "Warning", "Log", "Exception" and "Debug".
enum class LogType : int32_t
{
    Error = 0,
    Assert = 1,
    Warning = 2,
    Log = 3,
    Exception = 4,
    Debug = 5,
};
constexpr int32_t kLogTypeCount = 6;
const char* GetLogTypeName(LogType type);

LogType ClassifyLogType(int32_t mode);
// The level handed to the console output: 0 error, 1 assertion, 2 warning, 3 log, 5 plain console.
int32_t ConsoleLevelForMode(int32_t mode);

// The producer owns every text for the duration of the call; unused texts are "" rather than null.
struct LogRecord
{
    const char* message;
    const char* exceptionClassName;
    const char* stackTrace;
    const char* consoleStackTrace;
    int32_t errorNumber;
    const char* file;
    int32_t line;
    int32_t mode;
    int32_t instanceID;
    int32_t identifier;
    bool dispatchToListeners;
    void* reserved; // always null; kept for record layout
};

// Attaches stack traces as the record's type asks, then PrintLogRecord. Any thread.
void EmitLogMessage(const LogRecord& record);
// Listeners and console output of a record whose stack traces are final. A thread nests at
// most two records inside each other; deeper ones are dropped.
void PrintLogRecord(const LogRecord& record);

// Log listeners register on GetGlobalCallbacks().logMessage and are called as
// (record, type, is main thread), after the user data when they have one.

// Plain console output at level 5: no record, no listeners.
void PrintConsole(const char* format, ...) __attribute__((format(printf, 1, 2)));
void PrintConsoleWithLevel(int32_t level, const char* format, va_list arguments) __attribute__((format(printf, 2, 0)));

// Builds a record with empty texts and emits it.
void DebugStringToFile(const char* message, const char* file, int32_t line, int32_t mode, int32_t instanceID = 0, int32_t errorNumber = 0);

// Called after a fatal record (mode 0x10) was printed and dispatched. The default raises SIGTRAP;
// tests install their own. Passing null restores the default.
using FatalErrorFunction = void (*)(const LogRecord& record);
void SetFatalErrorFunction(FatalErrorFunction function);
FatalErrorFunction GetFatalErrorFunction();

// Messages are plain texts: format them first, never pass data as a format.
#define ErrorString(message) DebugStringToFile((message), __FILE__, __LINE__, kError)
#define ErrorStringObject(message, instanceID) DebugStringToFile((message), __FILE__, __LINE__, kError, (instanceID))
#define WarningString(message) DebugStringToFile((message), __FILE__, __LINE__, kScriptingWarning)
#define WarningStringObject(message, instanceID) DebugStringToFile((message), __FILE__, __LINE__, kScriptingWarning, (instanceID))
#define LogString(message) DebugStringToFile((message), __FILE__, __LINE__, kLog)
#define AssertString(message) DebugStringToFile((message), __FILE__, __LINE__, kAssert)
#define FatalErrorString(message) DebugStringToFile((message), __FILE__, __LINE__, kError | kFatal)
#define Assert(condition) do { if (!(condition)) AssertString("Assertion failed: " #condition); } while (0)
