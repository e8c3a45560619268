#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>
#include "engine/core/logging/LogCapture.h"
#include "engine/core/logging/LogSystem.h"
#include "engine/gfx/GfxDeviceMatrixHelpers.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/GpuFencePool.h"
#include "engine/gfx/GpuQueryManager.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/materials/ComputeBuffer.h"
#include "engine/materials/GrabPasses.h"
#include "engine/render/batching/AsyncReadbackRequests.h"
#include "engine/render/batching/CommandBufferExecution.h"
#include "engine/render/batching/tests/BatchTestDevice.h"
#include "engine/shaders/ShaderPassContext.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/textures/RenderTexture.h"

namespace
{
// Two-pass materials, one node per renderer entry, and a pool of numbered textures.
class TestCommandEnvironment : public CommandBufferEnvironment, public GrabPassEnvironment
{
public:
    bool ResolveMaterial(int32_t instanceID, CommandBufferMaterial& out) override
    {
        out.passCount = 2;
        out.name = "Test " + std::to_string(instanceID);
        return true;
    }
    int32_t ApplyPass(const CommandBufferMaterial&, int pass, ShaderPassContext&, ShaderLabSubProgram*[6]) override
    {
        applied.push_back(pass);
        return 1;
    }
    int32_t MakeRenderNode(const CommandBufferRendererEntry&, const CommandBufferMaterial*, RenderNodeQueue& queue) override
    {
        RenderNode& node = queue.nodes.emplace_back();
        node.rendererData.m_RendererFlags = kRendererMesh;
        node.drawData = &mesh;
        return int32_t(queue.nodes.size() - 1);
    }

    const GrabCameraInfo* GetCurrentCamera() override { return nullptr; }
    const GrabTargetInfo* GetActiveTarget() override { return nullptr; }
    int32_t GetBackBufferFormat() override { return 0; }
    GrabRenderTexture* GetTemporary(const GrabTextureDesc&) override
    {
        textures.push_back(GrabRenderTexture{int32_t(textures.size() + 100), 4, 4, false});
        return &textures.back();
    }
    void ReleaseTemporary(GrabRenderTexture* texture) override { released.push_back(texture->textureID); }
    void CopyFromCurrentTarget(GrabRenderTexture&, const GrabRect&) override {}
    // The blit's material lives only as long as the execution: its name is kept instead.
    void Blit(ShaderPassContext&, const CommandBufferBlit& blit) override
    {
        blits.push_back(blit);
        blitMaterialNames.push_back(blit.material != nullptr ? std::string(blit.material->name.c_str()) : std::string());
        blits.back().material = nullptr;
    }

    std::vector<int> applied;
    std::vector<GrabRenderTexture> textures = std::vector<GrabRenderTexture>(0);
    std::vector<int32_t> released;
    std::vector<CommandBufferBlit> blits;
    std::vector<std::string> blitMaterialNames;
    BatchSubMesh subMesh{0, 3, 0, 0, 0, 0, 0, 3};
    BatchMeshData mesh = [this] {
        BatchMeshData data;
        data.subMeshes = &subMesh;
        data.subMeshCount = 1;
        return data;
    }();
};

class CommandBufferTest : public testing::Test
{
protected:
    CommandBufferTest() : buffer(RenderingCommandBuffer::Create(kMemTempAlloc))
    {
        environment.textures.reserve(16);
        buffer->name = "Effects";
        execution.device = &device;
        execution.pass = &pass;
        execution.nodes = &nodes;
        execution.pool = &environment;
        execution.environment = &environment;
    }
    ~CommandBufferTest() override
    {
        buffer->Release();
        ClearLogStringOnce();
    }
    void Run() { ExecuteCommandBuffer(*buffer, execution); }
    void AppendFloat(const char* name, float value)
    {
        const struct
        {
            int32_t name;
            float value;
        } record{GetShaderPropertyID(name), value};
        buffer->Append(kCommandFloat, record);
    }

