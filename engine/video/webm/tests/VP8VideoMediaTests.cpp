#include <gtest/gtest.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>
#include "engine/video/tests/TestClipPath.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/image/ImageReference.h"
#include "engine/video/webm/VP8VideoMedia.h"
#include "tools/video/VideoTestClipWriter.h"

namespace
{
constexpr int32_t kAlpha8 = 1;
constexpr int32_t kRGBA32 = 4;

// The player's conversion of one sample, to compare decoded bars with.
void ExpectedRgb(const VideoTestYuv& c, int rgb[3])
{
    auto clamp = [](int v) { return v < 0 ? 0 : v > 255 ? 255 : v; };
    rgb[0] = clamp((74 * c.y + 102 * c.v - 14240) >> 6);
    rgb[1] = clamp((74 * c.y - 52 * c.v - 25 * c.u + 8672) >> 6);
    rgb[2] = clamp((74 * c.y + 127 * c.u - 17440) >> 6);
}

struct Picture
{
    std::vector<uint8_t> pixels;
    ImageReference image;

    Picture(int width, int height, int32_t format, int bytesPerPixel) : pixels(size_t(width) * height * bytesPerPixel)
    {
        image = ImageReference(width, height, width * bytesPerPixel, format, pixels.data());
    }
    const uint8_t* At(int x, int y, int bytesPerPixel = 4) const { return &pixels[(size_t(y) * image.GetWidth() + x) * bytesPerPixel]; }
};

class VP8VideoMediaTest : public testing::Test
{
protected:
    std::string WriteClip(const VideoTestClipOptions& options, const char* name = "clip.webm")
    {
        const std::string path = TestClipPath(name);
        EXPECT_TRUE(WriteVideoTestClipFile(path, options));
        return path;
    }

    bool Open(const VideoTestClipOptions& options, MediaAttributes* request = nullptr)
    {
        m_Path = WriteClip(options);
        return m_Media.OpenAt(m_Path.c_str(), 0, 0, 'r', request);
    }

    int32_t DecodeIndex(Picture& picture)
    {
        int64_t frame = -1;
        double time = -1.0;
        if (!m_Media.DecodeFrame(picture.image, frame, time))
            return -1;
        EXPECT_EQ(ReadVideoTestFrameIndex(picture.pixels.data(), picture.image.GetRowBytes(), picture.image.GetWidth(), picture.image.GetHeight()), frame);
        return int32_t(frame);
    }

