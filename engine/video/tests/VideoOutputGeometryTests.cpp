#include <gtest/gtest.h>
#include "engine/video/VideoOutputGeometry.h"

namespace
{
TEST(VideoPlacement, AspectModesPlaceThePicture)
{
    struct Case
    {
        int32_t mode;
        float vw, vh, W, H;
        VideoPlacement expected;
    };
    const Case cases[] = {
        {kVideoAspectContain, 1920, 1080, 1024, 768, {1.0f, 0.75f, 0.0f, 0.125f}},
        {kVideoAspectCover, 1920, 1080, 1024, 768, {1920.0f * 768 / 1080 / 1024, 1.0f, (512 - 1920.0f * 768 / 1080 / 2) / 1024, 0.0f}},
        {kVideoAspectNativeSize, 2048, 384, 1024, 768, {2.0f, 0.5f, -0.5f, 0.25f}},
        {kVideoAspectFill, 640, 480, 1024, 768, {1.0f, 1.0f, 0.0f, 0.0f}},
        {kVideoAspectFitHeight, 0, 0, 1024, 768, {0.0f, 1.0f, 0.5f, 0.0f}},
        {7, 640, 480, 1024, 768, {0, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        const VideoPlacement p = ComputeVideoPlacement(c.mode, c.vw, c.vh, c.W, c.H, 0.0f);
        EXPECT_FLOAT_EQ(p.sx, c.expected.sx);
        EXPECT_FLOAT_EQ(p.sy, c.expected.sy);
        EXPECT_FLOAT_EQ(p.x0, c.expected.x0);
        EXPECT_FLOAT_EQ(p.y0, c.expected.y0);
    }
}

TEST(VideoCubeLayouts, FrameRatiosChooseTheLayout)
{
    struct Case
    {
        float width, height;
        VideoCubeLayout layout;
    };
    const Case cases[] = {
        {1536, 2048, kVideoCubeVerticalCross},
        {512, 3072, kVideoCubeColumn},
        {4096, 3072, kVideoCubeHorizontalCross},
        {6144, 1024, kVideoCubeRow},
        {1024, 1024, kVideoCubeHorizontalCross},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseVideoCubeLayout(c.width / c.height), c.layout) << c.width << "x" << c.height;
    const VideoCubeLayoutCells& cross = GetVideoCubeLayoutCells(kVideoCubeVerticalCross);
    EXPECT_EQ(cross.columns, 3);
    EXPECT_EQ(cross.rows, 4);
    EXPECT_EQ(cross.faces[2].row, 3);
}

TEST(VideoCameraStage, ForegroundBlendsWhenItMust)
{
    EXPECT_EQ(ChooseVideoCameraStage(kVideoRenderCameraBackground, 0.5f, 1, 3), 0);
    EXPECT_EQ(ChooseVideoCameraStage(kVideoRenderCameraForeground, 0.5f, 0, 1), 2);
    EXPECT_EQ(ChooseVideoCameraStage(kVideoRenderCameraForeground, 1.0f, 0, 1), 1);
    EXPECT_EQ(ChooseVideoCameraStage(kVideoRenderCameraForeground, 1.0f, 3, 1), 2);
    EXPECT_EQ(ChooseVideoCameraStage(kVideoRenderCameraForeground, 1.0f, 0, 3), 2);
    EXPECT_EQ(ChooseVideoCameraStage(kVideoRenderRenderTextureTarget, 1.0f, 0, 1), kVideoNoCameraStage);
}
}
