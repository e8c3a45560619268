// Video clips written by reder-make-bundle: generated ones and WebM files, stored in the
// bundle's resource file and played by the player.
#include "tools/bundle/tests/BundleToolFixture.h"
#include <algorithm>
#include <cstring>
#include <fstream>
#include "tools/video/VideoTestClipWriter.h"

namespace
{
// The watcher's lines of a run, in order.
std::string VideoLines(const std::string& out)
{
    std::istringstream in(out);
    std::string line, lines;
    while (std::getline(in, line))
        if (line.rfind("video ", 0) == 0)
            lines += line + "\n";
    return lines;
}
} // namespace

// The sample's clip plays to the texture of a mesh quad; its script sees the prepare, the hash of
// frame 30's picture and the end. 50 frames: the clip's loop point comes after its 40th.
TEST_F(BundleToolTest, TheVideoSampleRepeatsItsPictureHashOnEveryBackEnd)
{
    ASSERT_EQ(Run({REDER_MAKE_BUNDLE, Description("video.txt"), Path("video")}).exitCode, 0);
    std::string lines[2];
    for (std::string& run : lines)
    {
        const ToolRun played = Run({REDER_PLAYER, "--preferences-path", Path("preferences"), "--fixed-step", "30", "--frames", "50", Path("video")});
        ASSERT_EQ(played.exitCode, 0) << played.err;
        EXPECT_EQ(played.out.find("Error"), std::string::npos) << played.out;
        run = VideoLines(played.out);
    }
    EXPECT_EQ(lines[0], lines[1]);
    EXPECT_NE(lines[0].find("video prepared\nvideo frame 30 hash "), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("\nvideo loop point\n"), std::string::npos) << lines[0];

    const ToolRun drawn = Run({REDER_PLAYER, "--preferences-path", Path("preferences"), "--gfx", "gles3", "--device", "iPhone8,1", "--fixed-step", "30",
                               "--frames", "50", "--dump-frames", Path("frames"), "--dump-frames-at", "10,45", Path("video")});
    ASSERT_EQ(drawn.exitCode, 0) << drawn.err;
    EXPECT_EQ(VideoLines(drawn.out), lines[0]);
    // The quad's texture is the clip's red, then its blue once the first 20 frames have passed.
    const struct
    {
        const char* frame;
        int expected[3];
    } pixels[] = {{"frames/frame-000010.png", {255, 0, 0}}, {"frames/frame-000045.png", {0, 0, 255}}};
    for (const auto& p : pixels)
    {
        const std::vector<int> pixel = PngPixel(Path(p.frame), 375, 667);
        ASSERT_EQ(pixel.size(), 3u) << p.frame;
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(pixel[size_t(c)], p.expected[c], 24) << p.frame << " channel " << c;
    }
}

// A tone under the picture reaches the mix through the scene's AudioSource, or straight.
TEST_F(BundleToolTest, AClipsToneIsHeardThroughItsAudioSourceOrDirect)
{
    for (const char* mode : {"1 m_TargetAudioSources=[@Speaker/AudioSource]", "2"})
    {
        const std::string description = std::string("default-resources ") + Description("../shaders/builtin.txt") +
                                        "\nvideo Toned generate 16 16 30 red:60 tone:441\n"
                                        "scene Assets/Scenes/Toned.reder\nobject Camera at 0 0 -10\ncomponent Camera on Camera\n"
                                        "audio-listener on Camera\nobject Speaker at 0 0 0\ncomponent AudioSource on Speaker\n"
                                        "component VideoPlayer on Speaker m_VideoClip=@asset:Toned m_RenderMode=4 m_ControlledAudioTrackCount=1 "
                                        "m_EnabledAudioTracks=[1] m_PlayOnAwake=true m_AudioOutputMode=" +
                                        mode + "\n";
        ASSERT_EQ(Make("toned", description).exitCode, 0) << mode;
        // A stepped run waits for the clip's samples: two runs mix the same, whatever the load.
        std::string wavs[2];
        for (std::string& run : wavs)
        {
            const ToolRun played = Run({REDER_PLAYER, "--preferences-path", Path("preferences"), "--fixed-step", "30", "--frames", "60", "--audio-out",
                                        Path("out.wav"), Path("toned")});
            ASSERT_EQ(played.exitCode, 0) << played.err;
            run = ReadBytes(Path("out.wav"));
        }
        EXPECT_TRUE(wavs[0] == wavs[1]) << mode;
        // The left channel over the middle second: the tone's crossings and its amplitude.
        const std::string& wav = wavs[0];
        const size_t data = wav.find("data");
        ASSERT_NE(data, std::string::npos);
        ASSERT_GE(wav.size(), data + 8 + 2 * 2 * 72000) << mode;
        std::vector<int16_t> samples(2 * 48000);
        memcpy(samples.data(), wav.data() + data + 8 + 2 * 2 * 24000, samples.size() * 2);
        int peak = 0, crossings = 0;
        for (size_t frame = 1; frame < 48000; ++frame)
        {
            peak = std::max(peak, std::abs(int(samples[frame * 2])));
            crossings += (samples[(frame - 1) * 2] < 0) != (samples[frame * 2] < 0);
        }
        EXPECT_NEAR(crossings / 2.0, 441.0, 3.0) << mode;
        EXPECT_NEAR(peak / 32768.0, 0.5, 0.05) << mode;
    }
}

