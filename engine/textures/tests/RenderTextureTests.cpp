#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/gfx/GfxDeviceHelpers.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/serialize/ObjectBytes.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/shaders/ShaderPropertySheet.h"
#include "engine/textures/RenderTexture.h"
#include "engine/textures/TexturesModule.h"
#include "engine/textures/tests/TextureFixture.h"

namespace
{
// Graphics formats of RenderTextureFormat 0 (linear) and of the deeper depth buffer.
constexpr int kARGB32Graphics = 8;
constexpr int kDepth24Graphics = 92;

class RenderTextureTest : public TextureTest
{
protected:
    void SetUp() override
    {
        TextureTest::SetUp();
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.maxRenderTextureSize = 4096;
        caps.npotRT = 2;
        caps.hasMultiSample = true;
        caps.formatCaps[kARGB32Graphics] = ~0u;
        caps.formatCaps[kDepth24Graphics] = ~0u;
    }

    RenderTexture* MakeRT(int width, int height)
    {
        RenderTexture* texture = NewObject<RenderTexture>(kMemTexture);
        texture->ResetToDefaults();
        texture->AwakeAfterLoad(AwakeMode(0));
        texture->SetWidth(width);
        texture->SetHeight(height);
        return texture;
    }

    size_t CountMessage(const std::string& text) const
    {
        size_t count = 0;
        for (const std::string& message : log.Messages())
            count += message == text ? 1 : 0;
        return count;
    }
};

TEST_F(RenderTextureTest, ANewRenderTextureHasTheDefaultDescriptorAndNoSurfaces)
{
    RenderTexture* texture = NewObject<RenderTexture>(kMemTexture);
    const RenderTextureDesc& desc = texture->GetRenderTextureDesc();
    EXPECT_EQ(desc.width, 256);
    EXPECT_EQ(desc.height, 256);
    EXPECT_EQ(desc.antiAliasing, 1);
    EXPECT_EQ(desc.colorFormat, 0);
    EXPECT_EQ(desc.depthFormat, 2);
    EXPECT_EQ(desc.dimension, 2);
    EXPECT_EQ(desc.flags, 0x82);
    EXPECT_FALSE(texture->IsCreated());
    EXPECT_EQ(texture->GetSettings().m_WrapU, 1);
}

TEST_F(RenderTextureTest, SettersOnACreatedTextureRefuseSizeEvenWhenUnchangedButAcceptAnUnchangedDepthFormat)
{
    RenderTexture* texture = MakeRT(64, 64);
    ASSERT_TRUE(texture->Create());
    texture->SetWidth(64);
    texture->SetWidth(64);
    texture->SetDepthFormat(2);
    EXPECT_EQ(CountMessage("Setting width of already created render texture is not supported!"), 2u);
    EXPECT_EQ(log.Count(), 2u);
    texture->SetDepthFormat(1);
    EXPECT_TRUE(log.HasMessage("Setting depth format of already created render texture is not supported!"));
    EXPECT_EQ(texture->GetRenderTextureDesc().depthFormat, 2);
}

TEST_F(RenderTextureTest, ValidationRefusesBadCubesAndHalvesPowerOfTwoSizesToTheDeviceLimit)
{
    RenderTexture* cube = MakeRT(128, 64);
    cube->SetDimension(4);
    EXPECT_FALSE(cube->Create());
    EXPECT_TRUE(log.HasMessage("RenderTexture.Create failed: cube maps must be power of two and width must match height"));

    GetGraphicsCaps().maxRenderTextureSize = 1024;
    RenderTexture* large = MakeRT(4096, 4096);
    ASSERT_TRUE(large->Create());
    EXPECT_EQ(large->GetRenderTextureDesc().width, 1024);
    EXPECT_EQ(large->GetColorSurface()->width, 1024);
    EXPECT_EQ(large->GetRenderTextureDesc().height, 1024);

    RenderTexture* odd = MakeRT(3000, 4096);
    EXPECT_FALSE(odd->Create());
    EXPECT_TRUE(log.HasMessage("RenderTexture.Create failed: requested size is too large."));
}

TEST_F(RenderTextureTest, AShadowMapWithoutDepthGetsA16BitDepthBufferAndCompareSampling)
{
    GetGraphicsCaps().hasNativeShadowMap = true;
    GetGraphicsCaps().formatCaps[145] = ~0u;   // the shadow-map format
    RenderTexture* texture = MakeRT(64, 64);
    texture->SetColorFormat(3);
    texture->SetDepthFormat(0);
    ASSERT_TRUE(texture->Create());
    EXPECT_EQ(CountMessage("RenderTexture.Create: Depth|ShadowMap RenderTexture requested without a depth buffer. Changing to a 16 bit depth buffer."),
              1u);
    EXPECT_EQ(texture->GetRenderTextureDesc().depthFormat, 1);
    EXPECT_EQ(texture->GetRenderTextureDesc().shadowSamplingMode, 0);
}

TEST_F(RenderTextureTest, SampleCountsDropToWhatTheFormatsSupportOnlyWithADepthBuffer)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    const uint32_t upTo4Samples = (1u << 3) | (1u << 9) | (1u << 10);
    caps.formatCaps[kARGB32Graphics] = upTo4Samples | 1u;
    caps.formatCaps[kDepth24Graphics] = upTo4Samples;

