#include <gtest/gtest.h>
#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/metal/RenderSurfaceMetal.h"
#include "engine/gfx/metal/TextureRecordMetal.h"
#include "engine/gfx/metal/tests/MetalTestSupport.h"

class RenderPassMetalTest : public MetalDeviceTest
{
protected:
    void TearDown() override
    {
        for (RenderSurfaceBase*& surface : m_Surfaces)
            device->DestroyRenderSurface(surface);
        MetalDeviceTest::TearDown();
    }

    RenderSurfaceBase* MakeColor(int width, int height, int samples, int dimension = 2, uint32_t flags = 0, int format = kColorFormatForTest)
    {
        m_Surfaces.push_back(device->CreateRenderColorSurface(device->CreateTextureID(), width, height, samples, 1, dimension, format, flags));
        return m_Surfaces.back();
    }
    RenderSurfaceBase* MakeDepth(int width, int height, int samples)
    {
        m_Surfaces.push_back(device->CreateRenderDepthSurface(0, width, height, samples, 1, 2, 1, 0));
        return m_Surfaces.back();
    }

    static GfxRenderTargetSetup SetupOf(RenderSurfaceBase* color, RenderSurfaceBase* depth)
    {
        GfxRenderTargetSetup setup{};
        setup.color[0] = color;
        setup.colorCount = color != nullptr ? 1 : 0;
        setup.depth = depth;
        setup.cubemapFace = -1;
        return setup;
    }

    MTLRenderPassDescriptor LastPass() const
    {
        const std::vector<MTLRenderPassDescriptor> passes = MetalStandInPassDescriptors();
        return passes.empty() ? MTLRenderPassDescriptor() : passes.back();
    }

    static bool Logged(const std::string& call)
    {
        for (const std::string& logged : MetalStandInEncoderCalls())
        {
            if (logged == call)
                return true;
        }
        return false;
    }

    std::vector<RenderSurfaceBase*> m_Surfaces;
};

TEST_F(RenderPassMetalTest, ADontCareLoadWithNothingDrawnLeavesUndefinedPixels)
{
    MakeDevice(MetalStandInProfile("A9"));   // no deferred store actions: chosen at begin
    RenderSurfaceBase* color = MakeColor(4, 4, 1);
    GfxRenderTargetSetup setup = SetupOf(color, nullptr);
    setup.colorLoadAction[0] = kLoadActionDontCare;
    device->SetRenderTargetsImpl(setup);
    device->BeforeDrawCall();
    EXPECT_EQ(MTLLoadActionDontCare, LastPass().colorAttachments[0].loadAction);
    EXPECT_EQ(MTLStoreActionStore, LastPass().colorAttachments[0].storeAction);
    device->SubmitMetalCommandsAndWait(2);
    EXPECT_EQ(std::vector<uint8_t>(64, 0xCD), ReadTextureBytesForTest(SurfaceTextureMetal(color)));
}

TEST_F(RenderPassMetalTest, AMultisampledTargetResolvesByTheDevicesStoreActions)
{
    struct Case
    {
        const char* chip;
        bool deferred;              // chosen when the pass ends
        MTLStoreAction expected;
    };
    for (const Case& c : {Case{"A11", true, MTLStoreActionStoreAndMultisampleResolve}, Case{"A9", false, MTLStoreActionMultisampleResolve}})
    {
        MakeDevice(MetalStandInProfile(c.chip));
        RenderSurfaceBase* color = MakeColor(2, 2, 4);
        ASSERT_EQ(4, color->samples) << c.chip;
        device->SetRenderTargetsImpl(SetupOf(color, nullptr));
        const ColorRGBAf red(1, 0, 0, 1);
        device->Clear(1, &red, 1.0f, 0);
        const MTLRenderPassColorAttachmentDescriptor attachment = LastPass().colorAttachments[0];
        ASSERT_NE(nullptr, attachment.resolveTexture) << c.chip;
        EXPECT_EQ(c.deferred ? MTLStoreActionUnknown : c.expected, attachment.storeAction) << c.chip;
        device->SubmitMetalCommandsAndWait(2);
        if (c.deferred)
        {
            EXPECT_TRUE(Logged("setColorStoreAction:atIndex: " + std::to_string(c.expected) + " 0")) << c.chip;
        }
        // BGRA: the average of four red samples is red.
        const std::vector<uint8_t> resolved = ReadTextureBytesForTest(static_cast<ColorSurfaceMetal*>(color)->resolveTexture);
        EXPECT_EQ((std::vector<uint8_t>{0, 0, 255, 255}), std::vector<uint8_t>(resolved.begin(), resolved.begin() + 4)) << c.chip;
        EXPECT_EQ(0, MetalStandInValidationFailureCount()) << c.chip;
        for (RenderSurfaceBase*& surface : m_Surfaces)
            device->DestroyRenderSurface(surface);
        m_Surfaces.clear();
    }
}

