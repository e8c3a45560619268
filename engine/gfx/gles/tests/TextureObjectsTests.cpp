#include "engine/gfx/gles/FormatTablesGLES.h"
#include "engine/gfx/gles/tests/GLESTestSupport.h"

namespace
{
class TexturesOnFakeGL : public testing::Test
{
protected:
    void Start(int level)
    {
        ResetGraphicsCaps();
        InitOnFakeGL(api, level);
        api.ResetState(GLContextDefaults{});
        GetGLCallLog().Clear();
    }
    ScopedFakeGL fake;
    ApiGLESImpl api;
};

TEST_F(TexturesOnFakeGL, LevelsSmallerThanABlockAreNotAllocated)
{
    Start(2);
    struct Case { uint32_t format; int mips; int levels; };
    for (Case c : {Case{97, 11, 9}, Case{97, 1, 1}, Case{8, 11, 11}, Case{110, 11, 7}, Case{139, 3, 1}})
    {
        uint32_t name = api.GenTexture();
        EXPECT_EQ(api.CreateTextureStorage(name, GL_TEXTURE_2D, c.format, c.mips, 1, 1024, 1024, 1), c.levels) << c.format << " " << c.mips;
    }
    const std::vector<GLCall> maxLevels = GetGLCallLog().Of("glTexParameteri");
    bool sawMaxLevel8 = false;
    for (const GLCall& call : maxLevels)
        sawMaxLevel8 = sawMaxLevel8 || (call.args[1] == GL_TEXTURE_MAX_LEVEL && call.args[2] == 8);
    EXPECT_TRUE(sawMaxLevel8);
}

TEST_F(TexturesOnFakeGL, ImmutableTextureIsNotAllocatedAgain)
{
    Start(2);
    fake.driver.immutableFormat = 1;
    uint32_t name = api.GenTexture();
    api.CreateTextureStorage(name, GL_TEXTURE_2D, 8, 4, 1, 64, 64, 1);
    EXPECT_EQ(GetGLCallLog().Count("glTexStorage2D"), 0u);
    EXPECT_EQ(GetGLCallLog().Count("glTexParameteri"), 0u);

    fake.driver.immutableFormat = 0;
    api.CreateTextureStorage(name, GL_TEXTURE_2D, 8, 4, 1, 64, 64, 1);
    EXPECT_EQ(GetGLCallLog().Count("glTexStorage2D"), 1u);
}

TEST_F(TexturesOnFakeGL, UnsizedLevelOneTexturesMakeTheirChainWithMipmapGeneration)
{
    fake.driver.version = "OpenGL ES 2.0";
    Start(1);
    uint32_t name = api.CreateTexture(GL_TEXTURE_2D, 8, 3, 1, 16, 16, 1);
    const std::vector<GLCall> images = GetGLCallLog().Of("glTexImage2D");
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].args[2], GL_RGBA);
    EXPECT_EQ(GetGLCallLog().Count("glGenerateMipmap"), 1u);
    EXPECT_EQ(GetGLCallLog().Count("glTexStorage2D"), 0u);
    api.DeleteTexture(name);
    EXPECT_EQ(name, 0xFFFFFFFFu);
}

TEST_F(TexturesOnFakeGL, CubeFacesUploadToTheirOwnTargets)
{
    Start(2);
    uint32_t name = api.GenTexture();
    const uint8_t pixels[16] = {};
    api.UploadTextureImage(name, GL_TEXTURE_CUBE_MAP, 3, 8, 0, 2, 2, 1, 16, pixels);
    const std::vector<GLCall> uploads = GetGLCallLog().Of("glTexSubImage2D");
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].args[0], GL_TEXTURE_CUBE_MAP_POSITIVE_X + 3);

    GetGLCallLog().Clear();
    api.UploadTextureImage(name, GL_TEXTURE_2D_ARRAY, 5, 8, 1, 2, 2, 1, 16, pixels);
    const std::vector<GLCall> slices = GetGLCallLog().Of("glTexSubImage3D");
    ASSERT_EQ(slices.size(), 1u);
    EXPECT_EQ(slices[0].args[4], 5);   // the slice is the z offset
}

TEST_F(TexturesOnFakeGL, CopiesRunPerSliceAndMipWithHalvingSizes)
{
    fake.driver.integers[GL_MAJOR_VERSION] = 3;
    fake.driver.integers[GL_MINOR_VERSION] = 2;
    Start(4);
    GLTextureRegion source{1, GL_TEXTURE_2D_ARRAY, 0, 0, 0, 0, 0};
    GLTextureRegion destination{2, GL_TEXTURE_2D_ARRAY, 4, 0, 0, 0, 0};
    api.CopyTextureImage(source, destination, 2, 3, 4, 4, 1);
    const std::vector<GLCall> copies = GetGLCallLog().Of("glCopyImageSubData");
    ASSERT_EQ(copies.size(), 6u);
    const int64_t expectedSizes[3] = {4, 2, 1};
    for (size_t i = 0; i < copies.size(); ++i)
    {
        const int slice = int(i / 3), mip = int(i % 3);
        EXPECT_EQ(copies[i].args[2], mip);
        EXPECT_EQ(copies[i].args[5], slice);
        EXPECT_EQ(copies[i].args[11], 4 + slice);
        EXPECT_EQ(copies[i].args[12], expectedSizes[mip]);
        EXPECT_EQ(copies[i].args[13], expectedSizes[mip]);
    }
}

