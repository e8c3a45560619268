#include <gtest/gtest.h>
#include <cstring>
#include <functional>
#include "engine/core/logging/LogCapture.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/PlayerSurfaces.h"
#include "engine/gfx/metal/HostMetal.h"
#include "engine/gfx/metal/PlayerSurfacesMetal.h"
#include "engine/gfx/metal/MetalFormats.h"
#include "engine/gfx/metal/RenderSurfaceMetal.h"
#include "engine/gfx/metal/TextureRecordMetal.h"
#include "engine/gfx/metal/tests/MetalTestSupport.h"
#include "engine/image/GraphicsFormat.h"
#include "engine/image/TextureDecompression.h"
#include "engine/image/TextureFormat.h"

class SurfacesTexturesMetalTest : public MetalDeviceTest
{
protected:
    void TearDown() override
    {
        for (RenderSurfaceBase*& surface : m_Surfaces)
            device->DestroyRenderSurface(surface);
        for (TextureID id : m_Textures)
            device->DeleteTexture(id);
        MetalDeviceTest::TearDown();
    }

    RenderSurfaceBase* Track(RenderSurfaceBase* surface)
    {
        m_Surfaces.push_back(surface);
        return surface;
    }
    TextureID NewTexture()
    {
        m_Textures.push_back(device->CreateTextureID());
        return m_Textures.back();
    }
    // The engine uploads by graphics format.
    static int UploadFormat(int32_t textureFormat, bool sRGB = false) { return int(GetGraphicsFormat(textureFormat, sRGB)); }
    static MTLTexture* TextureOf(TextureID id)
    {
        const TextureRecordMetal* record = GetTextureRecordMetal(id);
        return record != nullptr ? record->texture : nullptr;
    }

    std::vector<RenderSurfaceBase*> m_Surfaces;
    std::vector<TextureID> m_Textures;
};

TEST_F(SurfacesTexturesMetalTest, SampleCountsSettleOnWhatTheDeviceSupports)
{
    struct Case
    {
        int requested, settled;
    };
    for (const Case& c : {Case{8, 4}, Case{0, 1}, Case{3, 4}, Case{2, 2}})
    {
        RenderSurfaceBase* surface = Track(device->CreateRenderColorSurface(0, 4, 4, c.requested, 1, 2, kColorFormatForTest, 0));
        EXPECT_EQ(c.settled, surface->samples) << c.requested;
        EXPECT_EQ(uint64_t(c.settled), SurfaceTextureMetal(surface)->sampleCount()) << c.requested;
    }
}

TEST_F(SurfacesTexturesMetalTest, SurfacesOwnTheirTextures)
{
    const ColorSurfaceMetal* color = static_cast<ColorSurfaceMetal*>(Track(device->CreateRenderColorSurface(0, 8, 8, 2, 1, 2, kColorFormatForTest, 0)));
    ASSERT_NE(nullptr, color->texture);
    EXPECT_EQ(MTLTextureType2DMultisample, color->texture->textureType());
    ASSERT_NE(nullptr, color->resolveTexture);
    EXPECT_EQ(MTLTextureType2D, color->resolveTexture->textureType());
    EXPECT_EQ(MTLPixelFormatBGRA8Unorm, color->resolveTexture->pixelFormat());

    const DepthSurfaceMetal* depth = static_cast<DepthSurfaceMetal*>(Track(device->CreateRenderDepthSurface(0, 8, 8, 1, 1, 2, 2, 0)));
    EXPECT_EQ(MTLPixelFormatDepth32Float, depth->texture->pixelFormat());
    ASSERT_NE(nullptr, depth->stencilTexture);
    EXPECT_EQ(MTLPixelFormatStencil8, depth->stencilTexture->pixelFormat());
}

