#include "engine/gfx/gles/FormatTablesGLES.h"
#include "engine/gfx/gles/tests/GLESTestSupport.h"

namespace
{
class FormatsOnFakeGL : public testing::Test
{
protected:
    void SetUp() override { ResetGraphicsCaps(); }
    const uint32_t* Masks() const { return GetGraphicsCaps().formatCaps; }
    const GLTextureFormat& Format(uint32_t f) const { return api.GetFormatTables().GetTextureFormat(f); }
    ScopedFakeGL fake;
    ApiGLESImpl api;
};

std::tuple<GLenum, GLenum, GLenum> GLFormatOf(const GLTextureFormat& f)
{
    return {f.internalFormat, f.format, f.type};
}

TEST_F(FormatsOnFakeGL, EsThreeMasksGrowWithFloatExtensions)
{
    InitOnFakeGL(api, 2);
    EXPECT_EQ(Masks()[8], 0x1E9Bu);
    EXPECT_EQ(Masks()[48], 0x3u);
    EXPECT_EQ(Masks()[52], 0x1u);
    EXPECT_EQ(Masks()[130], 0x2u);
    EXPECT_EQ(Masks()[120], 0x3u);

    fake.driver.extensionList = {"GL_EXT_color_buffer_float"};
    InitOnFakeGL(api, 2);
    EXPECT_EQ(Masks()[48], 0x1E9Bu);
    EXPECT_EQ(Masks()[52], 0x1E89u);

    fake.driver.extensionList.push_back("GL_EXT_float_blend");
    InitOnFakeGL(api, 2);
    EXPECT_EQ(Masks()[52], 0x1E99u);
}

TEST_F(FormatsOnFakeGL, EsTwoWithoutRedTextures)
{
    fake.driver.version = "OpenGL ES 2.0";
    InitOnFakeGL(api, 1);
    EXPECT_EQ(Masks()[5], 0x3u);
    EXPECT_EQ(Masks()[6], 0x2u);
    EXPECT_EQ(Masks()[53], 0x3u);
    // Without packed depth-stencil the depth-stencil format renders but cannot be sampled.
    EXPECT_EQ(Masks()[92], 0x1E08u);
}

TEST_F(FormatsOnFakeGL, ComputeAddsRandomWriteAndMakersDropFormats)
{
    fake.driver.integers[GL_MAJOR_VERSION] = 3;
    fake.driver.integers[GL_MINOR_VERSION] = 2;
    InitOnFakeGL(api, 4);
    EXPECT_TRUE(Masks()[8] & 0x100);
    EXPECT_TRUE(Masks()[48] & 0x100);
    EXPECT_TRUE(Masks()[52] & 0x100);
    EXPECT_FALSE(Masks()[6] & 0x100);   // only desktop levels write RG8 images
    EXPECT_EQ(Masks()[130], 0x3u);      // the extension pack brings ASTC

    ResetFakeGL().renderer = "AMD Radeon";
    InitOnFakeGL(api, 2);
    EXPECT_EQ(Masks()[120], 0x2u);
    EXPECT_EQ(Masks()[118], 0x2u);
}

TEST_F(FormatsOnFakeGL, LevelOneTableWithoutStorageOrSwizzle)
{
    fake.driver.version = "OpenGL ES 2.0";
    InitOnFakeGL(api, 1);
    EXPECT_EQ(GLFormatOf(Format(8)), std::make_tuple(GLenum(GL_RGBA8), GLenum(GL_RGBA), GLenum(GL_UNSIGNED_BYTE)));
    EXPECT_EQ(GLFormatOf(Format(54)), std::make_tuple(GLenum(GL_ALPHA), GLenum(GL_ALPHA), GLenum(GL_UNSIGNED_BYTE)));
    EXPECT_EQ(Format(54).flags, 0u);
    EXPECT_EQ(GLFormatOf(Format(59)), std::make_tuple(GLenum(GL_BGRA_EXT), GLenum(GL_BGRA_EXT), GLenum(GL_UNSIGNED_BYTE)));
    EXPECT_EQ(GLFormatOf(Format(92)), std::make_tuple(GLenum(GL_DEPTH_COMPONENT16), GLenum(GL_DEPTH_COMPONENT), GLenum(GL_UNSIGNED_SHORT)));
    EXPECT_EQ(Format(48).type, GLenum(GL_HALF_FLOAT_OES));
    EXPECT_EQ(Format(118).internalFormat, GLenum(GL_ETC1_RGB8_OES));
    for (uint32_t f : {77u, 80u, 86u, 141u, 146u})
        EXPECT_EQ(GLFormatOf(Format(f)), std::make_tuple(GLenum(0), GLenum(0), GLenum(0))) << f;
}

TEST_F(FormatsOnFakeGL, LevelTwoTableWithSwizzle)
{
    InitOnFakeGL(api, 2);
    EXPECT_EQ(GLFormatOf(Format(54)), std::make_tuple(GLenum(GL_R8), GLenum(GL_RED), GLenum(GL_UNSIGNED_BYTE)));
    EXPECT_EQ(Format(54).flags, kGLFormatStorage);
    EXPECT_EQ(GLFormatOf(Format(59)), std::make_tuple(GLenum(GL_RGBA8), GLenum(GL_RGBA), GLenum(GL_UNSIGNED_BYTE)));
    EXPECT_EQ(GLFormatOf(Format(92)), std::make_tuple(GLenum(GL_DEPTH24_STENCIL8), GLenum(GL_DEPTH_STENCIL), GLenum(GL_UNSIGNED_INT_24_8)));
    EXPECT_EQ(api.GetFormatTables().GetFramebufferTarget(1), GLenum(GL_READ_FRAMEBUFFER));
}

TEST_F(FormatsOnFakeGL, SwizzledEightBitLayoutsUseEightBitInternalFormats)
{
    InitOnFakeGL(api, 2);
    const GLenum internal[6] = {GL_RGB8_SNORM, GL_RGBA8_SNORM, GL_RGB8UI, GL_RGBA8UI, GL_RGB8I, GL_RGBA8I};
    const GLenum type[6] = {GL_BYTE, GL_BYTE, GL_UNSIGNED_BYTE, GL_UNSIGNED_BYTE, GL_BYTE, GL_BYTE};
    for (uint32_t f = 60; f <= 65; ++f)
    {
        EXPECT_EQ(Format(f).internalFormat, internal[f - 60]) << f;
        EXPECT_EQ(Format(f).type, type[f - 60]) << f;
    }
}

TEST(FormatTablesGLES, TargetsAndSamplerTypes)
{
    ResetGraphicsCaps();
    FormatTablesGLES tables;
    tables.Fill(GetGraphicsCaps(), GraphicsCapsGLES{}, 2);
    EXPECT_EQ(tables.DimensionOfSamplerType(GL_INT_SAMPLER_2D_ARRAY), -1);
    EXPECT_EQ(tables.DimensionOfSamplerType(GL_SAMPLER_2D_ARRAY), 5);
    EXPECT_EQ(tables.DimensionOfSamplerType(GL_UNSIGNED_INT_SAMPLER_CUBE), 4);
    EXPECT_EQ(tables.DimensionOfSamplerType(GL_SAMPLER_BUFFER), 7);
    EXPECT_EQ(DimensionOfTarget(GL_TEXTURE_EXTERNAL_OES), -1);
    EXPECT_EQ(DimensionOfTarget(GL_TEXTURE_2D_MULTISAMPLE_ARRAY), 5);
    EXPECT_EQ(TextureTargetOfDimension(6), GLenum(GL_TEXTURE_CUBE_MAP_ARRAY));
    EXPECT_TRUE(IsMultisampleSamplerType(GL_SAMPLER_2D_MULTISAMPLE));
    EXPECT_FALSE(IsMultisampleSamplerType(GL_INT_SAMPLER_2D_MULTISAMPLE));
}

TEST(FormatTablesGLES, InternalFormatsMapBackAsTheTableMapsForward)
{
    EXPECT_EQ(GraphicsFormatFromGLInternalFormat(GL_RGBA8), 8u);
    EXPECT_EQ(GraphicsFormatFromGLInternalFormat(GL_COMPRESSED_SRGB8_ETC2), 8u);
    EXPECT_EQ(GraphicsFormatFromGLInternalFormat(GL_COMPRESSED_RGBA8_ETC2_EAC), 124u);
    EXPECT_EQ(GraphicsFormatFromGLInternalFormat(GL_COMPRESSED_RGB8_PUNCHTHROUGH_ALPHA1_ETC2), 122u);
    EXPECT_EQ(GraphicsFormatFromGLInternalFormat(GL_COMPRESSED_RGBA_ASTC_10x10_KHR), 138u);
    EXPECT_EQ(GraphicsFormatFromGLInternalFormat(GL_DEPTH_COMPONENT16_NONLINEAR_NV), 90u);

    // Every format that maps back lands on a format whose forward entry has that internal format.
    ResetGraphicsCaps();
    GraphicsCapsGLES gles;
    gles.hasTextureStorage = gles.hasTextureSwizzle = gles.hasRGTextures = gles.hasDepth24 = gles.hasPackedDepthStencil = true;
    FormatTablesGLES tables;
    tables.Fill(GetGraphicsCaps(), gles, 2);
    for (uint32_t f : {120u, 122u, 124u, 125u, 128u, 129u, 140u, 97u, 109u})
        EXPECT_EQ(GraphicsFormatFromGLInternalFormat(tables.GetTextureFormat(f).internalFormat), f) << f;
}
} // namespace
