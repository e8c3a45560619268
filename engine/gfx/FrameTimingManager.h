// What a device knows of the timing of its latest finished frames. Back ends that time frames
// derive from it and fill the entries on a snapshot; the base times nothing.
#pragma once
#include <cstdint>
#include <mutex>

struct FrameTimingEntry
{
    int64_t presentTime = 0;    // 100-ns ticks since 1970
    double cpuFrameTime = 0.0;  // milliseconds
    int64_t frameEndTime = 0;   // 100-ns ticks since 1970
    double gpuFrameTime = 0.0;  // milliseconds
    // The frame's timing marker in the order the device hands it on: its second, first and third
    // value.
    int32_t markers[3] = {};
};

class FrameTimingManager
{
public:
    static constexpr uint32_t kMaxEntries = 3;

    virtual ~FrameTimingManager() = default;
    // Copies the latest finished frames into the entries, newest first.
    virtual void SnapshotLatestFrames() {}
    virtual void UpdateLatestFrames() {}
    virtual float GetDisplayRefreshRate() { return 0.0f; }
    virtual uint64_t GetCpuTimerFrequency() { return 0; }
    virtual uint64_t GetGpuTimerFrequency() { return 0; }

    // Copies at most count filled entries to out; answers how many were copied.
    uint32_t GetLatestTimings(uint32_t count, FrameTimingEntry* out);

protected:
    FrameTimingEntry m_Entries[kMaxEntries];
    uint32_t m_FilledEntries = 0;
    std::mutex m_EntriesMutex;
};