    RenderTexture* withDepth = MakeRT(64, 64);
    withDepth->SetAntiAliasing(8);
    ASSERT_TRUE(withDepth->Create());
    EXPECT_EQ(withDepth->GetColorSurface()->samples, 4);
    EXPECT_EQ(withDepth->GetDepthSurface()->samples, 4);
    EXPECT_EQ(withDepth->GetRenderTextureDesc().antiAliasing, 8);

    RenderTexture* noDepth = MakeRT(64, 64);
    noDepth->SetDepthFormat(0);
    noDepth->SetAntiAliasing(4);
    ASSERT_TRUE(noDepth->Create());
    EXPECT_EQ(noDepth->GetColorSurface()->samples, 4);
}

TEST_F(RenderTextureTest, AMultisampledTextureResolvesIntoASurfaceHoldingItsTextureID)
{
    RenderTexture* texture = MakeRT(64, 64);
    texture->SetAntiAliasing(4);
    ASSERT_TRUE(texture->Create());
    EXPECT_EQ(texture->GetColorSurface()->textureID, 0u);
    ASSERT_NE(texture->GetResolveSurface(), nullptr);
    EXPECT_EQ(texture->GetResolveSurface()->textureID, texture->GetTextureID());
    EXPECT_EQ(texture->GetResolveSurface()->samples, 1);

    RenderTexture* noResolve = MakeRT(64, 64);
    noResolve->SetAntiAliasing(4);
    RenderTextureDesc desc = noResolve->GetRenderTextureDesc();
    desc.flags |= kRTNoResolveSurface;
    noResolve->SetRenderTextureDesc(desc);
    ASSERT_TRUE(noResolve->Create());
    EXPECT_EQ(noResolve->GetResolveSurface(), nullptr);
}

TEST_F(RenderTextureTest, MemorySizeCountsColourDepthAndAThirdMoreForMips)
{
    RenderTexture* plain = MakeRT(256, 256);
    ASSERT_TRUE(plain->Create());
    EXPECT_EQ(plain->GetRuntimeMemorySize(), 524288);
    EXPECT_EQ(device.GetFrameStats().renderTextureBytes, 524288u);

    RenderTexture* mipped = MakeRT(256, 256);
    mipped->SetMipMap(true);
    ASSERT_TRUE(mipped->Create());
    EXPECT_EQ(mipped->GetRuntimeMemorySize(), 611669);
    EXPECT_EQ(mipped->GetMipLevelCount(), 9);

    plain->Release();
    mipped->Release();
    EXPECT_EQ(device.GetFrameStats().renderTextureBytes, 0u);
}

