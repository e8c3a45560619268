#include <algorithm>
#include <vector>
#include "engine/core/logging/LogCapture.h"
#include "engine/gfx/gles/FramebufferCacheGLES.h"
#include "engine/gfx/gles/GraphicsCapsGLES.h"
#include "engine/gfx/gles/RenderSurfaceGLES.h"
#include "engine/gfx/gles/testing/GLCallRecorder.h"
#include "engine/gfx/gles/tests/GLESDeviceTestSupport.h"
#include "engine/image/ImageReference.h"
#include "engine/image/TextureFormat.h"

namespace
{
constexpr uint32_t kRedPixel = 0xFF0000FF, kBlackPixel = 0xFF000000;

class ReadbackOnMesa : public DeviceOnMesa
{
protected:
    void TearDown() override
    {
        if (device != nullptr)
        {
            device->SetRenderTargets(SetupOf(device->GetBackBufferColorSurface(), device->GetBackBufferDepthSurface()));
            for (RenderSurfaceBase* surface : surfaces)
                device->DestroyRenderSurface(surface);
        }
        DeviceOnMesa::TearDown();
    }
    RenderSurfaceBase* Surface(TextureID id, int width, int height, int samples = 1, int format = 8, int dimension = 2, int depth = 1)
    {
        RenderSurfaceBase* surface = device->CreateRenderColorSurface(id, width, height, samples, depth, dimension, format, 0);
        surfaces.push_back(surface);
        return surface;
    }
    // Black with a red square of side `red` in the bottom-left corner.
    void PaintTarget(RenderSurfaceBase* target, int red)
    {
        device->SetRenderTargets(SetupOf(target));
        device->SetViewport(RectInt{0, 0, target->width, target->height});
        const ColorRGBAf black{0, 0, 0, 1}, redColor{1, 0, 0, 1};
        device->Clear(1, &black, 1.0f, 0);
        device->SetScissorRect(RectInt{0, 0, red, red});
        device->Clear(1, &redColor, 1.0f, 0);
        device->DisableScissor();
    }
    uint32_t PixelOf(RenderSurfaceBase* surface, int x, int y)
    {
        const GfxRenderTargetSetup before = device->CurrentFramebufferCache().GetRequestedSetup();
        device->SetRenderTargets(SetupOf(surface));
        uint32_t pixel = 0;
        EXPECT_TRUE(device->CaptureScreenshot(x, y, 1, 1, reinterpret_cast<uint8_t*>(&pixel)));
        device->SetRenderTargets(before);
        return pixel;
    }

