#include <gtest/gtest.h>
#include <vector>
#include "engine/video/VideoYUVConversion.h"

namespace
{
struct Frame
{
    std::vector<uint8_t> y, cb, cr, rgba;
    VideoPlanes planes;
    VideoImageDescription target;

    Frame(int width, int height, int yWidth)
    {
        const int chromaWidth = (width + 1) / 2;
        y.assign(size_t(yWidth * height), 0);
        cb.assign(size_t(chromaWidth * ((height + 1) / 2)), 128);
        cr.assign(cb.size(), 128);
        rgba.assign(size_t(width * height * 4), 0xEE);
        planes.y = y.data(), planes.cb = cb.data(), planes.cr = cr.data();
        planes.yStride = yWidth, planes.cbStride = chromaWidth, planes.crStride = chromaWidth;
        target = {width, height, width * 4, rgba.data()};
    }
    void Convert() { ConvertYUVToRGBA(planes, target); }
    const uint8_t* Pixel(int x, int row) const { return &rgba[size_t((row * target.width + x) * 4)]; }
};

TEST(VideoYUVConversion, SingleSamplesFollowTheVideoRangeFormula)
{
    struct Case
    {
        uint8_t y, cb, cr;
        uint8_t r, g, b;
    };
    const Case cases[] = {
        {16, 128, 128, 0, 0, 0},
        {235, 128, 128, 253, 253, 253},
        {255, 128, 255, 255, 173, 255},
        {0, 128, 0, 0, 85, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << int(c.y) << "," << int(c.cb) << "," << int(c.cr));
        Frame frame(2, 2, 2);
        frame.y.assign(4, c.y);
        frame.cb[0] = c.cb, frame.cr[0] = c.cr;
        frame.Convert();
        const uint8_t* p = frame.Pixel(1, 1);
        EXPECT_EQ(p[0], c.r);
        EXPECT_EQ(p[1], c.g);
        EXPECT_EQ(p[2], c.b);
        EXPECT_EQ(p[3], 255);
    }
}

TEST(VideoYUVConversion, OddWidthConvertsTheLastColumnAloneWithItsChroma)
{
    Frame frame(5, 2, 5);
    frame.y.assign(frame.y.size(), 235);
    frame.cr = {128, 128, 255};  // only column 4 uses chroma column 2
    frame.Convert();
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(frame.Pixel(x, 1)[0], 253) << x;
    EXPECT_EQ(frame.Pixel(4, 0)[0], 255);
    EXPECT_EQ(frame.Pixel(4, 1)[0], 255);
    EXPECT_LT(frame.Pixel(4, 1)[1], 253);
}

TEST(VideoYUVConversion, ChromaRowsAdvanceEveryOtherRow)
{
    Frame frame(2, 4, 2);
    frame.y.assign(frame.y.size(), 16);
    frame.cr = {128, 255};
    frame.Convert();
    EXPECT_EQ(frame.Pixel(0, 1)[0], 0);
    EXPECT_GT(frame.Pixel(0, 2)[0], 0);
}

TEST(VideoYUVConversion, AlphaComesFromTheRightHalfOrItsOwnPlane)
{
    Frame split(4, 2, 8);
    for (int row = 0; row < 2; ++row)
        for (int x = 0; x < 8; ++x)
            split.y[size_t(row * 8 + x)] = uint8_t(x < 4 ? 16 : 10 * x + row);
    split.planes.hasAlpha = true;
    split.Convert();
    for (int x = 0; x < 4; ++x)
    {
        EXPECT_EQ(split.Pixel(x, 0)[3], 10 * (x + 4));
        EXPECT_EQ(split.Pixel(x, 1)[3], 10 * (x + 4) + 1);
        EXPECT_EQ(split.Pixel(x, 0)[0], 0);
    }

    Frame plane(2, 2, 2);
    const std::vector<uint8_t> alpha = {1, 2, 0, 0, 3, 4};
    plane.planes.alpha = alpha.data();
    plane.planes.alphaStride = 4;
    plane.planes.hasAlpha = true;
    plane.planes.alphaPlanePresent = true;
    plane.Convert();
    EXPECT_EQ(plane.Pixel(1, 0)[3], 2);
    EXPECT_EQ(plane.Pixel(0, 1)[3], 3);
}

TEST(VideoYUVConversion, DestinationStrideLeavesPaddingUntouched)
{
    Frame frame(2, 2, 2);
    frame.rgba.assign(2 * 12, 0xEE);
    frame.target = {2, 2, 12, frame.rgba.data()};
    frame.Convert();
    EXPECT_EQ(frame.rgba[8], 0xEE);
    EXPECT_EQ(frame.rgba[12 + 3], 255);
    EXPECT_EQ(frame.planes.destinationStride, 12);
}
}
