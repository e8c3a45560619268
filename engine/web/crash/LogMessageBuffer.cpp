#include "engine/web/crash/LogMessageBuffer.h"
#include <algorithm>

std::vector<LogMessageEntry> LogMessageBuffer::OrderedLocked() const
{
    std::vector<LogMessageEntry> ordered;
    if (m_Wrapped)
        ordered.insert(ordered.end(), m_Entries.begin() + m_WritePosition, m_Entries.end());
    ordered.insert(ordered.end(), m_Entries.begin(), m_Entries.begin() + m_WritePosition);
    return ordered;
}

bool LogMessageBuffer::SetSize(int32_t size)
{
    if (size > kMaxSize || size < 0)
        return false;
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (size_t(size) == m_Entries.size())
        return true;
    std::vector<LogMessageEntry> ordered = OrderedLocked();
    size_t kept = std::min(ordered.size(), size_t(size));
    m_Entries.assign(size_t(size), LogMessageEntry());
    std::copy(ordered.end() - std::ptrdiff_t(kept), ordered.end(), m_Entries.begin());
    m_Wrapped = size != 0 && kept == size_t(size);
    m_WritePosition = m_Wrapped ? 0 : int32_t(kept);
    return true;
}

int32_t LogMessageBuffer::GetSize() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return int32_t(m_Entries.size());
}

void LogMessageBuffer::Append(LogMessageEntry entry)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_Entries.empty())
        return;
    if (entry.message.size() > CrashReport::kMaxMessageLength)
        entry.message.resize(CrashReport::kMaxMessageLength);
    m_Entries[size_t(m_WritePosition)] = std::move(entry);
    if (++m_WritePosition == int32_t(m_Entries.size()))
    {
        m_WritePosition = 0;
        m_Wrapped = true;
    }
}

std::vector<LogMessageEntry> LogMessageBuffer::GetEntries() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return OrderedLocked();
}

bool LogMessageBuffer::IsWrapped() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Wrapped;
}

void LogMessageBuffer::Release()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    std::vector<LogMessageEntry>().swap(m_Entries);
    m_WritePosition = 0;
    m_Wrapped = false;
}