TEST_F(TexturesOnFakeGL, OperationsPutTheUnitsTextureBack)
{
    Start(2);
    api.BindTextureOnUnit(3, 77, GL_TEXTURE_3D);
    uint32_t name = api.GenTexture();
    api.CreateTextureStorage(name, GL_TEXTURE_2D, 8, 1, 1, 8, 8, 1);
    api.GenerateMipmaps(name, GL_TEXTURE_2D);
    const uint8_t pixels[4] = {};
    api.UploadTextureRegion(name, GL_TEXTURE_2D, 8, 0, 1, 1, 0, 1, 1, 1, 4, pixels);
    EXPECT_EQ(api.activeUnit, 3u);
    EXPECT_EQ(api.textureNames[3], 77u);
    const std::vector<GLCall> binds = GetGLCallLog().Of("glBindTexture");
    ASSERT_FALSE(binds.empty());
    EXPECT_EQ(binds.back().args[0], GL_TEXTURE_3D);
    EXPECT_EQ(binds.back().args[1], 77);
}

TEST_F(TexturesOnFakeGL, TrilinearWithoutMipsFiltersLinearly)
{
    Start(2);
    TextureSamplingSettings settings;
    settings.filter = 2;
    settings.wrapU = 3;
    api.SetTextureSamplerParams(GL_TEXTURE_2D, settings, 1);
    settings.hasMips = true;
    api.SetTextureSamplerParams(GL_TEXTURE_2D, settings, 1);
    api.CreateSampler(GL_TEXTURE_2D, 2, 0, 0, 0, 0, true);
    std::vector<int64_t> minFilters, wrapS;
    for (const std::string& name : {std::string("glTexParameteri"), std::string("glSamplerParameteri")})
        for (const GLCall& call : GetGLCallLog().Of(name))
        {
            if (call.args[1] == GL_TEXTURE_MIN_FILTER)
                minFilters.push_back(call.args[2]);
            if (call.args[1] == GL_TEXTURE_WRAP_S)
                wrapS.push_back(call.args[2]);
        }
    EXPECT_EQ(minFilters, (std::vector<int64_t>{GL_LINEAR, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR}));
    // Mirror-once falls back to mirroring where the context lacks it.
    EXPECT_EQ(wrapS[0], GL_MIRRORED_REPEAT);
}

TEST_F(TexturesOnFakeGL, SparseTexturesMustBeWholePages)
{
    Start(2);
    fake.driver.pageSize[0] = 128;
    fake.driver.pageSize[1] = 64;
    int pageWidth = 0, pageHeight = 0, sparseLevels = 0;
    LogCapture capture;
    EXPECT_FALSE(api.CreateSparseTexture(GL_TEXTURE_2D, 8, 4, 200, 128, pageWidth, pageHeight, sparseLevels));
    EXPECT_TRUE(capture.HasMessage("Sparse textures on OpenGL must be multiple of tile size. Tile size for this format is 128x64; trying to create texture of size 200x128"));
    EXPECT_EQ(GetGLCallLog().Count("glTexStorage2D"), 0u);

    fake.driver.pageSize[0] = 0;
    EXPECT_FALSE(api.CreateSparseTexture(GL_TEXTURE_2D, 8, 4, 256, 128, pageWidth, pageHeight, sparseLevels));
}

TEST(TexturesOnMesa, UploadedPixelsReadBack)
{
    MesaContext context(2);
    REQUIRE_MESA_CONTEXT(context);
    ResetGraphicsCaps();
    ApiGLESImpl api;
    InitOnFakeGL(api, 2);
    api.ResetState(GLContextDefaults{});

    std::vector<uint8_t> pixels(64 * 64 * 4);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint8_t(i * 7 + i / 256);
    uint32_t texture = api.CreateTexture(GL_TEXTURE_2D, 8, 1, 1, 64, 64, 1);
    api.UploadTextureImage(texture, GL_TEXTURE_2D, 0, 8, 0, 64, 64, 1, int(pixels.size()), pixels.data());

    GLuint framebuffer = 0;
    api.gl.glGenFramebuffers(1, &framebuffer);
    api.BindFramebuffer(0, GLObjectName{framebuffer, api.GetCurrentContext()});
    api.BindFramebuffer(1, GLObjectName{framebuffer, api.GetCurrentContext()});
    api.gl.glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    ASSERT_EQ(api.gl.glCheckFramebufferStatus(GL_READ_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
    std::vector<uint8_t> readBack(pixels.size());
    api.gl.glReadPixels(0, 0, 64, 64, GL_RGBA, GL_UNSIGNED_BYTE, readBack.data());
    EXPECT_EQ(readBack, pixels);

    api.BindFramebuffer(0, GLObjectName{0, 0});
    api.BindFramebuffer(1, GLObjectName{0, 0});
    api.gl.glDeleteFramebuffers(1, &framebuffer);
    api.DeleteTexture(texture);
    EXPECT_TRUE(api.CheckErrors(nullptr, "", 0));
}
} // namespace
