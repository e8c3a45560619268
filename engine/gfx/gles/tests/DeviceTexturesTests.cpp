#include <cstring>
#include "engine/gfx/gles/GraphicsCapsGLES.h"
#include "engine/gfx/gles/RenderSurfaceGLES.h"
#include "engine/gfx/gles/testing/GLCallRecorder.h"
#include "engine/gfx/gles/tests/GLESDeviceTestSupport.h"
#include "engine/gfx/gles/tests/GLESTestSupport.h"
#include "engine/image/GraphicsFormat.h"
#include "engine/image/TextureDecompression.h"
#include "engine/image/TextureFormat.h"
#include "engine/shaders/ShaderPropertySheet.h"

namespace
{
class TexturesOnDevice : public DeviceOnMesa
{
protected:
    // A 4 x 4 RGBA8 texture with one level.
    TextureID UploadSmallTexture(int format = 8)
    {
        const TextureID id = device->CreateTextureID();
        const std::vector<uint8_t> pixels(4 * 4 * 16, 0x40);
        device->UploadTexture2D(id, 2, pixels.data(), int(ImageSizeGLES(uint32_t(format), 4, 4)), 4, 4, format, 1, 0);
        return id;
    }
};

TEST_F(TexturesOnDevice, AFirstUploadMakesTheRecordANameAndTheTargetOfItsKind)
{
    const std::vector<uint8_t> pixels(4 * 4 * 4 * 6, 0x7F);
    struct Case { const char* kind; GLenum target; };
    for (Case c : {Case{"2D", GL_TEXTURE_2D}, Case{"cube", GL_TEXTURE_CUBE_MAP}, Case{"volume", GL_TEXTURE_3D}, Case{"array", GL_TEXTURE_2D_ARRAY}})
    {
        const TextureID id = device->CreateTextureID();
        ASSERT_EQ(FindTextureGLES(id), nullptr);
        const std::string kind = c.kind;
        if (kind == "2D")
            device->UploadTexture2D(id, 2, pixels.data(), 64, 4, 4, 8, 1, 0);
        else if (kind == "cube")
            device->UploadTextureCube(id, pixels.data(), 64, 4, 8, 1, 0);
        else if (kind == "volume")
            device->UploadTexture3D(id, pixels.data(), int(pixels.size()), 4, 4, 2, 8, 1, 0);
        else
            device->UploadTexture2DArray(id, pixels.data(), 64, 4, 4, 3, 8, 1, 0);
        const TextureGLES* record = FindTextureGLES(id);
        ASSERT_NE(record, nullptr) << c.kind;
        EXPECT_NE(record->name, 0u) << c.kind;
        EXPECT_EQ(record->target, c.target) << c.kind;
        EXPECT_NE(device->GetNativeTexturePointer(id), nullptr) << c.kind;
        device->DeleteTexture(id);
        EXPECT_EQ(FindTextureGLES(id), nullptr) << c.kind;
    }
    EXPECT_TRUE(device->GetApi().CheckErrors(nullptr, "", 0));
}

TEST_F(TexturesOnDevice, UploadsShorterThanTheirShapeAreRefused)
{
    const TextureID id = device->CreateTextureID();
    const std::vector<uint8_t> pixels(63);
    GLCallRecorder recorder(device->GetApi());
    GetGLCallLog().Clear();
    LogCapture capture;
    device->UploadTexture2D(id, 2, pixels.data(), 63, 4, 4, 8, 1, 0);
    device->UploadTextureCube(id, pixels.data(), 10, 4, 8, 1, 0);
    EXPECT_EQ(capture.Count(), 2u);
    EXPECT_EQ(GetGLCallLog().Count("glTexSubImage2D") + GetGLCallLog().Count("glTexImage2D"), 0u);
    device->DeleteTexture(id);
}

TEST_F(TexturesOnDevice, SamplerParametersNeedARecord)
{
    const TextureID id = device->CreateTextureID();
    GLCallRecorder recorder(device->GetApi());
    GetGLCallLog().Clear();
    device->SetTextureParams(id, GfxSamplerParams{});
    EXPECT_EQ(GetGLCallLog().calls.size(), 0u);
    EXPECT_EQ(FindTextureGLES(id), nullptr);
}

TEST_F(TexturesOnDevice, SamplerParametersNameARecordWithTheTargetOfTheirDimension)
{
    const TextureID id = device->CreateTextureID();
    ASSERT_EQ(TextureForID(id)->name, 0u);
    GLCallRecorder recorder(device->GetApi());
    GetGLCallLog().Clear();
    GfxSamplerParams cube;
    cube.dimension = 4;
    device->SetTextureParams(id, cube);
    const TextureGLES* record = FindTextureGLES(id);
    EXPECT_NE(record->name, 0u);
    EXPECT_EQ(record->target, GLenum(GL_TEXTURE_CUBE_MAP));
    const std::vector<GLCall> binds = GetGLCallLog().Of("glBindTexture");
    ASSERT_EQ(binds.size(), 1u);
    EXPECT_EQ(binds[0].args[0], GL_TEXTURE_CUBE_MAP);

    GetGLCallLog().Clear();
    GfxSamplerParams buffer;
    buffer.dimension = 7;
    device->SetTextureParams(id, buffer);
    EXPECT_EQ(GetGLCallLog().calls.size(), 0u) << "only dimensions 2 to 6 take sampler parameters";
    device->DeleteTexture(id);
}

TEST_F(TexturesOnDevice, CopiesBetweenFormatGroupsAreRefusedWithBothInternalFormats)
{
    const TextureID rgba8 = UploadSmallTexture(8);
    const TextureID rgba16f = UploadSmallTexture(48);
    LogCapture capture;
    device->CopyTexture(rgba8, rgba16f);
    EXPECT_TRUE(capture.HasMessage("Graphics.CopyTexture can only copy between same texture format groups (OpenGL internal formats: "
                                   "src=32856, blockSize=4 ; dst=34842, blockSize=8)"))
        << (capture.Count() > 0 ? capture.Messages()[0] : "");
    capture.Clear();
    device->CopyTexture(rgba8, device->CreateTextureID());
    EXPECT_TRUE(capture.HasMessage("Graphics.CopyTexture could not find destination GL texture object. Maybe it is a RenderTexture that is not created yet?"));
    device->DeleteTexture(rgba8);
    device->DeleteTexture(rgba16f);
}

std::vector<int> s_PluginEvents;
uint8_t s_PluginPixels[4 * 4 * 4];
void RecordPluginTextureEvent(int eventId, void* data)
{
    s_PluginEvents.push_back(eventId);
    auto* params = static_cast<TextureUpdateParamsV2*>(static_cast<GfxTextureUpdateParams*>(data));
    if (eventId == 9)
    {
        EXPECT_EQ(params->width, 4u);
        EXPECT_EQ(params->height, 4u);
        EXPECT_EQ(params->format, 8u);
        EXPECT_EQ(params->bytesPerPixel, 4u);
        params->textureData = s_PluginPixels;
    }
}

TEST_F(TexturesOnDevice, AVersionTwoPluginUpdateReadsA64BitIDAndCallsEventsNineAndTen)
{
    const TextureID id = UploadSmallTexture();
    std::memset(s_PluginPixels, 0xC8, sizeof(s_PluginPixels));
    s_PluginEvents.clear();
    TextureUpdateParamsV2 params;
    params.textureID = id;
    params.userData = 0xFFFFFFFF;
    device->IssuePluginCustomTextureUpdate(&RecordPluginTextureEvent, &params);
    EXPECT_EQ(s_PluginEvents, (std::vector<int>{9, 10}));

    // The texture now holds the plug-in's pixels.
    RenderSurfaceBase* reader = MakeColorSurface(id, 4, 4);
    s_PluginEvents.clear();
    LogCapture capture;
    params.textureID = id | (uint64_t(1) << 40);
    device->IssuePluginCustomTextureUpdate(&RecordPluginTextureEvent, &params);
    EXPECT_TRUE(s_PluginEvents.empty());
    EXPECT_EQ(capture.Count(), 1u) << "the out-of-range ID is reported";
    device->DestroyRenderSurface(reader);
}

TEST_F(TexturesOnDevice, ASurfaceAndItsDuplicateShareTheTextureUntilTheLastRelease)
{
    const TextureID first = device->CreateTextureID();
    const TextureID second = device->CreateTextureID();
    RenderSurfaceBase* surface = MakeColorSurface(first, 16, 16);
    RenderSurfaceBase* duplicate = device->CloneRenderSurface(second, *surface);
    const uint32_t name = FindTextureGLES(first)->name;
    ASSERT_NE(FindTextureGLES(second), nullptr);
    EXPECT_EQ(FindTextureGLES(second)->name, name);
    GLCallRecorder recorder(device->GetApi());
    GetGLCallLog().Clear();

    device->DestroyRenderSurface(duplicate);
    EXPECT_EQ(FindTextureGLES(second), nullptr);
    ASSERT_NE(FindTextureGLES(first), nullptr);
    EXPECT_EQ(GetGLCallLog().Count("glDeleteTextures"), 0u);

    device->DestroyRenderSurface(surface);
    EXPECT_EQ(FindTextureGLES(first), nullptr);
    const std::vector<GLCall> deletes = GetGLCallLog().Of("glDeleteTextures");
    ASSERT_EQ(deletes.size(), 1u);
}

TEST(LayeredSurfacesGLES, AMultisampledArrayWithoutTextureRendersIntoATextureOfItsOwn)
{
    TestSelectedRenderingApi() = 7;   // ES 3.1: multisampled array textures
    GfxDeviceGLES* device = MakeTestDeviceGLES(kGfxRendererOpenGLES3x);
    if (device == nullptr && std::getenv("CI") == nullptr)
        GTEST_SKIP() << "no Mesa GL context on this machine";
    ASSERT_NE(device, nullptr);
    RenderSurfaceBase* layered = device->CreateRenderColorSurface(0, 32, 32, 4, 4, 5, 8, 0);
    ASSERT_NE(layered->textureID, 0u);
    const TextureGLES* texture = FindTextureGLES(layered->textureID);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->target, GLenum(GL_TEXTURE_2D_MULTISAMPLE_ARRAY));
    EXPECT_EQ(static_cast<RenderSurfaceGLES*>(layered)->renderbuffer, 0u);
    EXPECT_TRUE(device->GetApi().CheckErrors(nullptr, "", 0));
    device->DestroyRenderSurface(layered);

