#include <gtest/gtest.h>
#include <cstring>
#include <vector>
#include "engine/gfx/metal/ConstantBufferStateMetal.h"
#include "platform/linux/metal/MetalStandIn.h"

class ConstantBufferStateMetalTest : public ::testing::Test
{
protected:
    void SetUp() override { MetalStandInSetProfile(MetalDeviceProfile()); }
    // Every frame done: the scratch buffer, destroyed after this, frees its chunk at once.
    void TearDown() override
    {
        completedFrame = frameCounter + 1;
        FreeRetiredScratchChunks(retired, clock, true);
    }

    static uint64_t Key(uint32_t name, uint32_t size) { return uint64_t(size) << 32 | name; }
    // Binds everything and returns the offsets the stages received.
    std::vector<uint64_t> BindAll(ConstantBufferStateMetal& state)
    {
        std::vector<uint64_t> offsets;
        state.BindAll([&](int, int32_t, MTLBuffer*, uint64_t offset) { offsets.push_back(offset); });
        return offsets;
    }

    std::atomic<int32_t> frameCounter{1};
    std::atomic<int32_t> completedFrame{0};
    MetalFrameClock clock{&frameCounter, &completedFrame};
    RetiredScratchChunks retired;
    MetalScratchBuffer scratch{0, 4 << 20, 16, 4, clock, retired};
};

TEST_F(ConstantBufferStateMetalTest, BindingsOfASlotAreLaidOutOn64ByteBoundaries)
{
    ConstantBufferStateMetal state(scratch, {});
    state.DeclareBinding(Key(1, 100), 100, false, 1, 0);
    state.DeclareBinding(Key(2, 20), 20, false, 2, 1);
    state.DeclareBinding(Key(1, 100), 100, false, 2, 3);   // the same buffer in another stage
    ASSERT_EQ(2u, state.GetBindings().size());
    const uint8_t value[4] = {1, 2, 3, 4};
    EXPECT_TRUE(state.Write(state.FindBinding(Key(2, 20)), 0, value, 4));
    EXPECT_EQ(0u, state.GetBindings()[0].offset);
    EXPECT_EQ(128u, state.GetBindings()[1].offset);
    EXPECT_EQ(192u, state.GetSlot(0).size);
    EXPECT_EQ((std::vector<uint64_t>{0, 0, 128}), BindAll(state));
}

TEST_F(ConstantBufferStateMetalTest, ABoundVersionIsCopiedBeforeItChangesAndEqualSmallWritesAreSkipped)
{
    ConstantBufferStateMetal state(scratch, {});
    state.DeclareBinding(Key(1, 80), 80, false, 1, 0);
    const int binding = state.FindBinding(Key(1, 80));
    std::vector<uint8_t> sixteen(16, 7), sixtyFive(65, 9);
    ASSERT_TRUE(state.Write(binding, 0, sixteen.data(), 16));
    BindAll(state);
    const uint32_t boundCursor = state.GetSlot(0).cursor;
    const uint8_t* bound = state.BindingContents(binding);

    EXPECT_FALSE(state.Write(binding, 0, sixteen.data(), 16)) << "nothing changes";
    EXPECT_EQ(boundCursor, state.GetSlot(0).cursor);

    // 65 bytes are not compared: a new version, with the old bytes carried over.
    std::vector<uint8_t> tail(15, 3);
    ASSERT_TRUE(state.Write(binding, 0, sixtyFive.data(), 65));
    EXPECT_EQ(boundCursor + 128, state.GetSlot(0).cursor);
    EXPECT_EQ(7, bound[0]) << "the bound version is left as the GPU may read it";
    EXPECT_EQ(9, state.BindingContents(binding)[64]);

    // Writes past the binding are refused.
    EXPECT_FALSE(state.Write(binding, 70, sixteen.data(), 16));
    EXPECT_FALSE(state.Write(binding, 0xFFFFFFF0u, sixteen.data(), 32));
    EXPECT_FALSE(state.Write(state.FindBinding(Key(9, 16)), 0, sixteen.data(), 16)) << "an undeclared key writes nothing";
}

TEST_F(ConstantBufferStateMetalTest, ClosedChunksMakeTheNextVersionTakeAFreshOne)
{
    ConstantBufferStateMetal state(scratch, {});
    state.DeclareBinding(Key(1, 16), 16, false, 1, 0);
    const uint8_t a[4] = {1, 0, 0, 0}, b[4] = {2, 0, 0, 0};
    state.Write(0, 0, a, 4);
    BindAll(state);
    state.RecordUsage();
    EXPECT_EQ(64u, state.GetSlot(0).used);
    state.CloseChunks();
    ASSERT_TRUE(state.Write(0, 0, b, 4));
    EXPECT_EQ(0u, state.GetSlot(0).cursor) << "a fresh chunk after the commit";
    EXPECT_EQ(2, state.BindingContents(0)[0]);
}

namespace
{
struct StageBindForTest
{
    int stage;
    int32_t index;
    uint64_t offset;
    bool operator==(const StageBindForTest&) const = default;
};
} // namespace

