#include "engine/gfx/metal/FrameTimingManagerMetal.h"

#include "engine/gfx/metal/HostMetal.h"

void FrameTimingManagerMetal::SnapshotLatestFrames()
{
    std::lock_guard<std::mutex> entriesLock(m_EntriesMutex);
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_FilledEntries = 0;
    for (int k = 0; k < 2; ++k)
    {
        const Record& record = m_Records[(m_Current + 2 - k) % 3];
        if (record.marker == nullptr)
            break;
        FrameTimingEntry& entry = m_Entries[m_FilledEntries++];
        entry.presentTime = record.presentTime;
        // As an unsigned count: a frame whose end was not stamped yet wraps rather than going negative.
        entry.cpuFrameTime = double(uint64_t(record.frameEnd - record.frameStart)) / 10000.0;
        entry.frameEndTime = record.frameEnd;
        entry.gpuFrameTime = record.gpuTime * 1000.0;
        entry.markers[0] = record.marker[1];
        entry.markers[1] = record.marker[0];
        entry.markers[2] = record.marker[2];
    }
}

float FrameTimingManagerMetal::GetDisplayRefreshRate()
{
    int32_t rate = 0;
    return HostDisplayRefreshRate(0, rate) ? float(rate) : 60.0f;
}

void FrameTimingManagerMetal::AddGPUTime(double seconds)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Records[m_Current].gpuTimeAccumulator += seconds;
}

void FrameTimingManagerMetal::AdvanceForPresent(int64_t now)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Current = (m_Current + 1) % 3;
    m_Records[m_Current].presentTime = now;
}

void FrameTimingManagerMetal::StampFrameStart(int64_t now)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Records[m_Current].frameStart = now;
}

void FrameTimingManagerMetal::StampFrameEnd(int64_t now)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    Record& record = m_Records[m_Current];
    record.frameEnd = now;
    if (record.gpuTimeAccumulator != 0.0)
    {
        record.gpuTime = record.gpuTimeAccumulator;
        record.gpuTimeAccumulator = 0.0;
    }
}

void FrameTimingManagerMetal::SetMarker(const int32_t* marker)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Records[m_Current].marker = marker;
}

int FrameTimingManagerMetal::GetCurrentIndex()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Current;
}

FrameTimingManagerMetal::Record FrameTimingManagerMetal::GetRecord(int index)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Records[index % 3];
}