    // The device slot a threaded client calls on its own record before it queues the creation.
    GfxDevice& generic = *device;
    RenderSurfaceBase record{};
    record.depth = 4;
    record.samples = 1;
    generic.CreateMSAAResolveTarget(&record);
    EXPECT_EQ(record.textureID, 0u) << "only multisampled layers need a texture of their own";
    record.samples = 4;
    generic.CreateMSAAResolveTarget(&record);
    EXPECT_NE(record.textureID, 0u);
    generic.CreateMSAAResolveTarget(nullptr);
    DestroyTestDeviceGLES(device);
}

TEST(LayeredSurfacesGLES, ALostStateIsInvalidatedAndRenderingGoesOn)
{
    GfxDeviceGLES* device = MakeTestDeviceGLES(kGfxRendererOpenGLES3x);
    if (device == nullptr && std::getenv("CI") == nullptr)
        GTEST_SKIP() << "no Mesa GL context on this machine";
    ASSERT_NE(device, nullptr);
    GfxDevice& generic = *device;
    generic.SetForcedCullMode(2);
    generic.SetUserBackfaceMode(true);
    EXPECT_TRUE(generic.HandleInvalidState());
    EXPECT_EQ(device->GetForcedCullMode(), -1);
    EXPECT_FALSE(device->GetUserBackfaceMode());
    DestroyTestDeviceGLES(device);
}

