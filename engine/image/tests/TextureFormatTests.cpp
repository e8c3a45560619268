#include <gtest/gtest.h>
#include "engine/image/ImageMips.h"
#include "engine/image/ImageReference.h"
#include "engine/image/TextureFormat.h"

TEST(TextureFormat, FixedQuestions)
{
    EXPECT_EQ(GetBytesPerPixel(10), 0);
    EXPECT_EQ(GetBytesPerPixel(1000), 4);
    EXPECT_EQ(GetMinimumMipSize(48), 1);
    EXPECT_EQ(GetMinimumMipSize(30), 16);
    EXPECT_FALSE(HasAlphaTextureFormat(10));
    EXPECT_TRUE(HasAlphaTextureFormat(11));
    EXPECT_FALSE(IsValidTextureFormat(35));
    EXPECT_FALSE(IsValidTextureFormat(60));
    EXPECT_TRUE(CanReadPixelsInto(7, 8));
    EXPECT_FALSE(CanReadPixelsInto(7, 0));
    EXPECT_EQ(GetUncrunchedFormat(65), 47);
    EXPECT_EQ(GetBlockWidth(32), 1);
}

TEST(TextureFormat, ImageSizes)
{
    struct Case { int width, height; int32_t format; uint64_t bytes; };
    const Case cases[] = {
        {5, 5, 10, 32}, {5, 5, 48, 64}, {5, 5, 49, 16}, {1, 1, 30, 32}, {0, 4, 4, 0}, {3, 2, 3, 18}, {12, 12, 59, 16},
        // Sizes whose 32-bit product would wrap stay exact.
        {65536, 65536, 20, uint64_t(65536) * 65536 * 16},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ComputeTextureFormatImageSize(c.width, c.height, c.format), c.bytes) << c.format;
}

TEST(TextureFormat, MipChainArithmetic)
{
    EXPECT_EQ(MipLevelCount(1, 1, 1), 1);
    EXPECT_EQ(MipLevelCount(256, 3, 1), 9);
    EXPECT_EQ(MipLevelCount(0, 0, 0), 0);
    EXPECT_EQ(MipLevelByteSize(8, 8, 4, 3), 4u);
    EXPECT_EQ(MipChainByteSize(4, 4, 4, 3), 64u + 16u + 4u);
    EXPECT_EQ(FullMipChainByteSize(4, 2, 4), 32u + 8u + 4u);
    EXPECT_EQ(MipChainByteSize(0, 4, 4, 3), 0u);

    uint8_t record[2 * 84] = {};
    ImageReference view;
    ASSERT_TRUE(GetImageLevelView(record, 4, 4, 4, 84, 1, 2, view));
    EXPECT_EQ(view.GetWidth(), 1);
    EXPECT_EQ(view.GetImageData(), record + 84 + 80);
    EXPECT_FALSE(GetImageLevelView(record, 4, 4, 34, 84, 0, 0, view));
}
