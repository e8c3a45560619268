// Video clips written by reder-make-bundle: generated ones and WebM files, stored in the
// bundle's resource file and played by the player.
#include "tools/bundle/tests/BundleToolFixture.h"
#include "tools/video/VideoTestClipWriter.h"

TEST_F(BundleToolTest, AGeneratedClipPlaysHeadlessToItsEnd)
{
    const ToolRun made = Run({REDER_MAKE_BUNDLE, Description("video.txt"), Path("video")});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    // Two seconds of clip in the resource file.
    EXPECT_GT(std::filesystem::file_size(Path("video/Data/resources.resource")), 1000u);
    const ToolRun played = Run({REDER_PLAYER, "--preferences-path", Path("preferences"), "--fixed-step", "30", "--frames", "70", Path("video")});
    EXPECT_EQ(played.exitCode, 0) << played.err;
    EXPECT_EQ(played.out.find("Error"), std::string::npos) << played.out;
}

TEST_F(BundleToolTest, AGeneratedClipDrawsItsColoursOnGles)
{
    ASSERT_EQ(Run({REDER_MAKE_BUNDLE, Description("video.txt"), Path("video")}).exitCode, 0);
    const ToolRun drawn = Run({REDER_PLAYER, "--preferences-path", Path("preferences"), "--gfx", "gles3", "--device", "iPhone8,1", "--fixed-step", "30",
                               "--frames", "40", "--dump-frames", Path("frames"), Path("video")});
    ASSERT_EQ(drawn.exitCode, 0) << drawn.err;
    // The planes decode back to the clip's red, then to its blue once the first 30 frames have passed.
    const std::vector<int> red = PngPixel(Path("frames/frame-000005.png"), 375, 667);
    const std::vector<int> blue = PngPixel(Path("frames/frame-000040.png"), 375, 667);
    ASSERT_EQ(red.size(), 3u);
    ASSERT_EQ(blue.size(), 3u);
    EXPECT_GT(red[0], 200);
    EXPECT_LT(red[1] + red[2], 40);
    EXPECT_GT(blue[2], 200);
    EXPECT_LT(blue[0] + blue[1], 40);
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