TEST_F(TexturesOnDevice, TheOperationTableKeepsItsDefaultsThroughTheInterface)
{
    GfxDevice& generic = *device;
    GLCallRecorder recorder(device->GetApi());
    GetGLCallLog().Clear();
    {
        LogCapture capture;
        const ShaderPropertySheet sheet(kMemShader);
        generic.SetShadersMainThread(nullptr, sheet, nullptr);
        EXPECT_TRUE(capture.HasMessage("Don't call SetShadersMainThread on threadable device! Use GraphicsHelper instead"));
    }
    EXPECT_EQ(GetGLCallLog().calls.size(), 0u) << "no program is bound";

    const int limit = GetGraphicsCaps().maxRenderTextureSize;
    EXPECT_FALSE(generic.IsRenderSurfaceSizeValid(limit + 1, 0, 1));
    EXPECT_TRUE(generic.IsRenderSurfaceSizeValid(limit, limit, 1));

    RenderSurfaceGLES alias{};
    RenderSurfaceBase* pointer = &alias;
    generic.FreeAliasSurface(&pointer);
    EXPECT_EQ(pointer, nullptr);
    alias.width = 3;   // still ours: nothing was freed
    EXPECT_EQ(alias.width, 3);
}

// Surface storage and uploads on FakeGL, where the limits and extensions are chosen.
class SurfacesOnFakeGL : public testing::Test
{
protected:
    void Start(const char* version, int level)
    {
        fake.driver.version = version;
        ResetGraphicsCaps();
        InitOnFakeGL(api, level);
        api.ResetState(GLContextDefaults{});
        GetGLCallLog().Clear();
    }
    static RenderSurfaceGLES Surface(int width, int height, int samples, bool color)
    {
        RenderSurfaceGLES surface{};
        surface.width = surface.scaledWidth = uint16_t(width);
        surface.height = surface.scaledHeight = uint16_t(height);
        surface.depth = 1;
        surface.samples = uint8_t(samples);
        surface.dimension = 2;
        surface.colorSurface = color;
        return surface;
    }
    ScopedFakeGL fake;
    ApiGLESImpl api;
};

