#include <gtest/gtest.h>
#include "engine/core/logging/LogCapture.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/metal/BoundBuffersMetal.h"
#include "engine/gfx/metal/HostMetal.h"
#include "engine/gfx/metal/tests/MetalTestSupport.h"

class BoundBuffersMetalTest : public MetalDeviceTest
{
protected:
    void SetUp() override
    {
        MetalDeviceTest::SetUp();
        for (MetalRef<MTLBuffer>& buffer : buffers)
            buffer = MetalRef<MTLBuffer>::Adopt(HostMetalDevice()->newBufferWithLength(256, 0));
        device->BeforeDrawCall();   // a render encoder to send to
        MetalStandInClearRecords();
    }
    MetalCommandContext& Context() { return device->GetCommandContext(); }

    BoundBuffersMetal bound;
    MetalRef<MTLBuffer> buffers[3];
};

TEST_F(BoundBuffersMetalTest, ChangesOfADrawGoOutInOneRangedCall)
{
    bound.SetStageBuffer(Context(), 1, 2, buffers[0].Get(), 0, false);
    bound.SetStageBuffer(Context(), 1, 5, buffers[1].Get(), 64, false);
    EXPECT_TRUE(MetalStandInEncoderCalls().empty()) << "buffer changes wait for the draw";
    bound.Flush(Context(), false, 0, 2);
    EXPECT_EQ((std::vector<std::string>{"setVertexBuffers:offsets:withRange: 2 4"}), MetalStandInEncoderCalls());

    MetalStandInClearRecords();
    bound.SetStageBuffer(Context(), 2, 0, buffers[2].Get(), 16, false);
    bound.Flush(Context(), false, 0, 2);
    EXPECT_EQ((std::vector<std::string>{"setFragmentBuffer:offset:atIndex: 16 0"}), MetalStandInEncoderCalls());

    // The same binding again sends nothing.
    MetalStandInClearRecords();
    bound.SetStageBuffer(Context(), 2, 0, buffers[2].Get(), 16, true);
    bound.Flush(Context(), false, 0, 2);
    EXPECT_TRUE(MetalStandInEncoderCalls().empty());
}

TEST_F(BoundBuffersMetalTest, ALoneOffsetChangeIsSentAtOnceWithTheOffsetOnlyCall)
{
    bound.SetStageBuffer(Context(), 1, 3, buffers[0].Get(), 0, true);
    for (bool rebind : {true, false})
    {
        GetGraphicsCaps().metal.hasBufferOffsetRebind = rebind;
        MetalStandInClearRecords();
        bound.SetStageBuffer(Context(), 1, 3, buffers[0].Get(), rebind ? 128 : 256, false);
        const std::string expected = rebind ? "setVertexBufferOffset:atIndex: 128 3" : "setVertexBuffer:offset:atIndex: 256 3";
        EXPECT_EQ((std::vector<std::string>{expected}), MetalStandInEncoderCalls());
    }
}

TEST_F(BoundBuffersMetalTest, IndicesOutsideTheSlotsAreRefused)
{
    LogCapture capture;
    bound.SetStageBuffer(Context(), 1, 31, buffers[0].Get(), 0, true);
    bound.SetStageBuffer(Context(), 1, -1, buffers[0].Get(), 0, true);
    bound.SetStageBuffer(Context(), 3, 0, buffers[0].Get(), 0, true);   // stages above fragment are not this cache's
    EXPECT_EQ(2u, capture.Count());
    EXPECT_TRUE(MetalStandInEncoderCalls().empty());
}
