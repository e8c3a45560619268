#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include "engine/core/logging/LogCapture.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/metal/BufferMetal.h"
#include "engine/gfx/metal/tests/MetalTestSupport.h"

namespace
{
std::vector<uint8_t> KernelBlob(const std::string& source, uint32_t x, uint32_t y, uint32_t z)
{
    std::vector<uint8_t> blob(source.begin(), source.end());
    for (uint32_t size : {x, y, z})
    {
        blob.resize(blob.size() + 4);
        std::memcpy(&blob[blob.size() - 4], &size, 4);
    }
    return blob;
}

const char kKernelSource[] = "kernel void computeMain(uint3 id [[thread_position_in_grid]]) {}\n";

int CountComputeCalls(const std::string& prefix)
{
    const std::vector<std::string> calls = MetalStandInEncoderCalls();
    return int(std::count_if(calls.begin(), calls.end(), [&](const std::string& call) { return call.rfind(prefix, 0) == 0; }));
}
} // namespace

using ComputeMetalTest = MetalDeviceTest;

TEST_F(ComputeMetalTest, KernelsBuildWithAWarningForOversizedThreadGroups)
{
    MetalDeviceProfile profile;
    profile.maxThreadsPerThreadgroup = 1024;
    MakeDevice(profile);
    LogCapture capture;
    const std::vector<uint8_t> large = KernelBlob(kKernelSource, 16, 16, 8);
    ComputeProgramHandle program = device->CreateComputeProgram(large.data(), large.size(), "Blur");
    EXPECT_NE(nullptr, program.object) << "made all the same";
    EXPECT_NE(std::string::npos,
              capture.ConsoleText().find("Metal: Compute shader (Blur) has 2048 threads in a threadgroup which is more than the supported max of 1024 in this device"));
    device->DestroyComputeProgram(program);
    EXPECT_EQ(nullptr, program.object);

    capture.Clear();
    const std::vector<uint8_t> unnamed = KernelBlob("kernel void other(uint id [[thread_position_in_grid]]) {}\n", 8, 1, 1);
    EXPECT_EQ(nullptr, device->CreateComputeProgram(unnamed.data(), unnamed.size(), "Other").object);
    EXPECT_NE(std::string::npos, capture.ConsoleText().find("Metal: Failed to get shader entry point\n"));
    const uint8_t shortBlob[8] = {};
    EXPECT_EQ(nullptr, device->CreateComputeProgram(shortBlob, sizeof(shortBlob), "Short").object);
}

TEST_F(ComputeMetalTest, DispatchesWithoutANewProgramSelectionGoToThePrePassBuffer)
{
    const std::vector<uint8_t> blob = KernelBlob(kKernelSource, 8, 8, 1);
    ComputeProgramHandle program = device->CreateComputeProgram(blob.data(), blob.size(), "Fill");
    ASSERT_NE(nullptr, program.object);
    MetalStandInClearRecords();
    device->SetComputeProgram(program);
    device->DispatchCompute(program, 4, 2, 1);
    EXPECT_EQ(nullptr, device->GetCommandContext().GetPrePassCommandBuffer());
    EXPECT_EQ(nullptr, device->GetCommandContext().GetComputeEncoder()) << "every dispatch ends its encoder";
    device->DispatchCompute(program, 1, 1, 1);
    EXPECT_NE(nullptr, device->GetCommandContext().GetPrePassCommandBuffer());
    EXPECT_EQ(2, CountComputeCalls("dispatchThreadgroups:threadsPerThreadgroup:"));
    EXPECT_EQ(2, CountComputeCalls("setComputePipelineState:")) << "each new encoder gets the pipeline";

    // Without indirect draws the counts are read on the CPU; zero counts dispatch nothing.
    GetGraphicsCaps().metal.hasIndirectDraw = false;
    const uint32_t counts[3] = {0, 0, 0};
    GfxBufferDesc desc;
    desc.size = 12;
    desc.target = kGfxBufferTargetIndirectArgs;
    desc.bufferID = 9;
    GfxBuffer* arguments = device->CreateBuffer(desc);
    device->InitBuffer(arguments, counts, 0);
    device->DispatchComputeIndirect(program, 9, 0);
    EXPECT_EQ(2, CountComputeCalls("dispatchThreadgroups"));
    EXPECT_EQ(nullptr, device->GetCommandContext().GetComputeEncoder());
    EXPECT_EQ(0, MetalStandInValidationFailureCount());
    device->DeleteBuffer(arguments);
    device->DestroyComputeProgram(program);
}