TEST_F(SurfacesOnFakeGL, SamplesAboveTheMaximumAreClampedAndColourGetsNoStencil)
{
    Start("OpenGL ES 3.0 Fake", 2);
    RenderSurfaceGLES surface = Surface(64, 64, 8, true);
    CreateColorSurfaceGLES(api, surface, 8);
    EXPECT_EQ(surface.samples, 4);
    const std::vector<GLCall> storage = GetGLCallLog().Of("glRenderbufferStorageMultisample");
    ASSERT_EQ(storage.size(), 1u);
    EXPECT_EQ(storage[0].args[1], 4);
    EXPECT_EQ(GetGLCallLog().Count("glGenRenderbuffers"), 1u);
    EXPECT_EQ(surface.stencilRenderbuffer, 0u);
    ReleaseSurfaceGLES(api, surface);
}

TEST_F(SurfacesOnFakeGL, TheLastReleaseOfSharedRenderbuffersDeletesBoth)
{
    Start("OpenGL ES 2.0 Fake", 1);
    RenderSurfaceGLES depth = Surface(32, 32, 1, false);
    CreateDepthSurfaceGLES(api, depth, 92);
    EXPECT_NE(depth.renderbuffer, 0u);
    EXPECT_NE(depth.stencilRenderbuffer, 0u) << "ES 2.0 without packed depth-stencil keeps stencil apart";
    RenderSurfaceGLES duplicate = depth;
    RegisterSurfaceTextureGLES(duplicate, 0);

    GetGLCallLog().Clear();
    ReleaseSurfaceGLES(api, duplicate);
    EXPECT_EQ(GetGLCallLog().Count("glDeleteRenderbuffers"), 0u);
    ReleaseSurfaceGLES(api, depth);
    EXPECT_EQ(GetGLCallLog().Count("glDeleteRenderbuffers"), 2u);
    EXPECT_EQ(depth.renderbuffer, kDeletedRenderbuffer);
    EXPECT_EQ(depth.stencilRenderbuffer, kDeletedRenderbuffer);
}