TEST_F(RenderPassMetalTest, WithoutImplicitResolveOnlyTheIDsTextureIsResolvedInto)
{
    MakeDevice(MetalStandInProfile("A9"));   // store actions chosen at begin
    m_Surfaces.push_back(device->CreateRenderColorSurface(0, 2, 2, 4, 1, 2, kColorFormatForTest, 0));
    ColorSurfaceMetal* bare = static_cast<ColorSurfaceMetal*>(m_Surfaces.back());
    ASSERT_NE(nullptr, bare->resolveTexture);
    bare->passFlags = kSurfaceMetalNoImplicitResolve;
    device->SetRenderTargetsImpl(SetupOf(bare, nullptr));
    const ColorRGBAf red(1, 0, 0, 1);
    device->Clear(1, &red, 1.0f, 0);
    // Named on the descriptor for a deferred choice, but no resolve is done.
    MTLRenderPassColorAttachmentDescriptor attachment = LastPass().colorAttachments[0];
    EXPECT_EQ(bare->resolveTexture, attachment.resolveTexture);
    EXPECT_EQ(MTLStoreActionStore, attachment.storeAction);

    // A surface of a render texture resolves into the texture of its ID all the same.
    RenderSurfaceBase* owned = MakeColor(2, 2, 4);
    static_cast<ColorSurfaceMetal*>(owned)->passFlags = kSurfaceMetalNoImplicitResolve;
    device->SetRenderTargetsImpl(SetupOf(owned, nullptr));
    device->Clear(1, &red, 1.0f, 0);
    attachment = LastPass().colorAttachments[0];
    EXPECT_EQ(GetTextureRecordMetal(owned->textureID)->resolveTexture, attachment.resolveTexture);
    EXPECT_EQ(MTLStoreActionMultisampleResolve, attachment.storeAction);
    device->SubmitMetalCommandsAndWait(2);
    EXPECT_EQ(0, MetalStandInValidationFailureCount());
}

TEST_F(RenderPassMetalTest, MemorylessMultisampledDepthWithoutMemorylessTargetsRendersIntoTexturesOfItsOwn)
{
    // No depth resolve either: the secondary textures are made when the first pass opens.
    MakeDevice(MetalStandInProfile("A7"));
    m_Surfaces.push_back(device->CreateRenderDepthSurface(0, 4, 4, 4, 1, 2, 2, kSurfaceCreateMemoryless));
    DepthSurfaceMetal* depth = static_cast<DepthSurfaceMetal*>(m_Surfaces.back());
    ASSERT_EQ(nullptr, depth->depthResolveTexture);
    device->SetRenderTargetsImpl(SetupOf(MakeColor(4, 4, 4), depth));
    device->BeforeDrawCall();
    ASSERT_NE(nullptr, depth->depthResolveTexture);
    ASSERT_NE(nullptr, depth->stencilResolveTexture);
    EXPECT_EQ(4u, depth->depthResolveTexture->sampleCount());
    EXPECT_EQ(MTLPixelFormatStencil8, depth->stencilResolveTexture->pixelFormat());
    EXPECT_EQ(depth->depthResolveTexture, LastPass().depthAttachment.texture);
    EXPECT_EQ(depth->stencilResolveTexture, LastPass().stencilAttachment.texture);

    // With depth resolve the secondary stencil of such a surface starts cleared, whatever the setup says.
    for (RenderSurfaceBase*& surface : m_Surfaces)
        device->DestroyRenderSurface(surface);
    m_Surfaces.clear();
    MakeDevice(MetalStandInProfile("A9"));
    m_Surfaces.push_back(device->CreateRenderDepthSurface(0, 4, 4, 4, 1, 2, 2, kSurfaceCreateMemoryless));
    depth = static_cast<DepthSurfaceMetal*>(m_Surfaces.back());
    ASSERT_NE(nullptr, depth->stencilResolveTexture);
    GfxRenderTargetSetup setup = SetupOf(MakeColor(4, 4, 4), depth);
    setup.depthLoadAction = kLoadActionLoad;
    device->SetRenderTargetsImpl(setup);
    device->BeforeDrawCall();
    EXPECT_EQ(depth->stencilResolveTexture, LastPass().stencilAttachment.texture);
    EXPECT_EQ(MTLLoadActionClear, LastPass().stencilAttachment.loadAction);
    EXPECT_EQ(MTLLoadActionLoad, LastPass().depthAttachment.loadAction);
}

