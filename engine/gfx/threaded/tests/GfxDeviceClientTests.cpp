#include <gtest/gtest.h>
#include <cstring>
#include <thread>
#include "engine/core/logging/LogCapture.h"
#include "engine/core/time/Clock.h"
#include "engine/gfx/DynamicResolution.h"
#include "engine/gfx/DynamicVBO.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/GpuProgramFactory.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/SkinPoseData.h"
#include "engine/gfx/threaded/GfxCommands.h"
#include "engine/gfx/threaded/GfxDeviceWorker.h"
#include "engine/gfx/threaded/ThreadedDisplayList.h"
#include "engine/shaders/ShaderPropertySheet.h"
#include "engine/gfx/threaded/tests/ThreadedDeviceFixture.h"
#include "engine/shaders/GpuProgramParameters.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/shaders/ShaderPropertySheet.h"

namespace
{
Matrix4x4f ClientTestTranslation(float x)
{
    Matrix4x4f m;
    m.SetIdentity();
    m[12] = x;
    return m;
}

// One frame touching state objects, matrices, viewport and scissor, surfaces and targets, a 5 MiB
// upload, buffer writes, draws, immediate quads and present.
void RunScriptedFrame(GfxDevice& device, std::vector<uint8_t>& pixels)
{
    GfxBufferDesc desc;
    desc.size = 64;
    desc.target = kGfxBufferTargetVertex;
    desc.stride = 16;
    GfxBuffer* buffer = device.CreateBuffer(desc);
    device.InitBuffer(buffer, nullptr, 0);
    device.BeginFrame();
    GfxBlendState blend;
    blend.targets[0].sourceBlend = 5;
    device.SetBlendState(device.CreateBlendState(blend));
    device.SetDepthState(device.CreateDepthState(GfxDepthState()));
    device.SetRasterState(device.CreateRasterState(GfxRasterState()));
    device.SetWorldMatrix(ClientTestTranslation(1));
    device.SetViewMatrix(ClientTestTranslation(2));
    device.SetProjectionMatrix(ClientTestTranslation(3));
    device.SetViewport(RectInt{0, 0, 320, 200});
    device.SetScissorRect(RectInt{8, 8, 100, 50});
    device.DisableScissor();

    RenderSurfaceBase* color = device.CreateRenderColorSurface(11, 64, 64, 1, 1, 2, 8, 0);
    RenderSurfaceBase* depth = device.CreateRenderDepthSurface(12, 64, 64, 1, 1, 2, 2, 0);
    GfxRenderTargetSetup setup{};
    setup.color[0] = color;
    setup.depth = depth;
    setup.colorCount = 1;
    device.SetRenderTargets(setup);
    const ColorRGBAf clearColor(0.25f, 0.5f, 0.75f, 1.0f);
    device.Clear(7, &clearColor, 1.0f, 0);

    device.UploadTexture2D(11, 2, pixels.data(), int(pixels.size()), 1024, 1280, 4, 1, 0);
    uint8_t* write = static_cast<uint8_t*>(device.BeginBufferWrite(buffer, 0, 64));
    for (int i = 0; i < 64; ++i)
        write[i] = uint8_t(i);
    device.EndBufferWrite(buffer, 64);
    GfxBuffer* streams[1] = {buffer};
    const int strides[1] = {16};
    DrawBuffersRange range;
    range.vertexCount = 4;
    device.DrawBuffers(nullptr, 2, streams, strides, 1, &range, 1, nullptr);

    device.ImmediateBegin(kPrimitiveQuads, 0);
    for (int i = 0; i < 8; ++i)
    {
        device.ImmediateColor(1, 0, 0, 1);
        device.ImmediateVertex(float(i), float(i & 1), 0);
    }
    device.ImmediateEnd();
    device.EndFrame();
    device.PresentFrame();
    device.DestroyRenderSurface(color);
    device.DestroyRenderSurface(depth);
    device.DeleteBuffer(buffer);
}

std::vector<std::string> ScriptedFrameTrace(int mode)
{
    std::vector<uint8_t> pixels(5 * 1024 * 1024);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint8_t(i * 7);
    ThreadedDevice<> device(mode);
    RunScriptedFrame(*device.device, pixels);
    device.Drain();
    std::vector<std::string> trace =
        ComparableTrace(*device.recorder, {"BeginFrame", "SetBlendState", "SetDepthState", "SetRasterState", "SetWorldMatrix", "SetViewMatrix",
                                           "SetProjectionMatrix", "SetViewport", "SetScissorRect", "DisableScissor", "SetRenderTargetsImpl", "Clear",
                                           "BeginBufferWrite", "EndBufferWrite", "DrawBuffers", "EndFrame", "PresentFrame",
                                           "DestroyRenderSurfacePlatform", "DeleteBuffer"});
    // The pixels arrive from the caller's memory or from the render thread's copy, whose address
    // may be reused later in the frame: the upload counts, its pointer does not.
    trace.push_back("uploads " + std::to_string(device.recorder->TraceOf({"UploadTexture2D"}).size()));
    return trace;
}

// The bytes written into a recording (mode 1, so nothing reads them) by `record`.
template<class Record>
std::vector<uint8_t> ClientRecordedBytes(Record record)
{
    ThreadedDevice<> device(1);
    device.client->BeginRecording();
    record(*device.client);
    ThreadedStreamBuffer& stream = device.client->GetCurrentStream();
    const uint8_t* bytes = static_cast<const uint8_t*>(stream.GetReadBuffer());
    std::vector<uint8_t> result(bytes, bytes + stream.GetAllocatedSize());
    ThreadedDisplayList* list = nullptr;
    device.client->EndRecording(&list, ShaderPropertySheet(kMemTempAlloc));
    if (list != nullptr)
        list->Release();
    return result;
}

template<class T>
T ClientBytesAt(const std::vector<uint8_t>& bytes, size_t offset)
{
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}
} // namespace

TEST(GfxDeviceClient, AScriptedFrameGivesTheSameBackEndTraceInEveryMode)
{
    const std::vector<std::string> direct = ScriptedFrameTrace(0);
    ASSERT_GT(direct.size(), 20u);
    EXPECT_EQ(direct, ScriptedFrameTrace(1));
    EXPECT_EQ(direct, ScriptedFrameTrace(2));
}