TEST_F(SurfacesOnFakeGL, EveryElementAndLevelIsOneImageUpload)
{
    Start("OpenGL ES 3.0 Fake", 2);
    struct Case { GLenum target; int width, depth, levels; size_t elementBytes; size_t uploads; };
    for (Case c : {Case{GL_TEXTURE_CUBE_MAP, 4, 1, 3, 84, 18}, Case{GL_TEXTURE_2D_ARRAY, 4, 4, 2, 80, 8}, Case{GL_TEXTURE_2D, 8, 1, 4, 0, 4}})
    {
        TextureGLES record;
        record.name = api.GenTexture();
        record.target = c.target;
        const std::vector<uint8_t> data(4096);
        GetGLCallLog().Clear();
        const size_t uploaded = UploadTextureGLES(api, record, 8, data.data(), data.size(), c.elementBytes, c.width, c.width, c.depth, c.levels);
        const size_t calls = GetGLCallLog().Count("glTexSubImage2D") + GetGLCallLog().Count("glTexImage2D") + GetGLCallLog().Count("glTexSubImage3D");
        EXPECT_EQ(calls, c.uploads) << c.target;
        EXPECT_GT(uploaded, 0u) << c.target;
        EXPECT_EQ(record.mipCount, uint32_t(c.levels)) << c.target;
    }
}

TEST_F(SurfacesOnFakeGL, SparseTexturesMustBeWholePages)
{
    Start("OpenGL ES 3.0 Fake", 2);
    fake.driver.pageSize[0] = fake.driver.pageSize[1] = 128;
    LogCapture capture;
    const SparseTileSizeGLES tiles = CreateSparseTextureGLES(api, 4321, 1000, 1000, 8, 1);
    EXPECT_EQ(tiles.width, 1u);
    EXPECT_EQ(tiles.height, 1u);
    EXPECT_TRUE(capture.HasMessage("Sparse textures on OpenGL must be multiple of tile size. Tile size for this format is 128x128; trying to create "
                                   "texture of size 1000x1000"));
    GetGLCallLog().Clear();
    const uint8_t tile[16] = {};
    UpdateSparseTextureTileGLES(api, 4321, 0, 0, 0, tile);
    EXPECT_EQ(GetGLCallLog().calls.size(), 0u) << "a refused texture takes no tiles";
    EXPECT_FALSE(ForgetSparseTexture(4321));
    ForgetTextureRecord(4321);
}
} // namespace