TEST_F(ConstantBufferStateMetalTest, TheBuiltinDrawBuffersAreBoundOnlyAfterTheyChange)
{
    ConstantBufferStateMetal::SpecialKeys keys;
    keys.drawCallInfo = Key(7, 16);
    ConstantBufferStateMetal state(scratch, keys);
    state.DeclareBinding(Key(3, 64), 64, false, 1, 0);
    state.DeclareBinding(keys.drawCallInfo, 16, false, 1, 4);
    state.DeclareBinding(keys.drawCallInfo, 16, false, 2, 5);
    ASSERT_EQ(1, state.GetDrawCallInfoBinding());
    EXPECT_EQ(4u, state.GetBindings()[1].slot);
    std::vector<StageBindForTest> binds;
    auto record = [&](int stage, int32_t index, MTLBuffer*, uint64_t offset) { binds.push_back({stage, index, offset}); };

    const uint32_t info[4] = {5, 3, 0, 0};
    ASSERT_TRUE(state.Write(state.GetDrawCallInfoBinding(), 0, info, 16));
    state.FlushSpecialConstantBuffers(record);
    const uint64_t at = state.GetSlot(4).chunk.offset + state.GetSlot(4).cursor;
    EXPECT_EQ((std::vector<StageBindForTest>{{1, 4, at}, {2, 5, at}}), binds) << "slot 0 is not a built-in buffer";
    EXPECT_EQ(0, std::memcmp(info, state.BindingContents(1), 16));
    binds.clear();
    state.FlushSpecialConstantBuffers(record);
    EXPECT_FALSE(state.Write(state.GetDrawCallInfoBinding(), 0, info, 16)) << "the same draw: nothing new";
    state.FlushSpecialConstantBuffers(record);
    EXPECT_TRUE(binds.empty());
    const uint32_t next[4] = {0, 1, 0, 0};
    ASSERT_TRUE(state.Write(state.GetDrawCallInfoBinding(), 0, next, 16));
    state.FlushSpecialConstantBuffers(record);
    ASSERT_EQ(2u, binds.size());
    EXPECT_EQ(at + 64, binds[0].offset) << "a new version beside the bound one";
}

TEST_F(ConstantBufferStateMetalTest, AStagesBuffersBindIntoTheComputeStageAtTheirOwnIndices)
{
    ConstantBufferStateMetal state(scratch, {});
    state.DeclareBinding(Key(1, 32), 32, false, 1, 2);
    state.DeclareBinding(Key(2, 32), 32, false, 2, 6);   // fragment only
    const uint8_t value[4] = {1, 2, 3, 4};
    ASSERT_TRUE(state.Write(0, 0, value, 4));
    std::vector<StageBindForTest> binds;
    state.BindConstantBuffersForStage(1, [&](int stage, int32_t index, MTLBuffer*, uint64_t offset) { binds.push_back({stage, index, offset}); });
    EXPECT_EQ((std::vector<StageBindForTest>{{0, 2, state.GetSlot(0).chunk.offset + state.GetSlot(0).cursor}}), binds);
}

TEST_F(ConstantBufferStateMetalTest, DrawListDataTakesOverTheIndexItIsBoundAt)
{
    ConstantBufferStateMetal state(scratch, {});
    state.DeclareBinding(Key(1, 64), 64, true, 1, 3);   // per-draw constants at vertex index 3
    ScratchAllocation region;
    ASSERT_NE(nullptr, scratch.Allocate(3 * 128, &region, 64));
    state.BindDrawListConstants(1, 3, 2, 80, region, 128);
    ASSERT_EQ(2u, state.GetBindings().size());
    EXPECT_EQ(-1, state.GetBindings()[0].bindIndex[1]) << "the declared buffer no longer shows at 3";
    state.BindDrawListConstants(1, 3, 2, 80, region, 256);   // the next draw reuses the binding
    ASSERT_EQ(2u, state.GetBindings().size());
    std::vector<uint64_t> offsets = BindAll(state);
    EXPECT_EQ((std::vector<uint64_t>{uint64_t(region.offset) + 256}), offsets);
}

TEST_F(ConstantBufferStateMetalTest, SavedContentsComeBackIntoTheVersionLaidOutAfterwards)
{
    ConstantBufferStateMetal state(scratch, {});
    state.DeclareBinding(Key(1, 32), 32, false, 1, 0);
    const uint8_t value[4] = {9, 8, 7, 6};
    ASSERT_TRUE(state.Write(0, 0, value, 4));
    BindAll(state);
    const ConstantBufferStateMetal::SavedContents saved = state.SaveConstantBufferContents();
    // Another draw declares its own buffers, then the first programs come back.
    state.ClearBindings();
    state.DeclareBinding(Key(5, 128), 128, false, 1, 0);
    state.RestoreConstantBufferContents(saved);   // sizes differ: left alone
    state.ClearBindings();
    state.DeclareBinding(Key(1, 32), 32, false, 1, 0);
    state.RestoreConstantBufferContents(saved);
    EXPECT_EQ(0, std::memcmp(value, state.BindingContents(0), 4));
}
