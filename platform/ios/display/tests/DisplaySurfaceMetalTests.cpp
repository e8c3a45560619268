#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "engine/core/logging/LogCapture.h"
#include "engine/core/math/Color.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/PlayerSurfaces.h"
#include "engine/gfx/metal/HostMetal.h"
#include "engine/gfx/metal/PlayerSurfacesMetal.h"
#include "engine/gfx/metal/RenderSurfaceMetal.h"
#include "engine/gfx/metal/TextureRecordMetal.h"
#include "engine/core/memory/Memory.h"
#include "engine/gfx/metal/GfxDeviceMetal.h"
#include "engine/gfx/threaded/GfxDeviceClient.h"
#include "platform/linux/metal/MetalStandIn.h"
#include "platform/ios/app/RenderingApi.h"
#include "platform/ios/display/DisplayManager.h"
#include "platform/ios/display/DisplaySurfaceMetal.h"

namespace
{
int AnswerMetalApi()
{
    return apiMetal;
}

// The stand-in's 64 x 48 screen as the main display, presenting through the Metal device.
class DisplaySurfaceMetalTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        pool = objc_autoreleasePoolPush();
        MetalDeviceProfile profile;
        profile.screenWidth = 64;
        profile.screenHeight = 48;
        MetalStandInSetProfile(profile);
        device = static_cast<GfxDeviceMetal*>(CreateGfxDeviceMetal());
        ASSERT_NE(nullptr, device);
        SetGfxDevice(device);
        SetRealGfxDevice(device);
        SetPlayerSurfaceApiSource(&AnswerMetalApi);
        RegisterPlayerSurfacesMetal();
        surfaceApi.SetFrameSink([this](const uint8_t* rgba, uint32_t width, uint32_t height) {
            frame.assign(rgba, rgba + size_t(width) * height * 4);
            frameWidth = width;
            ++frames;
        });
        DisplayManager::Initialize(&screen, apiMetal, &surfaceApi).SetMsaaSupported(true);
        ConnectMetalDisplayFrames(true);
    }
    void TearDown() override
    {
        ConnectMetalDisplayFrames(false);
        DisplayManager::Shutdown();
        SetPlayerSurfaceApiSource(nullptr);
        SetGfxDevice(nullptr);
        SetRealGfxDevice(nullptr);
        ResetAutomaticMemorylessDepth();
        REDER_DELETE(device, kMemGfxDevice);
        objc_autoreleasePoolPop(pool);
        ResetGraphicsCaps();
    }
    // The host presents its displays while the device presents (HostNotifyPresent), before the
    // frame is submitted.
    void PresentFrame()
    {
        DisplayManager::Instance()->Present();
        device->PresentFrame();
    }
    RederDisplaySurfaceMTL& Build(int samples, int width, int height, bool memorylessDepth = false)
    {
        RenderingSurfaceParams params;
        params.msaaSampleCount = samples;
        params.renderW = width;
        params.renderH = height;
        params.metalMemorylessDepth = memorylessDepth;
        DisplayConnection& main = DisplayManager::Instance()->MainDisplay();
        main.RecreateSurface(params);
        PlayerSurfaceRecreated(HostMainDisplayColorSurface(), HostMainDisplayDepthSurface());
        return static_cast<RederDisplaySurfaceMTL&>(*main.GetSurface());
    }
    void ClearAndPresent(const ColorRGBAf& color)
    {
        device->Clear(1, &color, 1.0f, 0);
        PresentFrame();
    }
    bool FrameIs(uint8_t r, uint8_t g, uint8_t b) const
    {
        for (size_t i = 0; i < frame.size(); i += 4)
            if (frame[i] != r || frame[i + 1] != g || frame[i + 2] != b)
                return false;
        return !frame.empty();
    }

    GfxDeviceMetal* device = nullptr;
    void* pool = nullptr;
    UIScreen screen{64, 48};
    DisplaySurfaceApiMetal surfaceApi;
    std::vector<uint8_t> frame;
    uint32_t frameWidth = 0;
    int frames = 0;
};