TEST_F(SurfacesTexturesMetalTest, AScaledSurfaceIsMadeAgainOnlyWhenItsSizeChanges)
{
    RenderSurfaceBase* surface = Track(device->CreateRenderColorSurface(0, 1000, 601, 1, 1, 2, kColorFormatForTest, kSurfaceCreateDynamicScale));
    device->ScaleRenderSurface(surface, 0.5f, 0.5f);
    EXPECT_EQ(500, surface->scaledWidth);
    EXPECT_EQ(301, surface->scaledHeight);
    MTLTexture* texture = SurfaceTextureMetal(surface);
    EXPECT_EQ(500u, texture->width());
    EXPECT_EQ(301u, texture->height());
    device->ScaleRenderSurface(surface, 0.5f, 0.5f);
    EXPECT_EQ(texture, SurfaceTextureMetal(surface));
}

// The cut follows the format uploaded: a DXT chain decompressed into RGBA32 keeps every level.
// Compressed levels go up with one row of blocks as their row size.
TEST_F(SurfacesTexturesMetalTest, LevelsBelowTheBlockSizeAreNotMade)
{
    struct Case
    {
        int dimension, format, size, mips;
        bool sampled;
        uint64_t levels;
    };
    GraphicsCaps& caps = GetGraphicsCaps();
    const uint32_t dxt = GetGraphicsFormat(kTexFormatDXT1, false);
    const uint32_t dxtCaps = caps.formatCaps[dxt];
    for (const Case& c : {Case{2, kTexFormatETC2_RGBA8, 256, 9, true, 7}, Case{2, 10, 256, 9, false, 9}, Case{4, 32, 64, 7, true, 3},
                          Case{2, 4, 16, 5, true, 5}, Case{2, kTexFormatETC2_RGBA8, 16, 5, true, 3}})
    {
        caps.formatCaps[dxt] = c.sampled ? (dxtCaps | (1u << kUsageSample)) : (dxtCaps & ~(1u << kUsageSample));
        const TextureID id = NewTexture();
        uint64_t bytes = 0;
        for (int m = 0; m < c.mips; ++m)
            bytes += ComputeTextureFormatImageSize(std::max(c.size >> m, 1), std::max(c.size >> m, 1), c.format);
        std::vector<uint8_t> data(bytes * (c.dimension == 4 ? 6 : 1), 0x11);
        LogCapture capture;
        if (c.dimension == 4)
            device->UploadTextureCube(id, data.data(), int(bytes), c.size, UploadFormat(c.format), c.mips, 0);
        else
            device->UploadTexture2D(id, 2, data.data(), int(data.size()), c.size, c.size, UploadFormat(c.format), c.mips, 0);
        ASSERT_NE(nullptr, TextureOf(id)) << c.format;
        EXPECT_EQ(c.levels, TextureOf(id)->mipmapLevelCount()) << c.format;
        EXPECT_EQ(0, MetalStandInValidationFailureCount()) << c.format;
    }
    caps.formatCaps[dxt] = dxtCaps;
}

TEST_F(SurfacesTexturesMetalTest, UploadsTakeTheColourSpaceOfTheGraphicsFormat)
{
    std::vector<uint8_t> pixels(4 * 4 * 4 * 4, 7);
    struct Case
    {
        bool sRGB;
        bool volume;
        MTLPixelFormat expected;
    };
    for (const Case& c : {Case{true, false, MTLPixelFormatRGBA8Unorm_sRGB}, Case{false, false, MTLPixelFormatRGBA8Unorm},
                          Case{true, true, MTLPixelFormatRGBA8Unorm}})   // volumes are always linear
    {
        const TextureID id = NewTexture();
        if (c.volume)
            device->UploadTexture3D(id, pixels.data(), int(pixels.size()), 4, 4, 4, UploadFormat(4, c.sRGB), 1, 0);
        else
            device->UploadTexture2D(id, 2, pixels.data(), 64, 4, 4, UploadFormat(4, c.sRGB), 1, 0);
        ASSERT_NE(nullptr, TextureOf(id));
        EXPECT_EQ(c.expected, TextureOf(id)->pixelFormat()) << c.sRGB << c.volume;
    }

    LogCapture capture;
    const TextureID id = NewTexture();
    device->UploadTexture2D(id, 2, pixels.data(), 64, 4, 4, 100000, 1, 0);
    EXPECT_EQ(nullptr, TextureOf(id)) << "a format outside the table makes no texture";
    EXPECT_EQ(1u, capture.Count());
}