// The render thread uploads a skin pose after the caller has moved on: the command carries the
// caller's reference, and the device drops it once the matrices are in the buffer.
TEST(GfxDeviceClient, ASkinPoseUploadOwnsThePoseUntilTheRenderThreadHasUploadedIt)
{
    ThreadedDevice<> threaded(2);
    GfxDevice& device = *threaded.device;
    GfxBufferDesc desc;
    desc.size = 128;
    desc.target = kGfxBufferTargetStructured;
    GfxBuffer* bones = device.CreateBuffer(desc);
    device.InitBuffer(bones, nullptr, 0);
    SkinPoseData* poses = SkinPoseData::Create(2);
    poses->referenceCount.fetch_add(1);   // the test's own, to look at the record afterwards
    device.UpdateComputeSkinPoseBuffer(bones, poses);
    threaded.Drain();
    EXPECT_EQ(poses->referenceCount.load(), 1);
    EXPECT_EQ(threaded.recorder->TraceOf({"UpdateComputeBuffer"}).size(), 1u);
    SkinPoseData::Release(poses);
    device.DeleteBuffer(bones);
    threaded.Drain();
}

TEST(GfxDeviceClient, ClearPresentAndProgramBindingLayOutTheirFixedBytes)
{
    const ColorRGBAf color(0.5f, 0.25f, 1.0f, 0.0f);
    const std::vector<uint8_t> clear = ClientRecordedBytes([&](GfxDeviceClient& c) { c.Clear(5, &color, 0.75f, 9); });
    ASSERT_EQ(4u + 28u, clear.size());
    EXPECT_EQ(uint32_t(kGfxCmdClear), ClientBytesAt<uint32_t>(clear, 0));
    EXPECT_EQ(5u, ClientBytesAt<uint32_t>(clear, 4));
    EXPECT_EQ(0.25f, ClientBytesAt<float>(clear, 12));
    EXPECT_EQ(0.75f, ClientBytesAt<float>(clear, 24));
    EXPECT_EQ(9u, ClientBytesAt<uint32_t>(clear, 28));

    const std::vector<uint8_t> presents = ClientRecordedBytes([](GfxDeviceClient& c) {
        c.PresentFrame();
        c.PresentFrameIndexed(3);
    });
    ASSERT_EQ(2 * (4u + 12u), presents.size());
    EXPECT_EQ(uint32_t(kGfxCmdPresentFrame), ClientBytesAt<uint32_t>(presents, 0));
    EXPECT_EQ(1u, ClientBytesAt<uint32_t>(presents, 4)) << "signal byte, then three zero bytes";
    EXPECT_EQ(-1, ClientBytesAt<int32_t>(presents, 8));
    EXPECT_EQ(1, ClientBytesAt<int32_t>(presents, 12));
    EXPECT_EQ(0u, ClientBytesAt<uint32_t>(presents, 20)) << "a present already pending is not waited for again";
    EXPECT_EQ(3, ClientBytesAt<int32_t>(presents, 24));
    EXPECT_EQ(2, ClientBytesAt<int32_t>(presents, 28));

    GpuProgramParameters parameters;
    parameters.AddValueParam("_ThreadedTint", 0, 0, kShaderParamFloat, 4, -1, -1, nullptr);
    parameters.AddValueParam("_ThreadedGlobal", 16, 0, kShaderParamFloat, 4, -1, -1, nullptr);
    parameters.Finalize();
    GpuProgram program(6);
    program.parameters = &parameters;
    ShaderPropertySheet sheet(kMemTempAlloc);
    sheet.SetVector(GetShaderPropertyID("_ThreadedTint"), Vector4f(1, 2, 3, 4));
    ShaderPropertySheet global(kMemTempAlloc);   // values the material lacks come from the globals
    global.SetVector(GetShaderPropertyID("_ThreadedGlobal"), Vector4f(5, 6, 7, 8));
    dynamic_array<uint8_t> expected(kMemTempAlloc);
    PrepareShaderValues(parameters, &sheet, &global, BuiltinShaderParamValues(), expected, 0, nullptr, nullptr);
    GpuProgram* programs[6] = {&program, nullptr, nullptr, nullptr, nullptr, nullptr};
    const std::vector<uint8_t> binding = ClientRecordedBytes([&](GfxDeviceClient& c) { c.SetShadersMainThread(programs, sheet, &global); });
    ASSERT_EQ(8u + 96u + 4u + expected.size(), binding.size()) << "the block starts 8-aligned";
    EXPECT_EQ(uint32_t(kGfxCmdSetShaders), ClientBytesAt<uint32_t>(binding, 0));
    EXPECT_EQ(&program, ClientBytesAt<GpuProgram*>(binding, 8));
    EXPECT_EQ(&parameters, ClientBytesAt<const GpuProgramParameters*>(binding, 8 + 48));
    EXPECT_EQ(uint32_t(expected.size()), ClientBytesAt<uint32_t>(binding, 104));
    EXPECT_EQ(0, std::memcmp(expected.data(), binding.data() + 108, expected.size()));
}

TEST(GfxDeviceClient, GettersAnswerFromTheClientBeforeTheRenderThreadRuns)
{
    ThreadedDevice<> device(2);
    GfxDeviceClient& client = *device.client;
    client.RunOnDeviceThread(&RenderThreadGate::Hold);
    EXPECT_FALSE(client.IsScissorEnabled()) << "no scissor call yet";
    client.SetViewport(RectInt{1, 2, 30, 40});
    EXPECT_EQ((RectInt{1, 2, 30, 40}), client.GetViewport());
    GpuProgram program(6);
    GpuProgram* programs[6] = {&program, nullptr, nullptr, nullptr, nullptr, nullptr};
    client.SetShadersMainThread(programs, ShaderPropertySheet(kMemTempAlloc), nullptr);
    EXPECT_TRUE(client.IsShaderActive(0));
    EXPECT_TRUE(client.IsShaderActive(1));
    EXPECT_TRUE(client.IsShaderActive(2));
    EXPECT_FALSE(client.IsShaderActive(3));
    client.SetScissorRect(RectInt{0, 0, 5, 5});
    EXPECT_TRUE(client.IsScissorEnabled());
    EXPECT_TRUE(device.recorder->TraceOf({"SetViewport"}).empty()) << "the render thread is still held";
    RenderThreadGate::Release();
    device.Drain();
    EXPECT_EQ(1u, device.recorder->TraceOf({"SetViewport"}).size());
}