TEST_F(DisplaySurfaceMetalTest, AFrameThatNeverBindsTheBackBufferTakesNoDrawable)
{
    RederDisplaySurfaceMTL& surface = Build(1, -1, -1);
    EXPECT_FALSE(surface.targetColorRT);
    PresentFrame();
    EXPECT_EQ(nullptr, surface.drawableLayer->lastPresentedTexture());
    // The dump still gets a (cleared) frame of the screen's size.
    EXPECT_EQ(1, frames);
    EXPECT_EQ(64u, frameWidth);
    EXPECT_TRUE(FrameIs(0, 0, 0));
    EXPECT_EQ(0, MetalStandInValidationFailureCount());
}

TEST_F(DisplaySurfaceMetalTest, TheDrawableProxiesKeepNoContents)
{
    RederDisplaySurfaceMTL& surface = Build(1, -1, -1);
    for (MetalRef<MTLTexture>& proxy : surface.drawableProxies)
    {
        ASSERT_TRUE(proxy);
        EXPECT_EQ(MTLPurgeableStateEmpty, proxy->setPurgeableState(MTLPurgeableStateKeepCurrent));
    }
    ClearAndPresent(ColorRGBAf(0, 1, 0, 1));
    EXPECT_TRUE(FrameIs(0, 255, 0));
}

TEST_F(DisplaySurfaceMetalTest, ScreenSizeRenderingDrawsStraightIntoTheDrawable)
{
    RederDisplaySurfaceMTL& surface = Build(1, -1, -1);
    ClearAndPresent(ColorRGBAf(0, 1, 0, 1));
    ASSERT_NE(nullptr, surface.drawableLayer->lastPresentedTexture());
    EXPECT_TRUE(FrameIs(0, 255, 0));
    // The next frame starts on the proxy again and fetches another drawable.
    MTLTexture* first = surface.drawableLayer->lastPresentedTexture();
    ClearAndPresent(ColorRGBAf(0, 0, 1, 1));
    EXPECT_NE(first, surface.drawableLayer->lastPresentedTexture());
    EXPECT_TRUE(FrameIs(0, 0, 255));
    EXPECT_EQ(0, MetalStandInValidationFailureCount()) << MetalStandInLastValidationFailure();
}

TEST_F(DisplaySurfaceMetalTest, HalfSizeAndMultisampledRenderingResolveIntoTheDrawable)
{
    struct Case
    {
        int samples, width, height;
    };
    for (const Case& c : {Case{1, 32, 24}, Case{4, 32, 24}, Case{4, -1, -1}})
    {
        RederDisplaySurfaceMTL& surface = Build(c.samples, c.width, c.height);
        EXPECT_EQ(c.width > 0, bool(surface.targetColorRT)) << c.samples << " " << c.width;
        EXPECT_EQ(c.samples > 1, bool(surface.targetAAColorRT)) << c.samples << " " << c.width;
        ClearAndPresent(ColorRGBAf(1, 0, 0, 1));
        ASSERT_NE(nullptr, surface.drawableLayer->lastPresentedTexture()) << c.samples << " " << c.width;
        EXPECT_EQ(64u * 48u * 4u, frame.size());
        EXPECT_TRUE(FrameIs(255, 0, 0)) << c.samples << " " << c.width;
    }
    EXPECT_EQ(0, MetalStandInValidationFailureCount()) << MetalStandInLastValidationFailure();
}

