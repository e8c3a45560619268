#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "engine/video/tests/TestClipPath.h"
#include "engine/core/jobs/JobBatchDispatcher.h"
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/image/TextureFormat.h"
#include "engine/textures/Texture2D.h"
#include "engine/video/VideoDecodeShader.h"
#include "engine/video/webm/VP8VideoMedia.h"
#include "engine/video/webm/VideoMediaMemoryOutput.h"
#include "tools/video/VideoTestClipWriter.h"

namespace
{
class RecordingPlayback final : public VideoOutputPlayback
{
public:
    bool GetSkipOnDrop() const override { return true; }
    float GetFrameRate() const override { return 30.0f; }
    float GetEffectivePlaybackSpeed() const override { return 1.0f; }
    bool IsPlaying() const override { return playing; }
    bool GetLoop() const override { return loop; }
    void StartCatchUpSeek(double target) override { seeks.push_back(target); }

    bool playing = true;
    bool loop = false;
    std::vector<double> seeks;
};

class VideoMediaMemoryOutputTest : public testing::Test
{
protected:
    void SetUp() override { InitializeSynchronousJobQueues(); }
    void TearDown() override
    {
        m_Output.reset();
        m_Media.Close();
        ShutdownJobQueues();
        // Creating plane textures looked for the decode shader: the next test looks again.
        ReleaseVideoDecodeMaterials();
    }

    void Open(int32_t frames, bool alpha = false)
    {
        VideoTestClipOptions options;
        options.frameCount = frames;
        options.alphaStream = alpha;
        const std::string path = TestClipPath("output.webm");
        ASSERT_TRUE(WriteVideoTestClipFile(path, options));
        ASSERT_TRUE(m_Media.OpenAt(path.c_str(), 0, 0, 'r', nullptr));
        m_Output = std::make_unique<VideoMediaMemoryOutput>(m_Media, true, 16);
    }

    void Decode(bool loop)
    {
        JobBatchDispatcher batch;
        JobFence fence;
        m_Output->ScheduleDecode(fence, m_Media, loop, &m_Generation, batch, JobFence(), 1.0f);
        batch.KickJobs();
        SyncFence(fence);
    }

    std::vector<int64_t> ReadyIndices()
    {
        std::vector<int64_t> indices;
        double first = 0.0, last = 0.0;
        for (double t = 0.0; t < 3.0; t += 1.0 / 30.0)
            if (VideoClipImage* frame = m_Output->GetPool().FindFrameForTime(t + 0.001, first, last))
                if (indices.empty() || indices.back() != frame->m_FrameIndex)
                    indices.push_back(frame->m_FrameIndex);
        return indices;
    }

    VP8VideoMedia m_Media;
    std::unique_ptr<VideoMediaMemoryOutput> m_Output;
    std::atomic<int32_t> m_Generation{0};
    RecordingPlayback m_Playback;
};

TEST_F(VideoMediaMemoryOutputTest, AlphaPlanesAreTwiceTheReportedWidth)
{
    Open(12, true);
    ASSERT_TRUE(m_Output->IsPlanar());
    EXPECT_TRUE(m_Output->HasAlpha());
    EXPECT_EQ(m_Output->GetAlphaLayout(), 1);
    EXPECT_EQ(m_Output->GetPool().GetFrameCount(), 12u);
    LogCapture log;
    m_Output->CreateResources();
    const struct
    {
        int width, height;
        const char* name;
    } planes[] = {{128, 64, "VideoMediaMemoryOutput_YTex"}, {64, 32, "VideoMediaMemoryOutput_UTex"}, {64, 32, "VideoMediaMemoryOutput_VTex"}};
    for (int i = 0; i < 3; ++i)
    {
        Texture2D* texture = m_Output->GetPlaneTexture(i);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->GetDataWidth(), planes[i].width);
        EXPECT_EQ(texture->GetDataHeight(), planes[i].height);
        EXPECT_EQ(texture->GetName(), std::string(planes[i].name));
    }
    // No decode shader in this test program: the conversion cannot run.
    EXPECT_EQ(m_Output->GetError(), VideoMediaOutput::kErrorNoConversion);
}