TEST_F(SurfacesTexturesMetalTest, AHandedOutTextureFollowsSameShapeUploadsAndWarnsOnceOnAnother)
{
    const TextureID id = NewTexture();
    std::vector<uint8_t> first(4 * 4 * 4, 1), second(4 * 4 * 4, 2), bigger(8 * 8 * 4, 3);
    device->UploadTexture2D(id, 2, first.data(), int(first.size()), 4, 4, UploadFormat(4), 1, 0);
    MTLTexture* handedOut = static_cast<MTLTexture*>(device->GetNativeTexturePointer(id));
    ASSERT_EQ(TextureOf(id), handedOut);

    device->UploadTexture2D(id, 2, second.data(), int(second.size()), 4, 4, UploadFormat(4), 1, 0);
    EXPECT_NE(handedOut, TextureOf(id));
    device->BeforeDrawCall();
    device->SubmitMetalCommandsAndWait(2);   // the copy runs when the pass ends
    EXPECT_EQ(second, ReadTextureBytesForTest(handedOut));
    EXPECT_EQ(handedOut, device->GetNativeTexturePointer(id));

    LogCapture capture;
    device->UploadTexture2D(id, 2, bigger.data(), int(bigger.size()), 8, 8, UploadFormat(4), 1, 0);
    device->UploadTexture2D(id, 2, bigger.data(), int(bigger.size()), 8, 8, UploadFormat(4), 1, 0);
    const std::string warning = "You are reformatting texture, after you got pointer to it (through GetNativeTexturePtr).\nThe texture will be updated by "
                                "creating new Native Texture, and texture returned to you before will never be updated.\n";
    EXPECT_EQ(1u, capture.Count());
    EXPECT_TRUE(capture.HasMessage(warning));
    EXPECT_EQ(TextureOf(id), device->GetNativeTexturePointer(id));
}

TEST_F(SurfacesTexturesMetalTest, ChangedSlotsBindInOneRangedCallAndSamplersCapAnisotropy)
{
    const TextureID id = NewTexture();
    std::vector<uint8_t> pixels(4 * 4 * 4, 9);
    device->UploadTexture2D(id, 2, pixels.data(), int(pixels.size()), 4, 4, UploadFormat(4), 1, 0);
    GfxSamplerParams params;
    params.anisoLevel = 32;
    device->SetTextureParams(id, params);
    device->BeforeDrawCall();
    MetalStandInClearRecords();
    const GfxTextureBinding bindings[] = {{3, 3, 0, int32_t(id)}, {7, -1, 0, int32_t(id)}};
    device->SetTextures(2, 2, bindings);
    const std::vector<std::string> calls = MetalStandInEncoderCalls();
    EXPECT_EQ((std::vector<std::string>{"setFragmentTextures:withRange: 3 5", "setFragmentSamplerState:atIndex: 3"}), calls);
    const TextureRecordMetal* record = GetTextureRecordMetal(id);
    EXPECT_EQ(16u, device->GetTextureBindings().GetSamplerState(SamplerKeyOf(*record))->descriptor().maxAnisotropy);

    // Binding the same texture again changes nothing; compute textures wait for a dispatch.
    MetalStandInClearRecords();
    device->SetTextures(2, 2, bindings);
    device->SetTextures(0, 2, bindings);
    EXPECT_TRUE(MetalStandInEncoderCalls().empty());
}

