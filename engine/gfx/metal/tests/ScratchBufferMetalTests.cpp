#include <gtest/gtest.h>
#include <atomic>
#include <thread>
#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/metal/MetalClasses.h"
#include "engine/gfx/metal/MetalScratchBuffer.h"
#include "platform/linux/metal/MetalStandIn.h"

class ScratchBufferMetalTest : public ::testing::Test
{
protected:
    // The classes a device creation looks up: heaps need theirs.
    void SetUp() override
    {
        MetalStandInSetProfile(MetalDeviceProfile());
        LookUpMetalClasses();
    }
    void TearDown() override { FreeRetiredScratchChunks(retired, clock, true); }

    void NextFrame() { frameCounter.fetch_add(1); }
    // The GPU finished every frame before the current one.
    void CompleteEarlierFrames() { completedFrame = frameCounter.load(); }

    std::atomic<int32_t> frameCounter{1};
    std::atomic<int32_t> completedFrame{0};
    MetalFrameClock clock{&frameCounter, &completedFrame};
    RetiredScratchChunks retired;
};

TEST_F(ScratchBufferMetalTest, SlicesAlignInOneChunkAndANewFrameTakesAnother)
{
    MetalScratchBuffer scratch(0, 4 << 20, 16, 4, clock, retired);
    ScratchAllocation first, second;
    ASSERT_NE(nullptr, scratch.Allocate(100, &first, 256));
    ASSERT_NE(nullptr, scratch.Allocate(100, &second, 256));
    EXPECT_EQ(0u, first.offset);
    EXPECT_EQ(256u, second.offset);
    EXPECT_EQ(first.buffer.Get(), second.buffer.Get());
    EXPECT_EQ("ScratchBuffer0_0", first.buffer->label());

    const ScratchChunkMetal* old = scratch.GetCurrentChunk();
    NextFrame();
    ScratchAllocation next;
    scratch.Allocate(16, &next, 0);
    EXPECT_NE(old, scratch.GetCurrentChunk()) << "the old chunk's frame may still be on the GPU";
    EXPECT_EQ(0u, next.offset);
    EXPECT_EQ(1u, scratch.GetFreeListLength());

    // Once the GPU is done, the old chunk comes back instead of a new one.
    CompleteEarlierFrames();
    NextFrame();
    scratch.Allocate(16, &next, 0);
    EXPECT_EQ(old, scratch.GetCurrentChunk());
    EXPECT_EQ(first.buffer.Get(), next.buffer.Get());
}

TEST_F(ScratchBufferMetalTest, LargeRequestsGetThePowerOfTwoAboveThem)
{
    MetalScratchBuffer scratch(0, 4 << 20, 16, 4, clock, retired);
    ScratchAllocation allocation;
    ASSERT_NE(nullptr, scratch.Allocate(5 << 20, &allocation, 0));
    EXPECT_EQ(uint64_t(8) << 20, allocation.buffer->length());
}

TEST_F(ScratchBufferMetalTest, AFullFreeListRemakesItsOldestChunkInsteadOfGrowing)
{
    MetalScratchBuffer scratch(0, 1024, 16, 4, clock, retired);
    ScratchAllocation oldest;
    scratch.Allocate(64, &oldest, 0);
    const ScratchChunkMetal* front = scratch.GetCurrentChunk();
    for (int i = 1; i < 16; ++i)
    {
        NextFrame();
        scratch.Allocate(64, nullptr, 0);
    }
    ASSERT_EQ(15u, scratch.GetFreeListLength());   // 16 chunks, none reusable yet
    NextFrame();
    ScratchAllocation remade;
    scratch.Allocate(64, &remade, 0);
    EXPECT_EQ(front, scratch.GetCurrentChunk()) << "the oldest chunk, with a new buffer";
    EXPECT_NE(oldest.buffer.Get(), remade.buffer.Get());
    EXPECT_EQ(15u, scratch.GetFreeListLength());
    EXPECT_EQ("ScratchBuffer0_16", remade.buffer->label());
}

TEST_F(ScratchBufferMetalTest, AChunkInUseAtDestructionIsFreedOnATenthFrameAfterTheGPU)
{
    const int liveBefore = MetalStandInLiveObjectCount();
    {
        MetalScratchBuffer scratch(5, 1024, 1, 4, clock, retired);
        scratch.Allocate(64, nullptr, 0);
    }
    ASSERT_EQ(1u, retired.size());
    frameCounter = 10;
    FreeRetiredScratchChunks(retired, clock, false);
    EXPECT_EQ(1u, retired.size()) << "frame 1 is not complete";
    CompleteEarlierFrames();
    frameCounter = 11;
    FreeRetiredScratchChunks(retired, clock, false);
    EXPECT_EQ(1u, retired.size()) << "only on multiples of 10";
    frameCounter = 20;
    FreeRetiredScratchChunks(retired, clock, false);
    EXPECT_TRUE(retired.empty());
    EXPECT_EQ(liveBefore, MetalStandInLiveObjectCount());
}