    BatchTestDevice device;
    ShaderPassContext pass;
    RenderNodeQueue nodes;
    TestCommandEnvironment environment;
    CommandBufferExecution execution;
    RenderingCommandBuffer* buffer;
};

TEST_F(CommandBufferTest, AnEmptyStreamChangesNoDeviceState)
{
    Run();
    EXPECT_TRUE(device.GetTrace().empty());
}

TEST_F(CommandBufferTest, AnUnknownKindEndsTheBufferAfterTheEarlierCommands)
{
    AppendFloat("_Strength", 2.0f);
    buffer->Append(kCommandViewport, RectInt{1, 2, 3, 4});
    buffer->AppendKind(50);
    AppendFloat("_After", 1.0f);
    LogCapture log;
    Run();
    EXPECT_TRUE(log.HasMessage("Unknown RenderingCommandBuffer command: 50 (previous command: 16) in Effects"));
    EXPECT_GE(pass.properties.FindProperty(GetShaderPropertyID("_Strength"), kShaderPropFloat), 0);
    EXPECT_LT(pass.properties.FindProperty(GetShaderPropertyID("_After"), kShaderPropFloat), 0);
    EXPECT_EQ(1u, device.TraceOf({"SetViewport"}).size());
    // The saved matrices come back after the buffer.
    EXPECT_EQ(1u, device.TraceOf({"SetWorldMatrix"}).size());
}

TEST_F(CommandBufferTest, DrawMeshDrawsEveryPassOrRefusesAPassOutOfRange)
{
    buffer->materials.push_back(7);
    buffer->renderers.push_back({0, 1, 0, 0});
    struct Case
    {
        int16_t pass;
        std::vector<int> applied;
        bool logged;
    };
    const Case cases[] = {{-1, {0, 1}, false}, {1, {1}, false}, {2, {}, true}};
    for (const Case& c : cases)
    {
        buffer->Clear();
        buffer->materials.push_back(7);
        buffer->renderers.push_back({0, 1, 0, 0});
        struct
        {
            Matrix4x4f matrix;
            int32_t material;
            int16_t subMesh, pass;
            int32_t block, renderer;
        } record{Matrix4x4f(), 0, 0, c.pass, -1, 0};
        buffer->Append(kCommandDrawMesh, record);
        environment.applied.clear();
        device.draws.clear();
        LogCapture log;
        Run();
        EXPECT_EQ(c.applied, environment.applied) << c.pass;
        EXPECT_EQ(c.applied.size(), device.draws.size());
        EXPECT_EQ(c.logged, log.HasMessage("RenderingCommandBuffer: invalid pass index 2 in DrawMesh"));
    }
}

TEST_F(CommandBufferTest, ReleasingATemporaryMovesTheLastPairIntoItsSlot)
{
    const char* names[] = {"_TempA", "_TempB", "_TempC"};
    for (const char* name : names)
    {
        struct
        {
            int32_t name;
            GrabTextureDesc desc;
            int32_t mode;
            uint8_t extra[8];
            int32_t filter;
            uint8_t stereo;
        } record{GetShaderPropertyID(name), GrabTextureDesc(), 0, {}, 1, 0};
        buffer->Append(kCommandGetTemporary, record);
    }
    buffer->Append(kCommandReleaseTemporary, GetShaderPropertyID("_TempA"));
    std::vector<CommandBufferTemporary> temporaries;
    execution.temporaries = &temporaries;
    Run();
    ASSERT_EQ(2u, temporaries.size());
    EXPECT_EQ(GetShaderPropertyID("_TempC"), temporaries[0].name);
    EXPECT_EQ(GetShaderPropertyID("_TempB"), temporaries[1].name);
    EXPECT_EQ(std::vector<int32_t>{100}, environment.released);

    // Without a caller's list the state gives its own temporaries back at the end.
    execution.temporaries = nullptr;
    environment.released.clear();
    Run();
    EXPECT_EQ(3u, environment.released.size());   // the one released by the buffer, then the two it kept
}

TEST_F(CommandBufferTest, OnlyBuffersForAnotherQueueReportCommandsUnfitForAsyncCompute)
{
    AppendFloat("_Strength", 2.0f);
    for (int32_t queue : {3, 2})
    {
        buffer->queueValue = queue;
        LogCapture log;
        Run();
        EXPECT_EQ(queue != 3, log.HasMessage("Command buffer Effects contains at least one command (command type: 25) that is not suitable to be executed in async compute: (previous command: 50)"));
    }
}

TEST_F(CommandBufferTest, AnEventRunsItsMatchingBuffersAndTagsThoseOfAnotherQueue)
{
    CommandBufferEventLists lists(25);
    buffer->queueValue = 2;
    buffer->Append(kCommandViewport, RectInt{0, 0, 8, 8});
    RenderingCommandBuffer* skipped = RenderingCommandBuffer::Create(kMemTempAlloc);
    skipped->Append(kCommandViewport, RectInt{0, 0, 4, 4});
    lists.Add(5, skipped, 2);
    lists.Add(5, buffer, 1);
    skipped->Release();
    ExecuteCommandBuffersForEvent(lists, 5, 1, execution);
    const std::vector<std::string> expected = {"BeginQuery(#1, 1)", "SetQueryEventTag(2)", "EndQuery(#1, 0)", "SetQueryEventTag(2)", "SetViewport((0,0,8,8))",
                                               "SetQueryEventTag(3)"};
    EXPECT_EQ(expected, device.TraceOf({"BeginQuery", "EndQuery", "SetQueryEventTag", "SetViewport"}));
}

TEST_F(CommandBufferTest, ABufferForAnotherQueueIsFencedOnlyWhenTheDeviceHasFences)
{
    CommandBufferEventLists lists(25);
    buffer->Append(kCommandViewport, RectInt{0, 0, 8, 8});
    lists.Add(5, buffer, 1);
    const bool savedFences = GetGraphicsCaps().hasGPUFences;
    for (bool fences : {false, true})
    {
        SCOPED_TRACE(fences);
        GetGraphicsCaps().hasGPUFences = fences;
        CreateGpuFencePoolIfSupported(device);
        for (int32_t queue : {3, 2})
        {
            buffer->queueValue = queue;
            device.ClearTrace();
            ExecuteCommandBuffersForEvent(lists, 5, 1, execution);
            const std::vector<std::string> trace = device.TraceOf({"InsertGPUFence", "WaitOnGPUFence", "SetViewport"});
            if (fences && queue != 3)
            {
                // One fence, inserted before the buffer and waited on after it.
                ASSERT_EQ(3u, trace.size());
                EXPECT_EQ(0u, trace[0].find("InsertGPUFence(#"));
                EXPECT_EQ("SetViewport((0,0,8,8))", trace[1]);
                EXPECT_EQ("WaitOnGPUFence" + trace[0].substr(std::strlen("InsertGPUFence")), trace[2]);
            }
            else
                EXPECT_EQ((std::vector<std::string>{"SetViewport((0,0,8,8))"}), trace);
        }
        // The device reports the fence passed: the end of the frame hands it back to the pool.
        if (GpuFencePool* pool = GetGpuFencePool())
            pool->Update();
        DestroyGpuFencePool();
    }
    GetGraphicsCaps().hasGPUFences = savedFences;
}

TEST_F(CommandBufferTest, ArrayRecordsLongerThanTheStreamEndTheBuffer)
{
    AppendFloat("_Before", 1.0f);
    buffer->AppendKind(kCommandVectorArray);
    const int32_t header[2] = {GetShaderPropertyID("_Points"), 1000000};
    buffer->AppendBytes(header, sizeof(header));
    buffer->AppendBytes(header, sizeof(header));   // far fewer bytes than a million vectors
    LogCapture log;
    Run();
    EXPECT_TRUE(log.HasMessage("RenderingCommandBuffer: command 31 does not fit the stream of Effects"));
    EXPECT_GE(pass.properties.FindProperty(GetShaderPropertyID("_Before"), kShaderPropFloat), 0);
    EXPECT_LT(pass.properties.FindProperty(GetShaderPropertyID("_Points"), kShaderPropVector), 0);
}

// Render textures on the test device: the surface registry and the two formats they are made in.
class CommandBufferTargetTest : public CommandBufferTest
{
protected:
    CommandBufferTargetTest() : savedCaps(GetGraphicsCaps())
    {
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.maxRenderTextureSize = 4096;
        caps.npotRT = 2;
        caps.formatCaps[8] = ~0u;    // 8-bit RGBA
        caps.formatCaps[92] = ~0u;   // 24-bit depth with stencil
        SetRealGfxDevice(&device);
        SetGfxDevice(&device);
        CreateRenderSurfaceRegistry();
    }
    ~CommandBufferTargetTest() override
    {
        RenderTexture::SetBackBufferActive();
        for (RenderTexture* texture : textures)
            DestroyObject(texture);
        DestroyRenderSurfaceRegistry();
        SetGfxDevice(nullptr);
        SetRealGfxDevice(nullptr);
        GetGraphicsCaps() = savedCaps;
    }
    // A render texture the buffer names as render-target object `index`.
    RenderTexture* AddTarget(const char* name, int32_t colorFormat = 0, bool randomWrite = false)
    {
        RenderTexture* texture = NewObject<RenderTexture>(kMemTexture);
        texture->ResetToDefaults();
        texture->AwakeAfterLoad(AwakeMode(0));
        texture->SetName(name);
        texture->SetWidth(64);
        texture->SetHeight(32);
        texture->SetColorFormat(colorFormat);
        if (randomWrite)
        {
            RenderTextureDesc desc = texture->GetRenderTextureDesc();
            desc.flags |= kRTRandomWrite;
            texture->SetRenderTextureDesc(desc);
        }
        textures.push_back(texture);
        buffer->renderTargets.push_back(texture->GetInstanceID());
        return texture;
    }

