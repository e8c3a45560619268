#include <gtest/gtest.h>
#include "engine/video/VideoMedia.h"
#include "engine/video/VideoMediaAttributes.h"
#include "engine/video/webm/VP8VideoMedia.h"

namespace
{
// Only what the base's frame arithmetic and the clip media's defaults need.
class AttributesOnlyMedia final : public VideoClipMedia
{
public:
    MediaAttributes* GetAttributes() override { return &attributes; }
    void SetAudioTrackEnabled(uint16_t, bool) override {}
    bool DecodeNextFrame(ImageReference&) override { return false; }
    bool ReadAudio(uint16_t, dynamic_array<float>&) override { return false; }
    bool Seek(double, float) override { return false; }
    bool SeekToFrame(int64_t) override { return false; }
    bool ReadFrameAt(int64_t, ImageReference&) override { return false; }
    bool ReadFrameAtTime(double, ImageReference&) override { return false; }
    uint64_t GetFrameCount() override { return attributes.GetFrameCount(); }
    void GetFrameRange(uint64_t& first, uint64_t& last) override { first = 0, last = GetFrameCount(); }
    core::string GetPath() const override { return core::string(); }
    bool Open(const char* path, char mode, MediaAttributes* out) override { return OpenAt(path, 0, 0, mode, out); }
    void Close() override {}
    bool DecodeFrame(ImageReference&, int64_t&, double&) override { return false; }
    void Shutdown() override { Close(); }

    SimpleMediaAttributes attributes;
};

TEST(VideoMediaTest, FrameArithmeticFollowsTheAttributesRate)
{
    AttributesOnlyMedia media;
    media.attributes.SetFrameCount(90);
    EXPECT_EQ(media.GetDuration(), 0.0) << "no rate";
    EXPECT_EQ(media.FrameToTime(10), 0.0);
    media.attributes.SetFrameRate(30.0f);
    EXPECT_DOUBLE_EQ(media.GetDuration(), 3.0);
    EXPECT_EQ(media.TimeToFrame(0.35), 11) << "10.5 rounds up";
    EXPECT_EQ(media.TimeToFrame(0.34), 10);
    EXPECT_DOUBLE_EQ(media.FrameToTime(15), 0.5);
}

TEST(VideoMediaTest, TheClipMediaDefaultsRefuseWhatItCannotDo)
{
    AttributesOnlyMedia media;
    EXPECT_FALSE(media.Open("clip.webm", 'r', nullptr)) << "OpenAt of the base";
    EXPECT_FALSE(media.IsRemote("https://host/clip.webm"));
    EXPECT_FALSE(media.Rewind());
    EXPECT_FALSE(media.SkipFrames(3));
    EXPECT_TRUE(media.HasSeparateChromaPlanes());
    EXPECT_FALSE(media.IsCancelled());
    media.Cancel();
    EXPECT_TRUE(media.IsCancelled());
}

TEST(VideoMediaTest, TheTimeAverageTakesTheFirstSampleThenWeighsInAndClamps)
{
    VideoTimeAverage average;
    EXPECT_EQ(average.Get(), 0.0f);
    average.AddSample(0.5f);
    EXPECT_FLOAT_EQ(average.Get(), 0.5f);
    average.AddSample(0.1f);
    EXPECT_FLOAT_EQ(average.Get(), 0.5f * 0.1f + 0.1f * 0.9f);
    average.AddSample(7.0f);
    EXPECT_FLOAT_EQ(average.Get(), 0.14f * 0.1f + 0.9f);
    average.AddSample(-3.0f);
    EXPECT_GE(average.Get(), 0.0f);
}
} // namespace

TEST(VideoMediaFactoryTest, OnlyWebMHasAMedia)
{
    const int32_t before = VP8VideoMedia::GetLiveCount();
    VideoClipMedia* media = CreateVideoMedia(kVideoContainerWebM);
    ASSERT_NE(media, nullptr);
    EXPECT_EQ(VP8VideoMedia::GetLiveCount(), before + 1);
    DestroyVideoMedia(media);
    EXPECT_EQ(VP8VideoMedia::GetLiveCount(), before);
    for (int32_t kind : {0, 1, 3, 5, 6})
        EXPECT_EQ(CreateVideoMedia(kind), nullptr) << kind;
    DestroyVideoMedia(nullptr);
}