    std::string m_Path;
    VP8VideoMedia m_Media;
};

TEST_F(VP8VideoMediaTest, FailedOpensLogOneMessageEach)
{
    VideoTestClipOptions audioOnly;
    audioOnly.videoTrack = false;
    audioOnly.audioTracks.resize(1);
    VideoTestClipOptions vp9;
    vp9.videoCodecId = "V_VP9";
    VideoTestClipOptions oneBlock;
    oneBlock.frameCount = 1;
    oneBlock.defaultDuration = false;
    struct Case
    {
        VideoTestClipOptions options;
        const char* message;
    };
    const Case cases[] = {
        {audioOnly, "Error: No video tracks were found in %s"},
        {vp9, "Error: Unsupported video codec 'VP9' found in %s"},
        // One block: no spacing to take a rate from, so the open fails instead of counting inf frames.
        {oneBlock, "Error: Unable to determine the frame rate of %s"},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        EXPECT_FALSE(Open(c.options));
        char expected[512];
        std::snprintf(expected, sizeof expected, c.message, m_Path.c_str());
        EXPECT_TRUE(log.HasMessage(expected)) << expected;
        EXPECT_EQ(log.Count(), 1u);
        EXPECT_FALSE(m_Media.IsOpen());
    }
}

TEST_F(VP8VideoMediaTest, DamagedContainersFailWithTheHeaderMessage)
{
    const std::vector<uint8_t> clip = WriteVideoTestClip(VideoTestClipOptions());
    struct Case
    {
        size_t keep;
        const char* tail;
    };
    const Case cases[] = {
        {3, "EBMLHeader::Parse()"},      // cut inside the EBML header
        {40, "Segment::CreateInstance()"},   // the header alone
        {clip.size() - 5, "Segment::Load()"},  // the last cluster cut short
    };
    for (const Case& c : cases)
    {
        m_Path = TestClipPath("damaged.webm");
        std::ofstream(m_Path, std::ios::binary).write(reinterpret_cast<const char*>(clip.data()), std::streamsize(c.keep));
        LogCapture log;
        EXPECT_FALSE(m_Media.OpenAt(m_Path.c_str(), 0, 0, 'r', nullptr));
        EXPECT_TRUE(log.HasMessage("Error: Unable to read movie header for " + m_Path + "\n\nmkvparser::" + c.tail + " failed")) << c.keep;
    }
}

TEST_F(VP8VideoMediaTest, FrameRateComesFromTheTrackOrItsFirstSecond)
{
    VideoTestClipOptions fromElement;
    fromElement.frameRateElement = true;
    fromElement.framesPerSecond = 25;
    VideoTestClipOptions fromDuration;
    fromDuration.framesPerSecond = 24;
    VideoTestClipOptions fromBlocks;
    fromBlocks.defaultDuration = false;
    fromBlocks.frameCount = 60;
    const struct
    {
        VideoTestClipOptions options;
        double rate;
        double tolerance;
    } cases[] = {{fromElement, 25.0, 1e-6}, {fromDuration, 24.0, 1e-3}, {fromBlocks, 30.0, 0.2}};
    for (const auto& c : cases)
    {
        ASSERT_TRUE(Open(c.options));
        EXPECT_NEAR(m_Media.GetAttributes()->GetFrameRate(), c.rate, c.tolerance);
        EXPECT_EQ(m_Media.GetFrameCount(), uint64_t(c.options.frameCount));
    }
}

TEST_F(VP8VideoMediaTest, FramesDecodeInOrderWithTheirBarColoursAndEnd)
{
    VideoTestClipOptions options;
    options.displayWidth = 128;
    ASSERT_TRUE(Open(options));
    int32_t width = 0, height = 0;
    m_Media.GetAttributes()->GetDimensions(width, height);
    EXPECT_EQ(width, 64);
    EXPECT_EQ(m_Media.GetAttributes()->GetPixelFormat(), 4);
    uint32_t numerator = 0, denominator = 0;
    m_Media.GetAttributes()->GetPixelAspectRatio(numerator, denominator);
    EXPECT_EQ(numerator, 2u);
    EXPECT_EQ(denominator, 1u);

    Picture picture(64, 64, kRGBA32, 4);
    for (int32_t i = 0; i < 30; ++i)
    {
        ASSERT_EQ(DecodeIndex(picture), i);
        for (int bar = 0; bar < 4; ++bar)
        {
            int rgb[3];
            ExpectedRgb(kVideoTestBars[bar], rgb);
            const uint8_t* pixel = picture.At(bar * 16 + 8, 48);
            for (int channel = 0; channel < 3; ++channel)
                EXPECT_NEAR(pixel[channel], rgb[channel], 6) << "bar " << bar << " channel " << channel;
            EXPECT_EQ(pixel[3], 255);
        }
    }
    int64_t frame = 0;
    double time = 0.0;
    EXPECT_FALSE(m_Media.DecodeFrame(picture.image, frame, time));
    EXPECT_EQ(frame, 30);
    EXPECT_EQ(m_Media.GetFrameCount(), 30u);
    uint64_t first = 1, last = 0;
    m_Media.GetFrameRange(first, last);
    EXPECT_EQ(first, 0u);
    EXPECT_EQ(last, 30u) << "the range ends at the frame count";
}

TEST(VP8VideoMediaRemoteTest, OnlyWebPathsAreRemote)
{
    VP8VideoMedia media;
    EXPECT_TRUE(media.IsRemote("http://host/a.webm"));
    EXPECT_TRUE(media.IsRemote("https://host/a.webm"));
    EXPECT_FALSE(media.IsRemote("file:///data/a.webm"));
    EXPECT_FALSE(media.IsRemote("/data/http://a.webm"));
    EXPECT_FALSE(media.IsRemote(""));
}

TEST_F(VP8VideoMediaTest, PlanesCarryTheDecodedSamples)
{
    VideoTestClipOptions options;
    options.alphaStream = true;
    ASSERT_TRUE(Open(options));
    EXPECT_EQ(m_Media.GetAttributes()->GetAlphaLayout(), kVideoAlphaNative);
    Picture y(128, 64, kAlpha8, 1), u(32, 32, kAlpha8, 1), v(32, 32, kAlpha8, 1);
    int64_t frame = -1;
    double time = -1.0;
    ASSERT_TRUE(m_Media.DecodeFramePlanes(y.image, u.image, v.image, frame, time));
    EXPECT_EQ(frame, 0);
    const VideoTestYuv& red = kVideoTestBars[0];
    EXPECT_NEAR(*y.At(8, 48, 1), red.y, 4);
    EXPECT_NEAR(*u.At(4, 24, 1), red.u, 4);
    EXPECT_NEAR(*v.At(4, 24, 1), red.v, 4);
    // The alpha stream's luma fills the right half of the double-width Y plane.
    EXPECT_NEAR(*y.At(64 + 8, 8, 1), 255, 4);
    EXPECT_NEAR(*y.At(64 + 56, 8, 1), 0, 4);

    Picture rgba(64, 64, kRGBA32, 4);
    ASSERT_TRUE(m_Media.DecodeFrame(rgba.image, frame, time));
    EXPECT_NEAR(rgba.At(8, 8)[3], 255, 4);
    EXPECT_NEAR(rgba.At(56, 8)[3], 0, 4);
}

TEST_F(VP8VideoMediaTest, SplitAlphaReportsHalfTheDecodedWidth)
{
    VideoTestClipOptions options;
    options.splitAlpha = true;
    VP8MediaAttributes request;
    request.SetAlphaLayout(kVideoAlphaSplit);
    request.SetSplitAlpha(1);
    ASSERT_TRUE(Open(options, &request));
    int32_t width = 0, height = 0;
    m_Media.GetAttributes()->GetDimensions(width, height);
    EXPECT_EQ(width, 64);
    EXPECT_EQ(height, 64);
    EXPECT_EQ(m_Media.GetAttributes()->GetAlphaLayout(), kVideoAlphaSplit);
    Picture rgba(64, 64, kRGBA32, 4);
    EXPECT_EQ(DecodeIndex(rgba), 0);
    EXPECT_NEAR(rgba.At(8, 8)[3], 255, 4);
    EXPECT_NEAR(rgba.At(56, 8)[3], 0, 4);
}

TEST_F(VP8VideoMediaTest, SeeksLandOnTheAskedFrame)
{
    for (bool cues : {true, false})
    {
        VideoTestClipOptions options;
        options.cues = cues;
        options.blockGroups = !cues;
        ASSERT_TRUE(Open(options));
        Picture picture(64, 64, kRGBA32, 4);
        for (int i = 0; i < 25; ++i)
            ASSERT_EQ(DecodeIndex(picture), i);
        // Backwards: decoding restarts at the keyframe before the target.
        ASSERT_TRUE(m_Media.SeekToFrame(12));
        EXPECT_EQ(DecodeIndex(picture), 12) << "cues " << cues;
        // The frame about to be decoded: nothing moves.
        ASSERT_TRUE(m_Media.SeekToFrame(13));
        EXPECT_EQ(DecodeIndex(picture), 13);
        ASSERT_TRUE(m_Media.SeekToFrame(27));
        EXPECT_EQ(DecodeIndex(picture), 27);
        EXPECT_FALSE(m_Media.SeekToFrame(30));
        EXPECT_FALSE(m_Media.Seek(-1.0, 0.0f));
        ASSERT_TRUE(m_Media.Rewind());
        EXPECT_EQ(DecodeIndex(picture), 0);
        ASSERT_TRUE(m_Media.SkipFrames(4));
        EXPECT_EQ(DecodeIndex(picture), 5);
    }
}

TEST_F(VP8VideoMediaTest, UnsupportedAudioIsSkippedAndTheVideoPlays)
{
    VideoTestClipOptions options;
    options.audioTracks.resize(1);
    options.audioTracks[0].codecId = "A_OPUS";
    LogCapture log;
    ASSERT_TRUE(Open(options));
    EXPECT_TRUE(log.HasMessage("Error: Unsupported codec 'OPUS' found in audio track 1 of " + m_Path));
    EXPECT_EQ(m_Media.GetAttributes()->GetAudioTrackCount(), 0);
    Picture picture(64, 64, kRGBA32, 4);
    EXPECT_EQ(DecodeIndex(picture), 0);
    EXPECT_EQ(DecodeIndex(picture), 1);
}

// A Vorbis setup whose first codebook has no dimensions (libvorbis divides by the count) is refused
// with an error before libvorbis reads it, and the video plays without the track.
TEST_F(VP8VideoMediaTest, AVorbisSetupWithACodebookOfNoDimensionsIsRefused)
{
    VideoTestClipOptions options;
    options.audioTracks.resize(1);
    options.audioTracks[0].codecId = "A_VORBIS";
    options.audioTracks[0].toneHz = 441.0;
    std::vector<uint8_t> clip = WriteVideoTestClip(options);
    // The setup packet: its type, "vorbis", the book count, the first book's sync word, then its
    // 16-bit dimension count.
    const uint8_t setupStart[] = {5, 'v', 'o', 'r', 'b', 'i', 's'};
    auto setup = std::search(clip.begin(), clip.end(), std::begin(setupStart), std::end(setupStart));
    ASSERT_NE(setup, clip.end());
    ASSERT_TRUE(std::equal(setup + 8, setup + 11, "BCV"));
    setup[11] = setup[12] = 0;
    m_Path = TestClipPath("no-dimensions.webm");
    std::ofstream(m_Path, std::ios::binary).write(reinterpret_cast<const char*>(clip.data()), std::streamsize(clip.size()));
    LogCapture log;
    ASSERT_TRUE(m_Media.OpenAt(m_Path.c_str(), 0, 0, 'r', nullptr));
    EXPECT_TRUE(log.HasMessage("Error: The Vorbis headers of audio track 1 of " + m_Path + " cannot be read"));
    EXPECT_EQ(m_Media.GetAttributes()->GetAudioTrackCount(), 0);
    Picture picture(64, 64, kRGBA32, 4);
    EXPECT_EQ(DecodeIndex(picture), 0);
}

TEST_F(VP8VideoMediaTest, AClipInsideALargerFileOpensAtItsOffset)
{
    VideoTestClipOptions options;
    options.leadingBytes = 1000;
    options.trailingBytes = 300;
    const std::vector<uint8_t> file = WriteVideoTestClip(options);
    m_Path = WriteClip(options, "embedded.bin");
    ASSERT_TRUE(m_Media.OpenAt(m_Path.c_str(), 1000, file.size() - 1300, 'r', nullptr));
    Picture picture(64, 64, kRGBA32, 4);
    EXPECT_EQ(DecodeIndex(picture), 0);
    EXPECT_FALSE(m_Media.OpenAt(m_Path.c_str(), 0, 0, 'w', nullptr));
}

TEST_F(VP8VideoMediaTest, PicturesOfAnotherSizeFailTheDecode)
{
    VideoTestClipOptions options;
    options.declaredWidth = 32;
    ASSERT_TRUE(Open(options));
    Picture small(32, 64, kRGBA32, 4);
    EXPECT_EQ(DecodeIndex(small), -1);

    ASSERT_TRUE(Open(VideoTestClipOptions()));
    Picture y(16, 16, kAlpha8, 1), u(8, 8, kAlpha8, 1), v(8, 8, kAlpha8, 1);
    int64_t frame = 0;
    double time = 0.0;
    EXPECT_FALSE(m_Media.DecodeFramePlanes(y.image, u.image, v.image, frame, time));
}
}

