#include <gtest/gtest.h>
#include <cmath>
#include <memory>
#include "engine/core/memory/Memory.h"
#include "engine/video/VideoMediaAttributes.h"

namespace
{
TEST(VideoContainerKind, ExtensionsAndUrlsChooseTheKind)
{
    struct Case
    {
        const char* path;
        int32_t kind;
    };
    const Case cases[] = {
        {"clip.MP4", 0},
        {"/a/b.mov", 0},
        {"http://host/a.webm?x=1", 4},
        {"a.webm?x=1", 4},
        {"data/level.resource", 4},
        {".resource", 4},
        {"clip.ogv", 3},
        {"clip.VP8", 4},
        {"clip.xyz", 6},
        {"noextension", 6},
        {"file:///a/clip.xyz", 6},
        {"https://host/clip.xyz", 0},
        {"https://host/video", 0},
        {"dir.webm/clip", 6},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetContainerKind(c.path), c.kind) << c.path;
}

TEST(VideoFrameArithmetic, TimesRoundToTheNearestFrame)
{
    EXPECT_EQ(VideoTimeToFrame(1.0 / 30.0 * 2.4, 30.0), 2);
    EXPECT_EQ(VideoTimeToFrame(1.0 / 30.0 * 2.6, 30.0), 3);
    EXPECT_EQ(VideoTimeToFrame(1e300, 30.0), INT64_MAX);
    EXPECT_EQ(VideoTimeToFrame(-1e300, 30.0), INT64_MIN);
    EXPECT_EQ(VideoTimeToFrame(std::nan(""), 30.0), 0);
    EXPECT_DOUBLE_EQ(VideoDurationOf(90, 30.0), 3.0);
    EXPECT_DOUBLE_EQ(VideoDurationOf(90, 0.0), 0.0);
    EXPECT_DOUBLE_EQ(VideoFrameToTime(15, 30.0), 0.5);
    EXPECT_DOUBLE_EQ(VideoFrameToTime(15, 0.0), 0.0);
}

TEST(VideoMediaAttributes, DimensionsSetTheDisplayRectAndClonesCopyEverything)
{
    SimpleMediaAttributes attributes;
    int32_t x = 0, y = 0, w = 0, h = 0;
    attributes.GetDisplayRect(x, y, w, h);
    EXPECT_EQ(x, -1);
    attributes.SetDimensions(640, 360);
    attributes.GetDisplayRect(x, y, w, h);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 360);
    attributes.SetDisplayRect(1, 2, 3, 4);
    attributes.SetFrameRate(25.0f);
    attributes.SetFrameCount(1234);
    attributes.SetAlphaLayout(kVideoAlphaSplit);
    attributes.SetCode3(9);
    attributes.SetAudioTrackCount(2);
    attributes.SetChannelCount(1, 6);
    attributes.SetSampleRate(1, 48000);
    attributes.SetLanguage(1, core::string("fr"));
    attributes.SetChannelCount(7, 2);
    EXPECT_EQ(attributes.GetChannelCount(7), 0);
    EXPECT_EQ(attributes.GetLanguage(7), "");

    MediaAttributes* copy = attributes.Clone(kMemVideo);
    copy->GetDisplayRect(x, y, w, h);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(h, 4);
    EXPECT_FLOAT_EQ(copy->GetFrameRate(), 25.0f);
    EXPECT_EQ(copy->GetFrameCount(), 1234u);
    EXPECT_EQ(copy->GetAlphaLayout(), kVideoAlphaSplit);
    EXPECT_EQ(copy->GetCode3(), 9);
    EXPECT_EQ(copy->GetAudioTrackCount(), 2);
    EXPECT_EQ(copy->GetChannelCount(1), 6);
    EXPECT_EQ(copy->GetSampleRate(1), 48000u);
    EXPECT_EQ(copy->GetLanguage(1), "fr");
    EXPECT_EQ(copy->GetPixelFormat(), 6);
    REDER_DELETE(copy, kMemVideo);
}
}
