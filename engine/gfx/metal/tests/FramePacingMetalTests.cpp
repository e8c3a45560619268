#include <gtest/gtest.h>
#include <cstring>
#include "engine/gfx/DynamicResolution.h"
#include <thread>
#include <vector>
#include "engine/core/memory/Memory.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/metal/tests/MetalTestSupport.h"
#include "engine/gfx/threaded/GfxDeviceClient.h"
#include "engine/objects/GameManager.h"
#include "engine/player/PlayerSettings.h"

class FramePacingMetalTest : public MetalDeviceTest
{
protected:
    void SetUp() override
    {
        MetalDeviceTest::SetUp();
        MetalStandInSetGPUMode(MetalGPUMode::Paused);
    }
    void TearDown() override
    {
        while (MetalStandInCompleteNext())
        {
        }
        MetalDeviceTest::TearDown();
    }

    template<class Condition>
    static void SpinUntil(Condition condition)
    {
        while (!condition())
            std::this_thread::yield();
    }
};

TEST_F(FramePacingMetalTest, TheFifthFrameWaitsUntilTheGPUFinishesTheFirst)
{
    const int committedBefore = MetalStandInCommittedCount();
    for (int i = 0; i < 4; ++i)
        device->PresentFrame();
    EXPECT_EQ(committedBefore + 4, MetalStandInCommittedCount());
    EXPECT_EQ(0, device->GetFreeFrameSlots());
    EXPECT_EQ(0, device->GetLastCompletedFrame());

    std::thread fifth([this] { device->FinishFrameSubmission(); });
    SpinUntil([this] { return device->GetFreeFrameSlots() < 0; });
    EXPECT_EQ(committedBefore + 4, MetalStandInCommittedCount());   // blocked before its commit
    ASSERT_TRUE(MetalStandInCompleteNext());
    fifth.join();
    EXPECT_EQ(committedBefore + 5, MetalStandInCommittedCount());
    EXPECT_EQ(1, device->GetLastCompletedFrame());

    // The completed-frame number only grows, frame by frame.
    for (int32_t frame = 2; frame <= 5; ++frame)
    {
        ASSERT_TRUE(MetalStandInCompleteNext());
        EXPECT_EQ(frame, device->GetLastCompletedFrame());
    }
}

TEST_F(FramePacingMetalTest, AFrameWithoutACommandBufferFreesItsSlotAtOnce)
{
    EXPECT_EQ(device->GetCommandContext().GetCommandBuffer(), PlayerMetalCurrentCommandBuffer());
    device->SubmitMetalCommandsAndWait(0);
    ASSERT_EQ(nullptr, PlayerMetalCurrentCommandBuffer());
    const int committed = MetalStandInCommittedCount();
    for (int i = 0; i < 8; ++i)
        device->FinishFrameSubmission();
    EXPECT_EQ(4, device->GetFreeFrameSlots());
    EXPECT_EQ(committed, MetalStandInCommittedCount());
}

TEST_F(FramePacingMetalTest, PresentsAdvanceTheFrameTimingRing)
{
    std::vector<int> indices;
    for (int i = 0; i < 4; ++i)
    {
        device->PresentFrame();
        indices.push_back(device->GetFrameTiming().GetCurrentIndex());
        MetalStandInCompleteNext();
    }
    EXPECT_EQ((std::vector<int>{1, 2, 0, 1}), indices);
    EXPECT_EQ(5, device->GetFrameCounter());
}

// The command buffers report their GPU time to the frame timing only when the player is built
// with frame timing statistics.
TEST_F(FramePacingMetalTest, GPUTimeIsMeasuredOnlyWithFrameTimingStatistics)
{
    PlayerSettings settings(kMemDefault);
    SetGameManagerByIndex(kManagerPlayerSettings, &settings);
    auto measuredSeconds = [this](bool statistics) {
        GetPlayerSettings().enableFrameTimingStats = statistics;
        MakeDevice(MetalDeviceProfile());
        MetalStandInSetGPUMode(MetalGPUMode::Paused);
        for (int i = 0; i < 3; ++i)
        {
            device->PresentFrame();
            while (MetalStandInCompleteNext())
            {
            }
        }
        double seconds = 0.0;
        for (int index = 0; index < 3; ++index)
        {
            const FrameTimingManagerMetal::Record record = device->GetFrameTiming().GetRecord(index);
            seconds += record.gpuTime + record.gpuTimeAccumulator;
        }
        return seconds;
    };
    EXPECT_EQ(0.0, measuredSeconds(false));
    EXPECT_GT(measuredSeconds(true), 0.0);
    SetGameManagerByIndex(kManagerPlayerSettings, nullptr);
}