TEST(GfxDeviceClient, StereoScissorsAndFollowingReachTheBackEndInOrder)
{
    ThreadedDevice<> device(2);
    GfxDeviceClient& client = *device.client;
    LogCapture log;
    client.SetStereoFollowsMatrices(true);
    EXPECT_TRUE(client.GetStereoFollowsMatrices());
    const RectInt rects[2] = {{1, 2, 3, 4}, {5, 6, 7, 8}};
    client.SetStereoScissorRects(rects);
    client.SetViewMatrix(ClientTestTranslation(4));
    device.Drain();
    EXPECT_TRUE(device.recorder->GetStereoFollowsMatrices());
    // Following, the back end's eyes took the view set after it.
    EXPECT_EQ(device.recorder->GetSinglePassStereoState().GetStereoMatrix(1, kStereoView)[12], 4.0f);
    EXPECT_TRUE(log.Messages().empty());
}

TEST(GfxDeviceClient, TheClientTakesTheBackEndsBufferedFrameCount)
{
    RecordingGfxDevice* recorder = REDER_NEW(RecordingGfxDevice, kMemGfxDevice)();
    recorder->SetMaxBufferedFrames(4);
    GfxDeviceClient* client = static_cast<GfxDeviceClient*>(CreateGfxDeviceClientOver(GfxThreadingMode(2), recorder));
    EXPECT_EQ(4, client->GetMaxBufferedFrames());
    REDER_DELETE(client, kMemGfxDevice);
}

TEST(GfxDeviceClient, FenceCountersSkipZeroAndCompareAcrossTheWrap)
{
    EXPECT_EQ(1, NextCPUFence(-1));
    EXPECT_EQ(INT32_MIN, NextCPUFence(INT32_MAX));

    // The worker's counter, driven by a hand-made stream of two fence commands.
    GfxDeviceWorker worker(nullptr);
    worker.SetRealDevice(REDER_NEW(RecordingGfxDevice, kMemGfxDevice)());
    worker.SetPassedFenceForTesting(INT32_MAX);
    EXPECT_TRUE(worker.IsCPUFencePassed(INT32_MAX));
    EXPECT_FALSE(worker.IsCPUFencePassed(INT32_MIN));
    ThreadedStreamBuffer writer(ThreadedStreamBuffer::kModeGrowable, 0, kMemTempAlloc);
    writer.WriteValueType<uint32_t>(kGfxCmdInsertCPUFence);
    writer.WriteValueType<uint32_t>(kGfxCmdEndNestedStream);
    ThreadedStreamBuffer reader(writer.GetReadBuffer(), writer.GetAllocatedSize());
    worker.ExecuteStream(reader);
    EXPECT_TRUE(worker.IsCPUFencePassed(INT32_MIN));
    EXPECT_EQ(INT32_MIN, worker.GetPassedFence());

    worker.SetPassedFenceForTesting(-1);
    ThreadedStreamBuffer again(writer.GetReadBuffer(), writer.GetAllocatedSize());
    worker.ExecuteStream(again);
    EXPECT_EQ(1, worker.GetPassedFence()) << "0 is never a fence";
}

TEST(GfxDeviceClient, WaitingOnAFenceNeverIssuedLogsAndReturns)
{
    ThreadedDevice<> device(2);
    const int fence = device.client->InsertCPUFence();
    EXPECT_EQ(1, fence);
    LogCapture log;
    device.client->WaitOnCPUFence(fence + 1);
    EXPECT_TRUE(log.HasMessage("CPU fence is invalid or very old!"));
    device.client->WaitOnCPUFence(fence);
    EXPECT_TRUE(device.client->IsCPUFencePassed(fence));
    EXPECT_EQ(1u, log.Count());
}

TEST(GfxDeviceClient, BeginFrameWaitsForThePreviousPresent)
{
    ThreadedDevice<> device(2);
    device.client->BeginFrame();
    device.client->EndFrame();
    device.client->PresentFrame();
    device.client->BeginFrame();
    // The render thread presented before signalling and then waits for the next published command.
    EXPECT_EQ(1u, device.recorder->TraceOf({"PresentFrame"}).size());
    device.client->EndFrame();
    device.client->PresentFrame();
    device.client->PresentFrame();
    device.client->BeginFrame();   // two presents, one wait
    device.Drain();
    EXPECT_EQ(3u, device.recorder->TraceOf({"PresentFrame"}).size());
    EXPECT_EQ(3, device.client->GetWorker().GetPresentedFrame());
}

TEST(GfxDeviceClient, NestedOwnershipKeepsTheBackEndOnTheMainThreadUntilTheLastRelease)
{
    ThreadedDevice<> device(2);
    GfxDeviceClient& client = *device.client;
    client.AcquireThreadOwnership();
    client.AcquireThreadOwnership();
    client.ReleaseThreadOwnership();
    EXPECT_FALSE(client.IsSerializing());
    EXPECT_TRUE(IsRealGfxDeviceThread());
    client.SetViewport(RectInt{4, 4, 4, 4});
    EXPECT_EQ(1u, device.recorder->TraceOf({"SetViewport"}).size()) << "ran directly";
    const uint8_t pixels[4] = {};
    client.UploadTexture2D(3, 2, pixels, 4, 1, 1, 4, 1, 0);
    EXPECT_EQ(1u, device.recorder->TraceOf({"UploadTexture2D"}).size()) << "not queued for a render thread that gave the back end up";
    client.ReleaseThreadOwnership();
    EXPECT_TRUE(client.IsSerializing());
    EXPECT_FALSE(IsRealGfxDeviceThread());
}

namespace
{
RecordingGfxDevice* s_ProgramRecorder = nullptr;
size_t s_ClearsBeforeProgram = 0;

GpuProgram* CountingProgramFactory(int32_t type, const char*)
{
    // Runs on the render thread, the only thread touching the recorder then.
    s_ClearsBeforeProgram = s_ProgramRecorder->TraceOf({"Clear"}).size();
    return new GpuProgram(type);
}
} // namespace

TEST(GfxDeviceClient, ProgramCreationReturnsAfterEverythingRecordedBeforeAndServesOtherThreads)
{
    ThreadedDevice<> device(2);
    s_ProgramRecorder = device.recorder;
    SetGpuProgramFactory(&CountingProgramFactory);
    for (int i = 0; i < 100; ++i)
        device.client->Clear(1, nullptr, 1.0f, 0);
    GpuProgram* program = device.client->CreateGpuProgram(3, "code");
    ASSERT_NE(nullptr, program);
    EXPECT_EQ(3, program->GetType());
    EXPECT_EQ(100u, s_ClearsBeforeProgram);
    device.client->DestroyGpuProgram(program);

    // Another thread may not write the ring; the render thread serves it while waiting for data.
    GpuProgram* fromWorker = nullptr;
    std::thread other([&] { fromWorker = device.client->CreateGpuProgram(4, "code"); });
    other.join();
    ASSERT_NE(nullptr, fromWorker);
    EXPECT_EQ(4, fromWorker->GetType());
    std::thread destroyer([&] { device.client->DestroyGpuProgram(fromWorker); });
    destroyer.join();
    device.Drain();
    SetGpuProgramFactory(nullptr);
    s_ProgramRecorder = nullptr;
}

