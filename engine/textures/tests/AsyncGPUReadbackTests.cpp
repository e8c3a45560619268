// Read-back requests, their checks and the manager's per-frame callbacks, over a device that
// finishes requests when the test says.
#include <stdexcept>
#include <string>
#include <vector>
#include "engine/core/color/ColorUtility.h"
#include "engine/image/GraphicsFormat.h"
#include "engine/image/TextureFormat.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/textures/AsyncGPUReadback.h"
#include "engine/textures/RenderTexture.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/tests/TextureFixture.h"

class ReadbackTestDevice : public TextureTestDevice
{
public:
    void RequestAsyncReadback(GfxAsyncReadbackData* data, const AsyncReadbackRequest& request) override
    {
        RecordingGfxDevice::RequestAsyncReadback(data, request);
        data->status = refuse ? 0x7FFFFFFF : 1;
    }
    void UpdateAsyncReadbackData(GfxAsyncReadbackData* data, bool wait) override
    {
        if ((finish || wait) && data->status == 1)
            data->status = 0;
    }
    bool finish = false;
    bool refuse = false;
};

class AsyncGPUReadbackTest : public TextureTest
{
protected:
    void SetUp() override
    {
        TextureTest::SetUp();
        SetGfxDevice(&readbackDevice);
        SetRealGfxDevice(&readbackDevice);
        AsyncGPUReadbackManager::Create();
    }
    void TearDown() override
    {
        AsyncGPUReadbackManager::Destroy();
        SetActiveColorSpaceQuery(nullptr);
        TextureTest::TearDown();
    }
    AsyncGPUReadbackManager& Manager() { return *AsyncGPUReadbackManager::Get(); }

    // Counts its calls and keeps the handles it got.
    static AsyncReadbackCallback Counting(std::vector<AsyncGPUReadbackRequest>* calls)
    {
        AsyncReadbackCallback callback;
        callback.invoke = [](void* context, AsyncGPUReadbackRequest request) { static_cast<std::vector<AsyncGPUReadbackRequest>*>(context)->push_back(request); };
        callback.context = calls;
        return callback;
    }

    ReadbackTestDevice readbackDevice;
    ReadbackBufferSource buffer{7, 16, 4};   // 64 bytes
};

namespace
{
Texture2D* MakeReadbackTexture(int width, int height, uint32_t flags)
{
    Texture2D* texture = NewObject<Texture2D>();
    texture->InitStorage(width, height, kTexFormatRGBA32, flags, 1, -1);
    texture->AwakeAfterLoad(kAwakeAfterCreation);
    return texture;
}
} // namespace

TEST_F(AsyncGPUReadbackTest, SmallRequestsUseInlineStorageAndLargerOnesAllocate)
{
    ReadbackBufferSource large{7, 32, 4};
    const ReadbackRequest* small = Manager().RequestBuffer(&buffer, 16, 0).Get();
    const ReadbackRequest* big = Manager().RequestBuffer(&large, 65, 3).Get();
    ASSERT_NE(small, nullptr);
    ASSERT_NE(big, nullptr);
    EXPECT_TRUE(small->UsesInlineStorage());
    EXPECT_FALSE(big->UsesInlineStorage());
    EXPECT_EQ(reinterpret_cast<uintptr_t>(big->GetData()) % 16, 0u);
    EXPECT_EQ(big->GetDesc().x, 3u);
    EXPECT_EQ(big->GetDesc().width, 65u);
    EXPECT_EQ(big->GetLayerSize(), 65u);
    EXPECT_EQ(small->GetStatus(), 1);
}

// Offset and size are summed in 64 bits: a wrapping offset is refused, not read past the buffer.
TEST_F(AsyncGPUReadbackTest, BufferChecksRefuseEmptyMissingAndOutOfRangeRequests)
{
    struct Case
    {
        const ReadbackBufferSource* source;
        uint32_t size, offset;
        const char* message;
    };
    ReadbackBufferSource noDeviceBuffer{0, 16, 4};
    const Case cases[] = {
        {nullptr, 4, 0, "AsyncGPUReadback - ComputeBuffer is NULL"},
        {&noDeviceBuffer, 4, 0, "AsyncGPUReadback - ComputeBufferID is invalid"},
        {&buffer, 0, 0, "AsyncGPUReadback - Out of bounds arguments - src offset:0 dst size:0 src size:64"},
        {&buffer, 8, 60, "AsyncGPUReadback - Out of bounds arguments - src offset:60 dst size:8 src size:64"},
        {&buffer, 32, 0xFFFFFFF0u, "AsyncGPUReadback - Out of bounds arguments - src offset:4294967280 dst size:32 src size:64"},
    };
    for (const Case& c : cases)
    {
        log.Clear();
        AsyncGPUReadbackRequest request = Manager().RequestBuffer(c.source, c.size, c.offset);
        EXPECT_EQ(request.node, nullptr) << c.message;
        EXPECT_TRUE(log.HasMessage(c.message)) << c.message;
    }
    EXPECT_NE(Manager().RequestBuffer(&buffer, 64, 0).node, nullptr);
}