TEST_F(ComputeMetalTest, RandomWriteTargetsStayWithinEightSlots)
{
    LogCapture capture;
    device->SetRandomWriteTargetTexture(8, 5);
    EXPECT_TRUE(capture.HasMessage("Random write target index out of bounds"));
    EXPECT_FALSE(device->HasRandomWriteTargets());
    device->SetRandomWriteTargetBuffer(5, 2);
    device->SetRandomWriteTargetTexture(3, 4);
    EXPECT_EQ(5, device->GetRandomWriteHighestIndex());
    device->SetRandomWriteTargetBuffer(-1, 2);
    EXPECT_EQ(2u, capture.Count());
    device->ClearRandomWriteTargets();
    EXPECT_FALSE(device->HasRandomWriteTargets());

    // A draw binds a random-write buffer to the fragment stage after its index and marks it written.
    GfxBufferDesc desc;
    desc.size = 16;
    desc.target = kGfxBufferTargetStructured;
    desc.bufferID = 12;
    GfxBuffer* target = device->CreateBuffer(desc);
    device->InitBuffer(target, nullptr, 0);
    device->SetRandomWriteTargetBuffer(2, 12);
    MetalStandInClearRecords();
    device->BeforeDrawCall();
    device->DrawProcedural(0, 3, 1);   // no programs: nothing drawn, but the bindings are made
    EXPECT_EQ(1, CountComputeCalls("setFragmentBuffer:offset:atIndex: 0 3"));
    EXPECT_TRUE(static_cast<BufferMetal*>(target)->pendingWrite);
    device->ClearRandomWriteTargets();
    device->DeleteBuffer(target);
}

TEST_F(ComputeMetalTest, ResourcesAndConstantsReachTheComputeStageOfTheCurrentProgram)
{
    GfxBufferDesc desc;
    desc.size = 64;
    desc.stride = 4;
    desc.target = kGfxBufferTargetStructured;
    desc.bufferID = 5;
    GfxBuffer* read = device->CreateBuffer(desc);
    device->InitBuffer(read, nullptr, 0);
    desc.bufferID = 6;
    GfxBuffer* written = device->CreateBuffer(desc);
    device->InitBuffer(written, nullptr, 0);
    const uint32_t bufferIDs[2] = {5, 77}, bufferPoints[2] = {2, 4};   // 77 is no buffer
    const uint32_t uavBuffers[1] = {6}, uavTextures[1] = {0};
    const int32_t uavPoints[1] = {3};
    const uint8_t uavMips[1] = {0};
    ComputeResourceBindings resources;
    resources.bufferCount = 2;
    resources.bufferValues[0] = bufferIDs;
    resources.bufferValues[1] = bufferPoints;
    resources.randomWriteCount = 1;
    resources.randomWriteValues[0] = uavBuffers;
    resources.randomWriteValues[1] = uavTextures;
    resources.randomWriteBytes = uavMips;
    resources.randomWriteBindings = uavPoints;

    MetalStandInClearRecords();
    device->UpdateComputeResources(resources);
    EXPECT_TRUE(MetalStandInEncoderCalls().empty()) << "no current program";

    const std::vector<uint8_t> blob = KernelBlob(kKernelSource, 8, 8, 1);
    ComputeProgramHandle program = device->CreateComputeProgram(blob.data(), blob.size(), "Fill");
    ASSERT_NE(nullptr, program.object);
    device->SetComputeProgram(program);
    MetalStandInClearRecords();
    // Constants: the buffer of bind point -1 is skipped.
    const float values[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    const int sizes[2] = {16, 16}, offsets[2] = {16, 0}, points[2] = {1, -1};
    device->UpdateComputeConstantBuffers(2, nullptr, 3, reinterpret_cast<const uint8_t*>(values), sizes, offsets, points);
    device->UpdateComputeResources(resources);

    ConstantBufferStateMetal& constants = device->GetConstantBuffers();
    const int binding = constants.FindBinding(uint64_t(16) << 32 | 0);
    ASSERT_GE(binding, 0);
    EXPECT_EQ(-1, constants.FindBinding(uint64_t(16) << 32 | 1));
    EXPECT_EQ(0, std::memcmp(values + 4, constants.BindingContents(binding), 16));
    const ConstantBufferStateMetal::Slot& slot = constants.GetSlot(int(constants.GetBindings()[size_t(binding)].slot));
    EXPECT_EQ(slot.cursor + slot.size, slot.used) << "the written range is published";
    EXPECT_EQ(1, CountComputeCalls("setComputePipelineState:"));
    EXPECT_EQ(1, CountComputeCalls("setBuffers:offsets:withRange: 1 3")) << "constants at 1, read buffer at 2, written one at 3";
    EXPECT_EQ(0, CountComputeCalls("setBuffer:offset:atIndex: 0 4"));
    EXPECT_FALSE(device->GetComputeBuffer(5)->gpuWritten);
    EXPECT_TRUE(device->GetComputeBuffer(6)->gpuWritten);

    // Invalidation forgets the current program and its pipeline: resources wait for the next
    // program selection, which sends the pipeline again.
    device->InvalidateState();
    MetalStandInClearRecords();
    device->UpdateComputeResources(resources);
    EXPECT_TRUE(MetalStandInEncoderCalls().empty());
    device->SetComputeProgram(program);
    device->UpdateComputeResources(resources);
    EXPECT_EQ(1, CountComputeCalls("setComputePipelineState:"));

    device->DestroyComputeProgram(program);
    device->DeleteBuffer(read);
    device->DeleteBuffer(written);
}
