#include <vector>
#include "engine/core/logging/LogCapture.h"
#include "engine/gfx/gles/BlitProgramGLES.h"
#include "engine/gfx/gles/FramebufferCacheGLES.h"
#include "engine/gfx/gles/GraphicsCapsGLES.h"
#include "engine/gfx/gles/RenderSurfaceGLES.h"
#include "engine/gfx/gles/testing/GLCallRecorder.h"
#include "engine/gfx/gles/tests/GLESDeviceTestSupport.h"

namespace
{
bool StartsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

TEST(BlitProgramTexts, TheContextLevelPicksTheVersionLineAndDefinitions)
{
    // An empty version line at ES 2.0; the definitions' block ends with a blank line.
    EXPECT_TRUE(StartsWith(BlitVertexTextGLES(1), "\n#define ATTRIBUTE_IN attribute\n#define VARYING_IN varying\n#define VARYING_OUT varying\n"
                                                  "#define FRAG_COLOR gl_FragColor\n#define SAMPLE_TEXTURE_2D texture2D\n\nprecision highp float;\n"));
    EXPECT_TRUE(StartsWith(BlitVertexTextGLES(3), "#version 300 es\n#define ATTRIBUTE_IN in\n"));
    EXPECT_TRUE(StartsWith(BlitVertexTextGLES(7), "#version 150\n"));
    EXPECT_EQ(BlitFragmentTextGLES(1, 0, false).find("DECLARE_FRAG_COLOR out"), std::string::npos);
    EXPECT_NE(BlitFragmentTextGLES(3, 0, false).find("#define DECLARE_FRAG_COLOR out vec4 fragColor\n"), std::string::npos);
}

TEST(BlitProgramTexts, AlphaModeAndConversionPickTheOutput)
{
    struct Case { uint32_t alphaMode; bool converts; const char* output; };
    for (Case c : {Case{0, false, "    FRAG_COLOR = vec4(c.rgb, 1.0);\n"}, Case{1, false, "    FRAG_COLOR = c;\n"},
                   Case{0, true, "    FRAG_COLOR = vec4(LinearToSRGB(c.rgb), 1.0);\n"}, Case{1, true, "    FRAG_COLOR = vec4(LinearToSRGB(c.rgb), c.a);\n"}})
    {
        const std::string text = BlitFragmentTextGLES(3, c.alphaMode, c.converts);
        EXPECT_NE(text.find(c.output), std::string::npos) << c.output;
        // The function sits right before main when the shader converts.
        EXPECT_EQ(text.find("uniform sampler2D tex;\nvec3 LinearToSRGB(vec3 c)\n{\n"
                            "    return mix(c * 12.92, pow(c, vec3(0.41666)) * 1.055 - vec3(0.055), step(vec3(0.003130), c));\n}\nvoid main()\n") !=
                      std::string::npos,
                  c.converts);
    }
}

class BlitOnMesa : public DeviceOnMesa
{
protected:
    void TearDown() override
    {
        if (device != nullptr)
            blit.Release(device->GetApi());
        DeviceOnMesa::TearDown();
    }
    // RGBA8 texels, bottom row first, sampled without filtering.
    TextureID UploadTexture(int width, int height, const std::vector<uint32_t>& texels)
    {
        const TextureID id = device->CreateTextureID();
        device->UploadTexture2D(id, 2, reinterpret_cast<const uint8_t*>(texels.data()), int(texels.size() * 4), width, height, 8, 1, 0);
        GfxSamplerParams nearest;
        nearest.filter = 0;
        nearest.wrapU = nearest.wrapV = 1;
        device->SetTextureParams(id, nearest);
        return id;
    }
    uint32_t PixelAt(int x, int y)
    {
        uint32_t pixel = 0;
        EXPECT_TRUE(device->CaptureScreenshot(x, y, 1, 1, reinterpret_cast<uint8_t*>(&pixel)));
        return pixel;
    }
    RenderSurfaceBase* MakeTarget(int width, int height)
    {
        RenderSurfaceBase* target = MakeColorSurface(device->CreateTextureID(), width, height);
        device->SetRenderTargets(SetupOf(target));
        device->SetViewport(RectInt{0, 0, width, height});
        const ColorRGBAf black{0, 0, 0, 1};
        device->Clear(1, &black, 1.0f, 0);
        return target;
    }