TEST_F(DisplaySurfaceMetalTest, ARenderingResolutionOfAnotherAspectIsFittedIntoTheScreenWithBars)
{
    RederDisplaySurfaceMTL& surface = Build(1, 32, 16);
    ASSERT_TRUE(surface.targetColorRT);
    ClearAndPresent(ColorRGBAf(1, 0, 0, 1));
    ASSERT_EQ(64u * 48u * 4u, frame.size());
    // 2:1 into 64 x 48: 64 x 32 in the middle, 8 rows of black above and below.
    auto red = [&](int x, int y) { return frame[4 * (size_t(y) * 64 + size_t(x))]; };
    EXPECT_EQ(0, red(10, 3));
    EXPECT_EQ(255, red(10, 24));
    EXPECT_EQ(0, red(10, 44));
    EXPECT_EQ(0, MetalStandInValidationFailureCount()) << MetalStandInLastValidationFailure();
}

TEST_F(DisplaySurfaceMetalTest, ALowerRenderingResolutionReachesTheScreenThroughTheBlitTexture)
{
    static TextureID s_BlitTexture;
    static int s_Width, s_Height;
    s_BlitTexture = device->CreateTextureID();
    s_Width = s_Height = 0;
    SetLowerResBlitTextureFunction([](int width, int height) {
        s_Width = width;
        s_Height = height;
        return s_BlitTexture;
    });
    RederDisplaySurfaceMTL& surface = Build(1, 32, 24);
    ClearAndPresent(ColorRGBAf(1, 0, 0, 1));
    SetLowerResBlitTextureFunction(nullptr);
    EXPECT_EQ(32, s_Width);
    EXPECT_EQ(24, s_Height);
    EXPECT_EQ(surface.targetColorRT.Get(), GetNativeTexturePointerMetal(s_BlitTexture));
    // The blit texture's record holds the target; the screen manager deletes its own the same way.
    device->DeleteTexture(s_BlitTexture);
    EXPECT_TRUE(FrameIs(255, 0, 0));
    EXPECT_EQ(0, MetalStandInValidationFailureCount()) << MetalStandInLastValidationFailure();
}

TEST_F(DisplaySurfaceMetalTest, ANewRenderingResolutionReachesTheDeviceOnTheNextFrame)
{
    RederDisplaySurfaceMTL& surface = Build(1, -1, -1);
    DisplayManager::Instance()->MainDisplay().RequestRenderingResolution(32, 24);
    // Rebuilt at the end of this present; the device's back buffer follows when the next frame begins.
    ClearAndPresent(ColorRGBAf(0, 0, 1, 1));
    ASSERT_TRUE(surface.targetColorRT);
    EXPECT_EQ(32u, surface.renderWidth);
    EXPECT_EQ(SurfaceTextureMetal(surface.engineColorSurface), SurfaceTextureMetal(device->GetBackBufferColorSurface()));
    EXPECT_EQ(32, device->GetBackBufferColorSurface()->width);
    ClearAndPresent(ColorRGBAf(1, 0, 0, 1));
    EXPECT_TRUE(FrameIs(255, 0, 0));
    EXPECT_EQ(0, MetalStandInValidationFailureCount()) << MetalStandInLastValidationFailure();
}

TEST_F(DisplaySurfaceMetalTest, ColourFormatsFollowWideGamutAndSRGB)
{
    RederDisplaySurfaceMTL record;
    record.srgbBuffers = 1;
    record.wideGamut = 1;
    GetGraphicsCaps().metal.hasWideColor = true;
    EXPECT_EQ(MTLPixelFormatBGR10_XR_sRGB, DisplaySurfaceApiMetal::ColorPixelFormat(record));
    GetGraphicsCaps().metal.hasWideColor = false;
    EXPECT_EQ(MTLPixelFormatBGRA8Unorm_sRGB, DisplaySurfaceApiMetal::ColorPixelFormat(record));
    record.srgbBuffers = 0;
    EXPECT_EQ(MTLPixelFormatBGRA8Unorm, DisplaySurfaceApiMetal::ColorPixelFormat(record));
}