TEST_F(FramePacingMetalTest, PresentHandsTheHostTheFrameStatsBeforeTheCommit)
{
    PresentsSeenByHostForTest().clear();
    DeviceFrameStats& stats = device->GetFrameStats();
    stats.drawCalls = 7;
    stats.drawSubmissions = 3;
    stats.drawnPrimitives = (uint64_t(1) << 32) + 5;   // the host takes the low 32 bits
    stats.dynamicBatchedPrimitives = 2;
    const int committed = MetalStandInCommittedCount();
    device->PresentFrame();
    ASSERT_EQ(1u, PresentsSeenByHostForTest().size());
    const PresentRecordForTest& seen = PresentsSeenByHostForTest()[0];
    EXPECT_TRUE(seen.hadCommandBuffer) << "the host presents on the frame's command buffer";
    EXPECT_EQ(committed + 1, MetalStandInCommittedCount());
    EXPECT_EQ(3, seen.stats.counts[1]);
    EXPECT_EQ(7, seen.stats.moreCounts[0]);
    EXPECT_EQ(5, seen.stats.moreCounts[1]);
    EXPECT_EQ(2, seen.stats.deviceCounts[2]);
}

TEST_F(FramePacingMetalTest, WaitingForCompletionWaitsForThePrePassBufferFirst)
{
    MetalCommandContext& context = device->GetCommandContext();
    ASSERT_NE(nullptr, context.GetPrePassComputeEncoder());
    MetalRef<MTLCommandBuffer> prePass(context.GetPrePassCommandBuffer());
    MetalRef<MTLCommandBuffer> frame(context.GetCommandBuffer());
    ASSERT_TRUE(prePass && frame);

    std::thread submit([this] { device->SubmitMetalCommandsAndWait(2); });
    SpinUntil([&] { return prePass->status() == MTLCommandBufferStatusCommitted; });
    EXPECT_EQ(MTLCommandBufferStatusNotEnqueued, frame->status());
    ASSERT_TRUE(MetalStandInCompleteNext());
    SpinUntil([&] { return frame->status() == MTLCommandBufferStatusCommitted; });
    ASSERT_TRUE(MetalStandInCompleteNext());
    submit.join();
    EXPECT_EQ(MTLCommandBufferStatusCompleted, prePass->status());
    EXPECT_EQ(MTLCommandBufferStatusCompleted, frame->status());
    EXPECT_EQ(0, MetalStandInValidationFailureCount());
}

TEST_F(FramePacingMetalTest, ARealGPUThreadCompletesFramesWithItsLatency)
{
    MetalStandInSetGPUMode(MetalGPUMode::Threaded, 100);
    for (int i = 0; i < 12; ++i)
        device->PresentFrame();
    device->SubmitAndWait();
    EXPECT_EQ(12, device->GetLastCompletedFrame());
    EXPECT_GT(device->GetFrameTiming().GetRecord(device->GetFrameTiming().GetCurrentIndex()).presentTime, 0);
}

TEST(FramePacingMetal, PresentsOutsideAnyPoolKeepNoAutoreleasedObjects)
{
    // No autorelease pool of the test's own: the present drains what the frame autoreleased.
    MetalStandInSetProfile(MetalDeviceProfile());
    GfxDeviceMetal* device = static_cast<GfxDeviceMetal*>(CreateGfxDeviceMetal());
    ASSERT_NE(nullptr, device);
    // The display's drawables and the frame scratch chunks are made in the first frames.
    for (int i = 0; i < 4; ++i)
    {
        device->BeforeDrawCall();
        device->PresentFrame();
    }
    const int live = MetalStandInLiveObjectCount();
    for (int i = 0; i < 20; ++i)
    {
        device->BeforeDrawCall();
        device->PresentFrame();
    }
    EXPECT_EQ(live, MetalStandInLiveObjectCount());
    REDER_DELETE(device, kMemGfxDevice);
    ResetGraphicsCaps();
}

