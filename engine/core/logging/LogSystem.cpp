#include "engine/core/logging/LogSystem.h"
#include <atomic>
#include <csignal>
#include <cstring>
#include <new>
#include <set>
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/startup/RuntimeStaticPointer.h"
#include "engine/core/startup/ThreadLocalSlot.h"
#include "engine/core/threads/CurrentThread.h"
#include "engine/core/threads/Mutex.h"

namespace
{
    const char* const kLogTypeNames[kLogTypeCount] = {"Error", "Assert", "Warning", "Log", "Exception", "Debug"};
    const char kFullStackTraceText[] = "Stacktrace is not supported on this platform.";
    constexpr int32_t kMaxNesting = 2;
    constexpr int32_t kPlainConsoleLevel = 5;
    constexpr int32_t kDefaultLongTextPiece = 1023;

    // Written at start-up and shut-down, read by every logging thread.
    std::atomic<int32_t> s_StackTraceOverride[kLogTypeCount] = {-1, -1, -1, -1, -1, -1};
    std::atomic<int32_t> s_StackTraceSetting[kLogTypeCount] = {1, 1, 1, 0, 1, 1};
    std::atomic<ConsoleHook> s_ConsoleHook{nullptr};
    std::atomic<StackTraceExtractor> s_Extractor{nullptr};

    void RaiseTrap(const LogRecord&) { std::raise(SIGTRAP); }
    std::atomic<FatalErrorFunction> s_FatalError{RaiseTrap};

    std::atomic<bool> s_OutputChosen{false};
    std::atomic<FILE*> s_Output{nullptr};

    // The capture record that console text of this thread belongs to.
    thread_local size_t t_CaptureRecord = LogCapture::kNoRecord;

    const char* TextOrEmpty(const char* text) { return text ? text : ""; }

    bool IsValidLogType(int32_t logType) { return logType >= 0 && logType < kLogTypeCount; }

    void PrintConsoleWithLevelV(int32_t level, const char* format, ...) __attribute__((format(printf, 2, 3)));
    void PrintConsoleWithLevelV(int32_t level, const char* format, ...)
    {
        va_list arguments;
        va_start(arguments, format);
        PrintConsoleWithLevel(level, format, arguments);
        va_end(arguments);
    }

    void PrintRecordToConsole(const LogRecord& record, LogType type)
    {
        int32_t level = ConsoleLevelForMode(record.mode);
        const char* message = TextOrEmpty(record.message);
        bool longForm = s_StackTraceSetting[int32_t(type)].load(std::memory_order_relaxed) != 0
            || (record.mode & (kScriptingError | kScriptingWarning)) != 0;
        if (!longForm)
        {
            PrintConsoleWithLevelV(level, "%s\n", message);
            return;
        }
        // The console text is the message, then "\n" and the console stack trace when there is one.
        bool hasTrace = record.consoleStackTrace != nullptr;
        bool multiLine = hasTrace || std::strchr(message, '\n') != nullptr;
        char errorPart[32] = "";
        if (record.errorNumber != 0)
            std::snprintf(errorPart, sizeof(errorPart), "Error: %i ", record.errorNumber);
        PrintConsoleWithLevelV(level, "%s%s%s %s(%sFilename: %s Line: %i)%s",
            message, hasTrace ? "\n" : "", hasTrace ? record.consoleStackTrace : "",
            multiLine ? "\n" : "", errorPart, TextOrEmpty(record.file), record.line, multiLine ? "\n\n" : "\n");
    }

    // Objects that logging needs even before this unit's static initialisation and after its
    // exit handlers: built on first use in static storage and never destroyed.
    template<class T>
    T& Immortal()
    {
        alignas(T) static unsigned char storage[sizeof(T)];
        static T* object = new (storage) T();
        return *object;
    }

    // The per-thread count of records being printed inside each other.
    ThreadLocalSlot<int32_t>& NestingDepthSlot() { return Immortal<ThreadLocalSlot<int32_t>>(); }
    // Static initialisation creates the slot, so its run-time node exists before the engine starts.
    [[maybe_unused]] ThreadLocalSlot<int32_t>& s_NestingDepthCreated = NestingDepthSlot();

    class NestingScope
    {
    public:
        NestingScope() : m_Depth(NestingDepthSlot().Get() + 1) { NestingDepthSlot().Set(m_Depth); }
        ~NestingScope() { NestingDepthSlot().Set(m_Depth - 1); }
        int32_t Depth() const { return m_Depth; }
    private:
        int32_t m_Depth;
    };

    // Callback arrays keep their invocation state unlocked, and any thread may log: listeners are
    // called by one thread at a time (the mutex is recursive, so a listener may log).
    void InvokeLogListeners(const LogRecord& record, LogType type, bool isMainThread)
    {
        Mutex::AutoLock lock(Immortal<Mutex>());
        GetGlobalCallbacks().logMessage.InvokeCallbacks(record, type, isMainThread);
    }

