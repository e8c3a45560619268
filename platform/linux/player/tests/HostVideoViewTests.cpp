#include <gtest/gtest.h>
#include <array>
#include <cstdint>
#include <vector>
#include "platform/linux/avkit/AVKit.h"
#include "platform/linux/player/HostVideoView.h"

// A decoder's picture comes top row first; the texture's first row is its bottom, so the clip's
// top row must land in the texture's last row (a straight copy shows the clip upside down).
TEST(HostVideoView, TheClipsTopRowBecomesTheTexturesTopRowInRGBA)
{
    // 2 x 3 BGRA with a padded stride of 12 bytes; each row its own blue value, red the column.
    const uint32_t width = 2, height = 3;
    const size_t stride = 12;
    std::vector<uint8_t> bgra(stride * height, 0xEE);
    for (uint32_t row = 0; row < height; ++row)
        for (uint32_t x = 0; x < width; ++x)
        {
            uint8_t* p = &bgra[row * stride + x * 4];
            p[0] = uint8_t(10 * (row + 1)), p[1] = 7, p[2] = uint8_t(100 + x), p[3] = 255;
        }
    std::vector<uint8_t> rgba(width * height * 4, 0);
    CopyClipPictureBottomUp(bgra.data(), stride, width, height, rgba.data());
    for (uint32_t textureRow = 0; textureRow < height; ++textureRow)
        for (uint32_t x = 0; x < width; ++x)
        {
            const uint8_t* p = &rgba[(textureRow * width + x) * 4];
            const uint32_t clipRow = height - 1 - textureRow;
            EXPECT_EQ((std::array<int, 4>{p[0], p[1], p[2], p[3]}), (std::array<int, 4>{100 + int(x), 7, 10 * int(clipRow + 1), 255}))
                << "texture row " << textureRow << " column " << x;
        }
}

TEST(HostVideoView, ThePictureLiesByTheViewsGravity)
{
    struct Case
    {
        const char* gravity;
        float pictureWidth, pictureHeight;
        Rectf expected;
    };
    // A 16:9 clip on a 750 x 1334 portrait screen.
    const Case cases[] = {
        {AVLayerVideoGravityResizeAspect, 192, 108, Rectf(0, (1334 - 421.875f) / 2, 750, 421.875f)},
        {AVLayerVideoGravityResizeAspectFill, 192, 108, Rectf((750 - 2371.5555f) / 2, 0, 2371.5555f, 1334)},
        {AVLayerVideoGravityResize, 192, 108, Rectf(0, 0, 750, 1334)},
        // No picture size yet: the view's whole area.
        {AVLayerVideoGravityResizeAspect, 0, 0, Rectf(0, 0, 750, 1334)},
    };
    for (const Case& c : cases)
    {
        const Rectf r = PictureRectInView(c.gravity, c.pictureWidth, c.pictureHeight, 750, 1334);
        EXPECT_NEAR(r.x, c.expected.x, 0.01f) << c.gravity;
        EXPECT_NEAR(r.y, c.expected.y, 0.01f) << c.gravity;
        EXPECT_NEAR(r.width, c.expected.width, 0.01f) << c.gravity;
        EXPECT_NEAR(r.height, c.expected.height, 0.01f) << c.gravity;
    }
}
