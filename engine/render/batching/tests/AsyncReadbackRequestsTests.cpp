// Command-buffer read-backs over the engine's read-back manager: requests reach it with their
// arguments, callbacks run when the device finishes, and refused or stale requests fail at once.
#include <gtest/gtest.h>
#include <vector>
#include "engine/core/logging/LogCapture.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/testing/RecordingGfxDevice.h"
#include "engine/materials/ComputeBuffer.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/render/batching/AsyncReadbackRequests.h"
#include "engine/textures/RenderTexture.h"

class FinishingDevice : public RecordingGfxDevice
{
public:
    void RequestAsyncReadback(GfxAsyncReadbackData* data, const AsyncReadbackRequest&) override
    {
        data->status = 1;
    }
    void UpdateAsyncReadbackData(GfxAsyncReadbackData* data, bool wait) override
    {
        if ((finish || wait) && data->status == 1)
            data->status = 0;
    }
    bool finish = false;
};

namespace
{

struct Invocation
{
    uint32_t callback;
    AsyncReadbackNode* node;
    uint32_t generation;
};
std::vector<Invocation> s_Invocations;
int s_Released = 0;

// Stands in for the delegate behind a handle: records which handle ran with which request.
AsyncReadbackCallback RecordingCallback(uint32_t callback)
{
    AsyncReadbackCallback made;
    made.invoke = [](void* context, AsyncGPUReadbackRequest request) {
        s_Invocations.push_back({uint32_t(reinterpret_cast<uintptr_t>(context)), request.node, request.generation});
    };
    made.release = [](void*) { ++s_Released; };
    made.context = reinterpret_cast<void*>(uintptr_t(callback));
    return made;
}
} // namespace

class AsyncReadbackRequestsTest : public testing::Test
{
protected:
    AsyncReadbackRequestsTest() : savedCaps(GetGraphicsCaps())
    {
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.shaderCaps |= 1u << 14;   // compute buffers
        caps.maxRenderTextureSize = 4096;
        caps.npotRT = 2;
        caps.formatCaps[8] = ~0u;
        SetRealGfxDevice(&device);
        SetGfxDevice(&device);
        CreateRenderSurfaceRegistry();
        s_Invocations.clear();
        s_Released = 0;
    }
    ~AsyncReadbackRequestsTest() override
    {
        AsyncGPUReadbackManager::Destroy();
        DestroyRenderSurfaceRegistry();
        SetGfxDevice(nullptr);
        SetRealGfxDevice(nullptr);
        GetGraphicsCaps() = savedCaps;
    }

    GraphicsCaps savedCaps;
    FinishingDevice device;
    ManagerReadbackRequests requests{RecordingCallback};
};

TEST_F(AsyncReadbackRequestsTest, TheEngineManagerAnswersOnlyWhileItExists)
{
    EXPECT_EQ(GetAsyncReadbackRequests(), nullptr);
    AsyncGPUReadbackManager::Create();
    AsyncReadbackRequests* engine = GetAsyncReadbackRequests();
    EXPECT_NE(engine, nullptr);
    SetAsyncReadbackRequests(&requests);
    EXPECT_EQ(GetAsyncReadbackRequests(), &requests) << "a set one goes first";
    SetAsyncReadbackRequests(nullptr);
    EXPECT_EQ(GetAsyncReadbackRequests(), engine);
    AsyncGPUReadbackManager::Destroy();
    EXPECT_EQ(GetAsyncReadbackRequests(), nullptr);
}

TEST_F(AsyncReadbackRequestsTest, ABufferRequestRunsItsCallbackInTheUpdateThatSeesItFinish)
{
    AsyncGPUReadbackManager::Create();
    ComputeBuffer buffer(16, 4, 0);
    ASSERT_NE(buffer.GetComputeBufferID(), 0u);
    const AsyncReadbackHandle handle = requests.RequestBuffer(&buffer, 8, 4);
    ASSERT_NE(handle.node, nullptr);
    const ReadbackDesc& desc = static_cast<AsyncReadbackNode*>(handle.node)->request.GetDesc();
    EXPECT_EQ(desc.source, buffer.GetComputeBufferID());
    EXPECT_EQ(desc.x, 4u);
    EXPECT_EQ(desc.width, 8u);

    requests.SetCallback(handle, 21);
    AsyncGPUReadbackManager::Get()->Update();
    EXPECT_TRUE(s_Invocations.empty()) << "still pending";
    device.finish = true;
    AsyncGPUReadbackManager::Get()->Update();
    ASSERT_EQ(s_Invocations.size(), 1u);
    EXPECT_EQ(s_Invocations[0].callback, 21u);
    EXPECT_EQ(s_Invocations[0].node, handle.node);
    EXPECT_EQ(s_Invocations[0].generation, handle.generation);
    EXPECT_EQ(s_Released, 1);
}

TEST_F(AsyncReadbackRequestsTest, ATextureRegionReachesTheRequestInOrder)
{
    AsyncGPUReadbackManager::Create();
    RenderTexture* texture = NewObject<RenderTexture>(kMemTexture);
    texture->ResetToDefaults();
    texture->AwakeAfterLoad(AwakeMode(0));
    texture->SetWidth(64);
    texture->SetHeight(32);
    ASSERT_TRUE(texture->Create());
    AsyncReadbackTextureRegion region;
    region.x = 3;
    region.width = 5;
    region.y = 7;
    region.height = 11;
    region.depth = 1;
    region.format = 4;   // RGBA32
    const AsyncReadbackHandle handle = requests.RequestTexture(texture, region);
    ASSERT_NE(handle.node, nullptr);
    const ReadbackDesc& desc = static_cast<AsyncReadbackNode*>(handle.node)->request.GetDesc();
    EXPECT_EQ(desc.x, 3u);
    EXPECT_EQ(desc.width, 5u);
    EXPECT_EQ(desc.y, 7u);
    EXPECT_EQ(desc.height, 11u);
    EXPECT_EQ(static_cast<AsyncReadbackNode*>(handle.node)->request.GetLayerSize(), 5u * 11u * 4u);
    AsyncGPUReadbackManager::Destroy();
    DestroyObject(texture);
}

// A refused request, a handle whose node has been recycled, and a missing manager all hand the
// callback a failed (empty) request at once, and release what it took.
TEST_F(AsyncReadbackRequestsTest, RefusedAndStaleRequestsFailTheirCallbackAtOnce)
{
    LogCapture log;
    EXPECT_EQ(requests.RequestBuffer(nullptr, 4, 0).node, nullptr) << "no manager yet";
    requests.SetCallback(AsyncReadbackHandle{}, 30);

    AsyncGPUReadbackManager::Create();
    EXPECT_EQ(requests.RequestTexture(nullptr, AsyncReadbackTextureRegion{}).node, nullptr);
    EXPECT_TRUE(log.HasMessage("AsyncGPUReadback - Texture is NULL"));
    requests.InvokeWithFailure(31);

    ComputeBuffer buffer(4, 4, 0);
    device.finish = true;
    const AsyncReadbackHandle kept = requests.RequestBuffer(&buffer, 16, 0);
    ASSERT_NE(kept.node, nullptr);
    AsyncGPUReadbackManager::Get()->Update();
    AsyncGPUReadbackManager::Get()->Update();
    requests.SetCallback(kept, 32);

    ASSERT_EQ(s_Invocations.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(s_Invocations[i].callback, 30u + i);
        EXPECT_EQ(s_Invocations[i].node, nullptr);
    }
    EXPECT_EQ(s_Released, 3);
}