    template<class T>
    struct UtilityAllocator
    {
        using value_type = T;
        UtilityAllocator() = default;
        template<class U>
        UtilityAllocator(const UtilityAllocator<U>&) {}
        T* allocate(size_t count) { return static_cast<T*>(MallocWithLabel(count * sizeof(T), alignof(T), kMemUtility, kAllocateOptionNone, __FILE__, __LINE__)); }
        void deallocate(T* pointer, size_t) { FreeWithLabel(pointer, kMemUtility); }
        template<class U>
        bool operator==(const UtilityAllocator<U>&) const { return true; }
    };

    struct LoggedOnceKey
    {
        core::string message;
        int32_t mode;
        int32_t instanceID;

        bool operator<(const LoggedOnceKey& other) const
        {
            if (instanceID != other.instanceID)
                return instanceID < other.instanceID;
            if (mode != other.mode)
                return mode < other.mode;
            return message < other.message;
        }
    };

    // Any thread may log once, so the set has its own lock.
    struct LoggedOnceSet
    {
        Mutex mutex;
        std::set<LoggedOnceKey, std::less<LoggedOnceKey>, UtilityAllocator<LoggedOnceKey>> keys;
    };
    RuntimeStatic<LoggedOnceSet> s_LoggedOnce(kMemUtility, "Log System", "LogMessages");
}

const char* GetLogTypeName(LogType type)
{
    return IsValidLogType(int32_t(type)) ? kLogTypeNames[int32_t(type)] : "";
}

LogType ClassifyLogType(int32_t mode)
{
    if (mode & kScriptingException)
        return LogType::Exception;
    if (mode & (kError | kFatal | kAssetImportError | kScriptingError | kScriptCompileError | kStickyError))
        return LogType::Error;
    if (mode & (kAssert | kScriptingAssertion))
        return LogType::Assert;
    if (mode & (kAssetImportWarning | kScriptingWarning | kScriptCompileWarning))
        return LogType::Warning;
    return LogType::Log;
}

int32_t ConsoleLevelForMode(int32_t mode)
{
    if (mode & (kLog | kScriptingLog))
        return 3;
    if (mode & (kAssetImportWarning | kScriptingWarning))
        return 2;
    if (mode & (kAssert | kScriptingAssertion))
        return 1;
    return 0;
}

void SetConsoleHook(ConsoleHook hook) { s_ConsoleHook = hook; }
void SetStackTraceExtractor(StackTraceExtractor extractor) { s_Extractor = extractor; }
void SetFatalErrorFunction(FatalErrorFunction function) { s_FatalError = function ? function : RaiseTrap; }
FatalErrorFunction GetFatalErrorFunction() { return s_FatalError; }

void SetStandardOutputStream(FILE* stream)
{
    s_Output = stream;
    s_OutputChosen = true;
}

void WriteToStandardOutput(const char* format, va_list arguments)
{
    if (!s_OutputChosen.load(std::memory_order_acquire))
        SetStandardOutputStream(stdout);
    FILE* stream = s_Output.load();
    if (stream == nullptr)
        return;
    std::vfprintf(stream, format, arguments);
    std::fflush(stream);
}

void PrintConsoleWithLevel(int32_t level, const char* format, va_list arguments)
{
    if (LogCapture* capture = LogCapture::Active())
    {
        va_list copy;
        va_copy(copy, arguments);
        capture->AppendConsole(t_CaptureRecord, format, copy);
        va_end(copy);
        if (!capture->Echo())
            return;
    }
    if (ConsoleHook hook = s_ConsoleHook.load())
    {
        va_list copy;
        va_copy(copy, arguments);
        bool alsoStandardOutput = hook(level, format, copy);
        va_end(copy);
        if (!alsoStandardOutput)
            return;
    }
    WriteToStandardOutput(format, arguments);
}

void PrintConsole(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    PrintConsoleWithLevel(kPlainConsoleLevel, format, arguments);
    va_end(arguments);
}

void PrintLogRecord(const LogRecord& record)
{
    LogType type = ClassifyLogType(record.mode);
    NestingScope nesting;
    if (nesting.Depth() <= kMaxNesting)
    {
        LogCapture* capture = LogCapture::Active();
        size_t outerCaptureRecord = t_CaptureRecord;
        t_CaptureRecord = capture ? capture->BeginRecord(record, type) : LogCapture::kNoRecord;

        if (record.dispatchToListeners)
            InvokeLogListeners(record, type, CurrentThread::IsMainThread());
        PrintRecordToConsole(record, type);
        t_CaptureRecord = outerCaptureRecord;
    }
    // A fatal error stops the process even when it was raised too deep to be printed.
    if (record.mode & kFatal)
        s_FatalError.load()(record);
}