// A memoryless colour surface costs nothing only where the device keeps memoryless surfaces of
// that sample count; single-sample and multisampled support are separate capabilities.
TEST_F(RenderTextureTest, MemorylessColourCountsAsNothingOnlyWhereTheDeviceSupportsItsSampleCount)
{
    struct Case
    {
        int antiAliasing;
        int memoryless;
        bool singleSample;
        bool multisample;
        int64_t bytes;
    };
    // 64×64, ARGB32 colour and 24-bit depth; multisampled ones add a resolve plane.
    const int64_t plane = 64 * 64 * 4;
    const Case cases[] = {
        {1, kRTMemorylessColor, true, false, plane},
        {1, kRTMemorylessColor, false, true, 2 * plane},
        {2, kRTMemorylessMSAA, true, false, 2 * 2 * plane + plane},
        {2, kRTMemorylessMSAA, false, true, 2 * plane + plane},
    };
    for (const Case& c : cases)
    {
        GetGraphicsCaps().hasMemorylessRenderTargets = c.singleSample;
        GetGraphicsCaps().hasMemorylessMSAA = c.multisample;
        RenderTexture* texture = MakeRT(64, 64);
        RenderTextureDesc desc = texture->GetRenderTextureDesc();
        desc.antiAliasing = c.antiAliasing;
        desc.memoryless = c.memoryless;
        texture->SetRenderTextureDesc(desc);
        ASSERT_TRUE(texture->Create());
        EXPECT_EQ(texture->GetRuntimeMemorySize(), c.bytes) << c.antiAliasing << " samples, single " << c.singleSample;
        texture->Release();
    }
}

TEST_F(RenderTextureTest, MemorySizeOfLargeArraysDoesNotWrapAt32Bits)
{
    GetGraphicsCaps().shaderCaps |= 0x400;   // 2D arrays
    RenderTexture* texture = MakeRT(4096, 4096);
    texture->SetDimension(5);
    texture->SetVolumeDepth(128);
    texture->SetDepthFormat(0);
    texture->SetColorFormat(2);
    GetGraphicsCaps().formatCaps[48] = ~0u;   // RGBA16 SFloat
    ASSERT_TRUE(texture->Create());
    EXPECT_EQ(texture->GetRuntimeMemorySize(), int64_t(4096) * 4096 * 8 * 128);
}

TEST_F(RenderTextureTest, ReleasingTheActiveTextureWarnsBindsTheBackBufferAndKeepsTheDescriptor)
{
    RenderTexture* texture = MakeRT(64, 32);
    ASSERT_TRUE(RenderTexture::SetActive(texture));
    EXPECT_EQ(RenderTexture::GetActive(), texture);
    EXPECT_EQ(device.GetViewport(), (RectInt{0, 0, 64, 32}));

    texture->Release();
    EXPECT_TRUE(log.HasMessage("Releasing render texture that is set to be RenderTexture.active!"));
    EXPECT_TRUE(device.GetActiveRenderColorSurface(0)->backBuffer);
    EXPECT_FALSE(texture->IsCreated());
    EXPECT_EQ(texture->GetRenderTextureDesc().width, 64);
    EXPECT_TRUE(texture->Create());
}

TEST_F(RenderTextureTest, ReleaseAllDropsEverySurfaceAndActivationCreatesAgain)
{
    RenderTexture* a = MakeRT(16, 16);
    RenderTexture* b = MakeRT(32, 32);
    ASSERT_TRUE(a->Create());
    ASSERT_TRUE(b->Create());
    RenderTexture::ReleaseAll();
    EXPECT_FALSE(a->IsCreated());
    EXPECT_FALSE(b->IsCreated());
    RenderTexture::SetActive(b);
    EXPECT_TRUE(b->IsCreated());
    EXPECT_EQ(RenderTexture::GetActive(), b);
}

