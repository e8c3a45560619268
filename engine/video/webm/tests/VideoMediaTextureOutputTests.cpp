#include <gtest/gtest.h>
#include <cmath>
#include <vector>
#include "engine/core/jobs/JobBatchDispatcher.h"
#include "engine/core/jobs/JobQueue.h"
#include "engine/video/VideoMedia.h"
#include "engine/video/VideoMediaAttributes.h"
#include "engine/video/webm/VideoMediaTextureOutput.h"

namespace
{
// A media of 30 fps frames that "decodes" into textures by recording the frames it made.
class FakeTextureMedia final : public VideoClipMedia, public VideoTextureMedia
{
public:
    explicit FakeTextureMedia(uint64_t frames)
    {
        m_Attributes.SetFrameRate(30.0f);
        m_Attributes.SetFrameCount(frames);
        m_Frames = frames;
    }

    MediaAttributes* GetAttributes() override { return &m_Attributes; }
    void SetAudioTrackEnabled(uint16_t, bool) override {}
    bool DecodeNextFrame(ImageReference&) override { return false; }
    bool ReadAudio(uint16_t, dynamic_array<float>&) override { return false; }
    bool Seek(double, float) override { return false; }
    bool SeekToFrame(int64_t) override { return false; }
    bool ReadFrameAt(int64_t, ImageReference&) override { return false; }
    bool ReadFrameAtTime(double, ImageReference&) override { return false; }
    uint64_t GetFrameCount() override { return m_Frames; }
    void GetFrameRange(uint64_t& first, uint64_t& last) override { first = 0, last = m_Frames; }
    core::string GetPath() const override { return "fake.webm"; }
    bool Open(const char*, char, MediaAttributes*) override { return true; }
    void Close() override {}
    bool DecodeFrame(ImageReference&, int64_t&, double&) override { return false; }
    void Shutdown() override {}
    bool SupportsTextureOutput() const override { return true; }
    VideoTextureMedia* GetTextureMedia() override { return this; }

    bool DecodeTextureFrame(int64_t& index, double& time) override
    {
        if (decoded.size() >= m_Frames)
            return false;
        index = int64_t(decoded.size());
        time = double(index) / 30.0;
        decoded.push_back(index);
        return true;
    }
    bool FindTextureFrame(double time, int64_t& index, double& frameTime) override
    {
        const int64_t due = std::min(int64_t(std::floor(time * 30.0)), int64_t(decoded.size()) - 1);
        if (due < 0)
            return false;
        index = due;
        frameTime = double(due) / 30.0;
        return true;
    }
    bool CopyTextureFrame(RenderTexture*) override { return ++copies, true; }
    bool IsTextureBufferReady() override { return !decoded.empty(); }
    bool HasTextureFrames() override { return !decoded.empty(); }
    uint32_t GetBufferedTextureFrameCount() override { return uint32_t(decoded.size()); }
    int32_t GetTextureAlphaLayout() override { return 0; }
    bool GetNextTextureFrameTime(double& time) override { return !decoded.empty() && (time = 0.0, true); }

    std::vector<int64_t> decoded;
    int copies = 0;

private:
    SimpleMediaAttributes m_Attributes;
    uint64_t m_Frames = 0;
};

class CatchUpPlayback final : public VideoOutputPlayback
{
public:
    bool GetSkipOnDrop() const override { return true; }
    float GetFrameRate() const override { return 30.0f; }
    float GetEffectivePlaybackSpeed() const override { return 1.0f; }
    bool IsPlaying() const override { return true; }
    bool GetLoop() const override { return loop; }
    void StartCatchUpSeek(double target) override { seeks.push_back(target); }

    bool loop = false;
    std::vector<double> seeks;
};

class VideoMediaTextureOutputTest : public testing::Test
{
protected:
    void SetUp() override { InitializeSynchronousJobQueues(); }
    void TearDown() override { ShutdownJobQueues(); }

