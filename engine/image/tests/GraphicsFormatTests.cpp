#include <gtest/gtest.h>
#include <set>
#include <vector>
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

TEST(GraphicsFormat, ImageByteSizesCountWholeBlocks)
{
    struct Case { int width, height, depth; GraphicsFormat format; uint64_t bytes; };
    const Case cases[] = {
        {0, 16, 1, 8, 0}, {16, -1, 1, 97, 0}, {1, 1, 1, 97, 8}, {5, 5, 1, 97, 32}, {3, 3, 2, 8, 72}, {1, 1, 1, 129, 16},
        // PVRTC by bits per pixel over the image raised to the table block's largest side.
        {4, 4, 1, 110, 64}, {20, 8, 1, 111, 80}, {4, 4, 1, 113, 32}, {32, 32, 1, 117, 512},
        // ETC and EAC count whole blocks (2x2 blocks for 5x5), never fewer bytes than a decoder reads.
        {5, 5, 1, 118, 32}, {6, 6, 1, 124, 64},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ComputeImageByteSize(c.width, c.height, c.depth, c.format), c.bytes) << c.width << "x" << c.height << " of " << c.format;
    for (GraphicsFormat f = 0; f < kGraphicsFormatTableSize; ++f)
        EXPECT_EQ(ComputeImageByteSize(0, 16, f), 0u);
    EXPECT_EQ(GetRowSize(10, 97), 20);
    EXPECT_EQ(GetRowSize(10, 0), 0);
}

TEST(GraphicsFormat, MappingsAndComponentQueries)
{
    EXPECT_EQ(GetGraphicsFormat(63, true), 5u);
    EXPECT_EQ(GetGraphicsFormat(4, true), 4u);
    EXPECT_EQ(GetGraphicsFormat(4, false), 8u);
    EXPECT_EQ(GetGraphicsFormat(36, true), 0u);
    EXPECT_EQ(GetGraphicsFormat(RenderTextureFormat(7), false), 142u);
    EXPECT_EQ(GetGraphicsFormat(RenderTextureFormat(26), true), 85u);
    // Every texture format that maps somewhere maps back to itself (the Crunch, ETC-alias and
    // ASTC RGB formats share their rows with another value).
    for (int32_t t = 1; t < 66; ++t)
    {
        GraphicsFormat g = GetGraphicsFormat(t, false);
        if (g != 0 && !(t >= 28 && t <= 29) && !(t >= 54 && t <= 61) && t != 64 && t != 65)
        {
            EXPECT_EQ(GetTextureFormat(g), t) << t;
        }
    }
    EXPECT_EQ(GetSampleCountIndex(4), 2);
    EXPECT_EQ(GetSampleCountIndex(3), 0);
    EXPECT_EQ(GetSampleCountUsage(3).usage, 11);
    EXPECT_TRUE(IsHalfFormat(48));
    EXPECT_TRUE(IsFloat32Format(52));
    EXPECT_FALSE(IsFloat32Format(73));
    EXPECT_TRUE(Is16BitPackedFormat(66));
    EXPECT_FALSE(Is16BitPackedFormat(142));
    EXPECT_EQ(GetMinimumDimension(110), 16);
    EXPECT_EQ(GetMinimumDimension(97), 1);
    EXPECT_TRUE(IsCompressedTextureFormat(64));
    EXPECT_FALSE(IsCompressedTextureFormat(35));
}

TEST(GraphicsFormat, BuiltNamesEqualTheTable)
{
    for (GraphicsFormat f = 0; f < kGraphicsFormatTableSize; ++f)
        EXPECT_STREQ(GetFormatString(f).c_str(), GetFormatDescription(f).displayName) << f;
    EXPECT_STREQ(GetFormatString(146).c_str(), "YUV");
    EXPECT_STREQ(GetFormatString(144).c_str(), "RGBA4");
    EXPECT_STREQ(GetFormatString(89).c_str(), "ARGB32 SFloat");
}

TEST(GraphicsFormat, FallbackChainOfAlpha16EndsAfterRGBA8)
{
    std::vector<GraphicsFormat> chain;
    for (GraphicsFormat f = 55; f != 0; f = GetFormatDescription(f).fallback)
        chain.push_back(f);
    EXPECT_EQ(chain, (std::vector<GraphicsFormat>{55, 54, 8}));
}

TEST(GraphicsFormat, ConvertImageBlitsUncompressedAndDecodesCompressed)
{
    const uint8_t rgba[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    uint8_t bgra[8] = {};
    ConvertImage(8, rgba, 59, bgra, 2, 1, 1);
    EXPECT_EQ(std::vector<uint8_t>(bgra, bgra + 8), (std::vector<uint8_t>{3, 2, 1, 4, 7, 6, 5, 8}));
    // An EAC R block of base 200 and multiplier 0 into RGBA8.
    const uint8_t eac[8] = {200, 0, 0, 0, 0, 0, 0, 0};
    uint8_t out[16 * 4] = {};
    ConvertImage(125, eac, 8, out, 4, 4, 1);
    EXPECT_EQ(out[0], 200);
    EXPECT_EQ(out[63], 255);
}
