#include <gtest/gtest.h>
#include <cstring>
#include "engine/gfx/GraphicsCaps.h"
#include "engine/image/GraphicsFormat.h"
#include "engine/materials/FormatSupport.h"

class FormatSupportTest : public testing::Test
{
protected:
    void SetUp() override { std::memset(GetGraphicsCaps().formatCaps, 0, sizeof(GetGraphicsCaps().formatCaps)); }
    void TearDown() override { GetGraphicsCaps() = m_SavedCaps; }
    static void Support(GraphicsFormat format, int usage) { GetGraphicsCaps().formatCaps[format] |= 1u << usage; }
    // The first texture format whose linear graphics format has (or lacks) the flags and falls back
    // to another format.
    static int32_t TextureFormatWithFallback(bool flagged)
    {
        for (int32_t texture = 1; texture < 66; ++texture)
        {
            GraphicsFormat format = GetGraphicsFormat(texture, false);
            GraphicsFormat next = format != 0 ? GetFormatDescription(format).fallback : 0;
            if (next != 0 && next != format && HasFormatFlag(format, kFormatCompressed | kFormatFloat) == flagged)
                return texture;
        }
        return -1;
    }
    GraphicsCaps m_SavedCaps = GetGraphicsCaps();
};

TEST_F(FormatSupportTest, GraphicsFormatsNeedTheirOlderEquivalent)
{
    std::memset(GetGraphicsCaps().formatCaps, 0xFF, sizeof(GetGraphicsCaps().formatCaps));
    for (int usage = 0; usage < 32; ++usage)
        EXPECT_FALSE(IsGraphicsFormatSupported(0, usage)) << usage;

    GraphicsFormat noRenderTexture = 0;
    for (GraphicsFormat format = 1; format < kGraphicsFormatTableSize && noRenderTexture == 0; ++format)
    {
        if (GetRenderTextureFormat(format) == kRenderTextureFormatCount)
            noRenderTexture = format;
    }
    ASSERT_NE(0u, noRenderTexture);
    EXPECT_FALSE(IsGraphicsFormatSupported(int32_t(noRenderTexture), 3));
    EXPECT_TRUE(IsGraphicsFormatSupported(int32_t(noRenderTexture), 2));   // no equivalent asked for
    EXPECT_TRUE(IsGraphicsFormatSupported(8, 3));
    EXPECT_FALSE(IsGraphicsFormatSupported(int32_t(kGraphicsFormatTableSize), 0));
}

TEST_F(FormatSupportTest, TextureFormatsFallBackUnlessCompressedOrFloat)
{
    for (bool flagged : {false, true})
    {
        SetUp();
        const int32_t texture = TextureFormatWithFallback(flagged);
        ASSERT_GE(texture, 0);
        const GraphicsFormat format = GetGraphicsFormat(texture, false);
        EXPECT_FALSE(SupportsTextureFormat(texture));
        Support(GetFormatDescription(format).fallback, 0);
        EXPECT_EQ(!flagged, SupportsTextureFormat(texture)) << texture;
        Support(format, 0);
        EXPECT_TRUE(SupportsTextureFormat(texture)) << texture;
    }
    EXPECT_FALSE(SupportsTextureFormat(0));
    EXPECT_FALSE(SupportsTextureFormat(66));

    EXPECT_FALSE(SupportsRenderTextureFormat(0));
    Support(8, 3);
    EXPECT_TRUE(SupportsRenderTextureFormat(0));
    EXPECT_FALSE(SupportsRenderTextureFormat(29));
}
