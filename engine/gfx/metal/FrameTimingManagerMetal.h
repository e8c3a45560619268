// The Metal device's frame timing: a ring of three frame records that the frame operations and
// the command buffers' GPU-time handlers fill; a snapshot hands on the two latest finished frames
// that carry a timing marker.
#pragma once
#include <cstdint>
#include "engine/gfx/FrameTimingManager.h"

class FrameTimingManagerMetal final : public FrameTimingManager
{
public:
    struct Record
    {
        int64_t frameStart = 0;
        int64_t presentTime = 0;
        int64_t frameEnd = 0;
        double gpuTime = 0.0;             // seconds
        double gpuTimeAccumulator = 0.0;  // seconds
        const int32_t* marker = nullptr;  // three values; frames without one are not reported
    };

    void SnapshotLatestFrames() override;
    void UpdateLatestFrames() override { SnapshotLatestFrames(); }
    // The host's refresh rate of display 0; 60 when the host keeps no record of it.
    float GetDisplayRefreshRate() override;

    void AddGPUTime(double seconds);
    // Present: the next record becomes current and gets the present time.
    void AdvanceForPresent(int64_t now);
    void StampFrameStart(int64_t now);
    void StampFrameEnd(int64_t now);
    void SetMarker(const int32_t* marker);
    int GetCurrentIndex();
    Record GetRecord(int index);

private:
    std::mutex m_Mutex;
    int m_Current = 0;
    Record m_Records[3];
};
