#include <gtest/gtest.h>
#include <set>
#include "engine/image/GraphicsFormat.h"

TEST(GraphicsFormat, BlendableFlagMarksExactlyTheFormatsDevicesBlendInto)
{
    std::set<GraphicsFormat> blendable;
    for (GraphicsFormat f = 0; f < kGraphicsFormatTableSize; ++f)
        if (HasFormatFlag(f, kFormatBlendable))
            blendable.insert(f);
    EXPECT_EQ(blendable, (std::set<GraphicsFormat>{4, 8, 48, 52, 57, 66, 67, 68, 69, 70, 71, 72}));
}

TEST(GraphicsFormat, GroupedRowsFollowTheirComponentRule)
{
    struct Case { GraphicsFormat format; uint8_t bytes; uint32_t flags; GraphicsFormat fallback; uint8_t colour, alpha; uint32_t alphaSlot; const char* name; };
    const Case cases[] = {
        {1, 1, 0x1C, 4, 1, 0, kSwizzleOne, "R8 sRGB"},
        {8, 4, 0x1018, 0, 3, 1, kSwizzleA, "RGBA8 UNorm"},
        {23, 6, 0x18, 24, 3, 0, kSwizzleOne, "RGB16 UNorm"},
        {44, 16, 0x60, 0, 3, 1, kSwizzleA, "RGBA32 SInt"},
        {47, 6, 0xA0, 48, 3, 0, kSwizzleOne, "RGB16 SFloat"},
        {48, 8, 0x10A0, 52, 3, 1, kSwizzleA, "RGBA16 SFloat"},
        {52, 16, 0x10A0, 0, 3, 1, kSwizzleA, "RGBA32 SFloat"},
    };
    for (const Case& c : cases)
    {
        const FormatDescription& d = GetFormatDescription(c.format);
        SCOPED_TRACE(c.format);
        EXPECT_EQ(d.blockSize, c.bytes);
        EXPECT_EQ(d.flags, c.flags);
        EXPECT_EQ(d.fallback, c.fallback);
        EXPECT_EQ(d.colorComponents, c.colour);
        EXPECT_EQ(d.alphaComponents, c.alpha);
        EXPECT_EQ(d.swizzle[3], c.alphaSlot);
        EXPECT_STREQ(d.displayName, c.name);
    }
    EXPECT_EQ(GetFormatDescription(8).textureFormat, 4u);
    EXPECT_EQ(GetFormatDescription(48).renderTextureFormat, 2u);
    EXPECT_EQ(GetFormatDescription(47).renderTextureFormat, 29u);
}

TEST(GraphicsFormat, ListedRowsKeepTheirOwnPlaces)
{
    EXPECT_STREQ(GetFormatDescription(53).displayName, "Luminance8 UNorm");
    EXPECT_STREQ(GetFormatDescription(92).displayName, "D24 UNorm S8 UInt");
    EXPECT_EQ(GetFormatDescription(92).flags, 0x30Au);
    EXPECT_STREQ(GetFormatDescription(146).displayName, "YUV");
    EXPECT_EQ(GetFormatDescription(146).renderTextureFormat, 21u);
    EXPECT_EQ(GetFormatDescription(88).swizzle[0], kSwizzleA);
    EXPECT_EQ(GetFormatDescription(54).swizzle[3], kSwizzleR);
}

TEST(GraphicsFormat, BlockSizesOfCompressedAndPlainFormats)
{
    EXPECT_EQ(GetFormatBlockSize(8), 1);
    EXPECT_EQ(GetFormatBlockSize(97), 4);
    EXPECT_EQ(GetFormatBlockSize(110), 16);
    EXPECT_EQ(GetFormatBlockSize(139), 12);
    EXPECT_EQ(GetFormatBlockSize(141), 1);   // YUV has a 2x2x2 block but is not compressed
    EXPECT_EQ(MipCountForSize(1024, 1, 1), 11);
    EXPECT_EQ(MipCountForSize(5, 3, 1), 3);
    EXPECT_EQ(MipCountForSize(0, 0, 0), 1);
}

TEST(GraphicsFormat, EveryFallbackChainEnds)
{
    for (GraphicsFormat start = 0; start < kGraphicsFormatTableSize; ++start)
    {
        std::set<GraphicsFormat> seen;
        for (GraphicsFormat f = start; f != 0; f = GetFormatDescription(f).fallback)
        {
            ASSERT_LT(f, kGraphicsFormatTableSize);
            ASSERT_TRUE(seen.insert(f).second) << "cycle from " << start;
        }
    }
}
