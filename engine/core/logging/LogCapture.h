// Test sink of the log system. While a LogCapture is alive it records every record that the
// log system prints (from any thread) and the console text, and nothing reaches the console
// hook or standard output unless echo is asked for. Captures nest: the newest one records.
// Threads that log into a capture must be finished before it ends.
#pragma once
#include <cstdarg>
#include <cstdint>
#include <cstddef>
#include <mutex>
#include <string>
#include <vector>
#include "engine/core/logging/LogAssert.h"

struct CapturedLogRecord
{
    std::string message;
    int32_t mode = 0;
    int32_t instanceID = 0;
    LogType type = LogType::Log;
    std::string file;
    int32_t line = 0;
    int32_t errorNumber = 0;
    std::string stackTrace;
    std::string consoleText;   // what the console printed for this record
};

class LogCapture
{
public:
    explicit LogCapture(bool echo = false);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<CapturedLogRecord> Records() const;
    std::vector<std::string> Messages() const;
    size_t Count() const;
    bool HasMessage(const std::string& message) const;   // exact text
    std::string ConsoleText() const;                     // all console output, in order
    void Clear();

    // Called by the log system.
    static LogCapture* Active();
    size_t BeginRecord(const LogRecord& record, LogType type);
    void AppendConsole(size_t recordIndex, const char* format, va_list arguments);
    bool Echo() const { return m_Echo; }

    static constexpr size_t kNoRecord = SIZE_MAX;

private:
    mutable std::mutex m_Mutex;
    std::vector<CapturedLogRecord> m_Records;
    std::string m_Console;
    LogCapture* m_Previous;
    bool m_Echo;
};
