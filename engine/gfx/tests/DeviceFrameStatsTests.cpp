#include <gtest/gtest.h>
#include <algorithm>
#include <vector>
#include "engine/core/time/Clock.h"
#include "engine/gfx/testing/RecordingGfxDevice.h"
#include "engine/player/PlayerLoop.h"

namespace
{
class DeviceFrameStatsTest : public testing::Test
{
protected:
    DeviceFrameStatsTest() { SetClock(&clock); }
    ~DeviceFrameStatsTest() override { SetClock(nullptr); }

    ManualClock clock{1000000000};
};

TEST_F(DeviceFrameStatsTest, AResetKeepsThePersistentValuesAndRenderTextureMemory)
{
    DeviceFrameStats stats = DeviceFrameStats::Make();
    stats.renderTextureBytes = 4096;
    stats.drawCalls = 5;
    stats.clearTicks = 9;
    stats.Reset();
    EXPECT_EQ(64, stats.persistent1);
    EXPECT_EQ(64, stats.persistent2);
    EXPECT_EQ(4, stats.persistent3);
    EXPECT_EQ(4, stats.persistent4);
    EXPECT_EQ(4, stats.persistent5);
    EXPECT_EQ(49152u, stats.persistent6);
    EXPECT_EQ(4096u, stats.renderTextureBytes);
    EXPECT_EQ(0, stats.drawCalls);
    EXPECT_EQ(0u, stats.clearTicks);
}

TEST_F(DeviceFrameStatsTest, TheTimerAddsOncePerStartAndAStopWithoutStartAddsNothing)
{
    DeviceFrameStats stats = DeviceFrameStats::Make();
    stats.StartTimer();
    clock.AdvanceSeconds(0.25);
    stats.StopMainThreadTimer();
    clock.AdvanceSeconds(1.0);
    stats.StopMainThreadTimer();
    EXPECT_FLOAT_EQ(0.25f, stats.mainThreadSeconds);
    stats.StartTimer();
    clock.AdvanceSeconds(0.5);
    stats.StopMainThreadTimer();
    EXPECT_FLOAT_EQ(0.75f, stats.mainThreadSeconds);
    stats.Reset();
    EXPECT_FLOAT_EQ(0.75f, stats.mainThreadSeconds);
}

TEST_F(DeviceFrameStatsTest, PartCopiesCarryTheirOwnThreadsTime)
{
    DeviceFrameStats source = DeviceFrameStats::Make();
    source.drawCalls = 3;
    source.shadowCasters = 2;
    source.mainThreadSeconds = 1.0f;
    source.renderThreadSeconds = 2.0f;
    DeviceFrameStats device = DeviceFrameStats::Make();
    device.CopyDevicePart(source);
    EXPECT_EQ(3, device.drawCalls);
    EXPECT_EQ(0, device.shadowCasters);
    EXPECT_FLOAT_EQ(2.0f, device.renderThreadSeconds);
    EXPECT_FLOAT_EQ(0.0f, device.mainThreadSeconds);
    DeviceFrameStats main = DeviceFrameStats::Make();
    main.CopyMainThreadPart(source);
    EXPECT_EQ(0, main.drawCalls);
    EXPECT_EQ(2, main.shadowCasters);
    EXPECT_FLOAT_EQ(1.0f, main.mainThreadSeconds);
}

TEST_F(DeviceFrameStatsTest, DevicesCountDrawsUploadsAndPassApplications)
{
    RecordingGfxDevice device;
    device.ResetFrameStats();
    device.GetQuadIndexBuffer(1);   // built on first use: one index upload
    DrawBuffersRange range;
    range.topology = kPrimitiveTriangles;
    range.indexCount = 6;
    range.vertexCount = 4;
    device.DrawBuffers(nullptr, 2, nullptr, nullptr, 0, &range, 1, nullptr);
    device.CountPassApplication();
    const DeviceFrameStats& stats = device.GetFrameStats();
    EXPECT_EQ(1, stats.drawCalls);
    EXPECT_EQ(2u, stats.drawnPrimitives);
    EXPECT_EQ(1u, stats.passApplications);
    EXPECT_EQ(16384u * 12, stats.indexUploadBytes);
    device.SaveStats();
    device.ResetFrameStats();
    device.RestoreStats();
    EXPECT_EQ(1, device.GetFrameStats().drawCalls);
}
// Only the reported counters reach the host, each in its own place; the device-only ones
// (uploads, render-target changes, render-texture memory) stay out of the record.
TEST_F(DeviceFrameStatsTest, TheHostGetsTheReportedCountersInTheirPlaces)
{
    DeviceFrameStats stats = DeviceFrameStats::Make();
    stats.vertexUploadBytes = 901;
    stats.indexUploadBytes = 902;
    stats.renderTargetChanges = 903;
    stats.submittedPrimitives = 904;
    stats.renderTextureBytes = 905;
    stats.spareTicks2 = 0;
    stats.clearTicks = 11;
    stats.drawSubmissions = 12;
    stats.drawCalls = 13;
    stats.drawnPrimitives = (uint64_t(1) << 32) + 14;
    stats.drawnVertices = 15;
    stats.dynamicBatchTicks = 16;
    stats.dynamicBatches = 17;
    stats.dynamicBatchedDraws = 18;
    stats.dynamicBatchedPrimitives = 19;
    stats.dynamicBatchedVertices = 20;
    const RederFrameStats host = HostFrameStatsOf(stats);
    const uint64_t timing[9] = {0, 0, 0, 0, 0, 0, 0, 0, 11};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(timing[i], host.timing[i]) << "timing " << i;
    EXPECT_EQ(0, host.counts[0]);
    EXPECT_EQ(12, host.counts[1]);
    EXPECT_EQ(0u, host.total1);
    EXPECT_EQ(13, host.moreCounts[0]);
    EXPECT_EQ(14, host.moreCounts[1]);
    EXPECT_EQ(15, host.moreCounts[2]);
    EXPECT_EQ(16u, host.total2);
    const int32_t counts[8] = {17, 18, 19, 20, 0, 0, 0, 0};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(counts[i], host.deviceCounts[i]) << "count " << i;
}
// The present inside PostLateUpdate reports the loop's timing: this pass's first six phases, the
// previous pass's last one, and the number of passes.
ManualClock* s_LoopClock = nullptr;
std::vector<RederFrameStats> s_Presented;

TEST_F(DeviceFrameStatsTest, APresentCarriesThePlayerLoopsPhaseTimesAndPassCount)
{
    PlayerLoopStepTable& table = GetPlayerLoopStepTable();
    PlayerLoopStepTable::NativeStepFunction saved[kPlayerLoopStepCount];
    std::copy(std::begin(table.nativeSteps), std::end(table.nativeSteps), saved);
    std::fill(std::begin(table.nativeSteps), std::end(table.nativeSteps), nullptr);
    s_LoopClock = &clock;
    table.nativeSteps[0] = [] { s_LoopClock->Advance(300); };        // Initialization
    table.nativeSteps[58] = [] { s_LoopClock->Advance(5000); };      // Update
    table.nativeSteps[100] = [] { s_Presented.push_back(HostFrameStatsOf(DeviceFrameStats::Make())); };
    table.nativeSteps[111] = [] { s_LoopClock->Advance(70000); };    // after the present
    s_Presented.clear();
    PlayerLoop();
    PlayerLoop();
    ASSERT_EQ(2u, s_Presented.size());
    const uint64_t second[7] = {3, 0, 0, 0, 50, 0, 700};
    for (int phase = 0; phase < 7; ++phase)
        EXPECT_EQ(second[phase], s_Presented[1].timing[phase]) << phase;
    EXPECT_EQ(3u, s_Presented[0].timing[0]);
    EXPECT_EQ(1, s_Presented[1].counts[0] - s_Presented[0].counts[0]);
    CleanupPlayerLoop();
    std::copy(std::begin(saved), std::end(saved), table.nativeSteps);
}
} // namespace