TEST(GfxDeviceClient, AfterStopRenderThreadTheSameClientDrivesTheBackEndDirectly)
{
    ThreadedDevice<> device(2);
    device.client->Clear(1, nullptr, 1.0f, 0);
    device.client->StopRenderThread();
    EXPECT_FALSE(device.client->IsThreaded());
    EXPECT_FALSE(device.client->GetWorker().IsThreadRunning());
    EXPECT_TRUE(IsRealGfxDeviceThread());
    device.client->SetViewport(RectInt{1, 1, 1, 1});
    EXPECT_EQ(1u, device.recorder->TraceOf({"Clear"}).size());
    EXPECT_EQ(1u, device.recorder->TraceOf({"SetViewport"}).size());
}

TEST(GfxDeviceClient, EachDistinctStateDescriptionMakesOneObjectAndOneCommand)
{
    ThreadedDevice<> device(2);
    GfxBlendState blend;
    const DeviceBlendState* first = device.client->CreateBlendState(blend);
    EXPECT_EQ(first, device.client->CreateBlendState(blend));
    GfxRasterState a, b;
    b.slopeDepthBias = 1.0f;   // the last 8 bytes differ
    b.depthClip = 0;
    EXPECT_NE(device.client->CreateRasterState(a), device.client->CreateRasterState(b));
    device.Drain();
    EXPECT_EQ(1u, device.recorder->TraceOf({"CreateBlendState"}).size());
    EXPECT_EQ(2u, device.recorder->TraceOf({"CreateRasterState"}).size());
}

TEST(GfxDeviceClient, MismatchedColorAndDepthSizesAreReportedOnceAndStillBound)
{
    ThreadedDevice<> device(2);
    GfxDeviceClient& client = *device.client;
    RenderSurfaceBase* color = client.CreateRenderColorSurface(21, 256, 256, 1, 1, 2, 8, 0);
    RenderSurfaceBase* depth = client.CreateRenderDepthSurface(22, 256, 128, 1, 1, 2, 2, 0);
    GfxRenderTargetSetup setup{};
    setup.color[0] = color;
    setup.depth = depth;
    setup.colorCount = 1;
    LogCapture log;
    client.SetRenderTargets(setup);
    EXPECT_EQ(1u, log.Count());
    EXPECT_TRUE(log.HasMessage("Dimensions of color surface does not match dimensions of depth surface"));
    EXPECT_EQ(color, client.GetActiveRenderColorSurface(0));
    EXPECT_EQ(depth, client.GetActiveRenderDepthSurface());

    setup.color[0] = client.GetBackBufferColorSurface();
    client.SetRenderTargets(setup);
    EXPECT_EQ(1u, log.Count()) << "the back buffer is never compared";
    device.Drain();
    client.DestroyRenderSurface(color);
    client.DestroyRenderSurface(depth);
}

TEST(GfxDeviceClient, ActiveSurfaceSizeFollowsTheDynamicScaleRoundedUp)
{
    ThreadedDevice<> device(2);
    GfxDeviceClient& client = *device.client;
    EXPECT_EQ(0, client.GetActiveRenderSurfaceWidth()) << "no colour surface bound";
    RenderSurfaceBase* color = client.CreateRenderColorSurface(23, 100, 100, 1, 1, 2, 8, kSurfaceCreateDynamicScale);
    GfxRenderTargetSetup setup{};
    setup.color[0] = color;
    setup.colorCount = 1;
    client.SetRenderTargets(setup);
    struct Case
    {
        float scale;
        int width;
    };
    for (const Case& c : {Case{0.75f, 75}, Case{0.755f, 76}, Case{1.0f, 100}})
    {
        GetDynamicResolutionManager().SetScale(client, c.scale, c.scale);
        EXPECT_EQ(c.width, client.GetActiveRenderSurfaceWidth()) << c.scale;
    }
    client.DestroyRenderSurface(color);
}

TEST(GfxDeviceClient, BindingFewerTargetsClearsTheSlotsAbove)
{
    ThreadedDevice<> device(1);
    GfxDeviceClient& client = *device.client;
    RenderSurfaceBase* colors[4];
    GfxRenderTargetSetup setup{};
    for (int i = 0; i < 4; ++i)
        setup.color[i] = colors[i] = client.CreateRenderColorSurface(TextureID(30 + i), 32, 32, 1, 1, 2, 8, 0);
    setup.colorCount = 4;
    client.SetRenderTargets(setup);
    setup.colorCount = 2;
    client.SetRenderTargets(setup);
    EXPECT_EQ(2, client.GetActiveRenderTargetCount());
    EXPECT_EQ(colors[1], client.GetActiveRenderColorSurface(1));
    for (int i = 2; i < 8; ++i)
        EXPECT_EQ(nullptr, client.GetActiveRenderColorSurface(i)) << i;
    for (RenderSurfaceBase* color : colors)
        client.DestroyRenderSurface(color);
}

TEST(GfxDeviceClient, TransformSettersRecordExactlyWhatTheyChange)
{
    EXPECT_TRUE(ClientRecordedBytes([](GfxDeviceClient& c) { c.SetStereoEyeMask(c.GetStereoEyeMask()); }).empty());
    EXPECT_TRUE(ClientRecordedBytes([](GfxDeviceClient& c) { c.SetInvertProjection(false); }).empty());

    const std::vector<uint8_t> bytes = ClientRecordedBytes([](GfxDeviceClient& c) { c.SetWorldMatrixAndType(ClientTestTranslation(5), 4); });
    ASSERT_EQ(4u + 64u + 8u, bytes.size());
    EXPECT_EQ(uint32_t(kGfxCmdSetWorldMatrix), ClientBytesAt<uint32_t>(bytes, 0));
    EXPECT_EQ(5.0f, ClientBytesAt<float>(bytes, 4 + 12 * 4));
    EXPECT_EQ(uint32_t(kGfxCmdSetOddNegativeScale), ClientBytesAt<uint32_t>(bytes, 68));
    EXPECT_EQ(1u, ClientBytesAt<uint32_t>(bytes, 72));
}

namespace
{
struct FailingSurfaceDevice : RecordingGfxDevice
{
    bool CreateColorRenderSurfacePlatform(RenderSurfaceBase*, int) override { return false; }
};
} // namespace