TEST_F(RenderPassMetalTest, LevelsSlicesAndFacesAreClampedToTheTexture)
{
    struct Case
    {
        int dimension;
        int mipLevel, cubeFace, depthSlice;
        uint64_t level, slice;
    };
    const Case cases[] = {
        {2, 5, -1, 0, 2, 0},
        {2, -1, -1, 0, 0, 0},
        {4, 0, 7, 0, 0, 5},
        {4, 0, 3, 0, 0, 3},
    };
    for (const Case& c : cases)
    {
        RenderSurfaceBase* color = MakeColor(4, 4, 1, c.dimension, kSurfaceCreateMipmap);
        GfxRenderTargetSetup setup = SetupOf(color, nullptr);
        setup.mipLevel = c.mipLevel;
        setup.cubemapFace = c.cubeFace;
        setup.depthSlice = c.depthSlice;
        device->SetRenderTargetsImpl(setup);
        device->BeforeDrawCall();
        EXPECT_EQ(c.level, LastPass().colorAttachments[0].level) << c.mipLevel;
        EXPECT_EQ(c.slice, LastPass().colorAttachments[0].slice) << c.cubeFace;
    }
}

TEST_F(RenderPassMetalTest, SetupsOfTheSameFormatsShareAnAttachmentSet)
{
    RenderSurfaceBase* depth = MakeDepth(4, 4, 1);
    device->SetRenderTargetsImpl(SetupOf(MakeColor(4, 4, 1), depth));
    device->BeforeDrawCall();
    const int first = device->GetAttachmentSetIndex();
    device->SetRenderTargetsImpl(SetupOf(MakeColor(8, 8, 1), depth));
    device->BeforeDrawCall();
    EXPECT_EQ(first, device->GetAttachmentSetIndex());
    device->SetRenderTargetsImpl(SetupOf(MakeColor(8, 8, 2), depth));
    device->BeforeDrawCall();
    EXPECT_NE(first, device->GetAttachmentSetIndex());
}

TEST_F(RenderPassMetalTest, AClearWithoutAPassOpensOneWithClearLoads)
{
    RenderSurfaceBase* color = MakeColor(2, 2, 1);
    GfxRenderTargetSetup setup = SetupOf(color, MakeDepth(2, 2, 1));
    setup.depthLoadAction = kLoadActionLoad;
    device->SetRenderTargetsImpl(setup);
    const ColorRGBAf green(0, 1, 0, 1);
    device->Clear(1, &green, 0.25f, 0);
    MTLRenderPassDescriptor pass = LastPass();
    EXPECT_EQ(MTLLoadActionClear, pass.colorAttachments[0].loadAction);
    EXPECT_EQ(MTLLoadActionLoad, pass.depthAttachment.loadAction);
    device->SubmitMetalCommandsAndWait(2);
    EXPECT_EQ((std::vector<uint8_t>{0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255}), ReadTextureBytesForTest(SurfaceTextureMetal(color)));

    device->Clear(3, &green, 0.25f, 0);
    EXPECT_DOUBLE_EQ(0.75, LastPass().depthAttachment.clearDepth);   // depth is reversed
    EXPECT_EQ(MTLLoadActionClear, LastPass().depthAttachment.loadAction);
}