// A URL in the platform's containers plays through the platform player: the media-kit stand-in
// decodes the WebM bytes behind an .mp4 name, and the frames reach the camera through the texture
// cache on GLES.
TEST_F(BundleToolTest, APlatformContainerURLPlaysThroughThePlatformPlayer)
{
    ASSERT_EQ(Make("raw", "raw-video clip.webm generate 64 64 30 red:30 blue:30\n").exitCode, 0);
    std::filesystem::copy_file(Path("raw/Data/Raw/clip.webm"), Path("clip.mp4"));
    const std::string description = std::string("default-resources ") + Description("../shaders/builtin.txt") +
                                    "\nscene Assets/Scenes/Url.reder\nobject Camera at 0 0 -10\n"
                                    "component Camera on Camera m_ClearFlags=2 m_BackGroundColor=(0, 0, 0, 1) orthographic=true \"orthographic size\"=5\n"
                                    "object Screen at 0 0 0\ncomponent VideoPlayer on Screen m_Url=\"" +
                                    Path("clip.mp4") + "\" m_TargetCamera=@Camera/Camera m_RenderMode=0 m_AspectRatio=5 m_DataSource=1 m_PlayOnAwake=true\n";
    ASSERT_EQ(Make("url", description).exitCode, 0);
    const ToolRun drawn = Run({REDER_PLAYER, "--preferences-path", Path("preferences"), "--gfx", "gles3", "--device", "iPhone8,1", "--fixed-step", "30",
                               "--frames", "50", "--dump-frames", Path("frames"), "--dump-frames-at", "10,45", Path("url")});
    ASSERT_EQ(drawn.exitCode, 0) << drawn.err;
    EXPECT_EQ(drawn.out.find("Error"), std::string::npos) << drawn.out;
    const std::vector<int> red = PngPixel(Path("frames/frame-000010.png"), 375, 667);
    const std::vector<int> blue = PngPixel(Path("frames/frame-000045.png"), 375, 667);
    ASSERT_EQ(red.size(), 3u);
    ASSERT_EQ(blue.size(), 3u);
    EXPECT_GT(red[0], 200);
    EXPECT_LT(red[1] + red[2], 40);
    EXPECT_GT(blue[2], 200);
    EXPECT_LT(blue[0] + blue[1], 40);
}

// A clip stored in the player data under a platform container's name plays through the platform
// player too: the media kit reads its slice of "resources.resource" through the resource loader.
TEST_F(BundleToolTest, AStoredPlatformContainerClipPlaysThroughTheResourceLoader)
{
    ASSERT_EQ(Make("raw", "raw-video clip.webm generate 64 64 30 red:30 blue:30\n").exitCode, 0);
    std::filesystem::copy_file(Path("raw/Data/Raw/clip.webm"), Path("stored.mp4"));
    const std::string description = std::string("default-resources ") + Description("../shaders/builtin.txt") +
                                    "\nvideo Stored from stored.mp4"
                                    "\nscene Assets/Scenes/Stored.reder\nobject Camera at 0 0 -10\n"
                                    "component Camera on Camera m_ClearFlags=2 m_BackGroundColor=(0, 0, 0, 1) orthographic=true \"orthographic size\"=5\n"
                                    "object Screen at 0 0 0\ncomponent VideoPlayer on Screen m_VideoClip=@asset:Stored m_TargetCamera=@Camera/Camera "
                                    "m_RenderMode=0 m_AspectRatio=5 m_PlayOnAwake=true\n";
    ASSERT_EQ(Make("stored", description).exitCode, 0);
    const ToolRun drawn = Run({REDER_PLAYER, "--preferences-path", Path("preferences"), "--gfx", "gles3", "--device", "iPhone8,1", "--fixed-step", "30",
                               "--frames", "50", "--dump-frames", Path("frames-stored"), "--dump-frames-at", "10,45", Path("stored")});
    ASSERT_EQ(drawn.exitCode, 0) << drawn.err;
    EXPECT_EQ(drawn.out.find("Error"), std::string::npos) << drawn.out;
    const std::vector<int> red = PngPixel(Path("frames-stored/frame-000010.png"), 375, 667);
    const std::vector<int> blue = PngPixel(Path("frames-stored/frame-000045.png"), 375, 667);
    ASSERT_EQ(red.size(), 3u);
    ASSERT_EQ(blue.size(), 3u);
    EXPECT_GT(red[0], 200);
    EXPECT_LT(red[1] + red[2], 40);
    EXPECT_GT(blue[2], 200);
    EXPECT_LT(blue[0] + blue[1], 40);
}