TEST(GfxDeviceClient, AFailedSurfaceCreationMarksTheClientAndBackEndRecords)
{
    ThreadedDevice<FailingSurfaceDevice> device(2);
    device.client->RunOnDeviceThread(&RenderThreadGate::Hold);
    RenderSurfaceBase* color = device.client->CreateRenderColorSurface(40, 16, 16, 1, 1, 2, 8, kSurfaceCreateDynamicScale);
    EXPECT_EQ(0u, color->flags & kSurfaceCreateFailed) << "the threaded path cannot know yet";
    EXPECT_EQ(uint32_t(kLoadActionDontCare), color->loadAction);
    RenderThreadGate::Release();
    // The main thread reads the flags while the render thread marks them, with nothing ordering the
    // two (ThreadSanitizer watches this); a failed surface is never scaled.
    while (IsDynamicallyScaled(*color))
    {
    }
    device.Drain();
    EXPECT_NE(0u, color->flags & kSurfaceCreateFailed);
    EXPECT_NE(0u, ResolveToBackEndSurface(color)->flags & kSurfaceCreateFailed);
    EXPECT_EQ(uint32_t(kLoadActionDontCare), ResolveToBackEndSurface(color)->loadAction) << "set before the render thread copied the head";
    device.client->DestroyRenderSurface(color);
}

TEST(GfxDeviceClient, NativeRenderPassesTravelWholeAndQueriesReadTheClientsPass)
{
    ThreadedDevice<> device(2);
    GfxDeviceClient& client = *device.client;
    const bool hadRenderPass = GetGraphicsCaps().hasRenderPass;
    GetGraphicsCaps().hasRenderPass = true;
    RenderSurfaceBase* color = client.CreateRenderColorSurface(50, 32, 32, 1, 1, 2, 8, 0);
    RenderSurfaceBase* depth = client.CreateRenderDepthSurface(51, 32, 32, 1, 1, 2, 2, 0);
    RenderPassSetup setup;
    setup.attachments.resize(2);
    setup.attachments[0].surface = color;
    setup.attachments[1].surface = depth;
    setup.depthAttachment = 1;
    setup.subPasses.resize(2);
    setup.subPasses[0].colors = {0};
    setup.subPasses[1].colors = {0};
    client.BeginRenderPass(setup);
    EXPECT_EQ(1, client.GetActiveRenderTargetCount());
    EXPECT_EQ(color, client.GetActiveRenderColorSurface(0));
    EXPECT_EQ(depth, client.GetActiveRenderDepthSurface());
    client.NextSubPass();
    client.EndRenderPass();
    device.Drain();
    GetGraphicsCaps().hasRenderPass = hadRenderPass;
    const std::vector<std::string> passes = ComparableTrace(*device.recorder, {"BeginRenderPassImpl", "NextSubPassImpl", "EndRenderPassImpl"});
    ASSERT_GE(passes.size(), 3u);
    EXPECT_EQ("BeginRenderPassImpl({attachments 2 subpasses 2 depth 1})", passes.front());
    EXPECT_EQ("EndRenderPassImpl()", passes.back());
    client.DestroyRenderSurface(color);
    client.DestroyRenderSurface(depth);
}

namespace
{
// Requests finish with status 7; a waiting update finishes them with 0.
// The first two requests finish at once (7); later ones stay pending (1) until a waiting update
// finishes them (0), whenever the render thread gets to them.
struct ReadbackDevice : RecordingGfxDevice
{
    void RequestAsyncReadback(GfxAsyncReadbackData* data, const AsyncReadbackRequest&) override { data->status = ++requests <= 2 ? 7 : 1; }
    void UpdateAsyncReadbackData(GfxAsyncReadbackData* data, bool wait) override
    {
        if (wait)
            data->status = 0;
    }
    int requests = 0;   // render thread only
};
} // namespace

TEST(GfxDeviceClient, AsyncReadbackReportsOnlyItsLatestRequest)
{
    ThreadedDevice<ReadbackDevice> device(2);
    GfxDeviceClient& client = *device.client;
    GfxAsyncReadbackData* record = client.CreateAsyncReadbackData();
    client.RequestAsyncReadback(record, AsyncReadbackRequest());
    device.Drain();
    client.RunOnDeviceThread(&RenderThreadGate::Hold);
    client.RequestAsyncReadback(record, AsyncReadbackRequest());
    EXPECT_EQ(1, record->status);
    client.UpdateAsyncReadbackData(record, false);
    EXPECT_EQ(1, record->status) << "the first request's result is not the second's";
    RenderThreadGate::Release();
    device.Drain();
    client.UpdateAsyncReadbackData(record, false);
    EXPECT_EQ(7, record->status);
    client.UpdateAsyncReadbackData(record, true);
    EXPECT_EQ(7, record->status) << "a finished request records nothing more";

    client.RequestAsyncReadback(record, AsyncReadbackRequest());
    client.UpdateAsyncReadbackData(record, true);
    EXPECT_EQ(0, record->status) << "a waiting update returns what the render thread's update made of the new request";
    client.DeleteAsyncReadbackData(record);
    device.Drain();
}

TEST(GfxDeviceClient, ComputeProgramsLiveInCellsTheRenderThreadFills)
{
    ThreadedDevice<> device(2);
    GfxDeviceClient& client = *device.client;
    const uint8_t code[6] = {1, 2, 3, 4, 5, 6};
    ComputeProgramHandle program = client.CreateComputeProgram(code, sizeof(code), "Blur");
    ASSERT_NE(nullptr, program.object);
    client.DispatchCompute(ComputeProgramHandle(), 1, 1, 1);   // a null cell records nothing
    client.DispatchCompute(program, 8, 4, 1);
    client.ResolveComputeProgramResources(program, nullptr, nullptr, nullptr, true);
    EXPECT_EQ(1u, device.recorder->TraceOf({"ResolveComputeProgramResources"}).size()) << "answered before returning";
    client.DestroyComputeProgram(program);
    EXPECT_EQ(nullptr, program.object);
    device.Drain();
    const std::vector<std::string> trace = ComparableTrace(*device.recorder, {"CreateComputeProgram", "DispatchCompute", "DestroyComputeProgram"});
    ASSERT_EQ(3u, trace.size());
    EXPECT_NE(std::string::npos, trace[0].find("6, \"Blur\")"));
    EXPECT_NE(std::string::npos, trace[1].find(", 8, 4, 1)"));
}