    GraphicsCaps savedCaps;
    std::vector<RenderTexture*> textures;
};

struct SetTargetRecord
{
    int32_t object, type, name, mip, face, slice;
    uint8_t actions[4];
};

TEST_F(CommandBufferTargetTest, SetRenderTargetTakesOverItsActionsAndIsUndoneAfterTheBuffer)
{
    RenderTexture* texture = AddTarget("Glow");
    buffer->Append(kCommandSetRenderTarget, SetTargetRecord{0, 0, -1, 0, -1, 0, {2, 3, 0, 1}});
    execution.restore = false;
    Run();
    EXPECT_EQ(texture, RenderTexture::GetActive());
    const std::vector<std::string> setups = device.TraceOf({"SetRenderTargetsImpl"});
    ASSERT_EQ(1u, setups.size());
    EXPECT_NE(std::string::npos, setups[0].find("(load 2 store 3) depth")) << setups[0];
    EXPECT_EQ(std::string::npos, setups[0].find("store 1}")) << setups[0];   // only "don't care" and 3 are taken over

    RenderTexture::SetBackBufferActive();
    execution.restore = true;
    Run();
    EXPECT_EQ(nullptr, RenderTexture::GetActive());
    EXPECT_EQ(device.GetBackBufferColorSurface(), device.GetActiveRenderColorSurface(0));
}

TEST_F(CommandBufferTargetTest, SeveralTargetsActivateOnlyWhenEveryLookupSucceeds)
{
    AddTarget("First");
    AddTarget("Second");
    struct
    {
        int32_t count, objects[8], types[8], names[8], depthObject, depthType, depthName, mip, face, slice;
        uint8_t colorLoad[8], colorStore[8], depthLoad, depthStore;
    } record{};
    record.count = 2;
    record.objects[1] = 1;
    record.depthObject = -1;
    record.depthType = 0;
    record.depthName = GetShaderPropertyID("_MissingDepth");
    record.face = -1;
    static_assert(sizeof(record) == 144);
    buffer->Append(kCommandSetRenderTargets, record);
    execution.restore = false;
    LogCapture log;
    Run();
    EXPECT_TRUE(log.HasMessage("CommandBuffer: temporary render texture _MissingDepth not found while executing Effects (SetRenderTarget depth buffer)"));
    EXPECT_EQ(nullptr, RenderTexture::GetActive());

    buffer->Clear();
    buffer->renderTargets = {textures[0]->GetInstanceID(), textures[1]->GetInstanceID()};
    record.depthName = -1;   // the back buffer's depth
    buffer->Append(kCommandSetRenderTargets, record);
    Run();
    EXPECT_EQ(textures[0], RenderTexture::GetActive(0));
    EXPECT_EQ(textures[1]->GetColorSurface(), device.GetActiveRenderColorSurface(1));
}

TEST_F(CommandBufferTargetTest, RandomWriteNeedsTexturesMadeForIt)
{
    AddTarget("Plain");
    RenderTexture* writable = AddTarget("Writable", 0, true);
    for (int32_t object : {0, 1})
    {
        const int32_t record[4] = {2, object, 0, -1};
        buffer->Append(kCommandRandomWriteTexture, record);
    }
    LogCapture log;
    Run();
    EXPECT_TRUE(log.HasMessage("CommandBuffer: RenderTexture 'Plain' cannot be used with SetRandomWriteTarget because it does not have random write enabled"));
    const std::vector<std::string> binds = device.TraceOf({"SetRandomWriteTargetTexture"});
    ASSERT_EQ(2u, binds.size());
    EXPECT_EQ("SetRandomWriteTargetTexture(2, 0)", binds[0]);
    EXPECT_EQ("SetRandomWriteTargetTexture(2, " + std::to_string(writable->GetTextureID()) + ")", binds[1]);
}

TEST_F(CommandBufferTargetTest, ShadowSamplingIsSwitchedBackAfterTheBuffer)
{
    RenderTexture* shadows = AddTarget("Shadows", kRTFormatShadowMap);
    const int colourMode = AddTarget("Colour")->GetShadowSamplingMode();
    for (int32_t object : {0, 1})
    {
        const int32_t record[4] = {object, 0, -1, 1};
        buffer->Append(kCommandShadowSampling, record);
    }
    execution.restore = false;
    Run();
    EXPECT_EQ(1, shadows->GetShadowSamplingMode());
    EXPECT_EQ(0, shadows->GetSettings().m_FilterMode);
    EXPECT_EQ(colourMode, textures[1]->GetShadowSamplingMode());   // not a shadow map: untouched
    EXPECT_EQ(1, textures[1]->GetSettings().m_FilterMode);

    shadows->SetShadowSamplingMode(0);
    shadows->SetFilterMode(1);
    execution.restore = true;
    Run();
    EXPECT_EQ(0, shadows->GetShadowSamplingMode());
    EXPECT_EQ(1, shadows->GetSettings().m_FilterMode);
}

GfxPluginEventParams s_PluginParams;
int s_PluginEvent = -1;
void RecordPluginBlit(int eventId, void* data)
{
    s_PluginEvent = eventId;
    s_PluginParams = *static_cast<GfxPluginEventParams*>(data);
}

TEST_F(CommandBufferTargetTest, PluginBlitsHandTheirTexturesToTheCallback)
{
    RenderTexture* source = AddTarget("Source");
    RenderTexture* destination = AddTarget("Destination");
    ASSERT_TRUE(source->Create());
    struct
    {
        void* callback;
        uint32_t command;
        int32_t source[3], destination[3];
        uint32_t values[2];
    } record{reinterpret_cast<void*>(&RecordPluginBlit), 9, {0, -1, source->GetInstanceID()}, {0, -1, destination->GetInstanceID()}, {1, 2}};
    static_assert(sizeof(record) == 48);
    buffer->Append(kCommandPluginBlit, record, true);
    Run();
    EXPECT_EQ(6, s_PluginEvent);
    EXPECT_EQ(uint64_t(source->GetTextureID()), s_PluginParams.value);
    EXPECT_EQ(destination->GetColorSurface(), s_PluginParams.surface);
    EXPECT_EQ(9u, s_PluginParams.extra[0]);
    EXPECT_EQ(1u | (2ull << 32), s_PluginParams.extra[1]);
}

GfxDevice* s_ClipPlaneDevice = nullptr;
Vector4f s_NearPlaneAtEvent, s_NearPlaneOfMatrices;
Vector4f NearPlaneOf(GfxDevice& device)
{
    Plane planes[6];
    ExtractProjectionPlanes(device.GetDeviceProjectionMatrix() * device.GetViewMatrix(), planes);
    return Vector4f(planes[4].normal.x, planes[4].normal.y, planes[4].normal.z, planes[4].distance);
}
void RecordNearClipPlane(int)
{
    s_NearPlaneAtEvent = s_ClipPlaneDevice->GetBuiltinParams().vectors[kBuiltinVectorCameraWorldClipPlanes + 4];
    s_NearPlaneOfMatrices = NearPlaneOf(*s_ClipPlaneDevice);
}

TEST_F(CommandBufferTest, ViewProjectionMatricesMoveTheCameraClipPlanesForLaterCommands)
{
    const Vector4f& nearPlane = device.GetBuiltinParams().vectors[kBuiltinVectorCameraWorldClipPlanes + 4];
    struct
    {
        Matrix4x4f projection, view;
        uint8_t hasProjection, hasView;
    } matrices{};
    static_assert(sizeof(matrices) == 132);
    matrices.projection.SetOrtho(-1, 1, -1, 1, 0.5f, 10);
    matrices.view.SetTranslate(Vector3f(0, 0, -3));
    matrices.hasProjection = matrices.hasView = 1;
    buffer->Append(kCommandViewProjection, matrices);
    struct
    {
        GfxPluginEventCallback callback;
        int32_t eventID;
    } event{&RecordNearClipPlane, 1};
    buffer->Append(kCommandPluginEvent, event, true);
    s_ClipPlaneDevice = &device;
    s_NearPlaneAtEvent = Vector4f(0, 0, 0, 0);

    Run();

    // Commands after the matrices see the planes of those matrices (a depth plane facing along z).
    EXPECT_EQ(s_NearPlaneAtEvent, s_NearPlaneOfMatrices);
    EXPECT_GT(std::abs(s_NearPlaneAtEvent.z), 0.5f);
    // After the buffer the planes follow the restored matrices again.
    EXPECT_EQ(nearPlane, NearPlaneOf(device));
}

void TextureUpdateForTest(int, void*)
{
}

TEST_F(CommandBufferTest, PluginTextureUpdatesLayTheirParametersOutByVersion)
{
    struct
    {
        GfxTextureUpdateCallback callback;
        uint32_t textureID, userData;
        uint8_t version;
    } record{&TextureUpdateForTest, 0x1234, 77, 1};
    buffer->Append(kCommandPluginTextureUpdate, record, true);
    record.version = 2;
    buffer->Append(kCommandPluginTextureUpdate, record, true);
    record.version = 3;
    buffer->Append(kCommandPluginTextureUpdate, record, true);
    AppendFloat("_After", 1.0f);
    LogCapture log;
    Run();
    ASSERT_EQ(2u, device.textureUpdates.size());
    auto word = [&](size_t update, size_t offset) {
        uint32_t value = 0;
        std::memcpy(&value, device.textureUpdates[update].params + offset, 4);
        return value;
    };
    // Version 1: data pointer, user data, texture ID; version 2: data pointer, 64-bit ID, user data.
    EXPECT_EQ(&TextureUpdateForTest, device.textureUpdates[0].callback);
    EXPECT_EQ(1u, device.textureUpdates[0].params[0]);
    EXPECT_EQ(77u, word(0, 16));
    EXPECT_EQ(0x1234u, word(0, 20));
    EXPECT_EQ(2u, device.textureUpdates[1].params[0]);
    EXPECT_EQ(0x1234u, word(1, 16));
    EXPECT_EQ(0u, word(1, 20));
    EXPECT_EQ(77u, word(1, 24));
    EXPECT_TRUE(log.HasMessage("RenderingCommandBuffer: unknown texture update parameters version 3 in Effects"));
    EXPECT_GE(pass.properties.FindProperty(GetShaderPropertyID("_After"), kShaderPropFloat), 0) << "a bad version skips only its command";
}

// Refuses requests of size 0 and requests for a null texture.
class RecordingReadbacks : public AsyncReadbackRequests
{
public:
    AsyncReadbackHandle RequestBuffer(ComputeBuffer* buffer, uint32_t size, uint32_t offset) override
    {
        calls.push_back("buffer " + std::to_string(size) + " at " + std::to_string(offset));
        return buffer != nullptr && size != 0 ? AsyncReadbackHandle{this, 4} : AsyncReadbackHandle{};
    }
    AsyncReadbackHandle RequestTexture(Texture* texture, const AsyncReadbackTextureRegion& region) override
    {
        calls.push_back("texture mip " + std::to_string(region.mip) + " " + std::to_string(region.width) + "x" + std::to_string(region.height) + "x" +
                        std::to_string(region.depth) + " format " + std::to_string(region.format));
        return texture != nullptr ? AsyncReadbackHandle{this, 5} : AsyncReadbackHandle{};
    }
    void SetCallback(const AsyncReadbackHandle& request, uint32_t callback) override
    {
        calls.push_back("attach " + std::to_string(callback) + " to " + std::to_string(request.generation));
    }
    void InvokeWithFailure(uint32_t callback) override { calls.push_back("failed " + std::to_string(callback)); }

