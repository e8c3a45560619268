#include <cstring>
#include <string>
#include "engine/gfx/gles/FramebufferCacheGLES.h"
#include "engine/gfx/gles/GLContextListGLES.h"
#include "engine/gfx/gles/GraphicsCapsGLES.h"
#include "engine/gfx/gles/RenderSurfaceGLES.h"
#include "engine/gfx/gles/testing/GLCallRecorder.h"
#include "engine/gfx/gles/tests/GLESDeviceTestSupport.h"
#include "engine/gfx/gles/tests/GLESTestSupport.h"

namespace
{
class FramebuffersOnMesa : public DeviceOnMesa
{
protected:
    void SetUp() override
    {
        DeviceOnMesa::SetUp();
        if (device != nullptr)
            recorder = std::make_unique<GLCallRecorder>(device->GetApi());
    }
    void TearDown() override
    {
        recorder.reset();
        DeviceOnMesa::TearDown();
    }
    void UseBackBuffer() { device->SetRenderTargets(SetupOf(device->GetBackBufferColorSurface(), device->GetBackBufferDepthSurface())); }
    FramebufferCacheGLES& Cache() { return device->CurrentFramebufferCache(); }

    std::unique_ptr<GLCallRecorder> recorder;
};

TEST_F(FramebuffersOnMesa, ASetupRequestedTwiceBuildsOneFramebuffer)
{
    RenderSurfaceBase* target = MakeColorSurface(device->CreateTextureID(), 32, 32);
    GetGLCallLog().Clear();
    device->SetRenderTargets(SetupOf(target));
    UseBackBuffer();
    device->SetRenderTargets(SetupOf(target));
    EXPECT_EQ(GetGLCallLog().Count("glGenFramebuffers"), 1u);
    EXPECT_EQ(Cache().GetFramebufferCount(), 2u);   // the default and the target's
    EXPECT_EQ(GetGLCallLog().Count("glBindFramebuffer"), 2u) << "built with a bind and a re-bind; the switches bind nothing yet";
    UseBackBuffer();
    device->DestroyRenderSurface(target);
}

TEST_F(FramebuffersOnMesa, AFramebufferTakesTheLabelItsAttachmentsShare)
{
    if (!GetGraphicsCapsGLES().hasDebugLabel)
        GTEST_SKIP() << "no object labels";
    auto labelOf = [&](int kind, uint32_t name) {
        char label[128] = {};
        int32_t length = 0;
        device->GetApi().GetObjectLabel(kind, name, 128, &length, label);
        return std::string(label);
    };
    RenderSurfaceBase* a = MakeColorSurface(device->CreateTextureID(), 16, 16);
    RenderSurfaceBase* b = MakeColorSurface(device->CreateTextureID(), 16, 16);
    device->SetRenderSurfaceName(a, "Shadows");
    device->SetTextureName(b->textureID, "Shadows");
    EXPECT_EQ("Shadows", labelOf(7, FindTextureGLES(a->textureID)->name));
    GfxRenderTargetSetup both = SetupOf(a);
    both.color[1] = b;
    both.colorCount = 2;
    EXPECT_EQ("Shadows", labelOf(9, Cache().FramebufferForSetup(both).name));

    device->SetRenderSurfaceName(b, "Glow");
    both.color[0] = b;
    both.color[1] = a;   // another key: a framebuffer of its own
    EXPECT_EQ("", labelOf(9, Cache().FramebufferForSetup(both).name)) << "the attachments disagree";
    device->DestroyRenderSurface(a);
    device->DestroyRenderSurface(b);
}

TEST_F(FramebuffersOnMesa, CubeFacesOutOfRangeAttachTheNearestFace)
{
    RenderSurfaceBase* cube = MakeColorSurface(device->CreateTextureID(), 16, 16, 4);
    struct Case { int face; GLenum target; };
    for (Case c : {Case{7, GL_TEXTURE_CUBE_MAP_NEGATIVE_Z}, Case{-1, GL_TEXTURE_CUBE_MAP_POSITIVE_X}, Case{2, GL_TEXTURE_CUBE_MAP_POSITIVE_Y}})
    {
        GfxRenderTargetSetup setup = SetupOf(cube);
        setup.cubemapFace = c.face;
        setup.depthSlice = 0;
        GetGLCallLog().Clear();
        device->SetRenderTargets(setup);
        const std::vector<GLCall> attachments = GetGLCallLog().Of("glFramebufferTexture2D");
        ASSERT_EQ(attachments.size(), 1u) << c.face;
        EXPECT_EQ(attachments[0].args[2], int64_t(c.target)) << c.face;
    }
    UseBackBuffer();
    device->DestroyRenderSurface(cube);
}

TEST_F(FramebuffersOnMesa, ViewportsBetweenTwoSwitchesReachGLOnceWithTheLastValue)
{
    RenderSurfaceBase* first = MakeColorSurface(device->CreateTextureID(), 32, 32);
    RenderSurfaceBase* second = MakeColorSurface(device->CreateTextureID(), 64, 64);
    device->SetRenderTargets(SetupOf(first));
    device->SetViewport(RectInt{0, 0, 8, 8});
    device->SetRenderTargets(SetupOf(second));
    device->SetViewport(RectInt{1, 2, 30, 40});
    device->SetViewport(RectInt{4, 4, 16, 16});
    GetGLCallLog().Clear();
    const ColorRGBAf black{0, 0, 0, 1};
    device->Clear(1, &black, 1.0f, 0);
    device->Clear(1, &black, 1.0f, 0);
    const std::vector<GLCall> viewports = GetGLCallLog().Of("glViewport");
    ASSERT_EQ(viewports.size(), 1u);
    EXPECT_EQ(viewports[0].args, (std::vector<int64_t>{4, 4, 16, 16}));
    EXPECT_EQ(device->GetViewport(), (RectInt{4, 4, 16, 16}));
    UseBackBuffer();
    device->DestroyRenderSurface(first);
    device->DestroyRenderSurface(second);
}

TEST_F(FramebuffersOnMesa, AClearedTargetReadsBackItsColour)
{
    RenderSurfaceBase* target = MakeColorSurface(device->CreateTextureID(), 64, 64);
    device->SetRenderTargets(SetupOf(target));
    const ColorRGBAf color{0.25f, 0.5f, 0.75f, 1.0f};
    device->Clear(1, &color, 1.0f, 0);
    std::vector<uint8_t> pixels(64 * 64 * 4);
    ASSERT_TRUE(device->CaptureScreenshot(0, 0, 64, 64, pixels.data()));
    const uint8_t expected[4] = {64, 128, 191, 255};
    for (size_t pixel : {size_t(0), size_t(64 * 64 - 1)})
        EXPECT_EQ(std::memcmp(&pixels[pixel * 4], expected, 4), 0) << pixel;

    // Read rectangles come from scripts: inverted, empty or outside ones read nothing.
    struct Case { int left, bottom, width, height; };
    for (Case c : {Case{10, 0, -4, 4}, Case{0, 0, 0, 8}, Case{-1, 0, 4, 4}, Case{60, 60, 8, 8}, Case{0, 0, 65, 1}})
        EXPECT_FALSE(device->CaptureScreenshot(c.left, c.bottom, c.width, c.height, pixels.data())) << c.left << " " << c.width;
    UseBackBuffer();
    device->DestroyRenderSurface(target);
}

TEST_F(FramebuffersOnMesa, DestroyingTheActiveTargetFallsBackToTheDefaultFramebuffer)
{
    RenderSurfaceBase* target = MakeColorSurface(device->CreateTextureID(), 32, 32);
    device->SetRenderTargets(SetupOf(target));
    const ColorRGBAf black{0, 0, 0, 1};
    device->Clear(1, &black, 1.0f, 0);
    ASSERT_NE(device->GetApi().GetFramebufferBinding(0).name, 0u);

    LogCapture capture;
    GetGLCallLog().Clear();
    device->DestroyRenderSurface(target);
    EXPECT_TRUE(capture.HasMessage("RenderTexture warning: Destroying active render texture. Switching to main context."));
    EXPECT_EQ(device->GetApi().GetFramebufferBinding(0).name, 0u);
    EXPECT_EQ(GetGLCallLog().Count("glDeleteFramebuffers"), 1u);
    EXPECT_EQ(device->GetActiveRenderColorSurface(0), device->GetBackBufferColorSurface());
    EXPECT_EQ(Cache().GetFramebufferCount(), 1u);
}

// The destroyed target's don't-care store must not be applied to the back buffer it falls back to.
TEST_F(FramebuffersOnMesa, DestroyingADontCareTargetKeepsTheBackBuffersContents)
{
    RenderSurfaceBase* target = MakeColorSurface(device->CreateTextureID(), 16, 16);
    GfxRenderTargetSetup dontCare = SetupOf(target);
    dontCare.colorStoreAction[0] = kStoreActionDontCare;
    dontCare.depthStoreAction = kStoreActionDontCare;
    device->SetRenderTargets(dontCare);
    device->BeforeDrawCall();

    LogCapture capture;
    GetGLCallLog().Clear();
    device->DestroyRenderSurface(target);
    EXPECT_EQ(device->GetActiveRenderColorSurface(0), device->GetBackBufferColorSurface());
    EXPECT_EQ(GetGLCallLog().Count("glInvalidateFramebuffer"), 0u);
}

TEST_F(FramebuffersOnMesa, ASurfaceDestroyedElsewhereLeavesThisContextsFramebuffersUntilItIsCurrent)
{
    RenderSurfaceBase* target = MakeColorSurface(device->CreateTextureID(), 32, 32);
    device->SetRenderTargets(SetupOf(target));
    UseBackBuffer();
    FramebufferCacheGLES& masterCache = Cache();
    ASSERT_EQ(masterCache.GetFramebufferCount(), 2u);

    HostGLContext masterContext = HostCurrentEAGLContext();
    HostGLContext other = HostCreateEAGLContext(2, masterContext);
    ASSERT_NE(other, nullptr);
    HostSetCurrentEAGLContext(other);
    device->SetActiveContext(other);
    device->DestroyRenderSurface(target);
    EXPECT_EQ(masterCache.GetFramebufferCount(), 2u) << "not touched while another context is current";

    HostSetCurrentEAGLContext(masterContext);
    GetGLCallLog().Clear();
    device->SetActiveContext(reinterpret_cast<void*>(uintptr_t(kMasterGLContext)));
    EXPECT_EQ(masterCache.GetFramebufferCount(), 1u);
    EXPECT_EQ(GetGLCallLog().Count("glDeleteFramebuffers"), 1u);
    HostDestroyEAGLContext(other);
}

TEST_F(FramebuffersOnMesa, DeletingTheBoundFramebufferWithItselfAsFallbackBindsTheSystemOneFirst)
{
    ApiGLESImpl& api = device->GetApi();
    GLObjectName framebuffer = api.GenFramebuffer();
    api.BindFramebuffer(0, framebuffer);
    api.BindFramebuffer(1, framebuffer);
    GetGLCallLog().Clear();
    api.DeleteFramebuffer(framebuffer, framebuffer);
    EXPECT_EQ(GetGLCallLog().Names(), (std::vector<std::string>{"glBindFramebuffer", "glBindFramebuffer", "glDeleteFramebuffers"}));
    for (int which : {0, 1})
        EXPECT_EQ(api.GetFramebufferBinding(which), (GLObjectName{0, kAnyGLContext})) << which;
    EXPECT_EQ(framebuffer, (GLObjectName{0xFFFFFFFF, kNoGLContext}));

    GetGLCallLog().Clear();
    api.DeleteFramebuffer(framebuffer, framebuffer);
    GLObjectName system{0, kAnyGLContext};
    api.DeleteFramebuffer(system, system);
    EXPECT_EQ(GetGLCallLog().calls.size(), 0u) << "deleted and system framebuffers make no call";
}

TEST_F(FramebuffersOnMesa, AFramebufferTheHostFiledIsBoundForItsSetupWithoutBuildingAnother)
{
    RenderSurfaceBase* target = MakeColorSurface(device->CreateTextureID(), 16, 16);
    const GLObjectName hostFramebuffer = device->GetApi().GenFramebuffer();
    Cache().RegisterFramebuffer(SetupOf(target), hostFramebuffer);
    GetGLCallLog().Clear();
    device->SetRenderTargets(SetupOf(target));
    const ColorRGBAf black{0, 0, 0, 1};
    device->Clear(1, &black, 1.0f, 0);
    EXPECT_EQ(GetGLCallLog().Count("glGenFramebuffers"), 0u);
    EXPECT_EQ(device->GetApi().GetFramebufferBinding(0), hostFramebuffer);
    UseBackBuffer();
    device->DestroyRenderSurface(target);
}

TEST_F(FramebuffersOnMesa, DontCareActionsBecomeInvalidationsOrAFullClear)
{
    GraphicsCapsGLES& caps = GetGraphicsCapsGLES();
    ASSERT_TRUE(caps.hasFramebufferInvalidate);
    RenderSurfaceBase* target = MakeColorSurface(device->CreateTextureID(), 16, 16);
    GfxRenderTargetSetup dontCare = SetupOf(target);
    dontCare.colorLoadAction[0] = kLoadActionDontCare;
    dontCare.colorStoreAction[0] = kStoreActionDontCare;
    const ColorRGBAf red{1, 0, 0, 1};

    caps.invalidateOnLoad = true;
    GetGLCallLog().Clear();
    device->SetRenderTargets(dontCare);
    device->BeforeDrawCall();
    std::vector<GLCall> invalidations = GetGLCallLog().Of("glInvalidateFramebuffer");
    ASSERT_EQ(invalidations.size(), 1u) << "the load";
    EXPECT_EQ(invalidations[0].args[1], 1);
    GetGLCallLog().Clear();
    UseBackBuffer();
    EXPECT_EQ(GetGLCallLog().Count("glInvalidateFramebuffer"), 1u) << "the store, at the switch away";
    caps.invalidateOnLoad = false;

    caps.clearOnLoad = true;
    GetGLCallLog().Clear();
    device->SetRenderTargets(dontCare);
    device->BeforeDrawCall();
    std::vector<GLCall> clearColors = GetGLCallLog().Of("glClearColor");
    ASSERT_EQ(clearColors.size(), 1u) << "a draw follows: the contents are cleared to opaque black";
    EXPECT_EQ(clearColors[0].args, (std::vector<int64_t>{0, 0, 0, 1}));
    UseBackBuffer();
    GetGLCallLog().Clear();
    device->SetRenderTargets(dontCare);
    device->Clear(1, &red, 1.0f, 0);
    EXPECT_EQ(GetGLCallLog().Count("glClear"), 1u) << "a full clear follows: only it reaches GL";
    caps.clearOnLoad = false;

    UseBackBuffer();
    device->DestroyRenderSurface(target);
}

TEST_F(FramebuffersOnMesa, TargetSwitchesCountOnlyChangesAndReportTheRequestedTargets)
{
    RenderSurfaceBase* target = MakeColorSurface(device->CreateTextureID(), 16, 16);
    const int before = device->GetFrameStats().renderTargetChanges;
    device->SetRenderTargets(SetupOf(target));
    EXPECT_EQ(device->GetActiveRenderColorSurface(0), target) << "reported before anything binds it";
    EXPECT_TRUE(Cache().IsSetupPending());
    GetGLCallLog().Clear();
    device->SetRenderTargets(SetupOf(target));
    EXPECT_EQ(device->GetFrameStats().renderTargetChanges, before + 1);
    EXPECT_EQ(GetGLCallLog().calls.size(), 0u);

    GfxRenderTargetSetup atOnce = SetupOf(target);
    atOnce.flags = 0x10;
    device->SetRenderTargets(atOnce);
    EXPECT_FALSE(Cache().IsSetupPending());
    EXPECT_EQ(device->GetFrameStats().renderTargetChanges, before + 2);
    UseBackBuffer();
    device->DestroyRenderSurface(target);
}

TEST_F(FramebuffersOnMesa, ScissorAndStereoViewportsTouchGLOnlyWhenTheyMust)
{
    GetGLCallLog().Clear();
    device->SetScissorRect(RectInt{0, 0, 4, 4});
    device->SetScissorRect(RectInt{0, 0, 8, 8});
    EXPECT_EQ(GetGLCallLog().Count("glEnable"), 1u);
    EXPECT_TRUE(device->IsScissorEnabled());
    device->DisableScissor();
    device->DisableScissor();
    EXPECT_EQ(GetGLCallLog().Count("glDisable"), 1u);

    device->SetSinglePassStereo(1);
    const ColorRGBAf black{0, 0, 0, 1};
    device->Clear(1, &black, 1.0f, 0);
    GetGLCallLog().Clear();
    device->SetViewport(RectInt{0, 0, 2, 2});
    EXPECT_EQ(device->GetViewport(), (RectInt{0, 0, 2, 2}));
    EXPECT_EQ(GetGLCallLog().Count("glViewport"), 0u);
    device->SetSinglePassStereo(0);
}

TEST_F(FramebuffersOnMesa, ResolvesNeedTwoColourSurfacesWithATexture)
{
    RenderSurfaceBase* color = MakeColorSurface(device->CreateTextureID(), 16, 16);
    RenderSurfaceBase* renderbufferOnly = MakeColorSurface(0, 16, 16);
    RenderSurfaceBase* depth = device->CreateRenderDepthSurface(device->CreateTextureID(), 16, 16, 1, 1, 2, 2, 0);
    LogCapture capture;
    device->ResolveColorSurface(depth, color);
    EXPECT_TRUE(capture.HasMessage("RenderTexture: Resolving non-color surfaces."));
    device->ResolveColorSurface(color, renderbufferOnly);
    EXPECT_TRUE(capture.HasMessage("RenderTexture: Resolving NULL buffers."));
    EXPECT_EQ(capture.Count(), 2u);
    for (RenderSurfaceBase* surface : {color, renderbufferOnly, depth})
        device->DestroyRenderSurface(surface);
}

std::vector<GLenum> s_MultiviewPoints;
void GL_APIENTRY RecordMultiviewAttachment(GLenum, GLenum attachment, GLuint, GLint, GLint, GLsizei)
{
    s_MultiviewPoints.push_back(attachment);
}

TEST_F(FramebuffersOnMesa, AMultiviewDepthStencilTargetAttachesItsStencilAlsoAsDepthStencil)
{
    // Only the attachment points matter here, so multiview is stood in for where Mesa lacks it.
    GraphicsCapsGLES& caps = GetGraphicsCapsGLES();
    GLEntryPoints& gl = device->GetApi().gl;
    const bool hadMultiview = caps.hasMultiview;
    const auto realEntry = gl.glFramebufferTextureMultiviewOVR;
    caps.hasMultiview = true;
    gl.glFramebufferTextureMultiviewOVR = &RecordMultiviewAttachment;
    s_MultiviewPoints.clear();
    RenderSurfaceBase* color = device->CreateRenderColorSurface(device->CreateTextureID(), 16, 16, 1, 2, 5, 8, kSurfaceMultiview);
    RenderSurfaceBase* depth = device->CreateRenderDepthSurface(device->CreateTextureID(), 16, 16, 1, 2, 5, 2, kSurfaceMultiview);
    GfxRenderTargetSetup setup = SetupOf(color, depth);
    setup.depthSlice = -1;
    device->SetRenderTargets(setup);
    device->GetApi().gl.glGetError();
    gl.glFramebufferTextureMultiviewOVR = realEntry;
    caps.hasMultiview = hadMultiview;
    EXPECT_EQ(s_MultiviewPoints, (std::vector<GLenum>{GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT, GL_DEPTH_STENCIL_ATTACHMENT}));
    UseBackBuffer();
    device->DestroyRenderSurface(color);
    device->DestroyRenderSurface(depth);
    while (device->GetApi().gl.glGetError() != GL_NO_ERROR) {}
}

TEST_F(FramebuffersOnMesa, ADepthOnlyTargetKeysWithoutColour)
{
    RenderSurfaceBase* depth = device->CreateRenderDepthSurface(device->CreateTextureID(), 32, 32, 1, 1, 2, 2, 0);
    RenderSurfaceBase* noColor = device->CreateRenderColorSurface(0, 32, 32, 1, 1, 2, 8, kSurfaceNoBuffer);
    const RenderTargetKeyGLES key(SetupOf(noColor, depth));
    EXPECT_EQ(key.colorCount, 0u);
    EXPECT_TRUE(key.hasDepth);
    device->SetRenderTargets(SetupOf(noColor, depth));
    const ColorRGBAf black{0, 0, 0, 1};
    device->Clear(3, &black, 1.0f, 0);
    EXPECT_EQ(device->GetApi().gl.glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
    UseBackBuffer();
    device->DestroyRenderSurface(noColor);
    device->DestroyRenderSurface(depth);
}
} // namespace
