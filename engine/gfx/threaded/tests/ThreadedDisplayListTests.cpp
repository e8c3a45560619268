#include <gtest/gtest.h>
#include <cstring>
#include "engine/core/logging/LogCapture.h"
#include "engine/gfx/threaded/GfxCommands.h"
#include "engine/gfx/threaded/ThreadedDisplayList.h"
#include "engine/gfx/threaded/ThreadedDynamicVBO.h"
#include "engine/gfx/threaded/tests/ThreadedDeviceFixture.h"
#include "engine/gfx/GpuProgramFactory.h"
#include "engine/shaders/GpuProgramParameters.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/shaders/ShaderPropertySheet.h"

namespace
{
// A list of 128 recorded bytes with one patch, resolved against `sheet`.
std::vector<float> ResolveOnePatch(int kind, const ShaderValuePatch& patch, const ShaderPropertySheet& sheet)
{
    StreamContext context;
    if (kind == kShaderPropFloat)
        context.patches.floats.push_back(patch);
    else if (kind == kShaderPropVector)
        context.patches.vectors.push_back(patch);
    else
        context.patches.matrices.push_back(patch);
    const std::vector<uint8_t> recorded(128, 0xFF);
    ThreadedDisplayList* list = REDER_NEW(ThreadedDisplayList, kMemGfxDevice)(recorded.data(), recorded.size(), context);
    std::vector<float> values(list->GetPatchDataSize() / 4);
    BuiltinShaderParamValues builtins;
    list->ResolvePatches(sheet, builtins, reinterpret_cast<uint8_t*>(values.data()));
    list->ApplyPatchData(reinterpret_cast<const uint8_t*>(values.data()));
    EXPECT_EQ(0, std::memcmp(list->GetBytes() + patch.position, values.data(), values.size() * 4)) << "patched in place";
    list->Release();
    return values;
}

struct InvalidStateDevice : RecordingGfxDevice
{
    bool IsValidState() override { return false; }
};
} // namespace

TEST(ThreadedDisplayList, PatchesTakeWhatTheSheetHoldsAndDefaultTheRest)
{
    ShaderPropertySheet sheet(kMemTempAlloc);
    const int32_t weights = GetShaderPropertyID("_ListWeights");
    const float two[2] = {1.5f, 2.5f};
    sheet.SetArray(weights, kShaderPropFloat, two, 2);
    const std::vector<float> floats = ResolveOnePatch(kShaderPropFloat, ShaderValuePatch{8, weights, -1, 0, 0, 0, 4, 0}, sheet);
    EXPECT_EQ((std::vector<float>{1.5f, 2.5f, 0.0f, 0.0f}), floats);

    const std::vector<float> matrix = ResolveOnePatch(kShaderPropMatrix, ShaderValuePatch{0, GetShaderPropertyID("_ListMissing"), -1, 0, 0, 0, 1, 0}, sheet);
    Matrix4x4f identity;
    identity.SetIdentity();
    EXPECT_EQ(0, std::memcmp(matrix.data(), &identity, sizeof(identity)));

    // A location recorded against a larger sheet reads only what this one holds.
    const std::vector<float> clipped = ResolveOnePatch(kShaderPropVector, ShaderValuePatch{16, weights, 4, 0, 0, 3, 2, 0}, sheet);
    EXPECT_EQ((std::vector<float>(8, 0.0f)), clipped);
}