void EmitLogMessage(const LogRecord& record)
{
    LogType type = ClassifyLogType(record.mode);
    int32_t kind = (record.mode & kDontExtractStacktrace) ? kStackTraceLogNone
        : s_StackTraceSetting[int32_t(type)].load(std::memory_order_relaxed);
    if (kind != kStackTraceLogNone && (record.mode & kStacktraceIsPostprocessed))
    {
        PrintLogRecord(record);
        return;
    }

    LogRecord copy = record;
    copy.stackTrace = "";
    copy.consoleStackTrace = "";
    if (kind == kStackTraceLogFull)
    {
        copy.stackTrace = kFullStackTraceText;
        copy.consoleStackTrace = kFullStackTraceText;
        PrintLogRecord(copy);
        return;
    }
    StackTraceExtractor extractor = s_Extractor.load();
    if (kind != kStackTraceLogScriptOnly || extractor == nullptr)
    {
        PrintLogRecord(copy);
        return;
    }
    core::string message = core::string::CreateReference(TextOrEmpty(record.message), kMemTempAlloc);
    core::string stackTrace(kMemTempAlloc);
    core::string consoleStackTrace(kMemTempAlloc);
    const char* fileText = TextOrEmpty(record.file);
    core::string file(fileText, std::strlen(fileText), kMemTempAlloc);
    extractor(message, stackTrace, consoleStackTrace, record.errorNumber, file, &copy.line, record.mode, record.instanceID);
    // MutableData makes each text its own, zero-terminated, even if the extractor left references.
    copy.file = file.MutableData();
    copy.stackTrace = stackTrace.MutableData();
    copy.consoleStackTrace = consoleStackTrace.MutableData();
    PrintLogRecord(copy);
}

void DebugStringToFile(const char* message, const char* file, int32_t line, int32_t mode, int32_t instanceID, int32_t errorNumber)
{
    LogRecord record{TextOrEmpty(message), "", "", "", errorNumber, TextOrEmpty(file), line, mode, instanceID, 0, true, nullptr};
    EmitLogMessage(record);
}

int32_t GetStackTraceLogType(LogType type)
{
    return IsValidLogType(int32_t(type)) ? s_StackTraceSetting[int32_t(type)].load() : kStackTraceLogNone;
}

void SetStackTraceLogTypeFromSettings(int32_t logType, int32_t value)
{
    if (!IsValidLogType(logType))
        return;
    int32_t override = s_StackTraceOverride[logType];
    s_StackTraceSetting[logType] = override != kNoStackTraceOverride ? override : value;
}

void OverrideStackTraceLogType(int32_t logType, int32_t value)
{
    if (!IsValidLogType(logType))
        return;
    s_StackTraceOverride[logType] = value;
    if (value != kNoStackTraceOverride)
        s_StackTraceSetting[logType] = value;
}

void OverrideAllStackTraceLogTypes(int32_t value)
{
    for (int32_t logType = 0; logType < kLogTypeCount; ++logType)
        OverrideStackTraceLogType(logType, value);
}

void PrintLongTextToConsole(const char* text, int32_t maxPiece)
{
    // Any non-positive piece length would never advance.
    uint64_t pieceLimit = maxPiece > 0 ? uint64_t(maxPiece) : kDefaultLongTextPiece;
    auto isLineBreak = [](char c) { return c == '\n' || c == '\r'; };
    const char* p = text;
    while (isLineBreak(*p))
        ++p;
    while (*p != '\0')
    {
        const char* lineEnd = p;
        while (*lineEnd != '\0' && !isLineBreak(*lineEnd))
            ++lineEnd;
        uint64_t length = uint64_t(lineEnd - p);
        bool cut = length > pieceLimit;
        if (cut)
            length = pieceLimit;
        PrintConsole("%.*s\n", int(length), p);
        p += length;
        if (!cut)
        {
            while (isLineBreak(*p))
                ++p;
        }
    }
}

void LogStringOnce(const core::string& message, int32_t mode, int32_t instanceID)
{
    if (LoggedOnceSet* set = s_LoggedOnce.Get())
    {
        Mutex::AutoLock lock(set->mutex);
        LoggedOnceKey key{core::string(message.data(), message.size(), kMemUtility), mode, instanceID};
        if (!set->keys.insert(std::move(key)).second)
            return;
    }
    core::string text(message.data(), message.size(), kMemTempAlloc);
    LogRecord record{text.c_str(), "", "", "", 0, "", 0, mode, instanceID, 0, true, nullptr};
    EmitLogMessage(record);
}

void ClearLogStringOnce()
{
    if (LoggedOnceSet* set = s_LoggedOnce.Get())
    {
        Mutex::AutoLock lock(set->mutex);
        set->keys.clear();
    }
}

void CleanupLogSystem()
{
    // The managed runtime is gone by now; nothing may call into it any more.
    s_Extractor = nullptr;
    if (s_OutputChosen.load() && s_Output.load())
        std::fflush(s_Output.load());
}