    std::vector<RenderSurfaceBase*> surfaces;
};

TEST_F(ReadbackOnMesa, AWholeGrabOfAMultisampledTargetResolvesStraightIntoTheTexture)
{
    RenderSurfaceBase* source = Surface(0, 8, 8, 4);
    RenderSurfaceBase* destination = Surface(device->CreateTextureID(), 8, 8);
    PaintTarget(source, 4);
    GLCallRecorder recorder(device->GetApi());
    GetGLCallLog().Clear();
    const int changes = device->GetFrameStats().renderTargetChanges;
    device->GrabIntoRenderTexture(destination, nullptr, 0, 0, 8, 8);
    EXPECT_EQ(changes + 1, device->GetFrameStats().renderTargetChanges) << "a grab counts as a target change";
    EXPECT_EQ(GetGLCallLog().Count("glBlitFramebuffer"), 1u);
    EXPECT_EQ(GetGLCallLog().Count("glCopyTexSubImage2D"), 0u);
    EXPECT_EQ(GetGLCallLog().Count("glGenTextures") + GetGLCallLog().Count("glGenRenderbuffers"), 0u) << "no temporary surface";
    EXPECT_EQ(PixelOf(destination, 3, 3), kRedPixel);
    EXPECT_EQ(PixelOf(destination, 4, 4), kBlackPixel);
    EXPECT_TRUE(device->GetApi().CheckErrors(nullptr, "", 0));
}

TEST_F(ReadbackOnMesa, APartialGrabCopiesItsRectangleThroughTheCheapestPath)
{
    struct Case { const char* path; int samples; TextureID sourceID; const char* call; size_t temporaries; };
    for (Case c : {Case{"resolved copy", 4, 0, "glCopyTexSubImage2D", 1}, Case{"blit program", 1, 1, "glDrawElements", 0},
                   Case{"back-buffer-like copy", 1, 0, "glCopyTexSubImage2D", 0}})
    {
        SCOPED_TRACE(c.path);
        RenderSurfaceBase* source = Surface(c.sourceID != 0 ? device->CreateTextureID() : 0, 8, 8, c.samples);
        RenderSurfaceBase* destination = Surface(device->CreateTextureID(), 4, 4);
        PaintTarget(source, 4);
        GLCallRecorder recorder(device->GetApi());
        GetGLCallLog().Clear();
        device->GrabIntoRenderTexture(destination, nullptr, 2, 2, 4, 4);
        EXPECT_EQ(GetGLCallLog().Count(c.call), 1u);
        // A temporary surface is made and destroyed with its texture.
        EXPECT_EQ(GetGLCallLog().Count("glGenTextures"), c.temporaries);
        EXPECT_EQ(GetGLCallLog().Count("glDeleteTextures"), c.temporaries);
        EXPECT_EQ(PixelOf(destination, 0, 0), kRedPixel);
        EXPECT_EQ(PixelOf(destination, 1, 1), kRedPixel);
        EXPECT_EQ(PixelOf(destination, 2, 2), kBlackPixel);
        EXPECT_EQ(PixelOf(destination, 3, 0), kBlackPixel);
    }
    EXPECT_TRUE(device->GetApi().CheckErrors(nullptr, "", 0));
}

TEST_F(ReadbackOnMesa, AFloatTargetIsReadAsFloatsAndConvertedIntoTheImage)
{
    RenderSurfaceBase* target = Surface(device->CreateTextureID(), 4, 4, 1, 48);
    device->SetRenderTargets(SetupOf(target));
    const ColorRGBAf color{1.0f, 0.5f, 0.0f, 1.0f};
    device->Clear(1, &color, 1.0f, 0);
    ImageBuffer image(3, 3, kTexFormatRGBA32);
    image.FillWithColor(ColorRGBA32(9, 9, 9, 9));
    GLCallRecorder recorder(device->GetApi());
    GetGLCallLog().Clear();
    ASSERT_TRUE(device->ReadPixels(image, 1, 1, 2, 2, 1, 1));
    const std::vector<GLCall> reads = GetGLCallLog().Of("glReadPixels");
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(reads[0].args[5], GL_FLOAT);
    const uint8_t* written = image.GetRowPtr(2) + 2 * 4;
    EXPECT_EQ(std::vector<int>(written, written + 4), (std::vector<int>{255, 128, 0, 255}));
    EXPECT_EQ(image.GetRowPtr(0)[0], 9) << "outside the destination rectangle";
    EXPECT_EQ(image.GetRowPtr(1)[0], 9);
}

TEST_F(ReadbackOnMesa, ASurfaceWithoutAFormatIsReadAsRGBA8AndKeepsIt)
{
    RenderSurfaceBase* target = Surface(device->CreateTextureID(), 4, 4);
    device->SetRenderTargets(SetupOf(target));
    const ColorRGBAf green{0, 1, 0, 1};
    device->Clear(1, &green, 1.0f, 0);
    static_cast<RenderSurfaceGLES*>(target)->format = 0;
    ImageBuffer image(4, 4, kTexFormatRGBA32);
    ASSERT_TRUE(device->ReadPixels(image, 0, 0, 4, 4, 0, 0));
    EXPECT_EQ(static_cast<RenderSurfaceGLES*>(target)->format, 8u);
    EXPECT_EQ(std::vector<int>(image.GetRowPtr(3), image.GetRowPtr(3) + 4), (std::vector<int>{0, 255, 0, 255}));
}

TEST_F(ReadbackOnMesa, ReadsWithoutAColourTargetOrOutsideTheTargetOrImageReadNothing)
{
    RenderSurfaceBase* target = Surface(device->CreateTextureID(), 4, 4);
    ImageBuffer image(4, 4, kTexFormatRGBA32);
    image.FillWithColor(ColorRGBA32(9, 9, 9, 9));
    GfxRenderTargetSetup depthOnly = SetupOf(nullptr);
    device->SetRenderTargets(depthOnly);
    LogCapture log;
    EXPECT_FALSE(device->ReadPixels(image, 0, 0, 1, 1, 0, 0));
    device->SetRenderTargets(SetupOf(target));
    struct Case { int x, y, width, height, destinationX, destinationY; };
    for (Case c : {Case{3, 0, 2, 1, 0, 0}, Case{0, 0, 1, 1, 4, 0}, Case{-1, 0, 1, 1, 0, 0}, Case{0, 0, 0, 1, 0, 0}, Case{0, 0, 2, 2, 3, 3}})
        EXPECT_FALSE(device->ReadPixels(image, c.x, c.y, c.width, c.height, c.destinationX, c.destinationY)) << c.x << " " << c.destinationX;
    EXPECT_EQ(log.Count(), 6u);
    EXPECT_EQ(image.GetRowPtr(0)[0], 9);
    EXPECT_EQ(image.GetRowPtr(3)[15], 9);
}

TEST_F(ReadbackOnMesa, AGrabOutsideTheTargetOrTheTextureCopiesNothing)
{
    RenderSurfaceBase* source = Surface(device->CreateTextureID(), 8, 8);
    RenderSurfaceBase* destination = Surface(device->CreateTextureID(), 4, 4);
    PaintTarget(source, 8);
    GLCallRecorder recorder(device->GetApi());
    GetGLCallLog().Clear();
    LogCapture log;
    struct Case { int x, y, width, height; };
    for (Case c : {Case{6, 0, 4, 4}, Case{-1, 0, 2, 2}, Case{0, 0, 8, 8}, Case{0, 0, 0, 2}})
        device->GrabIntoRenderTexture(destination, nullptr, c.x, c.y, c.width, c.height);
    EXPECT_EQ(log.Count(), 4u);
    EXPECT_EQ(GetGLCallLog().Count("glDrawElements") + GetGLCallLog().Count("glCopyTexSubImage2D") + GetGLCallLog().Count("glBlitFramebuffer"), 0u);
}

TEST_F(ReadbackOnMesa, ResolvingIntoAnArrayBlitsEachLayer)
{
    RenderSurfaceBase* source = Surface(device->CreateTextureID(), 4, 4, 1, 8, 5, 3);
    RenderSurfaceBase* destination = Surface(device->CreateTextureID(), 4, 4, 1, 8, 5, 3);
    GraphicsCapsGLES& caps = GetGraphicsCapsGLES();
    const bool resolvesOnItsOwn = caps.hasMultisampledRenderToTexture;
    caps.hasMultisampledRenderToTexture = false;
    GLCallRecorder recorder(device->GetApi());
    GetGLCallLog().Clear();
    device->ResolveColorSurface(source, destination);
    EXPECT_EQ(GetGLCallLog().Count("glBlitFramebuffer"), 3u);
    // One resolve framebuffer reads the source's layers in turn.
    const int64_t sourceName = int64_t(reinterpret_cast<uintptr_t>(device->GetNativeTexturePointer(source->textureID)));
    std::vector<GLCall> layers = GetGLCallLog().Of("glFramebufferTextureLayer");
    layers.erase(std::remove_if(layers.begin(), layers.end(), [&](const GLCall& call) { return call.args[2] != sourceName; }), layers.end());
    ASSERT_EQ(layers.size(), 3u);
    for (size_t layer = 0; layer < 3; ++layer)
        EXPECT_EQ(layers[layer].args[4], int64_t(layer));
    EXPECT_TRUE(device->GetApi().CheckErrors(nullptr, "", 0));

    caps.hasMultisampledRenderToTexture = true;
    GetGLCallLog().Clear();
    device->ResolveColorSurface(source, destination);
    caps.hasMultisampledRenderToTexture = resolvesOnItsOwn;
    EXPECT_EQ(GetGLCallLog().Count("glBlitFramebuffer"), 0u) << "the GL resolved already";
}
int s_AppleResolves = 0;
void GL_APIENTRY CountAppleResolve()
{
    ++s_AppleResolves;
}

TEST_F(ReadbackOnMesa, AResolveDropsTheAttachmentsThatWillNotBeStoredAroundIt)
{
    RenderSurfaceBase* destination = Surface(device->CreateTextureID(), 8, 8);
    RenderSurfaceBase* source = nullptr;
    GraphicsCapsGLES& caps = GetGraphicsCapsGLES();
    ASSERT_TRUE(caps.hasFramebufferInvalidate);
    const bool resolvesOnItsOwn = caps.hasMultisampledRenderToTexture;
    caps.hasMultisampledRenderToTexture = false;
    const ColorRGBAf black{0, 0, 0, 1};
    for (const uint8_t store : {kStoreActionStore, kStoreActionDontCare})
    {
        source = Surface(0, 8, 8, 4);
        RenderSurfaceBase* depth = device->CreateRenderDepthSurface(0, 8, 8, 4, 1, 2, 2, 0);
        surfaces.push_back(depth);
        GfxRenderTargetSetup setup = SetupOf(source, depth);
        setup.colorStoreAction[0] = setup.depthStoreAction = store;
        device->SetRenderTargets(setup);
        device->Clear(7, &black, 1.0f, 0);
        GLCallRecorder recorder(device->GetApi());
        GetGLCallLog().Clear();
        device->ResolveColorSurface(source, destination);
        std::vector<std::string> names = GetGLCallLog().Names();
        names.erase(std::remove_if(names.begin(), names.end(), [](const std::string& name) { return name != "glInvalidateFramebuffer" && name != "glBlitFramebuffer"; }),
                    names.end());
        if (store == kStoreActionStore)
        {
            EXPECT_EQ(names, std::vector<std::string>{"glBlitFramebuffer"});
            continue;
        }
        // Depth (and stencil with it) before the resolve, then colour and depth after it.
        EXPECT_EQ(names, (std::vector<std::string>{"glInvalidateFramebuffer", "glBlitFramebuffer", "glInvalidateFramebuffer"}));
        const std::vector<GLCall> invalidations = GetGLCallLog().Of("glInvalidateFramebuffer");
        ASSERT_EQ(invalidations.size(), 2u);
        EXPECT_EQ(invalidations[0].args[1], 2);
        EXPECT_GE(invalidations[1].args[1], 2);
    }
    EXPECT_TRUE(device->GetApi().CheckErrors(nullptr, "", 0));

    // OpenGL ES 2.0 resolves through the Apple extension and leaves both bindings as they were.
    ApiGLESImpl& api = device->GetApi();
    const uint32_t level = caps.contextLevel;
    const auto appleResolve = api.gl.ResolveMultisampleFramebuffer;
    caps.contextLevel = 1;
    api.gl.ResolveMultisampleFramebuffer = &CountAppleResolve;
    const GLObjectName draw = api.GetFramebufferBinding(0), read = api.GetFramebufferBinding(1);
    s_AppleResolves = 0;
    {
        GLCallRecorder recorder(api);
        GetGLCallLog().Clear();
        device->ResolveColorSurface(source, destination);
        EXPECT_EQ(GetGLCallLog().Count("glBlitFramebuffer"), 0u);
    }
    EXPECT_EQ(s_AppleResolves, 1);
    EXPECT_EQ(api.GetFramebufferBinding(0).name, draw.name);
    EXPECT_EQ(api.GetFramebufferBinding(1).name, read.name);
    api.gl.ResolveMultisampleFramebuffer = appleResolve;
    caps.contextLevel = level;

    // Without multisampling there is nothing to resolve.
    GraphicsCaps& shared = GetGraphicsCaps();
    const bool multisample = shared.hasMultiSample;
    shared.hasMultiSample = false;
    GLCallRecorder recorder(api);
    GetGLCallLog().Clear();
    device->ResolveColorSurface(source, destination);
    EXPECT_EQ(GetGLCallLog().Count("glBlitFramebuffer") + GetGLCallLog().Count("glInvalidateFramebuffer"), 0u);
    shared.hasMultiSample = multisample;
    caps.hasMultisampledRenderToTexture = resolvesOnItsOwn;
}
} // namespace