    std::vector<std::string> calls;
};

TEST_F(CommandBufferTest, ReadbacksAttachTheirCallbackOrFailItAtOnce)
{
    int bufferStandIn = 0, textureStandIn = 0;
    ComputeBuffer* computeBuffer = reinterpret_cast<ComputeBuffer*>(&bufferStandIn);
    Texture* texture = reinterpret_cast<Texture*>(&textureStandIn);
    struct BufferRecord
    {
        ComputeBuffer* buffer;
        uint32_t size, offset, callback;
    };
    struct TextureRecord
    {
        Texture* texture;
        uint32_t mip, x, width, y, height, z, depth, format, callback;
    };
    buffer->Append(kCommandReadbackBuffer, BufferRecord{computeBuffer, 64, 16, 11}, true);
    buffer->Append(kCommandReadbackBuffer, BufferRecord{computeBuffer, 0, 0, 12}, true);
    buffer->Append(kCommandReadbackTexture, TextureRecord{texture, 1, 0, 8, 0, 4, 0, 1, 4, 13}, true);
    buffer->Append(kCommandReadbackTexture, TextureRecord{nullptr, 0, 0, 1, 0, 1, 0, 1, 4, 14}, true);

    // Without a manager the requests are skipped with one warning.
    LogCapture log;
    Run();
    EXPECT_EQ(1u, log.Count());
    EXPECT_TRUE(log.HasMessage("RenderingCommandBuffer: asynchronous read-back is not available; the request in Effects was skipped"));

    RecordingReadbacks readbacks;
    SetAsyncReadbackRequests(&readbacks);
    Run();
    SetAsyncReadbackRequests(nullptr);
    const std::vector<std::string> expected = {"buffer 64 at 16", "attach 11 to 4", "buffer 0 at 0", "failed 12",
                                               "texture mip 1 8x4x1 format 4", "attach 13 to 5", "texture mip 0 1x1x1 format 4", "failed 14"};
    EXPECT_EQ(expected, readbacks.calls);
}

TEST_F(CommandBufferTest, ReadbackRecordsCutShortEndTheBuffer)
{
    buffer->AppendKind(kCommandReadbackTexture, true);
    const uint32_t partial[4] = {};
    buffer->AppendBytes(partial, sizeof(partial));
    RecordingReadbacks readbacks;
    SetAsyncReadbackRequests(&readbacks);
    LogCapture log;
    Run();
    SetAsyncReadbackRequests(nullptr);
    EXPECT_TRUE(readbacks.calls.empty());
    EXPECT_TRUE(log.HasMessage("RenderingCommandBuffer: command 49 does not fit the stream of Effects"));
}

TEST(CommandBufferListsTest, CopiesShareNothingAndFlagsAreFound)
{
    CommandBufferEventLists lists(25), copy(25);
    RenderingCommandBuffer* buffer = RenderingCommandBuffer::Create(kMemTempAlloc);
    buffer->flags = 1;
    buffer->queueValue = 2;
    lists.Add(3, buffer, 1);
    buffer->Release();
    copy.CopyFrom(lists);
    EXPECT_EQ(1, copy.GetBufferCount());
    EXPECT_TRUE(copy.HasFlaggedBuffer());
    EXPECT_NE(buffer, copy.GetBuffers(3)[0]);
    EXPECT_EQ(3, copy.GetBuffers(3)[0]->queueValue);
}

struct BlitCommandRecord
{
    int32_t source, sourceType, sourceName;
    int32_t destination, destinationType, destinationName;
    int32_t material;
    int16_t pass, padding;
    float scale[2], offset[2];
};

TEST_F(CommandBufferTargetTest, BlitsHandTheirTexturesMaterialAndPassToTheImageFilterBlit)
{
    RenderTexture* source = AddTarget("Source");
    RenderTexture* destination = AddTarget("Destination");
    ASSERT_TRUE(source->Create());
    buffer->textures.push_back(source->GetInstanceID());
    buffer->materials.push_back(77);
    // A material blit of pass 1, a plain copy with scale and offset, and one whose destination
    // names a temporary that was never acquired.
    buffer->Append(kCommandBlit, BlitCommandRecord{0, 0, -1, 1, 0, -1, 0, 1, 0, {1, 1}, {0, 0}});
    buffer->Append(kCommandBlit, BlitCommandRecord{0, 0, -1, 1, 0, -1, -1, -1, 0, {0.5f, 2}, {0.25f, 0}});
    buffer->Append(kCommandBlit, BlitCommandRecord{0, 0, -1, -1, 0, GetShaderPropertyID("_Missing"), -1, -1, 0, {1, 1}, {0, 0}});
    LogCapture log;
    Run();
    ASSERT_EQ(2u, environment.blits.size());
    const CommandBufferBlit& material = environment.blits[0];
    EXPECT_EQ(source, material.source);
    EXPECT_EQ(destination, material.destination);
    EXPECT_EQ("Test 77", environment.blitMaterialNames[0]);
    EXPECT_EQ(1, material.pass);
    const CommandBufferBlit& copy = environment.blits[1];
    EXPECT_EQ("", environment.blitMaterialNames[1]);
    EXPECT_EQ(0.5f, copy.scale[0]);
    EXPECT_EQ(2.0f, copy.scale[1]);
    EXPECT_EQ(0.25f, copy.offset[0]);
    EXPECT_TRUE(log.HasMessage("CommandBuffer: temporary render texture _Missing not found while executing Effects (Blit destination)"));
}

struct CopyTextureCommandRecord
{
    int32_t source, sourceType, sourceName, sourceElement, sourceMip, sourceX, sourceY, width, height;
    int32_t destination, destinationType, destinationName, destinationElement, destinationMip, destinationX, destinationY, mode;
};

// Copies between texture objects take the checked copy: every level of an element, and the
// size check of a level copy.
TEST_F(CommandBufferTargetTest, TextureCopiesCopyEveryLevelOfAnElementAndCheckTheirSizes)
{
    RenderTexture* source = AddTarget("Source");
    RenderTexture* destination = AddTarget("Destination");
    RenderTexture* narrow = AddTarget("Narrow");
    narrow->SetWidth(16);
    for (RenderTexture* texture : {source, destination, narrow})
    {
        texture->SetMipMap(true);
        buffer->textures.push_back(texture->GetInstanceID());
    }
    buffer->Append(kCommandCopyTexture, CopyTextureCommandRecord{0, 0, -1, 0, 0, 0, 0, 0, 0, 1, 0, -1, 0, 0, 0, 0, 2});
    buffer->Append(kCommandCopyTexture, CopyTextureCommandRecord{0, 0, -1, 0, 0, 0, 0, 0, 0, 2, 0, -1, 0, 0, 0, 0, 3});
    LogCapture log;
    Run();
    EXPECT_EQ(device.TraceOf({"CopyTextureElement"}).size(), size_t(source->GetMipLevelCount()));
    EXPECT_EQ(source->GetMipLevelCount(), 7);
    EXPECT_TRUE(log.HasMessage("Graphics.CopyTexture called with mismatching sizes (src 64x32 dst 16x32)"));
}

// Counter commands go through the compute buffers: only a buffer with a hidden counter has one
// to copy or reset, and a misaligned destination is reported.
TEST_F(CommandBufferTest, CounterCommandsTouchOnlyBuffersWithCounters)
{
    const GraphicsCaps savedCaps = GetGraphicsCaps();
    GetGraphicsCaps().shaderCaps |= 1u << 14;
    SetRealGfxDevice(&device);
    SetGfxDevice(&device);
    {
        ComputeBuffer plain(4, 4, 0);
        ComputeBuffer append(4, 4, kComputeBufferAppend);
        ComputeBuffer destination(4, 4, 0);
        struct CopyRecord
        {
            ComputeBuffer* source;
            ComputeBuffer* destination;
            int32_t offset;
        };
        struct RandomWriteRecord
        {
            int32_t index;
            uint8_t keepCounter;
            ComputeBuffer* buffer;
        };
        buffer->Append(kCommandCopyCounter, CopyRecord{&plain, &destination, 0}, true);
        buffer->Append(kCommandCopyCounter, CopyRecord{&append, &destination, 8}, true);
        buffer->Append(kCommandCopyCounter, CopyRecord{&append, &destination, 6}, true);
        buffer->Append(kCommandRandomWriteBuffer, RandomWriteRecord{1, 0, &plain}, true);
        buffer->Append(kCommandRandomWriteBuffer, RandomWriteRecord{2, 0, &append}, true);
        buffer->Append(kCommandRandomWriteBuffer, RandomWriteRecord{3, 1, &append}, true);
        device.ClearTrace();
        LogCapture log;
        Run();
        EXPECT_TRUE(log.HasMessage("dstOffsetBytes must be a multiple of 4"));
        const std::vector<std::string> counters = device.TraceOf({"CopyComputeBufferCount", "SetComputeBufferCounterValue"});
        ASSERT_EQ(2u, counters.size());
        EXPECT_EQ(0u, counters[0].find("CopyComputeBufferCount"));
        EXPECT_EQ(0u, counters[1].find("SetComputeBufferCounterValue"));
        EXPECT_EQ(3u, device.TraceOf({"SetRandomWriteTargetBuffer"}).size());
    }
    SetGfxDevice(nullptr);
    SetRealGfxDevice(nullptr);
    GetGraphicsCaps() = savedCaps;
}

// A copy holds its own reference on every query the buffer names; clearing drops it, and the
// last reference gives the native query back to the main device.
TEST_F(CommandBufferTest, CopiesReferenceTheirQueriesAndClearingDropsThem)
{
    SetGfxDevice(&device);
    GpuQueryRecord* query = TakeGpuQueryRecord();
    buffer->queries.push_back(query);
    RenderingCommandBuffer* copy = buffer->Copy();
    EXPECT_EQ(query->references.load(), 2);
    copy->Clear();
    EXPECT_TRUE(copy->queries.empty());
    EXPECT_EQ(query->references.load(), 1);
    copy->Release();
    buffer->Clear();
    EXPECT_TRUE(buffer->queries.empty());
    SetGfxDevice(nullptr);
}
} // namespace