TEST_F(SurfacesTexturesMetalTest, TheSettingsMipMapFlagGoesIntoTheSamplerKey)
{
    const TextureID id = NewTexture();
    std::vector<uint8_t> pixels(4 * 4 * 4, 9);
    device->UploadTexture2D(id, 2, pixels.data(), int(pixels.size()), 4, 4, UploadFormat(4), 1, 0);
    GfxSamplerParams params;
    params.hasMipMaps = true;   // the settings, not the texture's one level
    device->SetTextureParams(id, params);
    EXPECT_EQ(1u, GetTextureRecordMetal(id)->samplerFlags & 1u);
    params.hasMipMaps = false;
    device->SetTextureParams(id, params);
    EXPECT_EQ(0u, GetTextureRecordMetal(id)->samplerFlags & 1u);
}

TEST_F(SurfacesTexturesMetalTest, OutsideInputIsRefusedBeforeAnyCopy)
{
    const TextureID id = NewTexture();
    std::vector<uint8_t> pixels(4 * 4 * 4, 5);
    device->UploadTexture2D(id, 2, pixels.data(), int(pixels.size()), 4, 4, UploadFormat(4), 1, 0);
    struct Case
    {
        const char* name;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"region past the level", [&] { device->UploadTexture2DSubData(id, pixels.data(), int(pixels.size()), 0, 2, 0, 4, 4, 0, UploadFormat(4)); }},
        {"level past the chain", [&] { device->UploadTexture2DSubData(id, pixels.data(), int(pixels.size()), 1, 0, 0, 1, 1, 0, UploadFormat(4)); }},
        {"rectangle past the data", [&] { device->UploadTexture2DSubData(id, pixels.data(), 8, 0, 0, 0, 4, 4, 0, UploadFormat(4)); }},
        {"upload data too small", [&] { device->UploadTexture2D(id, 2, pixels.data(), 32, 4, 4, UploadFormat(4), 1, 0); }},
        {"texture slot 64", [&] {
             const GfxTextureBinding binding{64, -1, 0, int32_t(id)};
             device->SetTextures(2, 1, &binding);
         }},
        {"sampler slot 32", [&] {
             const GfxTextureBinding binding{0, 32, 0, int32_t(id)};
             device->SetTextures(2, 1, &binding);
         }},
        {"cube array surface", [&] { Track(device->CreateRenderColorSurface(0, 4, 4, 1, 2, 6, kColorFormatForTest, 0)); }},
        {"graphics format without a render-texture format", [&] { Track(device->CreateRenderColorSurface(0, 4, 4, 1, 1, 2, 3, 0)); }},
    };
    for (const Case& c : cases)
    {
        LogCapture capture;
        c.run();
        EXPECT_EQ(1u, capture.Count()) << c.name;
        EXPECT_EQ(0, MetalStandInValidationFailureCount()) << c.name;
    }
    EXPECT_EQ(std::vector<uint8_t>(64, 5), ReadTextureBytesForTest(TextureOf(id)));
}

TEST(MetalFormats, TablesMapEngineFormatsToMetal)
{
    int32_t upload = -1;
    EXPECT_EQ(MTLPixelFormatRGBA8Unorm_sRGB, MetalPixelFormatForTextureFormat(3, true, &upload));
    EXPECT_EQ(4, upload);
    EXPECT_EQ(42u, MetalPixelFormatForTextureFormat(2, false, &upload));
    EXPECT_EQ(13, upload);
    EXPECT_EQ(MTLPixelFormatInvalid, MetalPixelFormatForTextureFormat(10, false, &upload));
    EXPECT_EQ(10, upload);
    EXPECT_EQ(MTLPixelFormatBGRA8Unorm_sRGB, MetalPixelFormatForRenderTextureFormat(0, true));
    EXPECT_EQ(20u, MetalPixelFormatForRenderTextureFormat(28, false));
    EXPECT_EQ(MTLPixelFormatInvalid, MetalPixelFormatForRenderTextureFormat(29, false));
    EXPECT_EQ(14, TextureFormatForReadback(552));
    EXPECT_EQ(MTLVertexFormatInvalid, MetalVertexFormatForChannel(1, 1));
    MTLVertexFormat vertexFormat = MTLVertexFormatInvalid;
    EXPECT_EQ(16u, MetalDataTypeLayout(5, nullptr));
    EXPECT_EQ(64u, MetalDataTypeLayout(11, nullptr));
    EXPECT_EQ(8u, MetalDataTypeLayout(18, &vertexFormat));
    EXPECT_EQ(MTLVertexFormatHalf3, vertexFormat);
}