// The render thread's half of the frame-end callbacks gets the device behind the client: the
// transients the renderers took from the client must still come back every frame, or each frame
// makes new ones and the memory they hold only grows.
TEST(GfxDeviceClient, TransientBuffersReturnAtEveryFrameEnd)
{
    for (int mode : {1, 2})
    {
        ThreadedDevice<> device(mode);
        GfxDevice& client = *device.device;
        ScratchBufferHandle first = AllocateTransientGeometryBuffer(client, kScratchVertex, 100);
        ASSERT_NE(nullptr, first.buffer);
        EndTransientGeometryWrite(client, first, 4);
        for (int frame = 0; frame < 3; ++frame)
        {
            client.ExecuteFrameCallbacks();
            device.Drain();
            ScratchBufferHandle next = AllocateTransientGeometryBuffer(client, kScratchVertex, 100);
            EXPECT_EQ(first.buffer, next.buffer) << "mode " << mode << ", frame " << frame;
            EndTransientGeometryWrite(client, next, 4);
        }
        client.ExecuteFrameCallbacks();
        device.Drain();
        ReleaseAllScratchBuffers(client);
        device.Drain();
    }
}

// A back end may make a buffer's storage only at its InitBuffer (Metal does): a scratch map
// travels as a staged write after it, and its end reaches the back end with the bytes.
TEST(GfxDeviceClient, ScratchMapsReachTheBackEndAfterTheBuffersInit)
{
    for (int mode : {1, 2})
    {
        ThreadedDevice<> device(mode);
        GfxBuffer* scratch = device.device->CreateScratchBuffer(nullptr, 64, kGfxBufferTargetVertex, 1);
        ASSERT_NE(nullptr, scratch);
        device.device->InitBuffer(scratch, nullptr, 0);
        uint8_t* write = static_cast<uint8_t*>(device.device->MapScratchBuffer(0, scratch, 64));
        ASSERT_NE(nullptr, write);
        for (int i = 0; i < 64; ++i)
            write[i] = uint8_t(i);
        device.device->EndBufferWrite(scratch, 64);
        device.Drain();
        std::vector<std::string> order;
        for (const std::string& line : device.recorder->TraceOf({"InitBuffer", "BeginBufferWrite", "EndBufferWrite"}))
            order.push_back(line.substr(0, line.find('(')));
        EXPECT_EQ((std::vector<std::string>{"InitBuffer", "BeginBufferWrite", "EndBufferWrite"}), order) << "mode " << mode;
        EXPECT_EQ(63, scratch->data[63]) << "mode " << mode;
        device.device->DeleteBuffer(scratch);
        device.Drain();
    }
}

namespace
{
struct ComputeUploadCapturingDevice : RecordingGfxDevice
{
    void UpdateComputeBuffer(GfxBuffer* buffer, const void* data, size_t size, size_t offset) override
    {
        RecordingGfxDevice::UpdateComputeBuffer(buffer, data, size, offset);
        const float* floats = static_cast<const float*>(data);
        received.assign(floats, floats + size / sizeof(float));
    }
    std::vector<float> received;
};
} // namespace

// The caller hands its reference over with the call and may not touch the record afterwards; the
// device that uploads (on the render thread when there is one) drops it.
TEST(GfxDeviceClient, ASkinPoseLivesUntilTheDeviceHasUploadedIt)
{
    for (int mode : {0, 1, 2})
    {
        ThreadedDevice<ComputeUploadCapturingDevice> device(mode);
        SkinPoseData* poses = SkinPoseData::Create(2);
        poses->matrices[1].m_Data[12] = 7.0f;
        SkinPoseData::AddRef(poses);   // the test's own, to look at the count afterwards
        GfxBufferDesc desc;
        desc.size = 128;
        desc.target = kGfxBufferTargetStructured;
        GfxBuffer* bones = device.device->CreateBuffer(desc);
        device.device->InitBuffer(bones, nullptr, 0);
        device.device->UpdateComputeSkinPoseBuffer(bones, poses);
        device.Drain();
        ASSERT_EQ(32u, device.recorder->received.size()) << mode;
        EXPECT_EQ(7.0f, device.recorder->received[16 + 12]) << mode;
        EXPECT_EQ(1, poses->referenceCount.load()) << mode;
        SkinPoseData::Release(poses);
        device.device->DeleteBuffer(bones);
    }
}

namespace
{
struct ReadbackRequestCapturingDevice : RecordingGfxDevice
{
    void RequestAsyncReadback(GfxAsyncReadbackData* data, const AsyncReadbackRequest& request) override
    {
        received = request;
        data->status = 1;
    }
    AsyncReadbackRequest received;
};
} // namespace

// The request travels with the command: the caller's copy may be gone when the render thread runs.
TEST(GfxDeviceClient, AReadbackRequestReachesTheBackEndAsItWasAsked)
{
    for (int mode : {0, 1, 2})
    {
        ThreadedDevice<ReadbackRequestCapturingDevice> device(mode);
        GfxAsyncReadbackData* record = device.device->CreateAsyncReadbackData();
        uint8_t destination[16];
        {
            AsyncReadbackRequest request;
            request.resourceID = 42;
            request.destination = destination;
            request.destinationFormat = 8;
            request.kind = 2;
            request.x = 1, request.y = 2, request.z = 3;
            request.width = 4, request.height = 5, request.depth = 6;
            request.mipLevel = 1;
            device.device->RequestAsyncReadback(record, request);
        }
        device.Drain();
        const AsyncReadbackRequest& got = device.recorder->received;
        EXPECT_EQ(42u, got.resourceID) << mode;
        EXPECT_EQ(static_cast<void*>(destination), got.destination) << mode;
        EXPECT_EQ((std::vector<int32_t>{8, 2, 1, 2, 3, 4, 5, 6, 1}),
                  (std::vector<int32_t>{int32_t(got.destinationFormat), got.kind, got.x, got.y, got.z, got.width, got.height, got.depth, got.mipLevel}))
            << mode;
        device.device->UpdateAsyncReadbackData(record, false);
        EXPECT_EQ(1, record->status) << mode;
        device.device->DeleteAsyncReadbackData(record);
        device.Drain();
    }
}

namespace
{
std::vector<uint8_t> s_MarkerBytes;
void* s_MarkerData = nullptr;
void CaptureMarker(int, void* data)
{
    s_MarkerData = data;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    s_MarkerBytes.assign(bytes, bytes + 3);
}
} // namespace