TEST_F(AsyncGPUReadbackTest, TextureChecksUseTheMipSize)
{
    Texture2D* texture = MakeReadbackTexture(256, 128, kTexCreateMips);
    EXPECT_EQ(Manager().RequestTexture(texture, 1, 0, 200, 0, 10, 0, 1, kTexFormatRGBA32).node, nullptr);
    EXPECT_TRUE(log.HasMessage("AsyncGPUReadback - Out of bounds arguments - src offset:(0,0,0) dst dim:(200,10,1) src dim:(128,64,1)"));
    EXPECT_EQ(Manager().RequestTexture(texture, 9, 0, 1, 0, 1, 0, 1, kTexFormatRGBA32).node, nullptr);
    EXPECT_TRUE(log.HasMessage("AsyncGPUReadback - Invalid mipIndex: 9"));
    EXPECT_EQ(Manager().RequestTexture(texture, 0, 0, 0, 0, 1, 0, 1, kTexFormatRGBA32).node, nullptr);
    EXPECT_TRUE(log.HasMessage("AsyncGPUReadback - width, height and depth cannot be 0"));
    EXPECT_EQ(Manager().RequestTexture(texture, 0, 0xFFFFFFFFu, 2, 0, 1, 0, 1, kTexFormatRGBA32).node, nullptr);
    EXPECT_EQ(Manager().RequestTexture(nullptr, 0, 0, 1, 0, 1, 0, 1, kTexFormatRGBA32).node, nullptr);
    EXPECT_TRUE(log.HasMessage("AsyncGPUReadback - Texture is NULL"));

    const ReadbackRequest* request = Manager().RequestTexture(texture, 1, 8, 120, 4, 60, 0, 1, kTexFormatRGBA32).Get();
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->GetDesc().kind, 1u);
    EXPECT_EQ(request->GetDesc().mipIndex, 1u);
    EXPECT_EQ(request->GetDesc().source, uint64_t(texture->GetTextureID()));
    EXPECT_EQ(request->GetLayerSize(), 120u * 60u * 4u);
}

TEST_F(AsyncGPUReadbackTest, SrgbRenderTextureInLinearSpaceReadsBackAsRgba32)
{
    SetActiveColorSpaceQuery([] { return int32_t(1); });
    RenderTexture* texture = NewObject<RenderTexture>(kMemTexture);
    texture->ResetToDefaults();
    texture->AwakeAfterLoad(AwakeMode(0));
    texture->SetColorFormat(0);
    texture->SetColorSpaceNoApply(1);
    EXPECT_EQ(GetReadbackTextureFormat(*texture), kTexFormatRGBA32);
    EXPECT_TRUE(IsSRGBFormat(GetGraphicsFormat(GetReadbackTextureFormat(*texture), true)));
}

TEST_F(AsyncGPUReadbackTest, CallbacksRunOnceTheRequestHasFinished)
{
    std::vector<AsyncGPUReadbackRequest> early, late;
    AsyncGPUReadbackRequest pending = Manager().RequestBuffer(&buffer, 16, 0);
    Manager().SetCallback(pending, Counting(&early));
    Manager().Update();
    EXPECT_TRUE(early.empty());

    readbackDevice.finish = true;
    Manager().Update();
    ASSERT_EQ(early.size(), 1u);
    EXPECT_EQ(early[0].node, pending.node);
    EXPECT_TRUE(pending.IsValid());   // readable during the frame of its callback

    // Set after completion: runs at once.
    Manager().SetCallback(pending, Counting(&late));
    EXPECT_EQ(late.size(), 1u);

    Manager().Update();
    EXPECT_FALSE(pending.IsValid());
    EXPECT_EQ(pending.Get(), nullptr);
    // A recycled node is reused with a new generation.
    AsyncGPUReadbackRequest next = Manager().RequestBuffer(&buffer, 8, 0);
    EXPECT_EQ(next.node, pending.node);
    EXPECT_NE(next.generation, pending.generation);
}

TEST_F(AsyncGPUReadbackTest, AThrowingCallbackIsLoggedAndTheOthersStillRun)
{
    std::vector<AsyncGPUReadbackRequest> calls;
    AsyncReadbackCallback throwing;
    throwing.invoke = [](void*, AsyncGPUReadbackRequest) { throw std::runtime_error("boom"); };
    Manager().SetCallback(Manager().RequestBuffer(&buffer, 16, 0), throwing);
    Manager().SetCallback(Manager().RequestBuffer(&buffer, 16, 16), Counting(&calls));
    readbackDevice.finish = true;
    Manager().Update();
    EXPECT_TRUE(log.HasMessage("AsyncGPUReadback - callback failed: boom"));
    EXPECT_EQ(calls.size(), 1u);
}

// Clearing before the domain unloads forces pending requests to finish and frees them.
TEST_F(AsyncGPUReadbackTest, ClearAllRecyclesPendingRequests)
{
    int released = 0;
    AsyncReadbackCallback callback;
    callback.invoke = [](void*, AsyncGPUReadbackRequest) {};
    callback.release = [](void* context) { ++*static_cast<int*>(context); };
    callback.context = &released;
    AsyncGPUReadbackRequest request = Manager().RequestBuffer(&buffer, 16, 0);
    Manager().SetCallback(request, callback);
    Manager().ClearAll();
    EXPECT_FALSE(request.IsValid());
    EXPECT_EQ(released, 1);
}
