#include "engine/gfx/DeviceFrameStats.h"
#include <cstddef>
#include <cstring>
#include "engine/core/time/Clock.h"
#include "engine/player/PlayerLoop.h"

namespace
{
// The parts are contiguous runs of fields, so resets and copies are plain block operations.
constexpr size_t kDeviceBegin = offsetof(DeviceFrameStats, vertexUploadBytes);
constexpr size_t kDeviceEnd = offsetof(DeviceFrameStats, shadowCasters);
constexpr size_t kMainBegin = offsetof(DeviceFrameStats, shadowCasters);
constexpr size_t kMainEnd = offsetof(DeviceFrameStats, persistent1);

double ElapsedRealtimeSeconds()
{
    return GetClock().GetSeconds();
}

float AddElapsed(float total, double start)
{
    return float((ElapsedRealtimeSeconds() - start) + double(total));
}
} // namespace

DeviceFrameStats DeviceFrameStats::Make()
{
    DeviceFrameStats stats;
    std::memset(&stats, 0, sizeof(stats));
    stats.InitPersistent();
    stats.Reset();
    return stats;
}

void DeviceFrameStats::InitPersistent()
{
    persistent1 = 64;
    persistent2 = 64;
    persistent3 = 4;
    persistent4 = 4;
    persistent5 = 4;
    persistent6 = 0xC000;
    renderTextureBytes = 0;
}

void DeviceFrameStats::Reset()
{
    std::memset(reinterpret_cast<char*>(this) + kDeviceBegin, 0, kDeviceEnd - kDeviceBegin);
    std::memset(reinterpret_cast<char*>(this) + kMainBegin, 0, kMainEnd - kMainBegin);
}

void DeviceFrameStats::ResetMainThreadPart()
{
    shadowCasters = 0;
    grabs = 0;
    spareTicks2 = 0;
    clearTicks = 0;
    mainThreadSeconds = 0.0f;
}

void DeviceFrameStats::StartTimer()
{
    timerRunning = true;
    timerStart = ElapsedRealtimeSeconds();
}

// A stop without a running timer adds nothing: otherwise a second stop would count the whole time
// since the last start once more.
void DeviceFrameStats::StopMainThreadTimer()
{
    if (!timerRunning)
        return;
    timerRunning = false;
    mainThreadSeconds = AddElapsed(mainThreadSeconds, timerStart);
}

void DeviceFrameStats::StopRenderThreadTimer()
{
    if (!timerRunning)
        return;
    timerRunning = false;
    renderThreadSeconds = AddElapsed(renderThreadSeconds, timerStart);
}

void DeviceFrameStats::CopyDevicePart(const DeviceFrameStats& source)
{
    std::memcpy(reinterpret_cast<char*>(this) + kDeviceBegin, reinterpret_cast<const char*>(&source) + kDeviceBegin, kDeviceEnd - kDeviceBegin);
    renderThreadSeconds = source.renderThreadSeconds;
}

void DeviceFrameStats::CopyMainThreadPart(const DeviceFrameStats& source)
{
    std::memcpy(reinterpret_cast<char*>(this) + kMainBegin, reinterpret_cast<const char*>(&source) + kMainBegin, kMainEnd - kMainBegin);
    mainThreadSeconds = source.mainThreadSeconds;
}

RederFrameStats HostFrameStatsOf(const DeviceFrameStats& stats)
{
    // The spare places stay 0; 64-bit counters in 32-bit places keep their low bits.
    RederFrameStats out{};
    const PlayerFrameTimeRecord frame = GetPlayerFrameTimeRecord();
    std::memcpy(out.timing, frame.phaseTicks, sizeof(frame.phaseTicks));
    out.counts[0] = int32_t(frame.frameCount);
    out.timing[7] = stats.spareTicks2;
    out.timing[8] = stats.clearTicks;
    out.counts[1] = stats.drawSubmissions;
    out.total1 = stats.spareTicks1;
    out.moreCounts[0] = stats.drawCalls;
    out.moreCounts[1] = int32_t(uint32_t(stats.drawnPrimitives));
    out.moreCounts[2] = int32_t(uint32_t(stats.drawnVertices));
    out.total2 = stats.dynamicBatchTicks;
    const int32_t batches[8] = {stats.dynamicBatches,
                                stats.dynamicBatchedDraws,
                                int32_t(uint32_t(stats.dynamicBatchedPrimitives)),
                                int32_t(uint32_t(stats.dynamicBatchedVertices)),
                                stats.spareCount1,
                                stats.spareCount2,
                                int32_t(uint32_t(stats.spareTotal1)),
                                int32_t(uint32_t(stats.spareTotal2))};
    std::memcpy(out.deviceCounts, batches, sizeof(batches));
    return out;
}