namespace
{
TEST_F(ReadbackOnMesa, TheBoundDepthIsCopiedIntoADepthTexture)
{
    RenderSurfaceBase* color = Surface(device->CreateTextureID(), 8, 8);
    RenderSurfaceBase* depth = device->CreateRenderDepthSurface(0, 8, 8, 1, 1, 2, 2, 0);
    RenderSurfaceBase* copy = device->CreateRenderDepthSurface(device->CreateTextureID(), 8, 8, 1, 1, 2, 2, 0);
    device->SetRenderTargets(SetupOf(color, depth));
    const ColorRGBAf black{0, 0, 0, 1};
    device->Clear(3, &black, 0.25f, 0);
    GLCallRecorder recorder(device->GetApi());
    GetGLCallLog().Clear();
    device->ResolveDepthIntoTexture(color, copy);
    const std::vector<GLCall> blits = GetGLCallLog().Of("glBlitFramebuffer");
    ASSERT_EQ(blits.size(), 1u);
    EXPECT_EQ(blits[0].args[8], GL_DEPTH_BUFFER_BIT);
    EXPECT_TRUE(device->GetApi().CheckErrors(nullptr, "", 0));
    device->ResolveDepthIntoTexture(color, nullptr);
    device->SetRenderTargets(SetupOf(color));
    device->DestroyRenderSurface(depth);
    device->DestroyRenderSurface(copy);
}
} // namespace