// A texture patched in binds as the shader's sampler declared it: a multisampled texture to a
// multisampled sampler is no mismatch.
TEST(ThreadedDisplayList, TexturePatchesKeepTheShadersMultisampledFlag)
{
    ShaderPropertySheet sheet(kMemTempAlloc);
    const int32_t name = GetShaderPropertyID("_ListMultisampled");
    ShaderTextureEntry entry;
    entry.textureID = 77;
    entry.textureDimension = 2;
    entry.multisampled = 1;
    sheet.SetTextureEntry(name, entry);
    StreamContext context;
    context.patches.textures.push_back(ShaderValuePatch{0, name, sheet.FindTextureOffset(name), 3, 1, 1, 1, 1});
    const std::vector<uint8_t> recorded(64, 0);
    ThreadedDisplayList* list = REDER_NEW(ThreadedDisplayList, kMemGfxDevice)(recorded.data(), recorded.size(), context);
    std::vector<uint8_t> data(list->GetPatchDataSize());
    LogCapture log;
    list->ResolvePatches(sheet, BuiltinShaderParamValues(), data.data());
    GfxTextureBinding binding;
    std::memcpy(&binding, data.data(), sizeof(binding));
    EXPECT_EQ((std::vector<int32_t>{3, 1, 1, 77}), (std::vector<int32_t>{binding.unit, binding.samplerIndex, binding.multisampled, binding.textureID}));
    EXPECT_TRUE(log.ConsoleText().empty()) << log.ConsoleText();
    list->Release();
}

TEST(ThreadedDisplayList, ARecordingHoldingAnUploadRunsOnceAndIsNotKept)
{
    ThreadedDevice<> device(1);
    device.client->BeginRecording();
    device.client->Clear(1, nullptr, 1.0f, 0);
    const uint8_t pixels[16] = {};
    device.client->UploadTexture2D(5, 2, pixels, 16, 2, 2, 4, 1, 0);
    ThreadedDisplayList* list = reinterpret_cast<ThreadedDisplayList*>(1);
    EXPECT_FALSE(device.client->EndRecording(&list, ShaderPropertySheet(kMemTempAlloc)));
    EXPECT_EQ(nullptr, list);
    EXPECT_EQ(1u, device.recorder->TraceOf({"Clear"}).size());
    EXPECT_EQ(1u, device.recorder->TraceOf({"UploadTexture2D"}).size());
}

TEST(ThreadedDisplayList, CallsThatWaitForAnAnswerRunAtOnceInsteadOfInTheRecording)
{
    ThreadedDevice<> device(2);
    GfxDeviceClient& client = *device.client;
    client.BeginRecording();
    client.Clear(1, nullptr, 1.0f, 0);
    uint8_t pixels[4] = {};
    EXPECT_FALSE(client.CaptureScreenshot(0, 0, 1, 1, pixels)) << "the null device captures nothing, and nothing hangs";
    client.SubmitAndWait();
    EXPECT_TRUE(client.IsSerializing()) << "still recording";
    device.Drain();
    EXPECT_TRUE(device.recorder->TraceOf({"Clear"}).empty()) << "the recording has not run yet";
    EXPECT_EQ(1u, device.recorder->TraceOf({"CaptureScreenshot"}).size());
    ThreadedDisplayList* list = nullptr;
    EXPECT_FALSE(client.EndRecording(&list, ShaderPropertySheet(kMemTempAlloc)));
    device.Drain();
    EXPECT_EQ(1u, device.recorder->TraceOf({"Clear"}).size());
}

TEST(ThreadedDisplayList, ReleasingAfterACallKeepsTheListUntilTheRenderThreadRanIt)
{
    ThreadedDevice<> device(2);
    GfxDeviceClient& client = *device.client;
    client.SetStencilReference(0);
    client.RunOnDeviceThread(&RenderThreadGate::Hold);
    client.BeginRecording();
    client.Clear(1, nullptr, 1.0f, 0);
    client.SetStencilReference(6);
    ThreadedDisplayList* list = nullptr;
    ASSERT_TRUE(client.EndRecording(&list, ShaderPropertySheet(kMemTempAlloc)));
    ASSERT_NE(nullptr, list);
    static_cast<GfxDisplayList*>(list)->Call(ShaderPropertySheet(kMemTempAlloc));   // through the base, as the engine holds it
    EXPECT_EQ(3, list->GetRefCount()) << "the owner and two queued calls";
    list->Release();
    EXPECT_EQ(6, client.GetCurrentContext().stencilReference) << "a call leaves the list's stencil reference";
    RenderThreadGate::Release();
    device.Drain();
    EXPECT_EQ(2u, device.recorder->TraceOf({"Clear"}).size());
}

