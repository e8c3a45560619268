#include <cstdio>
#include <cstdlib>
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/player/PlayerStartup.h"
#include "engine/textures/RenderBufferManager.h"
#include "engine/textures/TexturesModule.h"
#include "engine/textures/tests/TextureFixture.h"

namespace
{
bool FullHDCameraRect(float rect[4])
{
    rect[0] = 0;
    rect[1] = 0;
    rect[2] = 1920;
    rect[3] = 1080;
    return true;
}

class RenderBufferManagerTest : public TextureTest
{
protected:
    void SetUp() override
    {
        TextureTest::SetUp();
        GetGraphicsCaps().maxRenderTextureSize = 4096;
        GetGraphicsCaps().npotRT = 2;
        GetGraphicsCaps().formatCaps[8] = ~0u;   // what RenderTextureFormat 0 renders to
    }

    RenderTexture* Get(int width, int height, int readWrite = 0)
    {
        return pool().GetTemporary(width, height, 2, 0, readWrite, 0, 1, 0);
    }

    static RenderBufferManager::Textures& pool() { return GetRenderBufferManager().GetTextures(); }

    static bool Alive(int32_t instanceID) { return ResolveInstanceID(instanceID) != nullptr; }
};

TEST_F(RenderBufferManagerTest, RequestsWithoutAReleaseMakeNumberedTextures)
{
    RenderTexture* first = Get(256, 256);
    RenderTexture* second = Get(256, 256);
    ASSERT_NE(first, second);
    EXPECT_STREQ(first->GetName(), "TempBuffer 1 256x256");
    EXPECT_STREQ(second->GetName(), "TempBuffer 2 256x256");
    EXPECT_TRUE(first->IsCreated());
    EXPECT_EQ(first->GetHideFlags(), 61u);
}

TEST_F(RenderBufferManagerTest, AReleasedTextureComesBackClampedWithoutAnisotropy)
{
    RenderTexture* texture = Get(128, 64);
    texture->GetSettings().m_WrapU = 0;
    texture->GetSettings().m_Aniso = 4;
    pool().Release(texture);
    RenderTexture* again = Get(128, 64);
    EXPECT_EQ(again, texture);
    EXPECT_EQ(again->GetSettings().m_WrapU, 1);
    EXPECT_EQ(again->GetSettings().m_WrapV, 1);
    EXPECT_EQ(again->GetSettings().m_Aniso, 0);
    EXPECT_GT(again->GetTexelSizeY(), 0.0f);
}

TEST_F(RenderBufferManagerTest, ReuseIsLastReleasedFirst)
{
    RenderTexture* a = Get(32, 32);
    RenderTexture* b = Get(32, 32);
    pool().Release(a);
    pool().Release(b);
    EXPECT_EQ(Get(32, 32), b);
    EXPECT_EQ(Get(32, 32), a);
}

TEST_F(RenderBufferManagerTest, NonPositiveSizesFollowTheCurrentCamera)
{
    EXPECT_EQ(Get(-2, 0), nullptr);   // no camera
    GetRenderTargetCameraHooks().getCameraPixelRect = &FullHDCameraRect;
    struct Case
    {
        int width, height, expectedWidth, expectedHeight;
    };
    for (const Case& c : {Case{-2, 0, 960, 1080}, Case{512, 0, 1920, 1080}, Case{0, -4, 1920, 270}})
    {
        RenderTexture* texture = Get(c.width, c.height);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->GetWidth(), c.expectedWidth) << c.width << "x" << c.height;
        EXPECT_EQ(texture->GetHeight(), c.expectedHeight) << c.width << "x" << c.height;
    }
    EXPECT_EQ(pool().GetTemporary(0, 0, 2, 0, 0, kTempCube, 1, 0), nullptr);
}

TEST_F(RenderBufferManagerTest, AReleasedTextureLivesFifteenCollectionsAndDiesInTheSixteenth)
{
    RenderTexture* texture = Get(64, 64);
    const int32_t id = texture->GetInstanceID();
    pool().Release(texture);
    for (int frame = 0; frame < 15; ++frame)
        GetRenderBufferManager().Collect(15);
    EXPECT_TRUE(Alive(id));
    GetRenderBufferManager().Collect(15);
    EXPECT_FALSE(Alive(id));

    RenderTexture* handedOut = Get(64, 64);
    const int32_t handedOutID = handedOut->GetInstanceID();
    for (int frame = 0; frame < 20; ++frame)
        GetRenderBufferManager().Collect(0);
    EXPECT_TRUE(Alive(handedOutID));
}