TEST_F(RenderTextureTest, ReloadingDeviceResourcesReleasesRenderTexturesAndRefusesShaders)
{
    RenderTexture* texture = MakeRT(16, 16);
    ASSERT_TRUE(texture->Create());
    {
        LogCapture log;
        ReloadGfxResources(2);
        EXPECT_TRUE(log.HasMessage("Cannot reload shaders on this platform"));
        EXPECT_TRUE(texture->IsCreated());
    }
    RenderTexture::SetActive(texture);
    LogCapture log;
    ReloadGfxResources(1);
    EXPECT_FALSE(log.HasMessage("Cannot reload shaders on this platform"));
    EXPECT_FALSE(texture->IsCreated());
    EXPECT_EQ(RenderTexture::GetActive(), nullptr);
}

TEST_F(RenderTextureTest, SwitchingAwayFromAMultisampledTargetResolvesIt)
{
    RenderTexture* texture = MakeRT(64, 64);
    texture->SetAntiAliasing(4);
    RenderTexture::SetActive(texture);
    device.ClearTrace();
    RenderTexture::SetBackBufferActive();
    EXPECT_EQ(device.TraceOf({"ResolveColorSurface"}).size(), 1u);
}

TEST_F(RenderTextureTest, GrabPixelsClipsTheRectangleToTheTexture)
{
    RenderTexture* texture = MakeRT(64, 64);
    device.ClearTrace();
    texture->GrabPixels(-10, 0, 100, 20);
    const std::vector<std::string> grabs = device.TraceOf({"GrabIntoRenderTexture"});
    ASSERT_EQ(grabs.size(), 1u);
    EXPECT_NE(grabs[0].find(", 0, 0, 64, 20)"), std::string::npos) << grabs[0];
}

TEST_F(RenderTextureTest, AGrabIsCountedInTheFrameStatisticsUnlessRefused)
{
    RenderTexture* texture = MakeRT(64, 64);
    device.GetFrameStats().Reset();
    texture->GrabPixels(0, 0, 64, 64);
    EXPECT_EQ(device.GetFrameStats().grabs, 1);
    RenderTexture* memoryless = MakeRT(64, 64);
    RenderTextureDesc desc = memoryless->GetRenderTextureDesc();
    desc.memoryless = kRTMemorylessColor;
    memoryless->SetRenderTextureDesc(desc);
    memoryless->GrabPixels(0, 0, 64, 64);
    EXPECT_TRUE(log.HasMessage("Cannot grab pixels into RenderTexture from memoryless texture. Remove memoryless flag from Texture."));
    EXPECT_EQ(device.GetFrameStats().grabs, 1);
    device.GetFrameStats().Reset();
    EXPECT_EQ(device.GetFrameStats().grabs, 0);
}

// The shader code hands a texture to a sheet as it is: whatever tiling the property had is reset.
TEST_F(RenderTextureTest, SetTexturePropertyStoresTheTextureUnscaledAndUnshifted)
{
    RenderTexture* texture = MakeRT(32, 16);
    ASSERT_TRUE(texture->Create());
    ShaderPropertySheet sheet(kMemShader);
    const int32_t name = GetShaderPropertyID("_GrabbedTex");
    const ShaderTexturePropertyName property{name};
    sheet.SetTextureScaleOffset(property, Vector2f(3, 2), Vector2f(0.5f, 0.25f));
    SetTextureProperty(*texture, name, sheet);
    const int offset = sheet.FindTextureOffset(name);
    ASSERT_GE(offset, 0);
    EXPECT_EQ(sheet.GetTextureEntryAtOffset(offset).textureID, int32_t(texture->GetTextureID()));
    const Vector4f scaleOffset = sheet.GetTextureCompanion(offset, 0);
    EXPECT_EQ(scaleOffset, Vector4f(1, 1, 0, 0));
    EXPECT_EQ(sheet.GetTextureCompanion(offset, 1), Vector4f(1.0f / 32, 1.0f / 16, 32, 16));
}