TEST_F(DisplaySurfaceMetalTest, MemorylessDepthKeepsTheStencilInMemory)
{
    RederDisplaySurfaceMTL& surface = Build(1, -1, -1, true);
    ASSERT_TRUE(surface.depthTexture);
    ASSERT_TRUE(surface.stencilTexture);
    EXPECT_EQ(MTLStorageModeMemoryless, surface.depthTexture->storageMode());
    EXPECT_NE(MTLStorageModeMemoryless, surface.stencilTexture->storageMode());
    // The engine's depth surface over it never loads or stores.
    EXPECT_NE(0u, surface.engineDepthSurface->flags & kSurfaceCreateMemoryless);
    EXPECT_EQ(kLoadActionDontCare, surface.engineDepthSurface->loadAction);
    EXPECT_EQ(kStoreActionDontCare, surface.engineDepthSurface->storeAction);
}

TEST_F(DisplaySurfaceMetalTest, ANonMainDisplayPresentsOnItsOwnQueueOnlyWithoutADeviceCommandBuffer)
{
    Build(1, -1, -1);
    UIScreen external{32, 16};
    DisplayManager& manager = *DisplayManager::Instance();
    manager.ScreenDidConnect(&external);
    manager.Display(&external)->PrepareForEngine();
    RederDisplaySurfaceMTL& surface = static_cast<RederDisplaySurfaceMTL&>(*manager.Display(&external)->GetSurface());
    ASSERT_NE(nullptr, surface.hostDisplay.drawableTexture(surface.hostDisplay.context));
    surfaceApi.Present(surface);
    ASSERT_TRUE(surface.presentCommandBuffer);

    RederDisplaySurfaceMTL& main = static_cast<RederDisplaySurfaceMTL&>(*manager.MainDisplay().GetSurface());
    EXPECT_EQ(main.presentCommandQueue.Get(), HostMainDisplayAltCommandQueue()) << "the main display presents on the host's second queue";
    EXPECT_NE(main.presentCommandQueue.Get(), main.commandQueue.Get());
    EXPECT_NE(surface.presentCommandQueue.Get(), HostMainDisplayAltCommandQueue());

    // The device still records this frame: ending the display's frame now is a programming error.
    device->Clear(1, nullptr, 1.0f, 0);
    LogCapture log;
    surfaceApi.EndFrame(surface);
    EXPECT_TRUE(log.HasMessage("Assertion failed: RederCurrentMTLCommandBuffer() == nil"));
    EXPECT_FALSE(surface.presentCommandBuffer);
    EXPECT_FALSE(surface.drawable);
}

// What the engine's side does with a host texture and with the setups it hands the device.
TEST_F(DisplaySurfaceMetalTest, MemorylessHostTexturesNeverLoadOrStoreAndLogThatOnce)
{
    MTLTextureDescriptor descriptor = MTLTextureDescriptor::texture2DDescriptorWithPixelFormat(MTLPixelFormatBGRA8Unorm, 8, 8, false);
    descriptor.usage = MTLTextureUsageRenderTarget;
    descriptor.storageMode = MTLStorageModeMemoryless;
    MetalRef<MTLTexture> texture = MetalRef<MTLTexture>::Adopt(HostMetalDevice()->newTextureWithDescriptor(descriptor));
    PlayerSurfaceSize size;
    size.width = size.height = 8;
    RenderSurfaceBase* color = PlayerCreateColorSurfaceMTL(nullptr, texture.Get(), nullptr, size, nullptr);
    ASSERT_NE(nullptr, color);
    EXPECT_EQ(0x2000u, color->flags);
    EXPECT_EQ(2, color->loadAction);
    EXPECT_EQ(3, color->storeAction);
    EXPECT_NE(0u, color->textureID);
    const TextureID id = color->textureID;
    // Updating in place keeps the ID and takes the new texture.
    MetalRef<MTLTexture> other = MetalRef<MTLTexture>::Adopt(HostMetalDevice()->newTextureWithDescriptor(descriptor));
    EXPECT_EQ(color, PlayerCreateColorSurfaceMTL(color, other.Get(), nullptr, size, nullptr));
    EXPECT_EQ(id, color->textureID);
    EXPECT_EQ(other.Get(), SurfaceTextureMetal(color));

    // Actions asked of a memoryless surface are replaced with a warning, once.
    LogCapture log;
    color->loadAction = color->storeAction = 0;
    PlayerSetRenderTarget(color, nullptr);
    color->loadAction = color->storeAction = 0;
    PlayerSetRenderTarget(color, nullptr);
    size_t loads = 0, stores = 0;
    for (const std::string& message : log.Messages())
    {
        loads += message == "Ignoring color surface load action as it is memoryless" ? 1 : 0;
        stores += message == "Ignoring color surface store action as it is memoryless" ? 1 : 0;
    }
    EXPECT_EQ(1u, loads);
    EXPECT_EQ(1u, stores);
    const GfxRenderTargetSetup& setup = device->GetCommandContext().setup;
    EXPECT_EQ(1, setup.colorCount);
    EXPECT_EQ(2, setup.colorLoadAction[0]);
    EXPECT_EQ(3, setup.colorStoreAction[0]);

    // A null colour surface gives a depth-only setup.
    RenderSurfaceBase* depth = PlayerCreateDummyDepthSurface(nullptr, 0, size);
    ASSERT_NE(nullptr, depth);
    EXPECT_EQ(0x40u, depth->flags);
    PlayerSetRenderTarget(nullptr, depth);
    EXPECT_EQ(0, device->GetCommandContext().setup.colorCount);
    EXPECT_EQ(depth, device->GetCommandContext().setup.depth);
    PlayerDestroyRenderSurface(color);
    PlayerDestroyRenderSurface(depth);
}
} // namespace