TEST_F(RenderPassMetalTest, TheFirstBackBufferPassOfAFrameClearsAndALaterOneLoads)
{
    device->PresentFrame();
    device->BeforeDrawCall();
    EXPECT_EQ(MTLLoadActionClear, LastPass().colorAttachments[0].loadAction);
    EXPECT_EQ(MTLLoadActionClear, LastPass().depthAttachment.loadAction);
    device->SetRenderTargetsImpl(SetupOf(MakeColor(4, 4, 1), nullptr));
    device->BeforeDrawCall();
    device->EndCurrentRenderPass(false);   // back to the back buffer
    device->BeforeDrawCall();
    EXPECT_EQ(SurfaceTextureMetal(device->GetBackBufferColorSurface()), LastPass().colorAttachments[0].texture);
    EXPECT_EQ(MTLLoadActionLoad, LastPass().colorAttachments[0].loadAction);
    EXPECT_EQ(MTLLoadActionLoad, LastPass().depthAttachment.loadAction);
}

TEST_F(RenderPassMetalTest, ANewFrameStartsOnTheWholeBackBufferWhateverTheLastTargetWas)
{
    MakeDevice(MetalStandInProfile("A9"));
    RenderSurfaceBase* cube = MakeColor(8, 8, 1, 4, kSurfaceCreateMipmap);
    GfxRenderTargetSetup setup = SetupOf(cube, nullptr);
    setup.mipLevel = 2;
    setup.cubemapFace = 3;
    device->SetRenderTargets(setup);
    device->BeforeDrawCall();
    device->DiscardContents(&cube);
    ASSERT_EQ(2, device->GetActiveMipLevel());
    device->PresentFrame();
    EXPECT_EQ(0, device->GetActiveMipLevel());
    EXPECT_EQ(-1, device->GetActiveCubemapFace());
    device->BeforeDrawCall();
    const MTLRenderPassColorAttachmentDescriptor attachment = LastPass().colorAttachments[0];
    EXPECT_EQ(SurfaceTextureMetal(device->GetBackBufferColorSurface()), attachment.texture);
    EXPECT_EQ(0u, attachment.slice);
    EXPECT_EQ(MTLStoreActionStore, attachment.storeAction) << "the discard was the cube's";
}

TEST_F(RenderPassMetalTest, EachFrameRendersIntoTheDisplaysNextDrawable)
{
    const ColorSurfaceMetal& backBuffer = *static_cast<const ColorSurfaceMetal*>(device->GetBackBufferColorSurface());
    MTLTexture* own = backBuffer.texture;
    const ColorRGBAf red{1, 0, 0, 1};

    // No drawable free: the frame renders into what the surface has and keeps asking.
    MetalStandInSetDrawablesAvailable(false);
    device->Clear(1, &red, 1.0f, 0);
    EXPECT_EQ(own, LastPass().colorAttachments[0].texture);
    EXPECT_NE(nullptr, backBuffer.displaySurface);
    device->EndCurrentRenderPass(false);
    MetalStandInSetDrawablesAvailable(true);
    device->Clear(1, &red, 1.0f, 0);
    MTLTexture* first = LastPass().colorAttachments[0].texture;
    EXPECT_NE(own, first);
    EXPECT_EQ(first, backBuffer.texture);
    EXPECT_EQ(nullptr, backBuffer.displaySurface);

    // Fetched once per frame: a later pass of the frame keeps the drawable, the next frame takes another.
    device->EndCurrentRenderPass(false);
    device->BeforeDrawCall();
    EXPECT_EQ(first, LastPass().colorAttachments[0].texture);
    device->PresentFrame();
    device->Clear(1, &red, 1.0f, 0);
    MTLTexture* second = LastPass().colorAttachments[0].texture;
    EXPECT_NE(first, second);
    device->SubmitMetalCommandsAndWait(2);
    const std::vector<uint8_t> pixels = ReadTextureBytesForTest(second);
    ASSERT_FALSE(pixels.empty());
    EXPECT_EQ((std::vector<uint8_t>{0, 0, 255, 255}), std::vector<uint8_t>(pixels.begin(), pixels.begin() + 4));   // BGRA

    // While the host suppresses acquisition, passes use the surface's own texture.
    device->PresentFrame();
    SetMetalDrawableAcquisitionSuppressed(true);
    device->BeforeDrawCall();
    EXPECT_EQ(second, LastPass().colorAttachments[0].texture);
    SetMetalDrawableAcquisitionSuppressed(false);
    EXPECT_EQ(0, MetalStandInValidationFailureCount());
}