// The registry of surface owners follows the device: made when its capabilities are final, gone
// at its shut-down, so a restarted device starts with an empty one.
TEST_F(RenderTextureTest, TheSurfaceRegistryLivesFromDeviceStartToDeviceShutDown)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            DestroyRenderSurfaceRegistry();
            RegisterTexturesModule();
            RenderTexture* texture = MakeRT(16, 16);
            texture->Create();
            const bool beforeStart = FindRenderTextureOfSurface(texture->GetColorSurface()) != nullptr;
            texture->Release();
            GetGlobalCallbacks().graphicsInitialized.InvokeCallbacks();
            texture->Create();
            const bool started = FindRenderTextureOfSurface(texture->GetColorSurface()) == texture;
            GetGlobalCallbacks().gfxDeviceShutdown.InvokeCallbacks();
            const bool afterShutdown = FindRenderTextureOfSurface(texture->GetColorSurface()) != nullptr;
            const bool mainTexNamed = GetMainTexPropertyName() == GetShaderPropertyID("_MainTex");
            std::fprintf(stderr, "before %d started %d after %d main %d", int(beforeStart), int(started), int(afterShutdown), int(mainTexNamed));
            std::exit(0);
        },
        testing::ExitedWithCode(0), "before 0 started 1 after 0 main 1");
}

TEST_F(RenderTextureTest, GenerateMipsRefusesTexturesThatGenerateThemThemselves)
{
    RenderTexture* texture = MakeRT(64, 64);
    texture->SetMipMap(true);
    ASSERT_TRUE(texture->Create());
    texture->GenerateMips();
    EXPECT_TRUE(log.HasMessage("RenderTexture.GenerateMips failed:  mipmaps for this render texture are generated automatically (set "
                               "autoGenerateMips to false to disable that behavior)."));
    EXPECT_TRUE(device.TraceOf({"GenerateMips"}).empty());
}

TEST_F(RenderTextureTest, LoadingSanitisesAStoredCubeAndSampleCount)
{
    RenderTexture* source = MakeRT(64, 32);
    source->SetDimension(4);
    source->SetMipMap(true);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    ASSERT_TRUE(WriteObjectToBytes(*source, bytes, 0));
    const int32_t storedSamples = 0;   // "m_AntiAliasing", after the name, fallback fields, width and height
    std::memcpy(bytes.data() + 20, &storedSamples, 4);

    RenderTexture* copy = NewObject<RenderTexture>(kMemTexture);
    RenderTextureDesc kept = copy->GetRenderTextureDesc();
    ASSERT_TRUE(ReadObjectFromBytes(*copy, bytes, 0));
    copy->AwakeAfterLoad(AwakeMode(0));
    const RenderTextureDesc& desc = copy->GetRenderTextureDesc();
    EXPECT_EQ(desc.width, 64);
    EXPECT_EQ(desc.height, 64);
    EXPECT_EQ(desc.antiAliasing, 1);
    EXPECT_EQ(desc.dimension, 4);
    EXPECT_EQ(desc.flags, kept.flags | kRTMipMap);
}

TEST_F(RenderTextureTest, AColourFormatTheDeviceCannotFilterIsSampledWithPointFiltering)
{
    for (bool filterable : {true, false})
    {
        GetGraphicsCaps().formatCaps[kARGB32Graphics] = filterable ? ~0u : ~(1u << kUsageLinear);
        RenderTexture* texture = MakeRT(64, 64);
        device.samplers.clear();
        ASSERT_TRUE(texture->Create());
        ASSERT_FALSE(device.samplers.empty());
        EXPECT_EQ(device.samplers.back().params.filter, filterable ? 1 : 0) << filterable;
        EXPECT_EQ(texture->GetSettings().m_FilterMode, 1) << "the texture's own settings keep their mode";
        DestroyObject(texture);
    }
}
} // namespace