namespace
{
// All samples a track has decoded so far.
size_t TakeAudio(VP8VideoMedia& media, std::vector<float>& into)
{
    dynamic_array<float> buffer;
    buffer.resize_uninitialized(1u << 20);
    EXPECT_TRUE(media.ReadAudio(0, buffer));
    into.insert(into.end(), buffer.begin(), buffer.end());
    return buffer.size();
}

TEST_F(VP8VideoMediaTest, VorbisTracksDecodeAlongTheFramesAndRestartAfterJumps)
{
    VideoTestClipOptions options;
    options.audioTracks.resize(1);
    options.audioTracks[0].codecId = "A_VORBIS";
    options.audioTracks[0].toneHz = 441.0;
    options.audioTracks[0].sampleRate = 44100.0;
    options.audioTracks[0].channels = 2;
    ASSERT_TRUE(Open(options));
    ASSERT_EQ(m_Media.GetAttributes()->GetAudioTrackCount(), 1);
    EXPECT_EQ(m_Media.GetAttributes()->GetChannelCount(0), 2);
    EXPECT_EQ(m_Media.GetAttributes()->GetSampleRate(0), 44100u);

    Picture picture(64, 64, kRGBA32, 4);
    std::vector<float> samples;
    EXPECT_EQ(DecodeIndex(picture), 0);
    TakeAudio(m_Media, samples);
    // A smaller buffer takes only what it asks for; the rest waits for the next read.
    dynamic_array<float> few;
    few.resize_uninitialized(4);
    for (int i = 1; i < 30; ++i)
        EXPECT_EQ(DecodeIndex(picture), i);
    DecodeIndex(picture);   // the end also decodes the audio after the last frame
    ASSERT_TRUE(m_Media.ReadAudio(0, few));
    EXPECT_EQ(few.size(), 4u);
    samples.insert(samples.end(), few.begin(), few.end());
    TakeAudio(m_Media, samples);
    // One second of stereo tone, short of the halves of the first and last long blocks at most
    // (no granule positions trim them here).
    EXPECT_GT(samples.size(), size_t(2 * 44100 - 2 * 4096));
    EXPECT_LE(samples.size(), size_t(2 * 44100));
    float peak = 0.0f;
    for (size_t i = 4096; i < samples.size(); i += 2)
    {
        peak = std::max(peak, std::fabs(samples[i]));
        EXPECT_NEAR(samples[i], samples[i + 1], 1e-3f);   // both channels carry the tone
    }
    EXPECT_NEAR(peak, 0.5f, 0.05f);

    // Rewinding restarts the decoder: the same amount comes again, nothing of before stays.
    ASSERT_TRUE(m_Media.Rewind());
    for (int i = 0; i <= 30; ++i)
        DecodeIndex(picture);
    std::vector<float> again;
    TakeAudio(m_Media, again);
    EXPECT_EQ(again.size(), samples.size());

    // A disabled track decodes nothing; seeks decode video only.
    ASSERT_TRUE(m_Media.Rewind());
    m_Media.SetAudioTrackEnabled(0, false);
    DecodeIndex(picture);
    EXPECT_EQ(TakeAudio(m_Media, again), 0u);
    m_Media.SetAudioTrackEnabled(0, true);
    ASSERT_TRUE(m_Media.Seek(20.0 / 30.0, 0.0f));
    EXPECT_EQ(TakeAudio(m_Media, again), 0u);
    EXPECT_EQ(DecodeIndex(picture), 20);
    for (int i = 21; i < 30; ++i)
        DecodeIndex(picture);
    EXPECT_GT(TakeAudio(m_Media, again), 0u);
}

TEST_F(VP8VideoMediaTest, LacedAudioBlocksDecodeEveryPacket)
{
    // The same tone once as a block per packet and once laced into a block per frame.
    size_t decoded[2] = {};
    for (bool laced : {false, true})
    {
        VideoTestClipOptions options;
        options.audioTracks.resize(1);
        options.audioTracks[0].codecId = "A_VORBIS";
        options.audioTracks[0].toneHz = 441.0;
        options.audioTracks[0].sampleRate = 44100.0;
        options.audioTracks[0].channels = 1;
        options.audioTracks[0].laced = laced;
        ASSERT_TRUE(Open(options));
        Picture picture(64, 64, kRGBA32, 4);
        for (int i = 0; i <= 30; ++i)
            DecodeIndex(picture);
        std::vector<float> samples;
        decoded[laced] = TakeAudio(m_Media, samples);
        m_Media.Close();
    }
    EXPECT_GT(decoded[0], size_t(44100 - 2 * 4096));
    EXPECT_EQ(decoded[1], decoded[0]);
}
}