// The platform player's audio taps: a stored clip under a platform container's name, its tone
// heard through an AudioSource.
TEST_F(BundleToolTest, AStoredPlatformContainerClipsToneIsHeardThroughItsAudioSource)
{
    VideoTestClipOptions options = RedThenBlueClipOptions(60, 60);
    options.width = options.height = 16;
    VideoTestAudioTrack tone;
    tone.codecId = "A_VORBIS", tone.toneHz = 441.0, tone.sampleRate = 48000.0;
    options.audioTracks.push_back(tone);
    ASSERT_TRUE(WriteVideoTestClipFile(Path("toned.mp4"), options));
    const std::string description = std::string("default-resources ") + Description("../shaders/builtin.txt") +
                                    "\nvideo Toned from toned.mp4\n"
                                    "scene Assets/Scenes/Toned.reder\nobject Camera at 0 0 -10\ncomponent Camera on Camera\n"
                                    "audio-listener on Camera\nobject Speaker at 0 0 0\ncomponent AudioSource on Speaker\n"
                                    "component VideoPlayer on Speaker m_VideoClip=@asset:Toned m_RenderMode=4 m_ControlledAudioTrackCount=1 "
                                    "m_EnabledAudioTracks=[1] m_PlayOnAwake=true m_AudioOutputMode=1 m_TargetAudioSources=[@Speaker/AudioSource]\n";
    ASSERT_EQ(Make("platform-toned", description).exitCode, 0);
    const ToolRun played = Run({REDER_PLAYER, "--preferences-path", Path("preferences"), "--fixed-step", "30", "--frames", "60", "--audio-out",
                                Path("platform-out.wav"), Path("platform-toned")});
    ASSERT_EQ(played.exitCode, 0) << played.err;
    const std::string wav = ReadBytes(Path("platform-out.wav"));
    const size_t data = wav.find("data");
    ASSERT_NE(data, std::string::npos);
    ASSERT_GE(wav.size(), data + 8 + 2 * 2 * 72000);
    // The left channel over the middle second: the tone's crossings and its amplitude.
    std::vector<int16_t> samples(2 * 48000);
    memcpy(samples.data(), wav.data() + data + 8 + 2 * 2 * 24000, samples.size() * 2);
    int peak = 0, crossings = 0;
    for (size_t frame = 1; frame < 48000; ++frame)
    {
        peak = std::max(peak, std::abs(int(samples[frame * 2])));
        crossings += (samples[(frame - 1) * 2] < 0) != (samples[frame * 2] < 0);
    }
    EXPECT_NEAR(crossings / 2.0, 441.0, 3.0);
    EXPECT_NEAR(peak / 32768.0, 0.5, 0.05);
}

