#include <gtest/gtest.h>
#include <vector>
#include "engine/gfx/GraphicsCaps.h"
#include "engine/core/color/ColorUtility.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/core/math/Color.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/PlayerSurfaces.h"
#include "engine/gfx/gles/GLIncludes.h"
#include "engine/gfx/gles/HostGLES.h"
#include "engine/gfx/gles/PlayerSurfacesGLES.h"
#include "engine/gfx/gles/RenderSurfaceGLES.h"
#include "engine/gfx/gles/tests/GLESDeviceTestSupport.h"
#include "engine/objects/ModuleInterfaces.h"
#include "engine/gfx/ICaptureScreenshot.h"
#include "engine/gfx/gles/GLContextListGLES.h"
#include "engine/gfx/gles/GfxDeviceGLES.h"
#include "platform/ios/app/GLESContext.h"
#include "platform/ios/app/RenderingApi.h"
#include "platform/ios/display/DisplayManager.h"
#include "platform/ios/display/DisplaySurfaceGLES.h"
#include "platform/ios/display/TextureCache.h"
#include "platform/linux/corevideo/CoreVideo.h"
#include "platform/linux/view/MainDisplayRendering.h"

namespace
{
int AnswerDisplayTestApi()
{
    return apiOpenGLES3;
}

// A 64 x 32 screen on Mesa, with the player's surface functions on the device.
class DisplaySurfaceGLESTest : public DeviceOnMesa
{
protected:
    void SetUp() override
    {
        DeviceOnMesa::SetUp();
        if (device == nullptr)
            return;
        SetGfxDevice(device);
        SetRealGfxDevice(device);
        SetPlayerSurfaceApiSource(&AnswerDisplayTestApi);
        RegisterPlayerSurfacesGLES();
        surfaceApi.SetFrameSink([this](const uint8_t* rgba, uint32_t width, uint32_t height) {
            frame.assign(rgba, rgba + size_t(width) * height * 4);
            frameWidth = width;
        });
        DisplayManager::Initialize(&screen, apiOpenGLES3, &surfaceApi).SetMsaaSupported(true);
    }
    void TearDown() override
    {
        DisplayManager::Shutdown();
        SetActiveColorSpaceQuery(nullptr);
        SetPlayerSurfaceApiSource(nullptr);
        SetGfxDevice(nullptr);
        SetRealGfxDevice(nullptr);
        DeviceOnMesa::TearDown();
    }
    RederDisplaySurfaceGLES& Build(int samples, int width, int height, bool noDepth = false, bool textureCache = false)
    {
        RenderingSurfaceParams params;
        params.useCVTextureCache = textureCache;
        params.msaaSampleCount = samples;
        params.renderW = width;
        params.renderH = height;
        params.disableDepthAndStencil = noDepth;
        DisplayConnection& main = DisplayManager::Instance()->MainDisplay();
        main.RecreateSurface(params);
        PlayerSurfaceRecreated(HostMainDisplayColorSurface(), HostMainDisplayDepthSurface());
        return static_cast<RederDisplaySurfaceGLES&>(*main.GetSurface());
    }
    // Clears what the engine renders into, then presents the display.
    void RenderAndPresent(const ColorRGBAf& color)
    {
        PlayerSetRenderTarget(HostMainDisplayColorSurface(), HostMainDisplayDepthSurface());
        device->Clear(7, &color, 1.0f, 0);
        DisplayManager::Instance()->Present();
    }
    bool EveryPixelIs(uint8_t r, uint8_t g, uint8_t b) const
    {
        if (frame.empty())
            return false;
        for (size_t i = 0; i < frame.size(); i += 4)
            if (frame[i] != r || frame[i + 1] != g || frame[i + 2] != b)
                return false;
        return true;
    }

