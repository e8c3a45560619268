#include <gtest/gtest.h>
#include <atomic>
#include <cstring>
#include <thread>
#include <vector>
#include "engine/core/logging/LogCapture.h"
#include "engine/core/memory/Memory.h"
#include "engine/gfx/DynamicVBO.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/SharedGfxData.h"
#include "engine/gfx/testing/RecordingGfxDevice.h"
#include "engine/player/plugins/GraphicsPluginInterface.h"
#include "engine/player/plugins/DeviceEventCallbackList.h"

namespace
{
// Virtual slots in declaration order: the two destructors take 0 and 1.
enum GfxOperationSlot : int
{
    kSlotBeforeFirstOperation = 1,
#define GFX_TEST_SLOT(result, name, params, args, kind) kSlot##name,
    GFX_DEVICE_OPERATIONS(GFX_TEST_SLOT)
#undef GFX_TEST_SLOT
    kSlotCount
};
} // namespace

// The command stream and every back end rely on this order.
TEST(GfxDeviceOperationsTests, TheTableHoldsTheOperationsInTheirFixedSlots)
{
    EXPECT_EQ(287, int(kSlotCount));
    const std::pair<int, int> slots[] = {
        {kSlotInvalidateState, 2},         {kSlotCreateBlendState, 13},          {kSlotUpdateStereoViewProjection, 33},
        {kSlotSetStereoEyeMask, 39},       {kSlotRestoreStereoMatrices, 41},     {kSlotCreateGpuProgram, 61},
        {kSlotDestroyGpuProgram, 65},      {kSlotAllocConstantBufferScratch, 68}, {kSlotUpdateBufferRangesMany, 76},
        {kSlotGetDefaultVertexBuffer, 82}, {kSlotDrawBuffersWithOffsets, 86},   {kSlotEndAllGeometryJobs, 91},
        {kSlotReleaseSharedMeshData, 96},  {kSlotReleaseAsyncCommandHeader, 98}, {kSlotCreateRenderColorSurface, 108},
        {kSlotGetActiveRenderSurfaces, 119}, {kSlotCreateTextureID, 142},       {kSlotUnregisterNativeTexture, 146},
        {kSlotResetFrameStats, 189},       {kSlotSynchronizeStats, 194},         {kSlotGetDefaultRTFormat, 210},
        {kSlotCreateComputeBufferID, 220}, {kSlotRequestAsyncReadback, 229},     {kSlotSetSinglePassStereo, 253},
        {kSlotSetStereoActiveEye, 254},    {kSlotExecuteAsync, 265},             {kSlotEndRenderPassImpl, 278},      {kSlotReleaseGPUFence, 282},
        {kSlotExecuteDrawList, 283},
    };
    for (const auto& [slot, expected] : slots)
        EXPECT_EQ(expected, slot);
}

TEST(GfxDeviceOperationsTests, TheRecorderTracesNewOperationsWithReadableArguments)
{
    RecordingGfxDevice device;
    int program = 0;
    device.SetTextureName(12, "Main");
    device.DispatchCompute(ComputeProgramHandle{&program}, 8, 4, 1);
    device.SetStereoEyeRect(1, Vector4f(0.5f, 0, 0.5f, 1));
    device.DrawProcedural(kPrimitiveTriangles, 6, 2);
    EXPECT_EQ((std::vector<std::string>{"SetTextureName(12, \"Main\")", "DispatchCompute(#1, 8, 4, 1)", "SetStereoEyeRect(1, (0.5,0,0.5,1))",
                                        "DrawProcedural(0, 6, 2)"}),
              device.GetTrace());
    // Procedural draws are counted by their entry points, not by the device.
    EXPECT_EQ(0u, device.GetFrameStats().drawnPrimitives);
}

TEST(GfxDeviceOperationsTests, StereoMatricesAreKeptPerEyeForTheirKinds)
{
    RecordingGfxDevice device;
    LogCapture log;
    Matrix4x4f projection, view, out;
    projection.SetIdentity();
    projection.Get(0, 0) = 2.0f;
    view.SetIdentity();
    view.Get(0, 3) = 5.0f;

    device.SetStereoMatrix(2, 0, projection);   // eye 2 means eye 0
    device.SetStereoMatrix(0, 1, view);
    device.UpdateStereoViewProjection(0);
    device.GetStereoMatrix(0, 0, &out);
    EXPECT_EQ(2.0f, out.Get(0, 0));
    device.GetStereoMatrix(1, 0, &out);
    EXPECT_EQ(1.0f, out.Get(0, 0));
    EXPECT_TRUE(log.Messages().empty());

    device.GetStereoMatrix(0, 3, &out);
    EXPECT_TRUE(log.Messages().empty()) << "view x projection can be read";
    device.SetStereoMatrix(0, 2, view);
    device.SetStereoMatrix(3, 0, view);
    device.GetStereoMatrix(0, 2, &out);
    EXPECT_EQ((std::vector<std::string>{"Trying to set an unsupported stereo matrix.", "Invalid param to SetStereoMatrix()",
                                        "Invalid param to SetStereoMatrix()", "Trying to get an unsupported stereo matrix."}),
              log.Messages());
}