TEST_F(SurfacesTexturesMetalTest, DepthResolvesCopyTheActiveDepthSurface)
{
    RenderSurfaceBase* color = Track(device->CreateRenderColorSurface(0, 8, 8, 1, 1, 2, kColorFormatForTest, 0));
    RenderSurfaceBase* depth = Track(device->CreateRenderDepthSurface(0, 8, 8, 1, 1, 2, 1, 0));
    RenderSurfaceBase* other = Track(device->CreateRenderColorSurface(0, 8, 8, 1, 1, 2, kColorFormatForTest, 0));
    RenderSurfaceBase* target = Track(device->CreateRenderDepthSurface(0, 8, 8, 1, 1, 2, 1, 0));
    GfxRenderTargetSetup setup{};
    setup.color[0] = color;
    setup.depth = depth;
    setup.colorCount = 1;
    setup.cubemapFace = -1;
    device->SetRenderTargetsMetal(setup, nullptr);
    const ColorRGBAf black{0, 0, 0, 0};
    device->Clear(2, &black, 0.25f, 0);
    device->ResolveDepthIntoTexture(other, target);   // the colour argument does not matter
    device->SubmitMetalCommandsAndWait(2);
    const std::vector<uint8_t> bytes = ReadTextureBytesForTest(SurfaceTextureMetal(target));
    ASSERT_EQ(8u * 8u * 4u, bytes.size());
    float first = 0.0f;
    std::memcpy(&first, bytes.data(), sizeof(first));
    EXPECT_FLOAT_EQ(0.75f, first);   // depth is stored reversed
    EXPECT_EQ(0, MetalStandInValidationFailureCount());
}

TEST_F(SurfacesTexturesMetalTest, SingleSampleRequestsOnBoundSurfacesNeedMemorylessTargets)
{
    RenderSurfaceBase* bound = Track(device->CreateRenderColorSurface(0, 8, 8, 2, 1, 2, kColorFormatForTest, 0));
    RenderSurfaceBase* unbound = Track(device->CreateRenderColorSurface(0, 8, 8, 2, 1, 2, kColorFormatForTest, 0));
    GfxRenderTargetSetup setup{};
    setup.color[0] = bound;
    setup.colorCount = 1;
    setup.cubemapFace = -1;
    device->SetRenderTargetsMetal(setup, nullptr);
    struct Case
    {
        RenderSurfaceBase* surface;
        bool memoryless;
        uint32_t stored;
    };
    for (const Case& c : {Case{bound, false, 1}, Case{unbound, false, 5}, Case{bound, true, 5}})
    {
        GetGraphicsCaps().metal.hasMemorylessRenderTargets = c.memoryless;
        device->SetSurfaceFlags(c.surface, 5);
        EXPECT_EQ(c.stored, static_cast<RenderSurfaceMetal*>(c.surface)->resolveFlags) << (c.surface == bound) << c.memoryless;
    }
}