namespace
{
// Display surfaces made while the device renders on a thread of its own: records come from the
// client and go back to it, whatever the render thread did with their real records.
TEST(DisplaySurfaceMetalThreaded, SurfacesMadeThroughTheClientAreReleasedThroughIt)
{
    void* pool = objc_autoreleasePoolPush();
    MetalDeviceProfile profile;
    profile.screenWidth = 64;
    profile.screenHeight = 48;
    MetalStandInSetProfile(profile);
    GfxDevice* real = CreateGfxDeviceMetal();
    ASSERT_NE(nullptr, real);
    GfxDevice* client = CreateGfxDeviceClientOver(GfxThreadingMode(2), real, GfxDeviceClient::kRingSize);
    SetGfxDevice(client);
    SetPlayerSurfaceApiSource(&AnswerMetalApi);
    RegisterPlayerSurfacesMetal();
    const int liveBefore = MetalStandInLiveObjectCount();
    {
        UIScreen screen{64, 48};
        DisplaySurfaceApiMetal surfaceApi;
        DisplayManager::Initialize(&screen, apiMetal, &surfaceApi).SetMsaaSupported(true);
        for (int samples : {1, 4, 1})
        {
            RenderingSurfaceParams params;
            params.msaaSampleCount = samples;
            params.renderW = samples == 4 ? 32 : -1;
            params.renderH = samples == 4 ? 24 : -1;
            DisplayManager::Instance()->MainDisplay().RecreateSurface(params);
            PlayerSurfaceRecreated(HostMainDisplayColorSurface(), HostMainDisplayDepthSurface());
            RenderSurfaceBase* color = HostMainDisplayColorSurface();
            ASSERT_NE(nullptr, color);
            EXPECT_EQ(1, color->proxyMarker) << "a client record";
            EXPECT_EQ(samples == 4 ? 32 : 64, color->width);
        }
        DisplayManager::Shutdown();
    }
    client->AcquireThreadOwnership();
    client->ReleaseThreadOwnership();
    EXPECT_LE(MetalStandInLiveObjectCount(), liveBefore + 8) << "the display's textures went with its surfaces";
    SetPlayerSurfaceApiSource(nullptr);
    SetGfxDevice(nullptr);
    SetRealGfxDevice(nullptr);
    REDER_DELETE(client, kMemGfxDevice);
    objc_autoreleasePoolPop(pool);
    ResetGraphicsCaps();
}
} // namespace