TEST_F(VideoMediaMemoryOutputTest, DecodeJobsFillThePoolInOrderUntilFull)
{
    Open(30);
    EXPECT_EQ(m_Output->GetDecodableFrameCount(), 16);
    Decode(false);
    EXPECT_EQ(m_Output->GetBufferedFrameCount(), 16u);
    EXPECT_TRUE(m_Output->IsBufferFull());
    EXPECT_EQ(m_Output->GetDecodableFrameCount(), 0);
    std::vector<int64_t> expected;
    for (int64_t i = 0; i < 16; ++i)
        expected.push_back(i);
    EXPECT_EQ(ReadyIndices(), expected);

    // Showing frame 7 frees 0-7: half the pool is still ready, which counts as full. The next
    // pass refills the pool with 16-23.
    VideoMediaOutputFrame* frame = nullptr;
    ASSERT_TRUE(m_Output->FindFrame(m_Playback, 7.5 / 30.0, frame));
    int64_t index = -1;
    double time = 0.0;
    ASSERT_TRUE(m_Output->UploadFrame(nullptr, frame, m_Playback, false, index, time));
    EXPECT_EQ(index, 7);
    EXPECT_EQ(m_Output->GetBufferedFrameCount(), 8u);
    EXPECT_TRUE(m_Output->IsBufferFull());
    ASSERT_TRUE(m_Output->FindFrame(m_Playback, 8.5 / 30.0, frame));
    ASSERT_TRUE(m_Output->UploadFrame(nullptr, frame, m_Playback, false, index, time));
    EXPECT_FALSE(m_Output->IsBufferFull());
    Decode(false);
    EXPECT_EQ(ReadyIndices().back(), 24);

    // A changed generation makes queued work inert.
    m_Output->GetPool().ResetFlags();
    JobBatchDispatcher batch;
    JobFence fence;
    m_Output->ScheduleDecode(fence, m_Media, false, &m_Generation, batch, JobFence(), 1.0f);
    ++m_Generation;
    batch.KickJobs();
    SyncFence(fence);
    EXPECT_EQ(m_Output->GetBufferedFrameCount(), 0u);
}

// Textures hold their bottom row first, so a pooled frame does too: the test pattern's index
// blocks, in the picture's upper half, read back from the image's last rows upwards, in the
// RGBA image and in the Y plane alike.
TEST_F(VideoMediaMemoryOutputTest, PooledFramesHoldThePictureBottomRowFirst)
{
    for (const bool planar : {false, true})
    {
        VideoTestClipOptions options;
        options.frameCount = 4;
        const std::string path = TestClipPath("rows.webm");
        ASSERT_TRUE(WriteVideoTestClipFile(path, options));
        ASSERT_TRUE(m_Media.OpenAt(path.c_str(), 0, 0, 'r', nullptr));
        m_Output = std::make_unique<VideoMediaMemoryOutput>(m_Media, planar, 16);
        ASSERT_EQ(m_Output->IsPlanar(), planar);
        Decode(false);
        double first = 0.0, last = 0.0;
        VideoClipImage* frame = m_Output->GetPool().FindFrameForTime(2.0 / 30.0 + 0.001, first, last);
        ASSERT_NE(frame, nullptr);
        ASSERT_EQ(frame->m_FrameIndex, 2);
        const ImageReference& image = frame->m_Image;
        const int32_t width = options.width, height = options.height;
        const uint8_t* pictureTop = image.GetRowPtr(height - 1);
        if (!planar)
            EXPECT_EQ(ReadVideoTestFrameIndex(pictureTop, -image.GetRowBytes(), width, height), 2);
        else
        {
            int32_t index = 0;
            for (int32_t bit = 0; bit < 8; ++bit)
                index = index << 1 | (pictureTop[-int64_t(height / 4) * image.GetRowBytes() + bit * width / 8 + width / 16] > 128 ? 1 : 0);
            EXPECT_EQ(index, 2);
        }
        m_Output.reset();
        m_Media.Close();
    }
}

