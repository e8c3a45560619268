#include <algorithm>
#include <thread>
#include "engine/gfx/gles/tests/GLESTestSupport.h"

namespace
{
class CapabilitiesOnFakeGL : public testing::Test
{
protected:
    void SetUp() override { ResetGraphicsCaps(); }
    ScopedFakeGL fake;
    ApiGLESImpl api;
    const GraphicsCaps& caps = GetGraphicsCaps();
    const GraphicsCapsGLES& gles = GetGraphicsCapsGLES();
};

TEST_F(CapabilitiesOnFakeGL, LevelIsLoweredToWhatTheContextOffers)
{
    struct Case { int major, minor, requested, expected; };
    const Case cases[] = {{3, 0, 4, 2}, {3, 2, 2, 2}, {4, 1, 12, 8}, {3, 1, 12, 5}, {3, 3, 12, 6}, {2, 0, 2, 1}};
    for (const Case& c : cases)
    {
        ResetFakeGL();
        GetFakeGL().integers[GL_MAJOR_VERSION] = c.major;
        GetFakeGL().integers[GL_MINOR_VERSION] = c.minor;
        SCOPED_TRACE(testing::Message() << c.major << "." << c.minor << " asked " << c.requested);
        EXPECT_EQ(InitOnFakeGL(api, c.requested), c.expected);
        EXPECT_EQ(gles.contextLevel, uint32_t(c.expected));
        EXPECT_EQ(caps.gles.deviceLevel, c.expected);
    }
}

TEST_F(CapabilitiesOnFakeGL, VersionTextGivesTheESNumberAndDriverText)
{
    fake.driver.version = "OpenGL ES 3.2 Mesa 22.3.6";
    InitOnFakeGL(api, 2);
    EXPECT_EQ(gles.glesVersionNumber, 3);
    EXPECT_EQ(caps.driverLibraryString, "Mesa 22.3.6");
    EXPECT_EQ(caps.fixedVersionString, "OpenGL ES 3.2 Mesa 22.3.6");

    ResetFakeGL().version = "4.1 Vendor";
    InitOnFakeGL(api, 2);
    EXPECT_EQ(gles.glesVersionNumber, 0);
    EXPECT_EQ(caps.driverLibraryString, "n/a");
    EXPECT_EQ(caps.fixedVersionString, "OpenGL 4.1 Vendor");
}

TEST_F(CapabilitiesOnFakeGL, ColourTargetsAreCappedAtEight)
{
    // Level 2 has bit 0x8 already; eight targets add 0x10.
    struct Case { int drawBuffers; int expected; uint32_t bits; };
    for (Case c : {Case{6, 6, 0x8}, Case{16, 8, 0x18}, Case{2, 2, 0x8}, Case{0, 1, 0x8}})
    {
        ResetFakeGL().integers[GL_MAX_DRAW_BUFFERS] = c.drawBuffers;
        InitOnFakeGL(api, 2);
        SCOPED_TRACE(c.drawBuffers);
        EXPECT_EQ(caps.maxMRTs, c.expected);
        EXPECT_EQ(caps.shaderCaps & 0x18, c.bits);
    }
}

TEST_F(CapabilitiesOnFakeGL, NoSamplesMeansNoMultisampling)
{
    fake.driver.integers[GL_MAX_SAMPLES] = 0;
    InitOnFakeGL(api, 2);
    EXPECT_FALSE(caps.hasMultiSample);
    EXPECT_FALSE(gles.hasMultisampledRenderToTexture);
    EXPECT_EQ(gles.maxSamples, 1);

    ResetFakeGL().integers[GL_MAX_SAMPLES] = 8;
    InitOnFakeGL(api, 2);
    EXPECT_TRUE(caps.hasMultiSample);
    EXPECT_EQ(gles.maxSamples, 8);
}

TEST_F(CapabilitiesOnFakeGL, MakerFlagsFromTheRendererName)
{
    fake.driver.renderer = "Adreno (TM) 530";
    InitOnFakeGL(api, 2);
    EXPECT_TRUE(gles.vendorAdreno);
    EXPECT_TRUE(gles.vendorPowerVR);   // every phone GPU is treated as a tiled PowerVR one
    EXPECT_TRUE(caps.hasMultiSample);
    EXPECT_EQ(gles.maxInstancingBatch, 128u);
    EXPECT_EQ(gles.defaultInstancingSize, 128u);

    ResetFakeGL().renderer = "Mali-T880";
    InitOnFakeGL(api, 2);
    EXPECT_FALSE(gles.vendorAdreno);
    EXPECT_TRUE(gles.vendorPowerVR);
    EXPECT_TRUE(gles.typedBufferTargets);
    EXPECT_EQ(gles.maxInstancingBatch, 0xFFFFFFFFu);
}

TEST_F(CapabilitiesOnFakeGL, ForceClampedOffersExactlyTheLevel)
{
    fake.driver.extensionList = {"GL_EXT_texture_filter_anisotropic", "GL_EXT_sparse_texture", "GL_EXT_texture_view"};
    InitOnFakeGL(api, 2);
    EXPECT_EQ(caps.maxAnisoLevel, 16);
    EXPECT_EQ(gles.hasSparseTextures, 1u);
    EXPECT_TRUE(gles.hasTextureView);

    ScopedCommandLine commandLine({"-force-clamped"});
    InitOnFakeGL(api, 2);
    EXPECT_TRUE(gles.forceClamped);
    EXPECT_EQ(caps.maxAnisoLevel, 1);
    EXPECT_EQ(gles.hasSparseTextures, 0u);
    EXPECT_FALSE(gles.hasTextureView);
    EXPECT_TRUE(gles.hasTextureStorage);
    EXPECT_TRUE(gles.hasSamplerObjects);
}

// Deferred lights sample a colour target's depth, and point lights' shadows are depth cube maps,
// from ES 3 and desktop GL on.
TEST_F(CapabilitiesOnFakeGL, DepthTexturesForLightsFromES3On)
{
    struct Case { int major, minor, requested; bool sampleable; };
    for (Case c : {Case{2, 0, 2, false}, Case{3, 0, 2, true}, Case{4, 1, 12, true}})
    {
        ResetFakeGL();
        GetFakeGL().integers[GL_MAJOR_VERSION] = c.major;
        GetFakeGL().integers[GL_MINOR_VERSION] = c.minor;
        ResetGraphicsCaps();
        InitOnFakeGL(api, c.requested);
        SCOPED_TRACE(testing::Message() << c.major << "." << c.minor);
        EXPECT_EQ(caps.hasSampleableDepthOfColorRT, c.sampleable);
        EXPECT_EQ(caps.hasNativeCubeShadowMap, c.sampleable);
    }
}

TEST_F(CapabilitiesOnFakeGL, ProgramTypesInPreferenceOrder)
{
    struct Case { int major, minor, level; std::vector<int> types; };
    const Case cases[] = {{2, 0, 1, {5}}, {3, 0, 2, {4}}, {3, 2, 4, {4, 3, 2}}, {4, 5, 12, {6, 7, 8}}, {3, 3, 6, {6}}};
    for (const Case& c : cases)
    {
        ResetFakeGL();
        GetFakeGL().integers[GL_MAJOR_VERSION] = c.major;
        GetFakeGL().integers[GL_MINOR_VERSION] = c.minor;
        InitOnFakeGL(api, c.level);
        SCOPED_TRACE(c.level);
        EXPECT_EQ(std::vector<int>(gles.supportedProgramTypes, gles.supportedProgramTypes + gles.supportedProgramTypeCount), c.types);
        // What the shader system reads when it loads programs.
        EXPECT_EQ(std::vector<int>(caps.gles.glslProgramTypes, caps.gles.glslProgramTypes + caps.gles.glslProgramTypeCount), c.types);
    }
}

// What the engine reads from the shared record: render textures, wrap modes, blend operations,
// GPU queries, depth textures and mesh channel formats.
TEST_F(CapabilitiesOnFakeGL, EngineWideFlagsReachTheSharedRecord)
{
    ResetFakeGL();
    GetFakeGL().integers[GL_MAJOR_VERSION] = 2;
    InitOnFakeGL(api, 2);   // ES 2.0 without extensions
    EXPECT_FALSE(caps.hasRenderTo3D);
    EXPECT_FALSE(caps.hasMirrorOnce);
    EXPECT_FALSE(caps.hasBlendAdvanced);
    EXPECT_FALSE(caps.hasTimerQuery);
    EXPECT_FALSE(caps.hasNativeDepthTexture);
    EXPECT_EQ(caps.vertexFormatDimensions[1], 0);   // no half-float vertex input

    ResetFakeGL().extensionList = {"GL_EXT_texture_mirror_clamp_to_edge", "GL_KHR_blend_equation_advanced",
                                   "GL_KHR_blend_equation_advanced_coherent", "GL_EXT_disjoint_timer_query"};
    ResetGraphicsCaps();
    InitOnFakeGL(api, 2);   // ES 3.0
    EXPECT_TRUE(caps.hasRenderTo3D);
    EXPECT_TRUE(caps.hasMirrorOnce);
    EXPECT_TRUE(caps.hasBlendAdvanced);
    EXPECT_TRUE(caps.hasBlendAdvancedCoherent);
    EXPECT_TRUE(caps.hasTimerQuery);
    EXPECT_TRUE(caps.hasNativeDepthTexture);
    const uint8_t dimensions[13] = {15, 10, 15, 8, 8, 10, 10, 8, 8, 10, 10, 15, 15};
    EXPECT_TRUE(std::equal(std::begin(dimensions), std::end(dimensions), caps.vertexFormatDimensions));

    ScopedCommandLine commandLine({"-force-clamped"});
    InitOnFakeGL(api, 2);
    EXPECT_FALSE(caps.hasMirrorOnce);
    EXPECT_FALSE(caps.hasBlendAdvanced);
    EXPECT_FALSE(caps.hasTimerQuery);
    EXPECT_TRUE(caps.hasRenderTo3D);
}

// The device's default render-texture formats: 5-6-5 framebuffers, and HDR only where 16-bit float
// renders.
TEST_F(CapabilitiesOnFakeGL, DefaultFormatsFollowTheFramebufferAndRenderableFormats)
{
    ResetFakeGL();
    GetFakeGL().integers[GL_RED_BITS] = 5;
    GetFakeGL().integers[GL_GREEN_BITS] = 6;
    GetFakeGL().integers[GL_BLUE_BITS] = 5;
    InitOnFakeGL(api, 2);   // ES 3.0 without GL_EXT_color_buffer_float
    EXPECT_EQ(caps.defaultFormats[0], 71);
    EXPECT_EQ(caps.defaultFormats[1], 71);
    EXPECT_EQ(caps.defaultFormats[2], 71);

    ResetFakeGL().extensionList = {"GL_EXT_color_buffer_float"};
    ResetGraphicsCaps();
    InitOnFakeGL(api, 2);
    EXPECT_EQ(caps.defaultFormats[1], 8);
    EXPECT_EQ(caps.defaultFormats[2], 48);
}

TEST(CapabilitiesOnMesa, EsAndCoreContextsFill)
{
    ResetGraphicsCaps();
    {
        MesaContext context(2);
        REQUIRE_MESA_CONTEXT(context);
        ApiGLESImpl api;
        int level = 2;
        LogCapture capture;
        api.Init(level);
        EXPECT_EQ(level, 2);
        EXPECT_NE(capture.ConsoleText().find("GLES:     3\n"), std::string::npos);
        EXPECT_NE(GetGraphicsCaps().rendererString.find("llvmpipe"), std::string::npos);
        EXPECT_GE(GetGraphicsCaps().maxTextureSize, 2048);
        // Array textures exist from ES 3: the slice limit comes from GL, so a cube array fits.
        EXPECT_GE(GetGraphicsCaps().maxTextureArraySlices, 256);
        EXPECT_TRUE(GetGraphicsCaps().IsFormatSupported(8, kUsageRender, 0));
        EXPECT_TRUE(api.CheckErrors(nullptr, "", 0));
    }
    {
        MesaContext context(12);
        REQUIRE_MESA_CONTEXT(context);
        ApiGLESImpl api;
        int level = 12;
        LogCapture capture;
        api.Init(level);
        EXPECT_GE(level, 8);
        EXPECT_TRUE(GetGraphicsCapsGLES().isDesktopLevel);
        EXPECT_TRUE(GetGraphicsCapsGLES().hasPolygonMode);
        EXPECT_NE(api.gl.glClearDepth, nullptr);
        EXPECT_TRUE(api.CheckErrors(nullptr, "", 0));
    }
}

TEST(HostContextsOnMesa, ContextsAreCurrentPerThread)
{
    MesaContext context(2);
    REQUIRE_MESA_CONTEXT(context);
    HostGLContext mine = HostCurrentEAGLContext();
    ASSERT_NE(mine, nullptr);
    HostGLContext other = HostCreateEAGLContext(1, mine);
    ASSERT_NE(other, nullptr);
    HostGLContext seenOnThread = mine;
    bool madeCurrent = false;
    std::thread thread([&] {
        seenOnThread = HostCurrentEAGLContext();
        madeCurrent = HostSetCurrentEAGLContext(other) && HostCurrentEAGLContext() == other;
        HostSetCurrentEAGLContext(nullptr);
    });
    thread.join();
    EXPECT_EQ(seenOnThread, nullptr);
    EXPECT_TRUE(madeCurrent);
    EXPECT_EQ(HostCurrentEAGLContext(), mine);
    EXPECT_EQ(HostCreateEAGLContext(13, nullptr), nullptr);
    HostDestroyEAGLContext(other);
}
} // namespace