    static constexpr uint32_t kRed = 0xFF0000FF, kGreen = 0xFF00FF00, kBlue = 0xFFFF0000, kWhite = 0xFFFFFFFF, kBlack = 0xFF000000;
    BlitProgramGLES blit;
};

TEST_F(BlitOnMesa, AWholeBlitStretchesTheTextureOverTheTarget)
{
    ASSERT_TRUE(blit.Prepare(device->GetApi(), 1, false));
    const TextureID texture = UploadTexture(2, 2, {kRed, kGreen, kBlue, kWhite});
    RenderSurfaceBase* target = MakeTarget(4, 4);
    blit.BlitWhole(device->GetApi(), *device, texture);
    EXPECT_EQ(PixelAt(0, 0), kRed);
    EXPECT_EQ(PixelAt(3, 0), kGreen);
    EXPECT_EQ(PixelAt(0, 3), kBlue);
    EXPECT_EQ(PixelAt(3, 3), kWhite);
    EXPECT_TRUE(device->GetApi().CheckErrors(nullptr, "", 0));
    device->DestroyRenderSurface(target);
}

TEST_F(BlitOnMesa, ARegionBlitDrawsItsTexelsIntoItsRectangleAndPutsViewportAndScissorBack)
{
    ASSERT_TRUE(blit.Prepare(device->GetApi(), 1, false));
    // Left half red, right half green; the right half goes to the target's top-right quarter.
    const TextureID texture = UploadTexture(4, 2, {kRed, kRed, kGreen, kGreen, kRed, kRed, kGreen, kGreen});
    RenderSurfaceBase* target = MakeTarget(8, 8);
    device->SetViewport(RectInt{1, 1, 6, 6});
    device->SetScissorRect(RectInt{0, 0, 8, 8});
    blit.BlitRegion(device->GetApi(), *device, 4, 2, texture, RectInt{2, 0, 2, 2}, RectInt{4, 4, 4, 4});
    EXPECT_EQ(device->GetViewport(), (RectInt{1, 1, 6, 6}));
    EXPECT_TRUE(device->IsScissorEnabled());
    EXPECT_EQ(device->GetScissorRect(), (RectInt{0, 0, 8, 8}));
    EXPECT_EQ(PixelAt(4, 4), kGreen);
    EXPECT_EQ(PixelAt(7, 7), kGreen);
    EXPECT_EQ(PixelAt(3, 3), kBlack);
    EXPECT_EQ(PixelAt(3, 7), kBlack);
    device->DisableScissor();
    device->DestroyRenderSurface(target);
}

TEST_F(BlitOnMesa, TheFirstPreparedProgramStaysAndConvertingWithoutDecodeControlUsesTheShader)
{
    GraphicsCapsGLES& caps = GetGraphicsCapsGLES();
    const bool decode = caps.hasSRGBDecode;
    caps.hasSRGBDecode = false;
    ASSERT_TRUE(blit.Prepare(device->GetApi(), 1, true));
    caps.hasSRGBDecode = decode;
    EXPECT_EQ(blit.sampler, 0u);
    const uint32_t first = blit.program;
    {
        GLCallRecorder recorder(device->GetApi());
        GetGLCallLog().Clear();
        EXPECT_TRUE(blit.Prepare(device->GetApi(), 0, false));
        EXPECT_EQ(GetGLCallLog().calls.size(), 0u);
    }
    EXPECT_EQ(blit.program, first);

    // Linear 0.5 is stored as sRGB 188 by the shader.
    const TextureID texture = UploadTexture(1, 1, {0xFF808080});
    RenderSurfaceBase* target = MakeTarget(2, 2);
    blit.BlitWhole(device->GetApi(), *device, texture);
    const uint32_t pixel = PixelAt(1, 1);
    EXPECT_NEAR(int(pixel & 0xFF), 188, 1);
    EXPECT_EQ(pixel >> 24, 0xFFu);
    device->DestroyRenderSurface(target);
}

TEST_F(BlitOnMesa, ConvertingWithDecodeControlMakesOneUndecodingSampler)
{
    GraphicsCapsGLES& caps = GetGraphicsCapsGLES();
    const bool decode = caps.hasSRGBDecode;
    caps.hasSRGBDecode = true;
    ASSERT_TRUE(blit.Prepare(device->GetApi(), 0, true));
    caps.hasSRGBDecode = decode;
    EXPECT_NE(blit.sampler, 0u);
}

TEST_F(BlitOnMesa, ReleasingAnEmptyRecordOrBlittingAnUnknownTextureCallsNoGL)
{
    GLCallRecorder recorder(device->GetApi());
    GetGLCallLog().Clear();
    blit.Release(device->GetApi());
    EXPECT_EQ(GetGLCallLog().calls.size(), 0u);

    ASSERT_TRUE(blit.Prepare(device->GetApi(), 1, false));
    GetGLCallLog().Clear();
    LogCapture log;
    blit.BlitWhole(device->GetApi(), *device, 0x200000);
    blit.BlitWhole(device->GetApi(), *device, device->CreateTextureID());
    EXPECT_EQ(GetGLCallLog().Count("glDrawElements"), 0u);
    EXPECT_TRUE(log.HasMessage("Resource ID out of range in GetResource: 2097152 (max is 1048575)"));
    blit.Release(device->GetApi());
    EXPECT_EQ(blit.program, 0u);
    EXPECT_EQ(blit.blendState, nullptr);
}

TEST_F(DeviceOnMesa, EachContextsFramebufferCacheHandsOutOneBlitProgram)
{
    BlitProgramGLES& helper = device->CurrentFramebufferCache().BlitHelper();
    EXPECT_NE(helper.program, 0u);
    EXPECT_EQ(&device->CurrentFramebufferCache().BlitHelper(), &helper);
}
} // namespace