TEST_F(VideoMediaMemoryOutputTest, LoopingWrapsWithAnOffsetAndAWrappedClipStopsWithoutIt)
{
    Open(10);
    ASSERT_EQ(m_Output->GetPool().GetFrameCount(), 10u);
    Decode(true);
    EXPECT_FLOAT_EQ(m_Output->GetPool().GetLoopTimeOffset(), 10.0f / 30.0f);
    VideoMediaOutputFrame* frame = nullptr;
    ASSERT_TRUE(m_Output->FindFrame(m_Playback, 4.5 / 30.0, frame));
    int64_t index = -1;
    double time = 0.0;
    m_Output->UploadFrame(nullptr, frame, m_Playback, false, index, time);
    Decode(true);
    // Frames 0-4 of the second pass, shown after the first pass's 5-9.
    EXPECT_EQ(ReadyIndices(), (std::vector<int64_t>{5, 6, 7, 8, 9, 0, 1, 2, 3, 4}));

    m_Output->OnLoopDisabled();
    EXPECT_EQ(ReadyIndices(), (std::vector<int64_t>{5, 6, 7, 8, 9}));
    ASSERT_TRUE(m_Output->FindFrame(m_Playback, 9.5 / 30.0, frame));
    m_Output->UploadFrame(nullptr, frame, m_Playback, false, index, time);
    EXPECT_GT(m_Output->GetPool().GetLoopTimeOffset(), 0.0f);
    Decode(false);
    EXPECT_EQ(m_Output->GetBufferedFrameCount(), 0u);
}

TEST_F(VideoMediaMemoryOutputTest, CatchUpSeeksOnlyLongClipsThatFellBehind)
{
    for (int32_t frames : {20, 30})
    {
        Open(frames);
        m_Playback.seeks.clear();
        Decode(false);
        VideoMediaOutputFrame* frame = nullptr;
        // On time: frame 2 at 2.5 frames.
        EXPECT_TRUE(m_Output->FindFrame(m_Playback, 2.5 / 30.0, frame));
        EXPECT_TRUE(m_Playback.seeks.empty());
        // The last ready frame (15) is 7.5 frames behind the clock.
        EXPECT_TRUE(m_Output->FindFrame(m_Playback, 22.5 / 30.0, frame));
        if (frames <= 20)
        {
            EXPECT_TRUE(m_Playback.seeks.empty());
            continue;
        }
        ASSERT_EQ(m_Playback.seeks.size(), 1u);
        // The clock time plus the catch-up span of 5 frames (no decode time measured yet).
        EXPECT_NEAR(m_Playback.seeks[0], 27.5 / 30.0, 1e-9);
    }
}

TEST_F(VideoMediaMemoryOutputTest, CatchUpCountStaysBetweenFiveAndFifty)
{
    Open(30);
    EXPECT_DOUBLE_EQ(m_Output->GetCatchUpFrameCount(), 5.0);
    m_Media.m_AverageDecodeTime.AddSample(0.005f);   // 16 frames x 0.005 s x 30 fps = 2.4
    EXPECT_DOUBLE_EQ(m_Output->GetCatchUpFrameCount(), 5.0);
    m_Media.m_AverageDecodeTime.AddSample(1.0f);
    EXPECT_DOUBLE_EQ(m_Output->GetCatchUpFrameCount(), 50.0);
}
}

#include "engine/objects/GameManager.h"
#include "engine/render/loops/GraphicsBlit.h"
#include "engine/render/tests/RenderShaderSupport.h"
#include "engine/shaders/ScriptMapper.h"
#include "engine/textures/RenderTexture.h"

namespace
{
class VideoMediaRgbaOutputTest : public RenderShaderTest
{
protected:
    void SetUp() override
    {
        RenderShaderTest::SetUp();
        InitializeSynchronousJobQueues();
        m_Mapper = Track(NewObject<ScriptMapper>());
        SetGameManagerByIndex(kManagerScriptMapper, m_Mapper);
    }
    void TearDown() override
    {
        m_Output.reset();
        m_Media.Close();
        ShutdownJobQueues();
        RenderTexture::SetActive(nullptr);
        CleanupBlitMaterials();
        SetGameManagerByIndex(kManagerScriptMapper, nullptr);
        RenderShaderTest::TearDown();
    }