TEST(GfxDeviceClient, AMarkerCallbackWithASizeGetsACopyAndWithoutItThePointer)
{
    ThreadedDevice<> device(2);
    uint8_t data[3] = {1, 2, 3};
    device.client->RunOnDeviceThread(&RenderThreadGate::Hold);
    device.client->InsertCustomMarkerCallback(&CaptureMarker, 5, data, 3);
    data[0] = 9;   // the render thread has not run the callback yet
    RenderThreadGate::Release();
    device.Drain();
    EXPECT_EQ((std::vector<uint8_t>{1, 2, 3}), s_MarkerBytes);
    EXPECT_NE(static_cast<void*>(data), s_MarkerData);

    device.client->InsertCustomMarkerCallback(&CaptureMarker, 5, data, 0);
    device.Drain();
    EXPECT_EQ(static_cast<void*>(data), s_MarkerData);
    EXPECT_EQ((std::vector<uint8_t>{9, 2, 3}), s_MarkerBytes);
}

// The client leaves a plug-in event's bracket to the device that runs the callback.
TEST(GfxDeviceClient, PluginEventBracketsLeaveTheClientsStateAlone)
{
    ThreadedDevice<> device(1);
    device.recorder->ClearTrace();
    device.client->BeforePluginEvent();
    device.client->AfterPluginEvent();
    EXPECT_TRUE(device.recorder->TraceOf({"InvalidateState", "BeforePluginEvent", "AfterPluginEvent"}).empty());
}

TEST(GfxDeviceClient, AttachingCopiesTheBackEndsSettingAndLendsItsStrideZeroDefaultBuffers)
{
    struct SettingDevice : RecordingGfxDevice
    {
        SettingDevice() { m_BackEndSetting = 2; }
    };
    const int32_t caps = GetGraphicsCaps().vertexDataCaps;
    GetGraphicsCaps().vertexDataCaps |= 1;
    {
        ThreadedDevice<SettingDevice> device(2);
        EXPECT_EQ(2, device.client->GetBackEndSetting());
        for (int kind : {0, 1})
        {
            GfxBuffer* buffer = device.client->GetDefaultVertexBuffer(kind, 100);
            ASSERT_NE(nullptr, buffer);
            EXPECT_EQ(device.recorder->GetDefaultVertexBuffer(kind, 1), buffer) << kind;
        }
    }
    GetGraphicsCaps().vertexDataCaps = caps;
}

namespace
{
struct VolumeCapturingDevice : RecordingGfxDevice
{
    void UploadTexture3D(TextureID id, const uint8_t* data, int size, int width, int height, int depth, int format, int mipCount,
                         uint32_t flags) override
    {
        RecordingGfxDevice::UploadTexture3D(id, data, size, width, height, depth, format, mipCount, flags);
        volume.assign(data, data + size);
    }
    void UpdateTextureRegion(TextureID id, int mipLevel, int x, int y, int width, int height, const uint8_t* data, int size, int format) override
    {
        RecordingGfxDevice::UpdateTextureRegion(id, mipLevel, x, y, width, height, data, size, format);
        region.assign(data, data + size);
    }
    void UploadTexture2DSubData(TextureID id, const uint8_t* data, int size, int mipLevel, int x, int y, int width, int height, uint32_t uploadFlags,
                                int format) override
    {
        RecordingGfxDevice::UploadTexture2DSubData(id, data, size, mipLevel, x, y, width, height, uploadFlags, format);
        subData.emplace_back(data, data + size);
        subDataPointers.push_back(data);
    }
    std::vector<uint8_t> volume, region;
    std::vector<std::vector<uint8_t>> subData;
    std::vector<const uint8_t*> subDataPointers;
};
} // namespace

// A sub-image upload copies its bytes unless bit 0 of its flags hands them over by reference: then
// the render thread reads the caller's memory, which the caller keeps until then.
TEST(GfxDeviceClient, ASubImageUploadGoesByReferenceOnlyWhenItsFlagsSaySo)
{
    ThreadedDevice<VolumeCapturingDevice> device(2);
    std::vector<uint8_t> copied(16, 3), kept(16, 4);
    device.client->RunOnDeviceThread(&RenderThreadGate::Hold);
    device.client->UploadTexture2DSubData(9, copied.data(), int(copied.size()), 0, 0, 0, 2, 2, 0, 8);
    device.client->UploadTexture2DSubData(9, kept.data(), int(kept.size()), 0, 2, 0, 2, 2, 1, 8);
    std::fill(copied.begin(), copied.end(), 0);
    std::fill(kept.begin(), kept.end(), 7);
    RenderThreadGate::Release();
    device.Drain();
    ASSERT_EQ(device.recorder->subData.size(), 2u);
    EXPECT_EQ(device.recorder->subData[0], std::vector<uint8_t>(16, 3));
    EXPECT_NE(device.recorder->subDataPointers[0], copied.data());
    EXPECT_EQ(device.recorder->subData[1], std::vector<uint8_t>(16, 7));
    EXPECT_EQ(device.recorder->subDataPointers[1], kept.data());
}

// Volume uploads and region updates are queued with a copy of their bytes: the main thread goes
// on while the render thread is held, and the caller's memory may change meanwhile.
TEST(GfxDeviceClient, VolumeUploadsAndRegionUpdatesAreQueuedWithTheirBytes)
{
    ThreadedDevice<VolumeCapturingDevice> device(2);
    std::vector<uint8_t> voxels(2 * 2 * 2 * 4, 5), region(8, 6);
    device.client->RunOnDeviceThread(&RenderThreadGate::Hold);
    device.client->UploadTexture3D(9, voxels.data(), int(voxels.size()), 2, 2, 2, 8, 1, 0);
    device.client->UpdateTextureRegion(9, 0, 0, 0, 1, 2, region.data(), int(region.size()), 8);
    std::fill(voxels.begin(), voxels.end(), 0);
    std::fill(region.begin(), region.end(), 0);
    EXPECT_TRUE(device.recorder->TraceOf({"UploadTexture3D"}).empty()) << "nothing waited for the render thread";
    RenderThreadGate::Release();
    device.Drain();
    EXPECT_EQ(std::vector<uint8_t>(32, 5), device.recorder->volume);
    EXPECT_EQ(std::vector<uint8_t>(8, 6), device.recorder->region);
}

namespace
{
size_t s_RegionsBeforeProgram = 0;
GpuProgram* RegionCountingProgramFactory(int32_t type, const char*)
{
    s_RegionsBeforeProgram = s_ProgramRecorder->TraceOf({"UpdateTextureRegion"}).size();
    return new GpuProgram(type);
}
// The render thread signals once it stands at the gate: until then it may be waiting for data,
// and would serve another thread's request before it has seen what the main thread published.
Semaphore s_AtRegionGate, s_RegionGate;
void HoldAtRegionGate(GfxDevice*, bool onDeviceThread)
{
    if (!onDeviceThread)
        return;
    s_AtRegionGate.Signal();
    s_RegionGate.WaitForSignal();
}
} // namespace