namespace
{
TEST(BlitProgramOnMesa, TheProgramLinksAndDrawsAtEachContextLevel)
{
    struct Case { int renderer; int level; };
    for (Case c : {Case{8, 1}, Case{11, 2}, Case{17, 12}})
    {
        SCOPED_TRACE(c.level);
        GfxDeviceGLES* device = MakeTestDeviceGLES(c.renderer);
        if (device == nullptr && std::getenv("CI") == nullptr)
            GTEST_SKIP() << "no Mesa GL context on this machine";
        ASSERT_NE(device, nullptr);
        ASSERT_EQ(device->GetDeviceLevel(), c.level);
        ApiGLESImpl& api = device->GetApi();
        BlitProgramGLES blit;
        ASSERT_TRUE(blit.Prepare(api, 0, false));
        EXPECT_EQ(api.GetProgramInteger(blit.program, GL_LINK_STATUS), GL_TRUE);

        const TextureID texture = device->CreateTextureID();
        const uint32_t halfRed = 0x800000FF;
        device->UploadTexture2D(texture, 2, reinterpret_cast<const uint8_t*>(&halfRed), 4, 1, 1, 8, 1, 0);
        RenderSurfaceBase* target = device->CreateRenderColorSurface(device->CreateTextureID(), 2, 2, 1, 1, 2, 8, 0);
        GfxRenderTargetSetup setup{};
        setup.color[0] = target;
        setup.colorCount = 1;
        setup.cubemapFace = -1;
        device->SetRenderTargets(setup);
        device->SetViewport(RectInt{0, 0, 2, 2});
        const ColorRGBAf black{0, 0, 0, 0};
        device->Clear(1, &black, 1.0f, 0);   // binds the target: the blit draws into what is bound
        blit.BlitWhole(api, *device, texture);
        uint32_t pixel = 0;
        EXPECT_TRUE(device->CaptureScreenshot(1, 1, 1, 1, reinterpret_cast<uint8_t*>(&pixel)));
        EXPECT_EQ(pixel, 0xFF0000FFu) << "alpha mode 0 writes alpha 1";
        EXPECT_TRUE(api.CheckErrors(nullptr, "", 0));
        blit.Release(api);
        setup.color[0] = device->GetBackBufferColorSurface();
        device->SetRenderTargets(setup);
        device->DestroyRenderSurface(target);
        DestroyTestDeviceGLES(device);
    }
}
} // namespace