TEST_F(BundleToolTest, VideoLinesNameAPlayableClip)
{
    ASSERT_TRUE(WriteVideoTestClipFile(Path("clip.webm"), VideoTestClipOptions()));
    VideoTestClipOptions vp9;
    vp9.videoCodecId = "V_VP9";
    ASSERT_TRUE(WriteVideoTestClipFile(Path("vp9.webm"), vp9));
    EXPECT_EQ(Make("good", "video Clip from clip.webm\n").exitCode, 0);
    const struct
    {
        const char* line;
        const char* message;
    } cases[] = {
        {"video Clip from vp9.webm", "not a WebM clip with a VP8 video track"},
        {"video Clip generate 63 64 30 red:30", "the size must be even"},
        {"video Clip generate 64 64 30 red", "is not COLOUR:FRAMES"},
        {"video Clip generate 64 64 30 purple:3", "is not a colour name or RRGGBB"},
        {"video Clip generate 64 64 30 red:3 tone:5", "is not tone:HZ"},
        {"video Clip generate 64 64", "video expects"},
    };
    for (const auto& c : cases)
    {
        const ToolRun made = Make("bad", std::string(c.line) + "\n");
        EXPECT_NE(made.exitCode, 0) << c.line;
        EXPECT_NE(made.err.find(c.message), std::string::npos) << made.err;
    }
}

TEST_F(BundleToolTest, RawVideoLinesWriteAPlainFileIntoTheStreamingAssets)
{
    ASSERT_EQ(Make("raw", "raw-video intro.webm generate 16 16 30 red:3\n").exitCode, 0);
    EXPECT_GT(std::filesystem::file_size(Path("raw") + "/Data/Raw/intro.webm"), 0u);
    for (const char* line : {"raw-video ../intro.webm generate 16 16 30 red:3", "raw-video intro.mp4 generate 16 16 30 red:3",
                             "raw-video intro.webm from x.webm", "raw-video intro.webm generate 15 16 30 red:3"})
    {
        const ToolRun made = Make("bad", std::string(line) + "\n");
        EXPECT_NE(made.exitCode, 0) << line;
        EXPECT_FALSE(made.err.empty()) << line;
    }
    const ToolRun twice = Make("twice", "raw-video a.webm generate 16 16 30 red:3\nraw-video a.webm generate 16 16 30 red:3\n");
    EXPECT_NE(twice.err.find("duplicate raw video"), std::string::npos) << twice.err;
}

// A clip file of the description's folder goes into the streaming assets byte for byte, and so
// do its subtitles and its skip picture; one outside the folder is refused.
TEST_F(BundleToolTest, RawVideoFromLinesCopyAClipFileIntoTheStreamingAssets)
{
    ASSERT_EQ(Make("raw", "raw-video intro.webm generate 16 16 30 red:3\n").exitCode, 0);
    std::filesystem::copy_file(Path("raw/Data/Raw/intro.webm"), Path("clip.webm"));
    ASSERT_EQ(Make("copied", "raw-video scene.webm from clip.webm\n").exitCode, 0);
    EXPECT_EQ(ReadBytes(Path("copied/Data/Raw/scene.webm")), ReadBytes(Path("clip.webm")));
    std::ofstream(Path("clip.en.srt")) << "1\n00:00:00,000 --> 00:00:01,000\nHello\n\n";
    ASSERT_EQ(Make("subtitled", "raw-video scene.en.srt from clip.en.srt\n").exitCode, 0) << "a clip's subtitles beside it";
    EXPECT_EQ(ReadBytes(Path("subtitled/Data/Raw/scene.en.srt")), ReadBytes(Path("clip.en.srt")));
    std::ofstream(Path("skip.png")) << "\x89PNG";
    ASSERT_EQ(Make("skip", "raw-video skip.png from skip.png\n").exitCode, 0) << "the skip button's picture beside it";
    EXPECT_EQ(ReadBytes(Path("skip/Data/Raw/skip.png")), ReadBytes(Path("skip.png")));
    EXPECT_NE(Make("generated-srt", "raw-video scene.srt generate 16 16 30 red:3\n").exitCode, 0) << "only clips are generated";
    const ToolRun outside = Make("outside", "raw-video scene.webm from ../clip.webm\n");
    EXPECT_NE(outside.exitCode, 0);
    EXPECT_NE(outside.err.find("leaves the description's folder"), std::string::npos) << outside.err;
    const ToolRun twice = Make("twice-copied", "raw-video a.webm from clip.webm\nraw-video a.webm generate 16 16 30 red:3\n");
    EXPECT_NE(twice.err.find("duplicate raw video"), std::string::npos) << twice.err;
}

// The selector that finds such clips by name keeps its entries in the bundle.
TEST_F(BundleToolTest, AResourceSelectorStoresItsEntries)
{
    const ToolRun made = Make("selector", "scriptable ResourceSelector Videos folder=\"\" entries.items=[[\"intro.webm\", \"\", \"\", 0, 1, [[]]]]\n");
    EXPECT_EQ(made.exitCode, 0) << made.err;
}