    ScriptMapper* m_Mapper = nullptr;
    VP8VideoMedia m_Media;
    std::unique_ptr<VideoMediaMemoryOutput> m_Output;
    std::atomic<int32_t> m_Generation{0};
    RecordingPlayback m_Playback;
};

TEST_F(VideoMediaRgbaOutputTest, FramesDecodedToRgbaAreUploadedAndCopiedIntoTheTarget)
{
    m_Mapper->AddShader(*ShaderWithPasses("Hidden/BlitCopy", 1), "Hidden/BlitCopy");
    VideoTestClipOptions options;
    options.frameCount = 4;
    const std::string path = TestClipPath("rgba.webm");
    ASSERT_TRUE(WriteVideoTestClipFile(path, options));
    ASSERT_TRUE(m_Media.OpenAt(path.c_str(), 0, 0, 'r', nullptr));
    m_Output = std::make_unique<VideoMediaMemoryOutput>(m_Media, false, 16);
    ASSERT_FALSE(m_Output->IsPlanar());
    m_Output->CreateResources();
    EXPECT_EQ(m_Output->GetError(), 0);
    Texture2D* image = m_Output->GetPlaneTexture(0);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetName(), std::string("VideoMediaMemoryOutput_RGBATex"));
    EXPECT_EQ(image->GetDataWidth(), 64);

    JobBatchDispatcher batch;
    JobFence fence;
    m_Output->ScheduleDecode(fence, m_Media, false, &m_Generation, batch, JobFence(), 1.0f);
    batch.KickJobs();
    SyncFence(fence);
    RenderTexture* target = Track(NewObject<RenderTexture>());
    target->SetWidth(64);
    target->SetHeight(64);
    target->Create();
    m_Playback.playing = false;   // keeps the frame for the second case

    const struct
    {
        bool stale;
        size_t uploads;
    } cases[] = {{true, 0}, {false, 1}};
    for (const auto& c : cases)
    {
        m_Device.ClearTrace();
        VideoMediaOutputFrame* frame = nullptr;
        ASSERT_TRUE(m_Output->FindFrame(m_Playback, 1.0 / 30.0, frame));
        int64_t index = -1;
        double time = 0.0;
        EXPECT_TRUE(m_Output->UploadFrame(target, frame, m_Playback, c.stale, index, time));
        EXPECT_EQ(index, 1);
        EXPECT_EQ(m_Device.TraceOf({"UploadTexture2D", "UploadTexture2DSubData"}).size(), c.uploads) << c.stale;
        EXPECT_EQ(m_Device.TraceOf({"DrawBuffers"}).size(), c.uploads) << c.stale;
    }
}
}

namespace
{
class RecordingSink final : public VideoAudioSink
{
public:
    uint16_t GetChannelCount() const override { return 2; }
    uint32_t GetFreeFrameCount() const override { return free; }
    void QueueSampleFrames(const float*, uint32_t frames) override { queued += frames; }

    uint32_t free = 1u << 20;
    uint32_t queued = 0;
};

TEST_F(VideoMediaMemoryOutputTest, DecodedFramesQueueTheirTracksSamplesIntoTheSinks)
{
    VideoTestClipOptions options;
    options.frameCount = 16;
    options.audioTracks.resize(2);
    for (VideoTestAudioTrack& track : options.audioTracks)
        track.codecId = "A_VORBIS", track.toneHz = 441.0, track.sampleRate = 44100.0;
    const std::string path = TestClipPath("audio.webm");
    ASSERT_TRUE(WriteVideoTestClipFile(path, options));
    ASSERT_TRUE(m_Media.OpenAt(path.c_str(), 0, 0, 'r', nullptr));
    m_Output = std::make_unique<VideoMediaMemoryOutput>(m_Media, true, 16);
    // The first track plays into a sink that takes a little at a time; the second plays nowhere.
    auto sink = std::make_shared<RecordingSink>();
    sink->free = 100;
    m_Output->SetAudioSinks({sink, nullptr});
    Decode(false);
    EXPECT_EQ(ReadyIndices().size(), 16u);
    EXPECT_GT(sink->queued, 0u);
    EXPECT_LE(sink->queued, 16u * 100u);

    sink->free = 1u << 20;
    m_Media.Rewind();
    m_Output->GetPool().ResetFlags();
    sink->queued = 0;
    Decode(false);
    // About 16 frames' worth of the tone at 44100 Hz: the packets muxed after the last frame
    // come with the next read, and the first block's half is lost to the overlap.
    EXPECT_GT(sink->queued, 15u * 1470u - 4096u);
    EXPECT_LE(sink->queued, 16u * 1470u);
}
}