TEST(FramePacingMetal, TheRenderThreadFreesWhatEachCommandAutoreleasedOnceItHasRun)
{
    MetalStandInSetProfile(MetalDeviceProfile());
    GfxDeviceMetal* metal = static_cast<GfxDeviceMetal*>(CreateGfxDeviceMetal());
    ASSERT_NE(nullptr, metal);
    auto* client = static_cast<GfxDeviceClient*>(CreateGfxDeviceClientOver(GfxThreadingMode(2), metal));
    ASSERT_TRUE(client->IsThreaded());
    for (int frame = 0; frame < 3; ++frame)
    {
        const ColorRGBAf black(0, 0, 0, 0);
        // Begins the back buffer's pass on the render thread; its encoder is autoreleased.
        client->Clear(1, &black, 1.0f, 0);
        client->AcquireThreadOwnership();
        MTLRenderCommandEncoder* encoder = metal->GetCommandContext().GetRenderEncoder();
        ASSERT_NE(nullptr, encoder);
        // Before any present, only the device holds it.
        EXPECT_EQ(1, encoder->retainCount()) << frame;
        client->ReleaseThreadOwnership();
        client->PresentFrame();
    }
    REDER_DELETE(client, kMemGfxDevice);
    ResetGraphicsCaps();
}

TEST_F(FramePacingMetalTest, FramesStillOnTheGPUMayFinishAfterTheDeviceIsGone)
{
    device->PresentFrame();
    device->PresentFrame();
    DestroyDevice();
    // Their handlers publish into state that outlives the device.
    while (MetalStandInCompleteNext())
    {
    }
    EXPECT_EQ(0, MetalStandInPendingCount());
}

namespace
{
void TimeFrameForTest(FrameTimingManagerMetal& timing, int64_t start, int64_t end, double gpuSeconds, const int32_t* marker)
{
    timing.StampFrameStart(start);
    if (marker != nullptr)
        timing.SetMarker(marker);
    timing.AddGPUTime(gpuSeconds);
    timing.StampFrameEnd(end);
    timing.AdvanceForPresent(end + 10);
}
} // namespace

TEST(FrameTimingManagerMetalTest, ASnapshotReportsTheTwoLatestMarkedFramesNewestFirst)
{
    FrameTimingManagerMetal timing;
    FrameTimingEntry entries[3];
    timing.SnapshotLatestFrames();
    EXPECT_EQ(0u, timing.GetLatestTimings(3, entries));

    const int32_t first[3] = {1, 2, 3}, second[3] = {4, 5, 6};
    TimeFrameForTest(timing, 1000, 171000, 0.004, first);
    TimeFrameForTest(timing, 200000, 250000, 0.002, second);
    timing.UpdateLatestFrames();
    ASSERT_EQ(2u, timing.GetLatestTimings(3, entries));
    EXPECT_DOUBLE_EQ(5.0, entries[0].cpuFrameTime);
    EXPECT_DOUBLE_EQ(2.0, entries[0].gpuFrameTime);
    EXPECT_EQ(250000, entries[0].frameEndTime);
    EXPECT_EQ((std::vector<int32_t>{5, 4, 6}), std::vector<int32_t>(entries[0].markers, entries[0].markers + 3));
    EXPECT_DOUBLE_EQ(17.0, entries[1].cpuFrameTime);
    EXPECT_DOUBLE_EQ(4.0, entries[1].gpuFrameTime);
    EXPECT_EQ(2, entries[1].markers[0]);
    EXPECT_EQ(1u, timing.GetLatestTimings(1, entries));

    // An unmarked latest frame ends the snapshot, whatever came before it.
    TimeFrameForTest(timing, 300000, 310000, 0.001, nullptr);
    timing.SnapshotLatestFrames();
    EXPECT_EQ(0u, timing.GetLatestTimings(3, entries));
}

TEST_F(FramePacingMetalTest, TheDevicesTimingManagerAsksTheHostForTheRefreshRate)
{
    ASSERT_EQ(&device->GetFrameTiming(), device->GetFrameTimingManager());
    EXPECT_FLOAT_EQ(60.0f, device->GetFrameTimingManager()->GetDisplayRefreshRate());
    MetalDeviceProfile profile = MetalStandInCurrentProfile();
    profile.displayRefreshRate = 120;
    MakeDevice(profile);
    EXPECT_FLOAT_EQ(120.0f, device->GetFrameTimingManager()->GetDisplayRefreshRate());
    profile.displayRefreshRate = -1;
    MakeDevice(profile);
    EXPECT_FLOAT_EQ(60.0f, device->GetFrameTimingManager()->GetDisplayRefreshRate());

    // The dynamic-resolution record of the frame is its marker: scales 1 and the vSync count.
    device->BeginFrame();
    DynamicResolutionManager resolution(device, 2);
    device->EndFrame();
    device->PresentFrame();
    device->GetFrameTimingManager()->SnapshotLatestFrames();
    FrameTimingEntry entry;
    ASSERT_EQ(1u, device->GetFrameTimingManager()->GetLatestTimings(1, &entry));
    int32_t one = 0;
    const float scale = 1.0f;
    std::memcpy(&one, &scale, 4);
    EXPECT_EQ(one, entry.markers[0]);
    EXPECT_EQ(2, entry.markers[2]);
}