    UIScreen screen{64, 32};
    DisplaySurfaceApiGLES surfaceApi;
    std::vector<uint8_t> frame;
    uint32_t frameWidth = 0;
};

TEST_F(DisplaySurfaceGLESTest, AtScreenSizeTheEngineRendersIntoThePresentBuffer)
{
    RederDisplaySurfaceGLES& surface = Build(1, -1, -1);
    EXPECT_EQ(surface.scaledColorTexture, 0u);
    EXPECT_EQ(surface.multisampleFramebuffer, 0u);
    EXPECT_EQ(surface.systemColorBuffer, nullptr);
    EXPECT_EQ(static_cast<RenderSurfaceGLES*>(surface.engineColorSurface)->renderbuffer, surface.presentColorRenderbuffer);
    RenderAndPresent(ColorRGBAf{0, 1, 0, 1});
    EXPECT_EQ(surfaceApi.GetCounts().resolveBlits + surfaceApi.GetCounts().surfaceCopies, 0u) << "nothing is copied before present";
    EXPECT_EQ(frameWidth, 64u);
    EXPECT_TRUE(EveryPixelIs(0, 255, 0));
}

TEST_F(DisplaySurfaceGLESTest, TheEngineDrawsIntoTheFramebufferTheHostAttachedItsSurfacesTo)
{
    for (int samples : {1, 4})
    {
        SCOPED_TRACE(testing::Message() << samples << " samples");
        RederDisplaySurfaceGLES& surface = Build(samples, -1, -1);
        PlayerSetRenderTarget(HostMainDisplayColorSurface(), HostMainDisplayDepthSurface());
        const ColorRGBAf black{0, 0, 0, 1};
        device->Clear(7, &black, 1.0f, 0);
        const uint32_t expected = samples > 1 ? surface.multisampleFramebuffer : surface.presentFramebuffer;
        EXPECT_EQ(device->GetApi().GetFramebufferBinding(0).name, expected);
    }
}

TEST_F(DisplaySurfaceGLESTest, MultisamplingAtScreenSizeResolvesOnceIntoThePresentBuffer)
{
    RederDisplaySurfaceGLES& surface = Build(4, -1, -1);
    EXPECT_NE(surface.multisampleFramebuffer, 0u);
    EXPECT_EQ(surface.scaledColorTexture, 0u);
    EXPECT_NE(surface.systemColorBuffer, nullptr);
    RenderAndPresent(ColorRGBAf{0, 0, 1, 1});
    EXPECT_EQ(surfaceApi.GetCounts().resolveBlits, 1u);
    EXPECT_EQ(surfaceApi.GetCounts().surfaceCopies, 0u);
    EXPECT_TRUE(EveryPixelIs(0, 0, 255));
}

TEST_F(DisplaySurfaceGLESTest, AHalfSizeTargetIsResolvedThenScaledOverTheWholeScreen)
{
    RederDisplaySurfaceGLES& surface = Build(4, 32, 16);
    EXPECT_NE(surface.scaledColorTexture, 0u);
    EXPECT_NE(surface.resolvedColorSurface, nullptr);
    RenderAndPresent(ColorRGBAf{1, 0, 0, 1});
    EXPECT_EQ(surfaceApi.GetCounts().resolveBlits, 1u);
    EXPECT_EQ(surfaceApi.GetCounts().surfaceCopies, 1u);
    EXPECT_EQ(surfaceApi.GetCounts().discards, 1u) << "the buffers are dropped once the frame is on the present buffer";
    EXPECT_EQ(frameWidth, 64u);
    EXPECT_TRUE(EveryPixelIs(255, 0, 0));
}

TEST_F(DisplaySurfaceGLESTest, AHalfSizeFrameReachesTheScreenThroughTheBlitTexture)
{
    static TextureID s_BlitTexture;
    static int s_Width;
    s_BlitTexture = device->CreateTextureID();
    s_Width = 0;
    SetLowerResBlitTextureFunction([](int width, int) {
        s_Width = width;
        return s_BlitTexture;
    });
    RederDisplaySurfaceGLES& surface = Build(1, 32, 16);
    RenderAndPresent(ColorRGBAf{0, 0, 1, 1});
    SetLowerResBlitTextureFunction(nullptr);
    EXPECT_EQ(s_Width, 32);
    EXPECT_EQ(device->GetNativeTexturePointer(s_BlitTexture), reinterpret_cast<void*>(uintptr_t(surface.scaledColorTexture)));
    EXPECT_TRUE(EveryPixelIs(0, 0, 255));
}

// A target without its screen surfaces (released engine surfaces) has nowhere to be copied to.
TEST_F(DisplaySurfaceGLESTest, ATargetWithoutScreenSurfacesAssertsAndIsNotCopied)
{
    RederDisplaySurfaceGLES& surface = Build(1, 32, 16);
    surfaceApi.ReleaseEngineSurfaces(surface);
    {
        LogCapture capture;
        surfaceApi.PreparePresent(surface);
        EXPECT_TRUE(capture.HasMessage("Assertion failed: surface->systemColorBuffer != 0 && surface->systemDepthBuffer != 0"));
    }
    EXPECT_EQ(surfaceApi.GetCounts().surfaceCopies, 0u);
    Build(1, 16, 8);
    RenderAndPresent(ColorRGBAf{1, 0, 0, 1});
    EXPECT_EQ(surfaceApi.GetCounts().surfaceCopies, 1u);
    EXPECT_TRUE(EveryPixelIs(255, 0, 0));
}

// A sink that shows the frame smaller gets it scaled down on the device, still top row first:
// each pixel the one at the centre of the three by three it stands for in the whole frame.
TEST_F(DisplaySurfaceGLESTest, ASinkThatShowsLessGetsTheFrameScaledDownTopRowFirst)
{
    screen.widthPixels = 48;
    screen.heightPixels = 24;
    Build(1, -1, -1);
    auto render = [this] {
        PlayerSetRenderTarget(HostMainDisplayColorSurface(), HostMainDisplayDepthSurface());
        const ColorRGBAf green{0, 1, 0, 1}, red{1, 0, 0, 1};
        device->Clear(7, &green, 1.0f, 0);
        device->SetScissorRect(RectInt{0, 0, 48, 7});
        device->Clear(1, &red, 1.0f, 0);
        device->DisableScissor();
        DisplayManager::Instance()->Present();
    };
    render();
    ASSERT_EQ(frameWidth, 48u);
    const std::vector<uint8_t> whole = frame;
    surfaceApi.SetShownSize([](uint32_t& width, uint32_t& height) {
        width = 16;
        height = 8;
        return true;
    });
    render();
    ASSERT_EQ(frameWidth, 16u);
    ASSERT_EQ(frame.size(), size_t(16) * 8 * 4);
    size_t differing = 0, red = 0;
    for (uint32_t y = 0; y < 8; ++y)
        for (uint32_t x = 0; x < 16; ++x)
        {
            red += frame[(y * 16 + x) * 4] == 255;
            for (int c = 0; c < 3; ++c)
                differing += frame[(y * 16 + x) * 4 + c] != whole[((size_t(y) * 3 + 1) * 48 + x * 3 + 1) * 4 + size_t(c)];
        }
    EXPECT_EQ(differing, 0u);
    EXPECT_GT(red, 0u) << "the band is in the frame";
    EXPECT_LT(red, 16u * 8) << "the band is not the whole frame";
}

// A requested resolution rebuilds the buffers after the next present, and the engine adopts the
// new surfaces: its screen takes their size.
TEST_F(DisplaySurfaceGLESTest, ARequestedResolutionReachesTheEngineAfterPresent)
{
    static uint32_t s_AdoptedWidth, s_AdoptedHeight;
    s_AdoptedWidth = s_AdoptedHeight = 0;
    SetPlayerSurfaceSizeListener([](uint32_t width, uint32_t height) {
        s_AdoptedWidth = width;
        s_AdoptedHeight = height;
    });
    Build(1, -1, -1);
    DisplayManager::Instance()->MainDisplay().RequestRenderingResolution(32.0f, 16.0f);
    RenderAndPresent(ColorRGBAf{0, 1, 0, 1});
    EXPECT_EQ(s_AdoptedWidth, 32u);
    EXPECT_EQ(s_AdoptedHeight, 16u);
    RenderAndPresent(ColorRGBAf{0, 1, 0, 1});
    EXPECT_EQ(surfaceApi.GetCounts().surfaceCopies, 1u) << "the half-size frame is scaled onto the screen";
    EXPECT_TRUE(EveryPixelIs(0, 255, 0));
    SetPlayerSurfaceSizeListener(nullptr);
}

// A target in the texture cache is the cache's texture over a pixel buffer of rendering size, even
// at screen size; it goes with the display.
TEST_F(DisplaySurfaceGLESTest, ATargetInTheTextureCacheIsTheCachesTexture)
{
    const int32_t liveBefore = CVLiveObjectCount();
    RederDisplaySurfaceGLES& surface = Build(1, -1, -1, false, true);
    ASSERT_NE(surface.textureCacheTexture, nullptr);
    EXPECT_EQ(surface.scaledColorTexture, GetGLTextureFromCVTextureCache(surface.textureCacheTexture));
    EXPECT_EQ(CVPixelBufferGetWidth(static_cast<CVPixelBufferRef>(surface.pixelBuffer)), 64u);
    RenderAndPresent(ColorRGBAf{1, 0, 1, 1});
    EXPECT_EQ(surfaceApi.GetCounts().surfaceCopies, 1u);
    EXPECT_TRUE(EveryPixelIs(255, 0, 255));

    Build(1, -1, -1, false, false);
    EXPECT_EQ(surface.textureCacheTexture, nullptr);
    EXPECT_EQ(surface.scaledColorTexture, 0u) << "screen size without the cache has no target";
    EXPECT_EQ(CVLiveObjectCount(), liveBefore);
}

// What the video player uses: textures over BGRA and half-float images on the main display's
// context; an image of the other kind makes none, and Metal has no cache on Linux.
TEST_F(DisplaySurfaceGLESTest, TheTextureCacheMakesTexturesOfItsImagesKind)
{
    const int32_t liveBefore = CVLiveObjectCount();
    Build(1, -1, -1);
    void* cache = CreateCVTextureCache();
    ASSERT_NE(cache, nullptr);
    void* bgra = nullptr;
    void* target = CreateReadableRTFromCVTextureCache(cache, 8, 4, &bgra);
    ASSERT_NE(target, nullptr);
    EXPECT_NE(GetTextureFromCVTextureCache(target), 0u);
    CVPixelBufferRef half = nullptr;
    ASSERT_EQ(CVPixelBufferCreate(nullptr, 8, 4, kCVPixelFormatType_OneComponent16Half, nullptr, &half), kCVReturnSuccess);
    void* halfTexture = CreateHalfFloatTextureFromCVTextureCache(cache, half, 8, 4);
    EXPECT_NE(GetGLTextureFromCVTextureCache(halfTexture), 0u);
    EXPECT_EQ(CreateHalfFloatTextureFromCVTextureCache(cache, bgra, 8, 4), nullptr);
    EXPECT_EQ(CreateTextureFromCVTextureCache(cache, half, 8, 4), nullptr);
    FlushCVTextureCache(cache);
    for (void* object : {target, halfTexture, bgra, static_cast<void*>(half), cache})
        CFRelease(object);
    EXPECT_EQ(CVLiveObjectCount(), liveBefore);

    TestSelectedRenderingApi() = 4;
    EXPECT_EQ(CreateCVTextureCache(), nullptr);
    TestSelectedRenderingApi() = 3;
}

// The display's buffers are RGBA8 whatever the colour space: in linear space the copy onto the
// screen encodes the engine's linear colour as sRGB, in gamma space it copies the bytes.
TEST_F(DisplaySurfaceGLESTest, TheScreenCopyEncodesLinearColourAsSRGB)
{
    struct Case
    {
        int32_t colorSpace;
        uint8_t expected;
    };
    for (const Case& c : {Case{1, 188}, Case{0, 128}, Case{1, 188}})
    {
        static int32_t s_ColorSpace;
        s_ColorSpace = c.colorSpace;
        SetActiveColorSpaceQuery([] { return s_ColorSpace; });
        Build(1, 32, 16);
        RenderAndPresent(ColorRGBAf{0.5f, 0.5f, 0.5f, 1});
        ASSERT_FALSE(frame.empty());
        for (size_t i : {size_t(0), frame.size() / 2, frame.size() - 4})
            EXPECT_NEAR(frame[i], c.expected, 1) << "colour space " << c.colorSpace << " at byte " << i;
    }
    // A device without sRGB write control gets the bytes copied even in linear space.
    Build(1, 32, 16);
    GetGraphicsCaps().hasSRGBReadWrite = false;
    RenderAndPresent(ColorRGBAf{0.5f, 0.5f, 0.5f, 1});
    ASSERT_FALSE(frame.empty());
    EXPECT_NEAR(frame[0], 128, 1);
}

TEST_F(DisplaySurfaceGLESTest, NoDepthGivesADummyDepthSurface)
{
    RederDisplaySurfaceGLES& surface = Build(1, -1, -1, true);
    EXPECT_EQ(surface.depthRenderbuffer, 0u);
    ASSERT_NE(surface.engineDepthSurface, nullptr);
    EXPECT_NE(surface.engineDepthSurface->flags & 0x40u, 0u);
    RenderAndPresent(ColorRGBAf{1, 1, 1, 1});
    EXPECT_TRUE(EveryPixelIs(255, 255, 255));
}

// A pending screenshot reads the resolved frame, before it is scaled onto the screen, from the
// read framebuffer the display binds for it.
uint32_t s_CapturedPixel = 0;
bool s_CapturePending = false;
class ReadOnePixel : public ICaptureScreenshot
{
public:
    bool IsCapturePending() override { return s_CapturePending; }
    void CaptureNow() override
    {
        s_CapturePending = false;
        using ReadPixels = void (*)(int, int, int, int, uint32_t, uint32_t, void*);
        reinterpret_cast<ReadPixels>(HostLookupGLFunction("glReadPixels"))(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &s_CapturedPixel);
    }
};

TEST_F(DisplaySurfaceGLESTest, APendingScreenshotReadsTheResolvedFrame)
{
    ReadOnePixel readOnePixel;
    SetCaptureScreenshotInterface(&readOnePixel);
    RederDisplaySurfaceGLES& surface = Build(4, 32, 16);
    s_CapturePending = true;
    s_CapturedPixel = 0;
    RenderAndPresent(ColorRGBAf{0, 0, 1, 1});
    EXPECT_TRUE(s_CapturePending) << "no capture before the engine's device allows it";
    surface.allowCapture = 1;
    RenderAndPresent(ColorRGBAf{0, 0, 1, 1});
    EXPECT_FALSE(s_CapturePending);
    EXPECT_EQ(s_CapturedPixel, 0xFFFF0000u) << "opaque blue, read from the resolved target";
    SetCaptureScreenshotInterface(nullptr);
}

// A late frame is resolved and read only when the device next takes a target (or is waited for):
// the sink then gets the frame as it was presented, before the next one draws over it. A frame a
// pending screenshot needs is read at present.
TEST_F(DisplaySurfaceGLESTest, ALateFrameReachesTheSinkWhenTheDeviceNextTakesATarget)
{
    Build(4, -1, -1);
    bool late = true;
    surfaceApi.SetLateFrames([&late] { return late; });
    RenderAndPresent(ColorRGBAf{1, 0, 0, 1});
    EXPECT_TRUE(frame.empty()) << "not read at present";
    EXPECT_EQ(surfaceApi.GetCounts().resolveBlits, 0u) << "not resolved at present";
    RenderAndPresent(ColorRGBAf{0, 1, 0, 1});
    EXPECT_EQ(surfaceApi.GetCounts().resolveBlits, 1u);
    EXPECT_TRUE(EveryPixelIs(255, 0, 0)) << "the first frame, read before the second drew";
    device->SubmitAndWait();
    EXPECT_TRUE(EveryPixelIs(0, 255, 0)) << "waiting for the device reads the second";
    EXPECT_EQ(surfaceApi.GetCounts().resolveBlits, 2u);

    ReadOnePixel readOnePixel;
    SetCaptureScreenshotInterface(&readOnePixel);
    RederDisplaySurfaceGLES& surface = Build(4, -1, -1);
    surface.allowCapture = 1;
    s_CapturePending = true;
    RenderAndPresent(ColorRGBAf{0, 0, 1, 1});
    EXPECT_TRUE(EveryPixelIs(0, 0, 255)) << "a frame a screenshot waits for is read at once";
    EXPECT_FALSE(s_CapturePending);
    SetCaptureScreenshotInterface(nullptr);
    late = false;
    RenderAndPresent(ColorRGBAf{1, 1, 0, 1});
    EXPECT_TRUE(EveryPixelIs(255, 255, 0));
}

// Something else (a plug-in's own GL work) left its context current between frames: the host's
// frame runs the engine in the main display's context, and the device hears of both switches, so
// its cached bindings belong to the context that is really current.
TEST_F(DisplaySurfaceGLESTest, AnEngineFrameSwitchesToTheMainContextAndTellsTheDevice)
{
    InstallGLESContextHooks();
    Build(1, 64, 32);
    GLContextListGLES& contexts = device->GetContexts();
    HostGLContext main = HostMainDisplayEAGLContext();
    ASSERT_NE(main, nullptr);
    HostGLContext plugin = HostCreateEAGLContext(2, main);
    ASSERT_NE(plugin, nullptr);
    ASSERT_TRUE(HostSetCurrentEAGLContext(plugin));
    PlayerGLESContextChanged(plugin);
    GraphicsContextGLES* pluginRecord = contexts.Current();
    ASSERT_NE(pluginRecord, contexts.Master());
    {
        GLESFrameContext frame(apiOpenGLES3);
        EXPECT_EQ(HostCurrentEAGLContext(), main);
        EXPECT_EQ(contexts.Current(), contexts.Master());
        RenderAndPresent(ColorRGBAf{0, 1, 0, 1});
        EXPECT_TRUE(EveryPixelIs(0, 255, 0));
    }
    EXPECT_EQ(HostCurrentEAGLContext(), plugin);
    EXPECT_EQ(contexts.Current(), pluginRecord);
    {
        GLESFrameContext metalFrame(apiMetal);
        EXPECT_EQ(HostCurrentEAGLContext(), plugin) << "only OpenGL ES frames switch";
    }
    ASSERT_TRUE(HostSetCurrentEAGLContext(main));
    PlayerGLESContextChanged(main);
    EXPECT_EQ(contexts.Current(), contexts.Master());
    HostDestroyEAGLContext(plugin);
    SetGLESContextHooks(GLESContextHooks{});
}
// An external screen's display renders in a context of its own, in the launch context's share
// group; the main display keeps the device's, which is current again once it is prepared.
TEST_F(DisplaySurfaceGLESTest, AnExternalDisplayHasItsOwnContextInTheLaunchShareGroup)
{
    Build(1, 64, 32);
    UIScreen external{32, 16};
    DisplayManager& manager = *DisplayManager::Instance();
    manager.ScreenDidConnect(&external);
    int width = 0, height = 0;
    RederDisplayManager_DisplaySystemResolution(&external, &width, &height);
    EXPECT_EQ(width, 32);
    const auto& surface = static_cast<const RederDisplaySurfaceGLES&>(*manager.Display(&external)->GetSurface());
    EXPECT_NE(surface.glContext, nullptr);
    EXPECT_NE(surface.glContext, HostMainDisplayEAGLContext());
    EXPECT_NE(surface.presentFramebuffer, 0u);
    EXPECT_EQ(static_cast<const RederDisplaySurfaceGLES&>(*manager.MainDisplay().GetSurface()).glContext, HostMainDisplayEAGLContext());
    EXPECT_EQ(HostCurrentEAGLContext(), HostMainDisplayEAGLContext());
    manager.ScreenDidDisconnect(&external);
}

// What the device's start did, in its order.
struct DeviceStartSeen
{
    bool recordMade = false;
    void* contextCurrentAtRecord = nullptr;
    void* contextCurrentAtCameras = nullptr;
    int cameraRefreshes = 0;
};
DeviceStartSeen s_DeviceStart;

// The device starts on a host whose main display exists already: the display makes its record
// and context, that context becomes the device's and is current, and only then do the cameras
// refresh their automatic aspect. The record does not own the context: the device still renders
// in it after the displays are gone.
TEST(DisplaySurfaceGLESStart, TheDeviceStartHasTheMainDisplayMakeItsRecordAndContextFirst)
{
    s_DeviceStart = DeviceStartSeen{};
    UIScreen screen{64, 32};
    DisplaySurfaceApiGLES surfaceApi;
    DisplayManager::Initialize(&screen, apiOpenGLES3, &surfaceApi);
    HostMainDisplayHooks hooks;
    hooks.initRendering = [] {
        DisplayManager::Instance()->MainDisplay().InitRendering();
        s_DeviceStart.recordMade = DisplayManager::Instance()->MainDisplay().GetSurface() != nullptr;
        s_DeviceStart.contextCurrentAtRecord = HostCurrentEAGLContext();
    };
    hooks.resetCameraAspects = [] {
        ++s_DeviceStart.cameraRefreshes;
        s_DeviceStart.contextCurrentAtCameras = HostCurrentEAGLContext();
    };
    SetHostMainDisplayHooks(hooks);
    GfxDeviceGLES* device = MakeTestDeviceGLES(kGfxRendererOpenGLES3x);
    SetHostMainDisplayHooks(HostMainDisplayHooks{});
    if (device == nullptr)
    {
        DisplayManager::Shutdown();
        GTEST_SKIP() << "no Mesa GL context on this machine";
    }
    const auto* record = static_cast<const RederDisplaySurfaceGLES*>(DisplayManager::Instance()->MainDisplay().GetSurface());
    ASSERT_TRUE(s_DeviceStart.recordMade);
    ASSERT_NE(record->glContext, nullptr);
    EXPECT_EQ(record->glContext, HostMainDisplayEAGLContext());
    EXPECT_EQ(HostCurrentEAGLContext(), record->glContext) << "the device's context";
    EXPECT_FALSE(record->ownsContext);
    EXPECT_NE(s_DeviceStart.contextCurrentAtRecord, record->glContext) << "made current only after the record";
    EXPECT_EQ(s_DeviceStart.cameraRefreshes, 1);
    EXPECT_EQ(s_DeviceStart.contextCurrentAtCameras, record->glContext);
    void* const main = record->glContext;
    DisplayManager::Shutdown();
    EXPECT_EQ(HostMainDisplayEAGLContext(), main) << "the record does not own it";
    DestroyTestDeviceGLES(device);
    EXPECT_EQ(HostMainDisplayEAGLContext(), nullptr) << "the glue releases it with the device";
}
} // namespace