    void Decode(VideoMediaTextureOutput& output, FakeTextureMedia& media)
    {
        JobBatchDispatcher batch;
        JobFence fence;
        output.ScheduleDecode(fence, media, false, &m_Generation, batch, JobFence(), 1.0f);
        batch.KickJobs();
        SyncFence(fence);
    }

    std::atomic<int32_t> m_Generation{0};
    CatchUpPlayback m_Playback;
};

TEST_F(VideoMediaTextureOutputTest, DecodePassesRunAtMostEightJobsOfTheCurrentGeneration)
{
    FakeTextureMedia media(30);
    VideoMediaTextureOutput output(media, media);
    EXPECT_EQ(output.GetDecodableFrameCount(), 8);
    EXPECT_FALSE(output.WrapsByItself());
    Decode(output, media);
    EXPECT_EQ(media.decoded.size(), 8u);
    EXPECT_EQ(output.GetBufferedFrameCount(), 8u);
    EXPECT_EQ(output.GetDecodableFrameCount(), 8);

    JobBatchDispatcher batch;
    JobFence fence;
    output.ScheduleDecode(fence, media, false, &m_Generation, batch, JobFence(), 1.0f);
    ++m_Generation;   // a seek after scheduling makes the jobs inert
    batch.KickJobs();
    SyncFence(fence);
    EXPECT_EQ(media.decoded.size(), 8u);
    EXPECT_EQ(output.GetDecodableFrameCount(), 8);
}

TEST_F(VideoMediaTextureOutputTest, FramesAreFoundAtTheClipTimeAndCopiedUnlessStale)
{
    FakeTextureMedia media(30);
    VideoMediaTextureOutput output(media, media);
    for (int i = 0; i < 4; ++i)
        Decode(output, media);
    m_Playback.loop = true;
    output.AddTimeOffset(1.0f);   // one wrap so far
    VideoMediaOutputFrame* frame = nullptr;
    ASSERT_TRUE(output.FindFrame(m_Playback, 1.5, frame));
    int64_t index = -1;
    double time = 0.0;
    EXPECT_TRUE(output.UploadFrame(nullptr, frame, m_Playback, true, index, time));
    EXPECT_EQ(media.copies, 0);
    EXPECT_TRUE(output.UploadFrame(nullptr, frame, m_Playback, false, index, time));
    EXPECT_EQ(media.copies, 1);
    EXPECT_EQ(index, 15);
    EXPECT_DOUBLE_EQ(time, 1.5);
    double next = -1.0;
    ASSERT_TRUE(output.GetNextFrameTime(next));
    EXPECT_DOUBLE_EQ(next, 1.0);
    EXPECT_TRUE(m_Playback.seeks.empty());
}

TEST_F(VideoMediaTextureOutputTest, OnlyLongClipsFarBehindTheClockCatchUp)
{
    for (uint64_t frames : {20u, 30u})
    {
        FakeTextureMedia media(frames);
        VideoMediaTextureOutput output(media, media);
        int64_t index = 0;
        double time = 0.0;
        for (int i = 0; i < 3; ++i)
            media.DecodeTextureFrame(index, time);
        m_Playback.seeks.clear();
        VideoMediaOutputFrame* frame = nullptr;
        ASSERT_TRUE(output.FindFrame(m_Playback, 0.1, frame));   // frame 2, within five frames
        EXPECT_TRUE(m_Playback.seeks.empty());
        ASSERT_TRUE(output.FindFrame(m_Playback, 0.5, frame));   // frame 2, twelve frames behind
        if (frames <= 20)
        {
            EXPECT_TRUE(m_Playback.seeks.empty());
            continue;
        }
        // 0.5 s ahead by twenty frames, clamped to the end of a clip that does not loop.
        ASSERT_EQ(m_Playback.seeks.size(), 1u);
        EXPECT_DOUBLE_EQ(m_Playback.seeks[0], 1.0);
    }
}
}
