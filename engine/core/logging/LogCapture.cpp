#include "engine/core/logging/LogCapture.h"
#include <atomic>
#include <cstdio>

static std::atomic<LogCapture*> s_ActiveCapture{nullptr};

LogCapture::LogCapture(bool echo)
    : m_Previous(s_ActiveCapture.load())
    , m_Echo(echo)
{
    s_ActiveCapture = this;
}

LogCapture::~LogCapture()
{
    s_ActiveCapture = m_Previous;
}

LogCapture* LogCapture::Active()
{
    return s_ActiveCapture.load(std::memory_order_acquire);
}

std::vector<CapturedLogRecord> LogCapture::Records() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Records;
}

std::vector<std::string> LogCapture::Messages() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    std::vector<std::string> messages;
    for (const CapturedLogRecord& record : m_Records)
        messages.push_back(record.message);
    return messages;
}

size_t LogCapture::Count() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Records.size();
}

bool LogCapture::HasMessage(const std::string& message) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    for (const CapturedLogRecord& record : m_Records)
    {
        if (record.message == message)
            return true;
    }
    return false;
}

std::string LogCapture::ConsoleText() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Console;
}

void LogCapture::Clear()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Records.clear();
    m_Console.clear();
}

size_t LogCapture::BeginRecord(const LogRecord& record, LogType type)
{
    auto text = [](const char* s) { return std::string(s ? s : ""); };
    CapturedLogRecord captured;
    captured.message = text(record.message);
    captured.mode = record.mode;
    captured.instanceID = record.instanceID;
    captured.type = type;
    captured.file = text(record.file);
    captured.line = record.line;
    captured.errorNumber = record.errorNumber;
    captured.stackTrace = text(record.stackTrace);
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Records.push_back(std::move(captured));
    return m_Records.size() - 1;
}

void LogCapture::AppendConsole(size_t recordIndex, const char* format, va_list arguments)
{
    va_list measure;
    va_copy(measure, arguments);
    int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length < 0)
        return;
    std::string text(size_t(length), '\0');
    std::vsnprintf(text.data(), text.size() + 1, format, arguments);

    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Console += text;
    // The record may have been cleared meanwhile.
    if (recordIndex < m_Records.size())
        m_Records[recordIndex].consoleText += text;
}