TEST_F(ScratchBufferMetalTest, IdleChunksAreGivenBackAThirdAtATimeEverySixtyFrames)
{
    MetalScratchBuffer scratch(0, 1024, 16, 4, clock, retired);
    for (int i = 0; i < 10; ++i)
    {
        scratch.Allocate(64, nullptr, 0);
        scratch.Update();
        NextFrame();
    }
    ASSERT_EQ(9u, scratch.GetFreeListLength());
    EXPECT_EQ(3u, scratch.GetTarget());   // three times one chunk a frame
    CompleteEarlierFrames();
    std::vector<size_t> lengths;
    for (int i = 10; i < 120; ++i)
    {
        scratch.Update();
        scratch.Update();   // a second call in a frame does nothing
        NextFrame();
        CompleteEarlierFrames();
        if ((i + 1) % 60 == 0)
            lengths.push_back(scratch.GetFreeListLength());
    }
    // Nine spare: (9 - 1) / 3 = 2 go at the 60th update; then (7 - 1) / 3 = 2 more.
    EXPECT_EQ((std::vector<size_t>{7, 5}), lengths);
}

TEST_F(ScratchBufferMetalTest, TessellationChunksComeFromAVolatileHeapAndAreMadeAliasableAfterUse)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    const bool hadHeaps = caps.metal.hasHeaps;
    caps.metal.hasHeaps = true;
    {
        MetalScratchBuffer scratch(5, 1024, 1, 4, clock, retired);
        scratch.SetHeapSize(2048);
        ScratchAllocation first;
        EXPECT_EQ(nullptr, scratch.Allocate(64, &first, 0)) << "private memory has no CPU address";
        ASSERT_TRUE(first.buffer);
        ASSERT_NE(nullptr, scratch.GetHeap());
        EXPECT_EQ(scratch.GetHeap(), first.buffer->heap());
        EXPECT_EQ("HeapScratchBuffer5", scratch.GetHeap()->label());
        EXPECT_EQ(MTLPurgeableStateVolatile, scratch.GetHeap()->setPurgeableState(MTLPurgeableStateKeepCurrent));

        EXPECT_TRUE(scratch.TrackHeapBuffer(first));
        EXPECT_TRUE(scratch.TrackHeapBuffer(first));
        EXPECT_FALSE(first.buffer->isAliasable());
        scratch.Update();
        EXPECT_TRUE(first.buffer->isAliasable());

        // The next frame's chunk is the heap's second buffer; a request the heap cannot hold falls
        // back to the device.
        NextFrame();
        ScratchAllocation second, large;
        scratch.Allocate(64, &second, 0);
        EXPECT_EQ("ScratchBuffer5_1", second.buffer->label());
        NextFrame();
        scratch.Allocate(4096, &large, 0);
        EXPECT_EQ(nullptr, large.buffer->heap());
        EXPECT_FALSE(scratch.TrackHeapBuffer(large));
    }
    caps.metal.hasHeaps = false;
    {
        MetalScratchBuffer scratch(5, 1024, 1, 4, clock, retired);
        ScratchAllocation plain;
        EXPECT_NE(nullptr, scratch.Allocate(64, &plain, 0));
        EXPECT_EQ(nullptr, scratch.GetHeap());
        EXPECT_FALSE(scratch.TrackHeapBuffer(plain));
    }
    caps.metal.hasHeaps = hadHeaps;
}

// On a threaded device the main thread takes transient geometry from the draw scratch buffer
// while the render thread's frame reset measures and trims the same chunks.
TEST_F(ScratchBufferMetalTest, AllocationsFromAnotherThreadRaceNoUpdate)
{
    MetalScratchBuffer scratch(0, 256, 16, 4, clock, retired);
    std::atomic<bool> done{false};
    std::thread main([&] {
        // A full chunk each time: every allocation moves to the next chunk through the free list.
        for (int i = 0; i < 20000; ++i)
            EXPECT_NE(nullptr, scratch.Allocate(256, nullptr, 0));
        done = true;
    });
    // At least ten trim checks, and frames for as long as the other thread allocates.
    for (int frame = 0; frame < 600 || !done.load(); ++frame)
    {
        scratch.Update();
        NextFrame();
        CompleteEarlierFrames();
    }
    main.join();
    EXPECT_LE(scratch.GetFreeListLength(), 16u);
}

// A chunk whose Metal buffer could not be made answers every request, an empty one too, with
// null and leaves the caller's record alone.
TEST_F(ScratchBufferMetalTest, AChunkWithoutABufferRefusesEvenAnEmptyRequest)
{
    MetalScratchBuffer scratch(0, 1024, 16, 4, clock, retired);
    ScratchAllocation allocation;
    allocation.offset = 77;
    // Past 2 GiB the next power of two does not fit a chunk's size: no buffer is made.
    EXPECT_EQ(nullptr, scratch.Allocate(0x80000001u, &allocation, 0));
    EXPECT_EQ(nullptr, scratch.Allocate(0, &allocation, 0));
    EXPECT_EQ(nullptr, scratch.Allocate(0, &allocation, 64));
    EXPECT_FALSE(allocation.buffer);
    EXPECT_EQ(77u, allocation.offset);
}
