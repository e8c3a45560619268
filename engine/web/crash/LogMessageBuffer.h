// The ring of recent log messages that every diagnostics report carries. A crash handler reads
// the entries without the lock (the crashed process has stopped its other threads).
#pragma once
#include <cstdint>
#include <mutex>
#include <vector>
#include "engine/web/crash/CrashReport.h"

class LogMessageBuffer
{
public:
    static constexpr int32_t kDefaultSize = 10;
    static constexpr int32_t kMaxSize = 50;

    LogMessageBuffer() : m_Entries(kDefaultSize) {}

    // Keeps the newest entries that fit, oldest first; false (size unchanged) above the maximum.
    bool SetSize(int32_t size);
    int32_t GetSize() const;
    // The message is cut to the report's message limit; nothing is kept at size 0.
    void Append(LogMessageEntry entry);
    // Oldest first.
    std::vector<LogMessageEntry> GetEntries() const;
    bool IsWrapped() const;
    // Frees every entry: size 0 until the next SetSize.
    void Release();
    // For a crash handler only: the entries oldest first, without the lock and without allocating.
    template<class Visit>
    void ForEachUnlocked(Visit visit) const
    {
        if (m_Wrapped)
            for (size_t i = size_t(m_WritePosition); i < m_Entries.size(); ++i)
                visit(m_Entries[i]);
        for (size_t i = 0; i < size_t(m_WritePosition); ++i)
            visit(m_Entries[i]);
    }

private:
    std::vector<LogMessageEntry> OrderedLocked() const;

    mutable std::mutex m_Mutex;
    bool m_Wrapped = false;
    int32_t m_WritePosition = 0;
    std::vector<LogMessageEntry> m_Entries;
};