TEST_F(SurfacesTexturesMetalTest, LabelsNameTexturesAndTheirResolveTargets)
{
    const TextureID id = NewTexture();
    RenderSurfaceBase* color = Track(device->CreateRenderColorSurface(id, 8, 8, 2, 1, 2, kColorFormatForTest, 0));
    device->SetTextureName(id, "Scene");
    EXPECT_EQ("Scene MSAA", TextureOf(id)->label());
    EXPECT_EQ("Scene MSAA resolved", static_cast<ColorSurfaceMetal*>(color)->resolveTexture->label());

    RenderSurfaceBase* depth = Track(device->CreateRenderDepthSurface(0, 8, 8, 1, 1, 2, 2, 0));
    device->SetRenderSurfaceName(depth, "Shadow");
    const DepthSurfaceMetal& record = *static_cast<DepthSurfaceMetal*>(depth);
    EXPECT_EQ("Shadow", record.texture->label());
    ASSERT_NE(nullptr, record.stencilTexture);
    EXPECT_EQ("Shadow", record.stencilTexture->label());

    LogCapture capture;
    device->SetTextureName(0x100000, "Nothing");
    EXPECT_TRUE(capture.HasMessage("Resource ID out of range in GetResource: 1048576 (max is 1048575)"));

    // An upload under such an ID reports the lookup, then the store, and keeps nothing.
    capture.Clear();
    std::vector<uint8_t> pixels(64, 1);
    device->UploadTexture2D(0x100000, 2, pixels.data(), 64, 4, 4, UploadFormat(4), 1, 0);
    ASSERT_EQ(2u, capture.Count());
    EXPECT_TRUE(capture.HasMessage("Resource ID out of range in GetResource: 1048576 (max is 1048575)"));
    EXPECT_TRUE(capture.HasMessage("Resource ID out of range in UpdateResource: 1048576 (max is 1048575)"));
}

TEST_F(SurfacesTexturesMetalTest, AClonedSurfaceRegistersItsTextureUnderTheNewID)
{
    RenderSurfaceBase* source = Track(device->CreateRenderColorSurface(NewTexture(), 8, 8, 1, 1, 2, kColorFormatForTest, 0));
    const TextureID cloneID = NewTexture();
    Track(device->CloneRenderSurface(cloneID, *source));
    EXPECT_EQ(SurfaceTextureMetal(source), TextureOf(cloneID));
}

TEST(ClearUnboundResolveFlagsMetalTest, MultisampledSurfacesLeavingTheirPlaceDropTheirResolveRequests)
{
    ColorSurfaceMetal staying{}, moving{}, single{};
    DepthSurfaceMetal depth{};
    for (RenderSurfaceMetal* surface : {static_cast<RenderSurfaceMetal*>(&staying), static_cast<RenderSurfaceMetal*>(&moving), static_cast<RenderSurfaceMetal*>(&depth)})
    {
        surface->samples = 4;
        surface->resolveFlags = 4;
    }
    single.samples = 1;
    single.resolveFlags = 4;
    GfxRenderTargetSetup oldSetup{}, newSetup{};
    oldSetup.color[0] = &staying;
    oldSetup.color[1] = &moving;
    oldSetup.color[2] = &single;
    oldSetup.depth = &depth;
    newSetup.color[0] = &staying;
    newSetup.color[2] = &moving;
    newSetup.depth = &depth;

    ClearUnboundResolveFlagsMetal(oldSetup, newSetup, false);
    EXPECT_EQ(4u, staying.resolveFlags);
    EXPECT_EQ(0u, moving.resolveFlags);
    EXPECT_EQ(4u, single.resolveFlags);   // single-sampled surfaces have nothing to resolve
    EXPECT_EQ(4u, depth.resolveFlags);

    ClearUnboundResolveFlagsMetal(oldSetup, newSetup, true);
    EXPECT_EQ(0u, staying.resolveFlags);
    EXPECT_EQ(0u, depth.resolveFlags);
    EXPECT_EQ(4u, single.resolveFlags);
}