namespace
{
using HostSurfacesOnDevice = DeviceOnMesa;

TEST_F(HostSurfacesOnDevice, AHostTextureRecordTakesTheSizeOfTheSurfaceItWasGiven)
{
    GLuint hostTexture = 0;
    device->GetApi().gl.glGenTextures(1, &hostTexture);
    const TextureID id = RegisterHostTextureGLES(*device, nullptr, hostTexture);
    ASSERT_NE(id, 0u);
    EXPECT_EQ(FindTextureGLES(id)->name, hostTexture);

    const HostSurfaceSizeGLES size{64, 48, 1, 8, true};
    RenderSurfaceGLES* surface = CreateHostSurfaceGLES(*device, device->GetApi(), nullptr, true, 2, id, 0, 8, 0, size);
    EXPECT_EQ(FindTextureGLES(id)->width, 1u);
    EXPECT_EQ(FindTextureGLES(id)->height, 1u);
    EXPECT_TRUE(surface->backBuffer);
    EXPECT_EQ(surface->samples, std::min(8, std::max(GetGraphicsCapsGLES().maxSamples, 1)));

    CreateHostSurfaceGLES(*device, device->GetApi(), surface, true, 2, id, 0, 8, 0, size);
    EXPECT_EQ(FindTextureGLES(id)->width, 64u);
    EXPECT_EQ(FindTextureGLES(id)->height, 48u);
    EXPECT_EQ(FindTextureGLES(id)->name, hostTexture) << "the host's texture, not one made here";

    RenderSurfaceGLES* storageless = CreateStoragelessSurfaceGLES(*device, false, size);
    EXPECT_TRUE(SurfaceHasNoBuffer(*storageless));
    EXPECT_EQ(storageless->width, 64);
    EXPECT_NE(storageless->refCount, nullptr);

    // Freed as a host frees them: the device drops their shared counts, not the host's objects.
    for (RenderSurfaceGLES* record : {surface, storageless})
        device->DeallocRenderSurface(record);
    ForgetTextureRecord(id);
    device->GetApi().gl.glDeleteTextures(1, &hostTexture);
}
// The driver workaround waits for the GPU once per frame, before the frame's first upload.
TEST_F(TexturesOnDevice, TheFinishWorkaroundWaitsBeforeEachFramesFirstUploadOnly)
{
    GraphicsCapsGLES& gles = GetGraphicsCapsGLES();
    GLCallRecorder recorder(device->GetApi());
    GetGLCallLog().Clear();
    UploadSmallTexture();
    EXPECT_EQ(GetGLCallLog().Count("glFinish"), 0u) << "off unless the driver needs it";

    gles.finishBeforeFirstUpload = true;
    device->EndFrame();
    GetGLCallLog().Clear();
    UploadSmallTexture();
    UploadSmallTexture();
    EXPECT_EQ(GetGLCallLog().Count("glFinish"), 1u);
    device->EndFrame();
    UploadSmallTexture();
    EXPECT_EQ(GetGLCallLog().Count("glFinish"), 2u);
    gles.finishBeforeFirstUpload = false;
}

// Reads a texture's level 0 back through a framebuffer.
std::vector<uint8_t> ReadTextureRGBA8(ApiGLESImpl& api, GLuint texture, int width, int height)
{
    GLuint framebuffer = 0;
    api.gl.glGenFramebuffers(1, &framebuffer);
    api.gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    api.gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    EXPECT_EQ(api.gl.glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
    api.gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    api.gl.glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    api.gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    api.gl.glDeleteFramebuffers(1, &framebuffer);
    return pixels;
}

// A compressed format the GPU cannot sample goes up decoded into its fallback, whole textures and
// sub-rectangles alike, with the warning on each whole upload.
TEST_F(TexturesOnDevice, AnUnsampleableCompressedFormatIsDecodedIntoItsFallback)
{
    const uint32_t etc = GetGraphicsFormat(kTexFormatETC_RGB4, false);
    GetGraphicsCaps().formatCaps[etc] &= ~(1u << kUsageSample);
    std::vector<uint8_t> blocks(32);
    for (size_t i = 0; i < blocks.size(); ++i)
        blocks[i] = uint8_t(i * 37 + 11);
    std::vector<uint8_t> expected(8 * 8 * 4);
    ASSERT_TRUE(DecompressTextureData(kTexFormatETC_RGB4, kTexFormatRGBA32, 8, 8, blocks.data(), 8, 8, expected.data()));

    const TextureID id = device->CreateTextureID();
    LogCapture capture;
    device->UploadTexture2D(id, 2, blocks.data(), int(blocks.size()), 8, 8, int(etc), 1, 0);
    EXPECT_EQ(capture.ConsoleText(), "WARNING: RGB Compressed ETC UNorm format is not supported, decompressing texture\n");
    const TextureGLES* record = FindTextureGLES(id);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->format, 8u);
    EXPECT_EQ(ReadTextureRGBA8(device->GetApi(), record->name, 8, 8), expected);

    // The last block again at the top left corner.
    device->UploadTexture2DSubData(id, blocks.data() + 24, 8, 0, 0, 0, 4, 4, 0, int(etc));
    std::vector<uint8_t> corner(4 * 4 * 4);
    ASSERT_TRUE(DecompressTextureData(kTexFormatETC_RGB4, kTexFormatRGBA32, 4, 4, blocks.data() + 24, 4, 4, corner.data()));
    for (int y = 0; y < 4; ++y)
        std::memcpy(expected.data() + y * 32, corner.data() + y * 16, 16);
    EXPECT_EQ(ReadTextureRGBA8(device->GetApi(), record->name, 8, 8), expected);
    EXPECT_EQ(capture.Count(), 0u) << "no error logged";
    device->DeleteTexture(id);
}
} // namespace