TEST_F(FramePacingMetalTest, FrameBoundariesStampTheTimingRecordOnlyWithFrameTimingStatistics)
{
    PlayerSettings settings(kMemDefault);
    SetGameManagerByIndex(kManagerPlayerSettings, &settings);
    for (bool statistics : {false, true})
    {
        GetPlayerSettings().enableFrameTimingStats = statistics;
        MakeDevice(MetalDeviceProfile());
        MetalStandInSetGPUMode(MetalGPUMode::Paused);
        device->BeginFrame();
        EXPECT_TRUE(device->IsInsideFrame());
        EXPECT_TRUE(device->IsStateDirty());
        device->EndFrame();
        EXPECT_FALSE(device->IsInsideFrame());
        EXPECT_TRUE(device->IsStateDirty());
        const FrameTimingManagerMetal::Record record = device->GetFrameTiming().GetRecord(device->GetFrameTiming().GetCurrentIndex());
        EXPECT_EQ(statistics, record.frameStart != 0) << statistics;
        EXPECT_EQ(statistics, record.frameEnd != 0) << statistics;
        // A present still stamps its time.
        device->PresentFrame();
        EXPECT_NE(0, device->GetFrameTiming().GetRecord(device->GetFrameTiming().GetCurrentIndex()).presentTime);
        while (MetalStandInCompleteNext())
        {
        }
    }
    SetGameManagerByIndex(kManagerPlayerSettings, nullptr);
}

// Flushing pending work hands the frame's commands off like a present: it waits for a frame
// slot, then the open pass is ended and the work committed.
TEST_F(FramePacingMetalTest, FlushingPendingWorkWaitsForAFrameSlotAndCommits)
{
    for (int i = 0; i < 4; ++i)
        device->PresentFrame();
    device->BeforeDrawCall();
    ASSERT_TRUE(device->GetCommandContext().IsPassOpen());
    const int committed = MetalStandInCommittedCount();
    GfxDevice* asked = device;
    std::thread flush([asked] { asked->FlushPendingState(); });
    SpinUntil([this] { return device->GetFreeFrameSlots() < 0; });
    EXPECT_EQ(committed, MetalStandInCommittedCount());
    ASSERT_TRUE(MetalStandInCompleteNext());
    flush.join();
    EXPECT_EQ(committed + 1, MetalStandInCommittedCount());
    EXPECT_FALSE(device->GetCommandContext().IsPassOpen());
    EXPECT_EQ(nullptr, device->GetCommandContext().GetCommandBuffer());
}

// Every commit, a split one or a read-back's as much as the frame's, publishes the constant
// writes: the next version of a constant buffer starts in a fresh chunk.
TEST_F(FramePacingMetalTest, EveryCommitClosesTheConstantBufferChunks)
{
    ConstantBufferStateMetal& constants = device->GetConstantBuffers();
    constants.DeclareBinding((uint64_t(16) << 32) | 7, 16, false, 1, 0);
    const uint8_t value[4] = {1, 2, 3, 4};
    const int binding = constants.FindBinding((uint64_t(16) << 32) | 7);
    ASSERT_TRUE(constants.Write(binding, 0, value, 4));
    const uint32_t slot = constants.GetBindings()[size_t(binding)].slot;
    ASSERT_NE(0u, constants.GetSlot(int(slot)).chunk.size);
    device->BeforeDrawCall();
    device->FinishRendering();
    EXPECT_EQ(0u, constants.GetSlot(int(slot)).chunk.size);
    EXPECT_EQ(nullptr, device->GetCommandContext().GetCommandBuffer());
    EXPECT_NE(0u, constants.GetSlot(int(slot)).used);
}

// A frame starts on the back buffer with its one-shot clears, which the surfaces then forget.
TEST_F(FramePacingMetalTest, AFrameBindsTheBackBufferWithItsOneShotClears)
{
    device->BeginFrame();
    const GfxRenderTargetSetup& setup = device->GetCommandContext().setup;
    EXPECT_EQ(setup.colorLoadAction[0], kLoadActionClear);
    EXPECT_EQ(setup.depthLoadAction, kLoadActionClear);
    EXPECT_EQ(device->GetBackBufferColorSurface()->loadAction, 0);
    EXPECT_EQ(device->GetBackBufferDepthSurface()->loadAction, 0);
    device->EndFrame();
    device->PresentFrame();
}