// A compressed format the device cannot sample is warned about and decoded into RGBA32 before the
// texture is made, BC6H too.
TEST_F(SurfacesTexturesMetalTest, UnsampleableCompressedFormatsAreDecodedIntoTheirTarget)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    const uint32_t etc = GetGraphicsFormat(kTexFormatETC_RGB4, false), bc6h = GetGraphicsFormat(kTexFormatBC6H, false);
    caps.formatCaps[etc] &= ~(1u << kUsageSample);
    caps.formatCaps[bc6h] &= ~(1u << kUsageSample);
    std::vector<uint8_t> blocks(64);
    for (size_t i = 0; i < blocks.size(); ++i)
        blocks[i] = uint8_t(i * 53 + 5);

    LogCapture capture;
    const TextureID id = NewTexture();
    device->UploadTexture2D(id, 2, blocks.data(), 32, 8, 8, int(etc), 1, 0);
    EXPECT_EQ("WARNING: ETC texture format is not supported, decompressing texture\n", capture.ConsoleText());
    ASSERT_NE(nullptr, TextureOf(id));
    EXPECT_EQ(MTLPixelFormatRGBA8Unorm, TextureOf(id)->pixelFormat());
    std::vector<uint8_t> expected(8 * 8 * 4);
    ASSERT_TRUE(DecompressTextureData(kTexFormatETC_RGB4, kTexFormatRGBA32, 8, 8, blocks.data(), 8, 8, expected.data()));
    EXPECT_EQ(expected, ReadTextureBytesForTest(TextureOf(id)));

    const uint32_t halfBit = 1u << kUsageSample;
    for (bool halfSampled : {true, false})
    {
        caps.formatCaps[48] = halfSampled ? (caps.formatCaps[48] | halfBit) : (caps.formatCaps[48] & ~halfBit);
        capture.Clear();
        const TextureID bc6hID = NewTexture();
        device->UploadTexture2D(bc6hID, 2, blocks.data(), 64, 8, 8, int(bc6h), 1, 0);
        EXPECT_EQ("WARNING: BC6H/BC7 texture format is not supported, decompressing texture\n", capture.ConsoleText());
        ASSERT_NE(nullptr, TextureOf(bc6hID));
        EXPECT_EQ(MTLPixelFormatRGBA8Unorm, TextureOf(bc6hID)->pixelFormat()) << halfSampled;
    }
}

// The host re-makes its display surface over no texture: the surface's texture ID must not keep
// handing out the texture it had.
TEST_F(SurfacesTexturesMetalTest, AHostSurfaceRemadeOverNoTextureLeavesNoTextureUnderItsID)
{
    // The player's surfaces go back to the real device that made them.
    SetRealGfxDevice(device);
    SetGfxDevice(device);
    MTLTextureDescriptor descriptor = MTLTextureDescriptor::texture2DDescriptorWithPixelFormat(MTLPixelFormatBGRA8Unorm, 8, 8, false);
    descriptor.usage = MTLTextureUsageRenderTarget;
    MetalRef<MTLTexture> texture = MetalRef<MTLTexture>::Adopt(HostMetalDevice()->newTextureWithDescriptor(descriptor));
    PlayerSurfaceSize size;
    size.width = size.height = 8;
    RenderSurfaceBase* color = PlayerCreateColorSurfaceMTL(nullptr, texture.Get(), nullptr, size, nullptr);
    ASSERT_NE(nullptr, color);
    const TextureID id = color->textureID;
    ASSERT_NE(0u, id);
    ASSERT_NE(nullptr, GetTextureRecordMetal(id));
    EXPECT_EQ(texture.Get(), GetTextureRecordMetal(id)->texture);

    EXPECT_EQ(color, PlayerCreateColorSurfaceMTL(color, nullptr, nullptr, size, nullptr));
    EXPECT_EQ(id, color->textureID);
    ASSERT_NE(nullptr, GetTextureRecordMetal(id));
    EXPECT_EQ(nullptr, GetTextureRecordMetal(id)->texture);
    // A surface that never had a texture gets no ID for nothing.
    RenderSurfaceBase* bare = PlayerCreateColorSurfaceMTL(nullptr, nullptr, nullptr, size, nullptr);
    ASSERT_NE(nullptr, bare);
    EXPECT_EQ(0u, bare->textureID);
    PlayerDestroyRenderSurface(color);
    PlayerDestroyRenderSurface(bare);
    SetGfxDevice(nullptr);
    SetRealGfxDevice(nullptr);
}