TEST(ThreadedDynamicVBO, ChunksStreamToTheBackEndsBuffer)
{
    ThreadedDevice<> device(2);
    DynamicVBO& vbo = device.client->GetDynamicVBO();
    void* vertices = nullptr;
    void* indices = reinterpret_cast<void*>(1);
    ASSERT_TRUE(vbo.AcquireChunk(16, 4, 0, 0, kPrimitiveTriangleStrip, &vertices, &indices));
    EXPECT_NE(nullptr, vertices);
    EXPECT_EQ(nullptr, indices) << "no indices asked for";
    std::memset(vertices, 0x11, 64);
    vbo.CommitChunk(4, 0);
    vbo.DrawCommittedChunk(nullptr);

    ASSERT_TRUE(vbo.AcquireChunk(16, 4, 2, 6, kPrimitiveTriangles, &vertices, &indices));
    vbo.CommitChunk(0, 6);   // nothing written: nothing sent, nothing drawn
    vbo.DrawCommittedChunk(nullptr);
    device.Drain();
    const std::vector<std::string> draws = device.recorder->TraceOf({"DrawBuffers"});
    ASSERT_EQ(1u, draws.size());
    EXPECT_NE(std::string::npos, draws[0].find("vertices 4"));
}

TEST(ThreadedDynamicVBO, CommitsAboveTheAcquiredRoomAreClampedWithAnError)
{
    ThreadedDevice<> device(2);
    DynamicVBO& vbo = device.client->GetDynamicVBO();
    void* vertices = nullptr;
    ASSERT_TRUE(vbo.AcquireChunk(16, 4, 0, 0, kPrimitiveTriangles, &vertices, nullptr));
    LogCapture log;
    vbo.CommitChunk(400, 0);
    vbo.DrawCommittedChunk(nullptr);
    device.Drain();
    EXPECT_EQ(1u, log.Count());
    const std::vector<std::string> draws = device.recorder->TraceOf({"DrawBuffers"});
    ASSERT_EQ(1u, draws.size());
    EXPECT_NE(std::string::npos, draws[0].find("vertices 4"));
}

TEST(ThreadedDynamicVBO, ALostDeviceStillConsumesTheChunksBytes)
{
    ThreadedDevice<InvalidStateDevice> device(2);
    DynamicVBO& vbo = device.client->GetDynamicVBO();
    void* vertices = nullptr;
    void* indices = nullptr;
    ASSERT_TRUE(vbo.AcquireChunk(24, 300, 2, 900, kPrimitiveTriangles, &vertices, &indices));
    std::memset(vertices, 0x22, 24 * 300);
    std::memset(indices, 0, 2 * 900);
    vbo.CommitChunk(300, 900);
    vbo.DrawCommittedChunk(nullptr);
    device.client->Clear(1, nullptr, 1.0f, 0);
    LogCapture log;
    device.Drain();
    EXPECT_EQ(0u, log.Count());
    EXPECT_TRUE(device.recorder->TraceOf({"DrawBuffers"}).empty());
    EXPECT_EQ(1u, device.recorder->TraceOf({"Clear"}).size()) << "the next command was read in step";
}

TEST(ThreadedDynamicVBO, ImmediateVerticesRecordedOnTheRenderThreadDrawAsInDirectMode)
{
    auto draws = [](int mode) {
        ThreadedDevice<> device(mode);
        device.device->ImmediateBegin(kPrimitiveTriangleStrip, 0);
        for (int i = 0; i < 1000; ++i)
            device.device->ImmediateVertex(float(i), float(i % 2), 0.0f);
        device.device->ImmediateEnd();
        device.Drain();
        return ComparableTrace(*device.recorder, {"DrawBuffers", "EndBufferWrite"});
    };
    const std::vector<std::string> direct = draws(0);
    EXPECT_GE(direct.size(), 2u) << "a strip of 1000 vertices spans two chunks";
    EXPECT_EQ(direct, draws(2));
}