TEST_F(RenderBufferManagerTest, ReleasingATextureThePoolDidNotMakeIsAnError)
{
    RenderTexture* texture = NewObject<RenderTexture>(kMemTexture);
    pool().Release(texture);
    EXPECT_TRUE(log.HasMessage("Attempting to release a non-temporary RenderTexture as a temporary texture."));
    EXPECT_EQ(texture->GetPoolEntry(), nullptr);
}

TEST_F(RenderBufferManagerTest, ARequestInGammaSpaceIgnoresSRGBAndSharesWithLinearOnes)
{
    RenderTexture* sRGB = Get(16, 16, 0);
    EXPECT_EQ(sRGB->GetRenderTextureDesc().flags & kRTSRGB, 0);
    pool().Release(sRGB);
    EXPECT_EQ(Get(16, 16, 1), sRGB);
}

TEST_F(RenderBufferManagerTest, AReleasedTextureThatAScriptDestroyedIsDroppedOnReuseAndCollection)
{
    RenderTexture* a = Get(48, 48);
    RenderTexture* b = Get(48, 48);
    pool().Release(a);
    pool().Release(b);
    DestroyObject(b);
    EXPECT_EQ(Get(48, 48), a);

    pool().Release(a);
    DestroyObject(a);
    RenderTexture* fresh = Get(48, 48);
    ASSERT_NE(fresh, nullptr);
    EXPECT_STREQ(fresh->GetName(), "TempBuffer 3 48x48");

    pool().Release(fresh);
    DestroyObject(fresh);
    GetRenderBufferManager().Collect(0);
    EXPECT_STREQ(Get(48, 48)->GetName(), "TempBuffer 4 48x48");
}

TEST_F(RenderBufferManagerTest, BuffersAreReusedByDescriptionAndComputeUsageGetsAnID)
{
    RenderBufferManager::Buffers& buffers = GetRenderBufferManager().GetBuffers();
    GfxBuffer* compute = buffers.GetTemporary(256, 0x10, 16);
    EXPECT_NE(compute->desc.bufferID, 0u);
    GfxBuffer* plain = buffers.GetTemporary(256, 0x1, 16);
    EXPECT_EQ(plain->desc.bufferID, 0u);
    buffers.Release(compute);
    EXPECT_NE(buffers.GetTemporary(256, 0x1, 16), compute);
    EXPECT_EQ(buffers.GetTemporary(256, 0x10, 16), compute);
    buffers.Release(plain);
    device.ClearTrace();
    for (int frame = 0; frame < 16; ++frame)
        GetRenderBufferManager().Collect(15);
    EXPECT_EQ(device.TraceOf({"DeleteBuffer"}).size(), 1u);
}

// A request the device cannot serve gets no buffer: none without a device, none whose size the
// device's 32-bit size would cut (it would come back under another key).
TEST_F(RenderBufferManagerTest, BufferRequestsTheDeviceCannotServeGetNone)
{
    RenderBufferManager::Buffers& buffers = GetRenderBufferManager().GetBuffers();
    EXPECT_EQ(buffers.GetTemporary(uint64_t(1) << 32, 0x1, 16), nullptr);
    SetGfxDevice(nullptr);
    EXPECT_EQ(buffers.GetTemporary(256, 0x10, 16), nullptr);
    SetGfxDevice(&device);
}

// The engine's clean-up takes the pools down after the modules' clean-up: pooled buffers go back
// to the device and nothing of the manager outlives the engine.
TEST_F(RenderBufferManagerTest, TheEngineCleanUpDestroysThePools)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            RegisterTexturesModule();
            RenderBufferManager::Buffers& buffers = GetRenderBufferManager().GetBuffers();
            buffers.Release(buffers.GetTemporary(256, 0x1, 16));
            pool().Release(Get(64, 64));
            device.ClearTrace();
            CleanupEngine();
            std::fprintf(stderr, "pools %d, deleted buffers %d", int(HasRenderBufferManager()), int(device.TraceOf({"DeleteBuffer"}).size()));
            std::exit(0);
        },
        testing::ExitedWithCode(0), "pools 0, deleted buffers 1");
}
} // namespace
