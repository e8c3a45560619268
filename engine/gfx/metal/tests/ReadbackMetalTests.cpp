// Read-back of the current target, grabs into render textures, and the plug-in interface table.
#include <cstring>
#include <memory>
#include "engine/core/logging/LogCapture.h"
#include "engine/core/math/Color.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/metal/PluginInterfaceMetal.h"
#include "engine/gfx/metal/RenderSurfaceMetal.h"
#include "engine/gfx/metal/tests/MetalTestSupport.h"
#include "engine/image/HalfConversion.h"
#include "engine/image/ImageReference.h"
#include "engine/image/TextureFormat.h"

namespace
{
constexpr int kRGBAHalfGraphicsFormat = 48;

class ReadbackMetalTest : public MetalDeviceTest
{
protected:
    void TearDown() override
    {
        for (RenderSurfaceBase*& surface : m_Surfaces)
            device->DestroyRenderSurface(surface);
        MetalDeviceTest::TearDown();
    }
    RenderSurfaceBase* MakeColor(int width, int height, int format = kColorFormatForTest)
    {
        m_Surfaces.push_back(device->CreateRenderColorSurface(device->CreateTextureID(), width, height, 1, 1, 2, format, 0));
        return m_Surfaces.back();
    }
    void Bind(RenderSurfaceBase* color)
    {
        GfxRenderTargetSetup setup{};
        setup.color[0] = color;
        setup.colorCount = 1;
        setup.cubemapFace = -1;
        device->SetRenderTargetsImpl(setup);
    }
    // A 4 x 4 BGRA target whose texture row r (top first) holds the byte value r + 1 in every channel.
    RenderSurfaceBase* MakeRowNumberedTarget()
    {
        RenderSurfaceBase* color = MakeColor(4, 4);
        uint8_t rows[4 * 4 * 4];
        for (int i = 0; i < 64; ++i)
            rows[i] = uint8_t(i / 16 + 1);
        MTLRegion region;
        region.size = MTLSize{4, 4, 1};
        SurfaceTextureMetal(color)->replaceRegion(region, 0, 0, rows, 16, 64);
        return color;
    }
    std::vector<RenderSurfaceBase*> m_Surfaces;
};

TEST_F(ReadbackMetalTest, ReadPixelsChecksTheTargetAndReadsBottomRowsFirst)
{
    RenderSurfaceBase* color = MakeRowNumberedTarget();
    Bind(color);
    uint8_t pixels[4 * 4 * 4] = {};
    ImageReference image(4, 4, 16, kTexFormatRGBA32, pixels);
    EXPECT_TRUE(device->ReadPixels(image, 0, 0, 4, 4, 0, 0));
    // Engine row 0 is the texture's bottom row.
    EXPECT_EQ(4, pixels[0]);
    EXPECT_EQ(1, pixels[3 * 16]);

    // One row at engine y = 1 into image row 2.
    std::memset(pixels, 0, sizeof(pixels));
    EXPECT_TRUE(device->ReadPixels(image, 0, 1, 4, 1, 0, 2));
    EXPECT_EQ(3, pixels[2 * 16]);
    EXPECT_EQ(0, pixels[0]);

    struct Case
    {
        int x, y, width, height, destinationX, destinationY;
        const char* message;
    };
    const Case cases[] = {
        {1, 0, 4, 4, 0, 0, "Reading pixels out of bounds of the current active render texture"},
        {0, 1, 4, 4, 0, 0, "Reading pixels out of bounds of the current active render texture"},
        {0, 0, 2, 2, 3, 0, "Reading pixels outside of the destination image"},
        {0, 0, 2, 2, -1, 0, "Reading pixels outside of the destination image"},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        EXPECT_FALSE(device->ReadPixels(image, c.x, c.y, c.width, c.height, c.destinationX, c.destinationY)) << c.message;
        EXPECT_TRUE(log.HasMessage(c.message)) << c.x << " " << c.y << " " << c.destinationX;
    }
    EXPECT_EQ(0, MetalStandInValidationFailureCount()) << MetalStandInLastValidationFailure();
}

TEST_F(ReadbackMetalTest, FramebufferOnlyTargetsAnswerFalseWithAZeroImage)
{
    RenderSurfaceBase* color = MakeColor(4, 4);
    MTLTextureDescriptor descriptor = MTLTextureDescriptor::texture2DDescriptorWithPixelFormat(MTLPixelFormatBGRA8Unorm, 4, 4, false);
    descriptor.usage = MTLTextureUsageRenderTarget;
    descriptor.framebufferOnly = true;
    MetalRef<MTLTexture> writeOnly = MetalRef<MTLTexture>::Adopt(HostMetalDevice()->newTextureWithDescriptor(descriptor));
    AssignRetained(static_cast<ColorSurfaceMetal*>(color)->texture, writeOnly.Get());
    Bind(color);
    uint8_t pixels[4 * 4 * 4];
    std::memset(pixels, 0x5A, sizeof(pixels));
    ImageReference image(4, 4, 16, kTexFormatRGBA32, pixels);
    LogCapture log;
    EXPECT_FALSE(device->ReadPixels(image, 0, 0, 4, 4, 0, 0));
    EXPECT_TRUE(log.HasMessage("Metal: Cannot read pixels from write-only backbuffer. Uncheck 'Metal Write-Only Backbuffer' in PlayerSettings."));
    for (uint8_t byte : pixels)
        ASSERT_EQ(0, byte);
    EXPECT_EQ(0, MetalStandInValidationFailureCount()) << MetalStandInLastValidationFailure();
}

TEST_F(ReadbackMetalTest, TheBackBufferIsReadThroughABlitFromItsPrivateDrawable)
{
    const ColorRGBAf green(0, 1, 0, 1);
    device->Clear(1, &green, 1.0f, 0);
    ASSERT_EQ(MTLStorageModePrivate, SurfaceTextureMetal(device->GetBackBufferColorSurface())->storageMode());
    uint8_t rgba[2 * 2 * 4] = {};
    EXPECT_TRUE(device->CaptureScreenshot(0, 0, 2, 2, rgba));
    EXPECT_EQ((std::vector<uint8_t>{0, 255, 0, 255}), std::vector<uint8_t>(rgba, rgba + 4));
    EXPECT_EQ(0, MetalStandInValidationFailureCount()) << MetalStandInLastValidationFailure();
}

namespace
{
int s_MainDisplayTargetRequests = 0;
GfxDeviceMetal* s_ScreenshotDevice = nullptr;
void NoFrameStepForTest() {}
RenderSurfaceBase* NoSurfaceForTest()
{
    return nullptr;
}
void SetMainDisplayTargetForTest()
{
    ++s_MainDisplayTargetRequests;
    GfxRenderTargetSetup setup{};
    setup.color[0] = s_ScreenshotDevice->GetBackBufferColorSurface();
    setup.depth = s_ScreenshotDevice->GetBackBufferDepthSurface();
    setup.colorCount = 1;
    setup.cubemapFace = -1;
    s_ScreenshotDevice->SetRenderTargetsImpl(setup);
}
} // namespace

// A screenshot taken while a render texture is the target first has the host put the main display
// back, so the targets it keeps are the display's.
TEST_F(ReadbackMetalTest, AScreenshotHasTheHostMakeTheMainDisplayTheTargetFirst)
{
    const MetalDisplayFrameHost host = {&NoFrameStepForTest, &NoFrameStepForTest, &NoSurfaceForTest, &NoSurfaceForTest, &SetMainDisplayTargetForTest};
    s_ScreenshotDevice = device;
    s_MainDisplayTargetRequests = 0;
    SetMetalDisplayFrameHost(&host);
    Bind(MakeRowNumberedTarget());
    uint8_t rgba[2 * 2 * 4] = {};
    EXPECT_TRUE(device->CaptureScreenshot(0, 0, 2, 2, rgba));
    SetMetalDisplayFrameHost(nullptr);
    EXPECT_EQ(1, s_MainDisplayTargetRequests);
    EXPECT_EQ(device->GetBackBufferColorSurface(), device->GetActiveRenderColorSurface(0));
    EXPECT_NE(nullptr, device->GetCommandContext().GetCommandBuffer());
    EXPECT_EQ(0, MetalStandInValidationFailureCount()) << MetalStandInLastValidationFailure();
}

TEST_F(ReadbackMetalTest, GrabsBlitSameFormatsFromTheFlippedRowAndConvertOthersIntoTheDestinationFormat)
{
    RenderSurfaceBase* source = MakeRowNumberedTarget();
    RenderSurfaceBase* same = MakeColor(4, 1);
    RenderSurfaceBase* half = MakeColor(2, 1, kRGBAHalfGraphicsFormat);
    Bind(source);
    MetalStandInClearRecords();
    const auto changes = device->GetFrameStats().renderTargetChanges;
    device->GrabIntoRenderTexture(same, nullptr, 0, 1, 4, 1);
    EXPECT_EQ(changes + 1, device->GetFrameStats().renderTargetChanges) << "a grab counts as a target change";
    size_t blits = 0;
    for (const std::string& call : MetalStandInEncoderCalls())
        if (call.rfind("copyFromTexture:sourceSlice:sourceLevel:sourceOrigin:sourceSize:toTexture:", 0) == 0)
        {
            ++blits;
            EXPECT_EQ("copyFromTexture:sourceSlice:sourceLevel:sourceOrigin:sourceSize:toTexture: 0 0 2 4 1", call);
        }
    EXPECT_EQ(1u, blits);
    device->SubmitMetalCommandsAndWait(2);
    EXPECT_EQ(3, ReadTextureBytesForTest(SurfaceTextureMetal(same))[0]);

    // BGRA8 into RGBA16Float: converted into half floats, not written as other rows.
    ASSERT_EQ(MTLPixelFormatRGBA16Float, SurfaceTextureMetal(half)->pixelFormat());
    device->GrabIntoRenderTexture(half, nullptr, 1, 3, 2, 1);
    const std::vector<uint8_t> bytes = ReadTextureBytesForTest(SurfaceTextureMetal(half));
    ASSERT_EQ(16u, bytes.size());
    // Engine row 3 is texture row 0, which holds 1/255 in every channel.
    for (size_t i = 0; i < bytes.size(); i += 2)
    {
        uint16_t half = 0;
        std::memcpy(&half, bytes.data() + i, 2);
        EXPECT_NEAR(1.0 / 255.0, double(HalfToFloat(half)), 0.0002) << i;
    }

    LogCapture log;
    device->GrabIntoRenderTexture(same, nullptr, 2, 0, 4, 1);
    EXPECT_TRUE(log.HasMessage("Metal: grab rectangle is outside the source or the destination texture"));
    EXPECT_EQ(0, MetalStandInValidationFailureCount()) << MetalStandInLastValidationFailure();
}

TEST_F(ReadbackMetalTest, PluginInterfaceAnswersFromTheDeviceAndFetchesTheDrawableOnce)
{
    for (const PluginInterfaceGUID& guid : {kMetalPluginInterfaceGUID, kMetalPluginInterfaceGUIDv2})
        ASSERT_NE(nullptr, GetPluginInterfaces().LookupInterface(&guid));
    const auto& metal = *static_cast<const MetalPluginInterface*>(GetPluginInterfaces().LookupInterface(&kMetalPluginInterfaceGUID));
    EXPECT_EQ(HostMetalDevice(), metal.MetalDevice());
    EXPECT_NE(nullptr, metal.MetalBundle());

    device->SubmitMetalCommandsAndWait(2);
    EXPECT_EQ(nullptr, metal.CurrentRenderEncoder());
    EXPECT_EQ(nullptr, metal.CopyRenderPassDescriptor());

    RenderSurfaceBase* backBuffer = device->GetBackBufferColorSurface();
    ASSERT_NE(nullptr, static_cast<ColorSurfaceMetal*>(backBuffer)->displaySurface);
    MTLTexture* drawable = metal.SurfaceTexture(backBuffer);
    ASSERT_NE(nullptr, drawable);
    EXPECT_EQ(nullptr, static_cast<ColorSurfaceMetal*>(backBuffer)->displaySurface);
    EXPECT_EQ(drawable, metal.SurfaceTexture(backBuffer));

    RenderSurfaceBase* depth = device->GetBackBufferDepthSurface();
    EXPECT_EQ(nullptr, metal.SurfaceResolveTexture(depth));
    EXPECT_EQ(nullptr, metal.SurfaceStencilTexture(backBuffer));
    EXPECT_EQ(backBuffer, metal.RenderSurface(backBuffer));

    const ColorRGBAf red(1, 0, 0, 1);
    device->Clear(1, &red, 1.0f, 0);
    EXPECT_NE(nullptr, metal.CurrentCommandBuffer());
    EXPECT_NE(nullptr, metal.CurrentRenderEncoder());
    std::unique_ptr<MTLRenderPassDescriptor> a(metal.CopyRenderPassDescriptor());
    std::unique_ptr<MTLRenderPassDescriptor> b(metal.CopyRenderPassDescriptor());
    ASSERT_NE(nullptr, a);
    EXPECT_NE(a.get(), b.get());
    metal.EndCurrentRenderPass();
    EXPECT_EQ(nullptr, metal.CurrentRenderEncoder());
}
} // namespace