// Constants taken from the draw's properties need patching on each call: such a recording runs
// once and is not kept; one without them is.
TEST(ThreadedDisplayList, ARecordingWhoseConstantsNeedPatchingIsNotKept)
{
    GpuProgramParameters parameters;
    parameters.AddValueParam("_RecordedTint", 0, 0, kShaderParamFloat, 4, -1, -1, nullptr);
    parameters.Finalize();
    GpuProgram withConstants(6), without(6);
    withConstants.parameters = &parameters;
    for (GpuProgram* program : {&withConstants, &without})
    {
        ThreadedDevice<> device(1);
        GpuProgram* programs[6] = {program, nullptr, nullptr, nullptr, nullptr, nullptr};
        device.client->BeginRecording();
        device.client->SetShadersMainThread(programs, ShaderPropertySheet(kMemTempAlloc), nullptr);
        ThreadedDisplayList* list = nullptr;
        const bool kept = device.client->EndRecording(&list, ShaderPropertySheet(kMemTempAlloc));
        EXPECT_EQ(program == &without, kept);
        EXPECT_EQ(kept, list != nullptr);
        if (list != nullptr)
            list->Release();
    }
}

// A recorded texture patch binds as the recording's shader asked: a multisampled texture on a
// multisampled sampler is bound, not swapped for the default.
TEST(ThreadedDisplayList, TexturePatchesKeepTheSamplersMultisampling)
{
    StreamContext context;
    const int32_t builtinTexture = int32_t(0xC0000000u | 0u);
    context.patches.textures.push_back(ShaderValuePatch{0, builtinTexture, -1, 3, 1, 1, 1, 1});
    const std::vector<uint8_t> recorded(64, 0);
    ThreadedDisplayList* list = REDER_NEW(ThreadedDisplayList, kMemGfxDevice)(recorded.data(), recorded.size(), context);
    BuiltinShaderParamValues builtins;
    builtins.textures[0].textureID = 77;
    builtins.textures[0].multisampled = 1;
    std::vector<uint8_t> out(list->GetPatchDataSize());
    LogCapture log;
    list->ResolvePatches(ShaderPropertySheet(kMemTempAlloc), builtins, out.data());
    GfxTextureBinding binding;
    ASSERT_GE(out.size(), sizeof(binding));
    std::memcpy(&binding, out.data(), sizeof(binding));
    EXPECT_EQ(77, binding.textureID);
    EXPECT_EQ(1, binding.multisampled);
    EXPECT_EQ(0u, log.Count());
    list->Release();
}

namespace
{
struct InstanceCountDevice : RecordingGfxDevice
{
    void DrawBuffers(GfxBuffer* indexBuffer, int indexStride, GfxBuffer* const* vertexBuffers, const int* strides, int bufferCount,
                     const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration) override
    {
        RecordingGfxDevice::DrawBuffers(indexBuffer, indexStride, vertexBuffers, strides, bufferCount, ranges, rangeCount, declaration);
        instances.push_back(ranges[0].reserved0);
    }
    std::vector<uint32_t> instances;
};
} // namespace

// The instancing set-up's count reaches the back end's dynamic draws in every threading mode.
TEST(ThreadedDynamicVBO, DrawsCarryTheInstancingSetUpsCount)
{
    for (int mode : {0, 1, 2})
    {
        ThreadedDevice<InstanceCountDevice> device(mode);
        DynamicVBO& vbo = device.device->GetDynamicVBO();
        for (int count : {32, 64, 0})
        {
            void* vertices = nullptr;
            void* indices = nullptr;
            ASSERT_TRUE(vbo.AcquireChunk(16, 3, 0, 0, kPrimitiveTriangles, &vertices, &indices));
            std::memset(vertices, 0, 48);
            vbo.CommitChunk(3, 0);
            device.device->SetInstancingState(nullptr, nullptr, nullptr, 0, count);
            vbo.DrawCommittedChunk(nullptr);
        }
        device.Drain();
        EXPECT_EQ((std::vector<uint32_t>{32, 64, 0}), device.recorder->instances) << mode;
    }
}