// A region update without bytes is published at once: the render thread runs it before it waits
// for more (and serves another thread's program then), with nothing recorded after it.
TEST(GfxDeviceClient, ARegionUpdateWithoutBytesIsPublishedAtOnce)
{
    ThreadedDevice<> device(2);
    s_ProgramRecorder = device.recorder;
    SetGpuProgramFactory(&RegionCountingProgramFactory);
    device.client->RunOnDeviceThread(&HoldAtRegionGate);
    s_AtRegionGate.WaitForSignal();
    device.client->UpdateTextureRegion(9, 0, 0, 0, 1, 1, nullptr, 0, 8);
    s_RegionGate.Signal();
    GpuProgram* program = nullptr;
    std::thread other([&] { program = device.client->CreateGpuProgram(4, "code"); });
    other.join();
    EXPECT_EQ(1u, s_RegionsBeforeProgram);
    std::thread destroyer([&] { device.client->DestroyGpuProgram(program); });
    destroyer.join();
    device.Drain();
    SetGpuProgramFactory(nullptr);
    s_ProgramRecorder = nullptr;
}

namespace
{
// A back end whose clear takes half a second of the test's clock on the render thread.
ManualClock* s_StatsClock = nullptr;
struct SlowClearDevice : RecordingGfxDevice
{
    void Clear(uint32_t clearFlags, const ColorRGBAf* color, float depth, uint32_t stencil) override
    {
        RecordingGfxDevice::Clear(clearFlags, color, depth, stencil);
        s_StatsClock->AdvanceSeconds(0.5);
    }
};
} // namespace

// With a render thread each side times itself into its own field; the client resets, saves and
// restores only its main-thread part, whose device part comes from the render thread.
TEST(GfxDeviceClient, FrameStatsTimeEachThreadIntoItsOwnField)
{
    ManualClock clock(1'000'000'000);
    s_StatsClock = &clock;
    SetClock(&clock);
    {
        ThreadedDevice<SlowClearDevice> device(2);
        GfxDeviceClient& client = *device.client;
        client.BeginFrameStats();
        client.Clear(1, nullptr, 1.0f, 0);
        device.Drain();
        client.EndFrameStats();
        device.Drain();
        const DeviceFrameStats& real = device.recorder->GetFrameStats();
        EXPECT_FLOAT_EQ(0.5f, real.renderThreadSeconds);
        EXPECT_EQ(0.0f, real.mainThreadSeconds);
        DeviceFrameStats& own = client.GetFrameStats();
        EXPECT_FLOAT_EQ(0.5f, own.mainThreadSeconds);

        own.drawCalls = 3;
        client.SaveStats();
        own.drawCalls = 7;
        own.mainThreadSeconds = 0.9f;
        client.RestoreStats();
        EXPECT_FLOAT_EQ(0.5f, own.mainThreadSeconds);
        EXPECT_EQ(7, own.drawCalls);   // the device part is not the client's to save

        client.ResetFrameStats();
        EXPECT_EQ(0.0f, own.mainThreadSeconds);
        EXPECT_EQ(7, own.drawCalls);
        device.Drain();
        EXPECT_FLOAT_EQ(0.5f, real.renderThreadSeconds);   // a reset keeps the timer part
    }
    SetClock(nullptr);
    s_StatsClock = nullptr;
}

namespace
{
// What the installed batcher saw, and on which thread.
struct BatchLog
{
    std::vector<std::string> calls;
    bool allOnDeviceThread = true;
    float translationX = 0.0f;
    std::vector<uint16_t> indices;
    int stride = 0;
    uint8_t channelDimension = 0;
};
BatchLog s_Batch;
void NoteBatchCall(const char* name)
{
    s_Batch.calls.push_back(name);
    s_Batch.allOnDeviceThread = s_Batch.allOnDeviceThread && IsRealGfxDeviceThread();
}
GfxBatchingFunctions LoggingBatcher()
{
    GfxBatchingFunctions functions;
    functions.beginDynamicBatching = [](GfxDevice&, const VertexChannelsInfo& channels, int stride, uint32_t, int, int, int) {
        NoteBatchCall("Begin");
        s_Batch.stride = stride;
        s_Batch.channelDimension = channels.channels[0].dimension;
        return true;
    };
    functions.dynamicBatchMesh = [](GfxDevice&, const Matrix4x4f& matrix, const void*, uint32_t, uint32_t, const uint16_t* indices, uint32_t indexCount) {
        NoteBatchCall("Mesh");
        s_Batch.translationX = matrix.m_Data[12];
        s_Batch.indices.assign(indices, indices + indexCount);
    };
    functions.endDynamicBatching = [](GfxDevice&, int) { NoteBatchCall("End"); };
    return functions;
}
} // namespace

// Behind a render thread a dynamic batch is opened, filled and closed there, in stream order;
// the channels and the matrix travel by value, the mesh's arrays by reference.
TEST(GfxDeviceClient, DynamicBatchesAreBuiltOnTheRenderThread)
{
    ThreadedDevice<> device(2);
    EXPECT_FALSE(device.client->BeginDynamicBatching(VertexChannelsInfo{}, 12, 1, 3, 3, 0)) << "no batcher: nothing opens";
    SetGfxBatchingFunctions(LoggingBatcher());
    s_Batch = BatchLog();
    {
        VertexChannelsInfo channels{};
        channels.channels[0] = {0, 0, 0, 3};
        EXPECT_TRUE(device.client->BeginDynamicBatching(channels, 12, 1, 3, 3, 0));
    }
    Matrix4x4f matrix;   // identity
    matrix.m_Data[12] = 5.0f;
    const float vertices[9] = {};
    const uint16_t indices[3] = {0, 1, 2};
    device.client->DynamicBatchMesh(matrix, vertices, 0, 3, indices, 3);
    matrix.m_Data[12] = 0.0f;
    device.client->EndDynamicBatching(0);
    device.Drain();
    EXPECT_EQ((std::vector<std::string>{"Begin", "Mesh", "End"}), s_Batch.calls);
    EXPECT_TRUE(s_Batch.allOnDeviceThread);
    EXPECT_EQ(12, s_Batch.stride);
    EXPECT_EQ(3, s_Batch.channelDimension);
    EXPECT_EQ(5.0f, s_Batch.translationX);
    EXPECT_EQ((std::vector<uint16_t>{0, 1, 2}), s_Batch.indices);
    SetGfxBatchingFunctions(GfxBatchingFunctions());
}