TEST(GfxDeviceOperationsTests, AThreadableDeviceRefusesMainThreadShaders)
{
    RecordingGfxDevice device;
    LogCapture log;
    alignas(16) const unsigned char sheet[64] = {};   // never read
    device.SetShadersMainThread(nullptr, reinterpret_cast<const ShaderPropertySheet&>(sheet), nullptr);
    EXPECT_TRUE(log.HasMessage("Don't call SetShadersMainThread on threadable device! Use GraphicsHelper instead"));
}

namespace
{
std::vector<int> s_PluginEvents;
void RecordPluginEvent(int32_t eventId)
{
    s_PluginEvents.push_back(eventId);
}
} // namespace

// Each registered device-event callback gets the event between its own Before/After pair; with
// none registered the device's cached state survives the event.
TEST(GfxDeviceOperationsTests, RenderEventsBracketEachRegisteredCallback)
{
    RecordingGfxDevice device;
    SetGfxDevice(&device);
    device.ClearTrace();
    device.RunPluginCallbacks(5);
    EXPECT_TRUE(device.TraceOf({"BeforePluginEvent"}).empty());

    DeviceEventCallbackList& list = GetDeviceEventCallbackList();
    list.RegisterDeviceEventEntry(&RecordPluginEvent, nullptr, nullptr);
    list.RegisterDeviceEventEntry(&RecordPluginEvent, nullptr, nullptr);
    s_PluginEvents.clear();
    device.RunPluginCallbacks(5);
    list.UnregisterDeviceEventEntry(&RecordPluginEvent, nullptr);
    list.UnregisterDeviceEventEntry(&RecordPluginEvent, nullptr);
    SetGfxDevice(nullptr);
    EXPECT_EQ((std::vector<int>{5, 5}), s_PluginEvents);
    EXPECT_EQ((std::vector<std::string>{"BeforePluginEvent()", "AfterPluginEvent()", "BeforePluginEvent()", "AfterPluginEvent()"}),
              device.TraceOf({"BeforePluginEvent", "AfterPluginEvent"}));
}

namespace
{
struct CountedScratch : GfxDeviceAsyncCommand::ArgScratch
{
    CountedScratch(std::vector<std::string>& log, int id) : ArgScratch(kMemGfxDevice), events(log), number(id) {}
    ~CountedScratch() override { events.push_back("destroyed " + std::to_string(number)); }
    void Complete() override { events.push_back("completed " + std::to_string(number)); }
    std::vector<std::string>& events;
    int number;
};

void RunScratch(GfxDeviceAsyncCommand::ArgScratch* scratch, const GfxDeviceAsyncCommand::Arg*)
{
    CountedScratch* counted = static_cast<CountedScratch*>(scratch);
    counted->events.push_back("ran " + std::to_string(counted->number) + (scratch->device != nullptr ? " on device" : ""));
}
} // namespace

TEST(GfxDeviceOperationsTests, AsyncCommandsRunInOrderAndTheirHeadersFreeAtTheLastRelease)
{
    RecordingGfxDevice device;
    std::vector<std::string> events;
    GfxDeviceAsyncCommand::ArgScratch* scratches[2] = {REDER_NEW(CountedScratch, kMemGfxDevice)(events, 1),
                                                       REDER_NEW(CountedScratch, kMemGfxDevice)(events, 2)};
    device.ExecuteAsync(2, &RunScratch, scratches, nullptr, JobFence());
    scratches[0]->AddRef();
    device.ReleaseAsyncCommandHeader(scratches[0]);
    device.ReleaseAsyncCommandHeader(scratches[1]);
    EXPECT_EQ((std::vector<std::string>{"ran 1 on device", "completed 1", "ran 2 on device", "completed 2", "destroyed 2"}), events);
    device.ReleaseAsyncCommandHeader(scratches[0]);
    EXPECT_EQ("destroyed 1", events.back());
}