TEST_F(RenderPassMetalTest, SettingTheSameTargetsTwiceKeepsTheEncoderAndADiscard)
{
    RenderSurfaceBase* color = MakeColor(4, 4, 1);
    GfxRenderTargetSetup setup = SetupOf(color, nullptr);
    const auto changes = device->GetFrameStats().renderTargetChanges;
    device->SetRenderTargetsImpl(setup);
    device->BeforeDrawCall();
    MTLRenderCommandEncoder* encoder = device->GetCommandContext().GetRenderEncoder();
    device->DiscardContents(&color);
    setup.colorStoreAction[0] = kStoreActionStore;
    setup.colorLoadAction[0] = kLoadActionClear;
    device->SetRenderTargetsImpl(setup);
    EXPECT_EQ(changes + 1, device->GetFrameStats().renderTargetChanges);
    EXPECT_EQ(encoder, device->GetCommandContext().GetRenderEncoder());
    EXPECT_EQ(kStoreActionDontCare, device->GetCommandContext().setup.colorStoreAction[0]);
}

TEST_F(RenderPassMetalTest, EndingWithoutAnOpenPassChangesNothing)
{
    RenderSurfaceBase* color = MakeColor(4, 4, 1);
    device->SetRenderTargetsImpl(SetupOf(color, nullptr));
    device->EndCurrentRenderPass(false);
    EXPECT_EQ(color, device->GetActiveRenderColorSurface(0));
}

TEST_F(RenderPassMetalTest, EngineRenderPassesShareOneMetalPassAndRemapTheirAttachments)
{
    auto entry = [](uint32_t word, int i) { return int((word >> (4 * i)) & 0xF); };
    RenderSurfaceBase* a = MakeColor(4, 4, 1);
    RenderSurfaceBase* b = MakeColor(4, 4, 1);
    RenderSurfaceBase* d = MakeDepth(4, 4, 1);
    RenderPassSetup pass;
    pass.attachments.resize(3);
    pass.attachments[0].surface = a;
    pass.attachments[1].surface = d;
    pass.attachments[2].surface = b;
    pass.depthAttachment = 1;
    pass.subPasses.resize(3);
    pass.subPasses[0].colors = {0, 2};
    pass.subPasses[1].colors = {0};
    pass.subPasses[1].inputs = {2};
    pass.subPasses[2].colors = {0};
    pass.subPasses[2].inputs = {1};
    device->BeginRenderPass(pass);
    EXPECT_EQ(2, device->GetActiveRenderTargetCount());
    EXPECT_EQ(b, device->GetActiveRenderColorSurface(1));
    EXPECT_EQ(d, device->GetActiveRenderDepthSurface());
    const uint32_t outputs = device->GetSubpassOutputRemap();
    EXPECT_EQ(0, entry(outputs, 0));
    EXPECT_EQ(1, entry(outputs, 1));
    for (int i = 2; i < 8; ++i)
        EXPECT_EQ(i, entry(outputs, i));
    device->BeforeDrawCall();
    MTLRenderCommandEncoder* encoder = device->GetCommandContext().GetRenderEncoder();
    device->NextSubPass();
    EXPECT_EQ(1, entry(device->GetSubpassInputRemap(), 0));
    device->NextSubPass();
    EXPECT_EQ(6, entry(device->GetSubpassInputRemap(), 0));
    EXPECT_EQ(encoder, device->GetCommandContext().GetRenderEncoder());
    device->EndRenderPass();
    EXPECT_EQ(0x01234567u, device->GetSubpassInputRemap());
    EXPECT_EQ(0x01234567u, device->GetSubpassOutputRemap());

    pass.depthAttachment = -1;
    pass.attachments[1].surface = MakeColor(4, 4, 1);
    device->BeginRenderPass(pass);
    EXPECT_EQ(2, entry(device->GetSubpassOutputRemap(), 1));
    device->EndRenderPass();
}