namespace
{
TEST(ReadbackOnDesktopGL, ATargetReadIntoAnImageOfItsOwnFormatIsReadDirectly)
{
    GfxDeviceGLES* device = MakeTestDeviceGLES(17);
    if (device == nullptr && std::getenv("CI") == nullptr)
        GTEST_SKIP() << "no Mesa GL context on this machine";
    ASSERT_NE(device, nullptr);
    RenderSurfaceBase* target = device->CreateRenderColorSurface(device->CreateTextureID(), 4, 4, 1, 1, 2, 48, 0);
    GfxRenderTargetSetup setup{};
    setup.color[0] = target;
    setup.colorCount = 1;
    setup.cubemapFace = -1;
    device->SetRenderTargets(setup);
    const ColorRGBAf color{1.0f, 0.5f, 0.0f, 1.0f};
    device->Clear(1, &color, 1.0f, 0);
    // A 3-pixel-wide image: its rows are not the read's width apart.
    ImageBuffer image(3, 2, kTexFormatRGBAHalf);
    {
        GLCallRecorder recorder(device->GetApi());
        GetGLCallLog().Clear();
        ASSERT_TRUE(device->ReadPixels(image, 0, 0, 2, 2, 1, 0));
        const std::vector<GLCall> reads = GetGLCallLog().Of("glReadPixels");
        ASSERT_EQ(reads.size(), 1u);
        EXPECT_EQ(reads[0].args[5], GL_HALF_FLOAT);
    }
    for (int row = 0; row < 2; ++row)
    {
        const uint16_t* halves = reinterpret_cast<const uint16_t*>(image.GetRowPtr(row)) + 4;
        EXPECT_EQ(std::vector<uint16_t>(halves, halves + 8), (std::vector<uint16_t>{0x3C00, 0x3800, 0, 0x3C00, 0x3C00, 0x3800, 0, 0x3C00})) << row;
    }
    EXPECT_TRUE(device->GetApi().CheckErrors(nullptr, "", 0));
    setup.color[0] = device->GetBackBufferColorSurface();
    device->SetRenderTargets(setup);
    device->DestroyRenderSurface(target);
    DestroyTestDeviceGLES(device);
}
} // namespace