// The device's chunk operation is the dynamic vertex buffer's allocator: chunks of the calling
// thread's scratch buffer of each kind, kept until the device goes.
TEST(GfxDeviceOperationsTests, ScratchChunksComeFromTheThreadsScratchBuffers)
{
    RecordingGfxDevice device;
    GfxBuffer* first = device.GetScratchChunk(kScratchVertex, 4, 16);
    GfxBuffer* second = device.GetScratchChunk(kScratchIndex, 16, 2);
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    EXPECT_NE(first, second);
    EXPECT_EQ(0x100000u, first->desc.size) << "the thread's vertex scratch buffer";
    EXPECT_EQ(0x20000u, second->desc.size) << "the thread's index scratch buffer";
    EXPECT_EQ(first, device.GetScratchChunk(kScratchVertex, 8, 16));
    std::memset(first->data, 0xAB, 64);   // real memory

    device.ClearTrace();
    EndFrameGraphicsJobs(device);
    EXPECT_TRUE(device.TraceOf({"DeleteBuffer"}).empty());
}

TEST(GfxDeviceOperationsTests, NullStateObjectsAreSharedPerDistinctDescription)
{
    RecordingGfxDevice device;
    GfxBlendState additive;
    additive.targets[0].destinationBlend = 1;
    const DeviceBlendState* a = device.CreateBlendState(additive);
    EXPECT_EQ(a, device.CreateBlendState(additive));
    EXPECT_NE(a, device.CreateBlendState(GfxBlendState()));
    EXPECT_EQ(1, a->sourceState.targets[0].destinationBlend);
    GfxRasterState front;
    front.cullMode = 1;
    EXPECT_NE(device.CreateRasterState(front), device.CreateRasterState(GfxRasterState()));
}

TEST(GfxDeviceOperationsTests, NullComputeBuffersKeepTheirBytesAndRefuseRangesOutside)
{
    RecordingGfxDevice device;
    GfxBufferDesc desc;
    desc.size = 16;
    GfxBuffer* buffer = device.CreateBuffer(desc);
    const uint32_t values[2] = {7, 9};
    device.UpdateComputeBuffer(buffer, values, sizeof(values), 8);
    uint32_t read[2] = {};
    device.GetComputeBufferData(buffer, read, sizeof(read), 8);
    EXPECT_EQ(7u, read[0]);
    EXPECT_EQ(9u, read[1]);

    LogCapture log;
    device.UpdateComputeBuffer(buffer, values, sizeof(values), 12);
    device.GetComputeBufferData(buffer, read, 8, size_t(-4));
    EXPECT_EQ(2u, log.Count());
    device.DeleteBuffer(buffer);
}

TEST(GfxDeviceOperationsTests, RacingThreadsGetOneDynamicVBO)
{
    RecordingGfxDevice device;
    std::atomic<int> ready{0};
    DynamicVBO* seen[8] = {};
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
    {
        threads.emplace_back([&, i] {
            ready.fetch_add(1);
            while (ready.load() < 8)
            {
            }
            seen[i] = &device.GetDynamicVBO();
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (DynamicVBO* vbo : seen)
        EXPECT_EQ(seen[0], vbo);
}

TEST(GfxDeviceOperationsTests, DefaultRenderTextureFormatsComeFromTheDefaultColourFormats)
{
    RecordingGfxDevice device;
    EXPECT_EQ(0, device.GetDefaultRTFormat());      // 8-bit RGBA
    EXPECT_EQ(2, device.GetDefaultHDRRTFormat());   // 16-bit float RGBA
    GetGraphicsCaps().defaultFormats[1] = 59;
    GetGraphicsCaps().defaultFormats[2] = 3;        // renders as nothing
    EXPECT_EQ(20, device.GetDefaultRTFormat());
    EXPECT_EQ(29, device.GetDefaultHDRRTFormat());
    ResetGraphicsCaps();
}

TEST(GfxDeviceOperationsTests, ConstantScratchBlocksAreUploadedThenFreed)
{
    RecordingGfxDevice device;
    void* blocks[3] = {};
    const size_t sizes[3] = {64, 0, 48};
    device.AllocConstantBufferScratch(blocks, sizes, 3);
    ASSERT_NE(nullptr, blocks[0]);
    EXPECT_EQ(nullptr, blocks[1]);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(blocks[2]) % 16);
    std::memset(blocks[0], 1, 64);   // what a job would fill

    int first = 0, third = 0;
    const ConstantBufferHandle handles[3] = {{&first}, {nullptr}, {&third}};
    const int byteSizes[3] = {64, 0, 48};
    JobFence noJob;
    device.ClearTrace();
    device.UpdateConstantBuffersScratch(noJob, blocks, handles, byteSizes, 3);
    const std::vector<std::string> uploads = device.TraceOf({"SetConstantBufferData"});
    ASSERT_EQ(2u, uploads.size());
    EXPECT_EQ(0u, uploads[0].find("SetConstantBufferData(#"));
    EXPECT_NE(std::string::npos, uploads[0].find(", 64)"));
    EXPECT_NE(std::string::npos, uploads[1].find(", 48)"));
    EXPECT_EQ(nullptr, blocks[0]);
    EXPECT_EQ(nullptr, blocks[2]);
}
