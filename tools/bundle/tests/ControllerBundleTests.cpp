// Animator controllers through reder-make-bundle, played by reder-player: the animated sample's
// state and position lines, the same on a second run, and bad controller lines refused.
#include <regex>
#include "tools/bundle/tests/BundleToolFixture.h"

namespace
{
std::vector<std::string> AnimLines(const std::string& out)
{
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("anim ", 0) == 0)
            lines.push_back(line);
    return lines;
}
} // namespace

class ControllerBundles : public BundleToolTest
{
protected:
    ToolRun PlayFixed(const std::string& bundle) { return Run({REDER_PLAYER, "--preferences-path", Path("preferences"), "--fixed-step", "60", "--frames", "150", bundle}); }
};

TEST_F(ControllerBundles, TheAnimatedSampleSlidesWhileGoIsSetAndRepeats)
{
    const ToolRun made = Run({REDER_MAKE_BUNDLE, Description("animated.txt"), Path("animated")});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const ToolRun first = PlayFixed(Path("animated"));
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const std::vector<std::string> lines = AnimLines(first.out);
    ASSERT_EQ(lines.size(), 10u) << first.out;
    const std::regex report("anim ([0-9]+) (Idle|Slide) (-?[0-9]+\\.[0-9]{4})");
    struct Expected
    {
        size_t line;
        const char* state;
        float x;
        float tolerance;
    };
    for (const Expected& row : {Expected{0, "Idle", 0.0f, 0.0f}, Expected{2, "Slide", 1.0f, 0.1f}, Expected{4, "Slide", 3.0f, 0.1f},
                                Expected{8, "Idle", 0.0f, 0.0f}, Expected{9, "Idle", 0.0f, 0.0f}})
    {
        std::smatch match;
        ASSERT_TRUE(std::regex_match(lines[row.line], match, report)) << lines[row.line];
        EXPECT_EQ(match[1], std::to_string(15 * (row.line + 1)));
        EXPECT_EQ(match[2], row.state) << lines[row.line];
        EXPECT_NEAR(std::stof(match[3]), row.x, row.tolerance) << lines[row.line];
    }
    EXPECT_EQ(AnimLines(PlayFixed(Path("animated")).out), lines);
}

// A state blending a clip at x 0 (threshold 0) and one at x 4 (threshold 1) by the float "mix".
TEST_F(ControllerBundles, ABlendStateMixesItsClipsByTheParameter)
{
    const std::string key = ", (0, 0, 0), (0, 0, 0), 0, (0.333333, 0.333333, 0.333333), (0.333333, 0.333333, 0.333333)]";
    const auto clip = [&](const char* name, const char* x) {
        return std::string("asset AnimationClip ") + name + " m_Legacy=false m_PositionCurves=[[[[[0, (" + x + ", 0, 0)" + key + ", [1, (" + x +
               ", 0, 0)" + key + "], 2, 2, 4], \"\"]]\n";
    };
    struct Case
    {
        const char* mix;
        const char* x;
    };
    for (const Case& c : {Case{"0.25", "1.0000"}, Case{"3", "4.0000"}}) // between the thresholds, and past the last
    {
        const ToolRun made = Make("blend", "company Reder\nproduct Reder Blend\ndefault-resources " + Description("../shaders/builtin.txt") + "\n" + clip("Left", "0") +
                                               clip("Right", "4") + "controller Mixer\ncontroller-parameter Mixer mix float " + c.mix +
                                               "\ncontroller-parameter Mixer go bool\ncontroller-state Mixer Idle blend mix Left@0 Right@1 loop\n"
                                               "scene Assets/Scenes/Blend.reder\nobject Camera at 0 0 -10\ncomponent Camera on Camera\nobject Mover at 0 0 0\n"
                                               "component Animator on Mover m_Controller=@asset:Mixer m_CullingMode=0\nscript AnimatorDriver on Mover\n");
        ASSERT_EQ(made.exitCode, 0) << made.err;
        const ToolRun played = Play(Path("blend"), 15);
        ASSERT_EQ(played.exitCode, 0) << played.err;
        EXPECT_EQ(AnimLines(played.out), std::vector<std::string>{std::string("anim 15 Idle ") + c.x}) << "mix " << c.mix;
        std::filesystem::remove_all(Path("blend"));
    }
}

TEST_F(ControllerBundles, BadControllerLinesFailWithTheirLine)
{
    struct Case
    {
        std::string lines;
        std::string message;
    };
    const Case cases[] = {
        {"controller-state C Idle", "no controller 'C'"},
        {"controller C\ncontroller-parameter C go colour", "'colour' is not float, int, bool or trigger"},
        {"controller C\ncontroller-state C Idle\ncontroller-transition C Idle -> Run", "no state 'Run'"},
        {"controller C\ncontroller-state C Idle\ncontroller-transition C Idle -> Idle if go", "no parameter 'go'"},
        {"controller C\ncontroller-parameter C f float\ncontroller-state C Idle\ncontroller-transition C any -> Idle greater f", "needs a number"},
        {"controller C\ncontroller-state C Idle clip Missing", "no AnimationClip asset 'Missing'"},
        {"controller C", "has no default state"},
        {"controller C\ncontroller-state C Idle blend mix A@0", "no parameter 'mix'"},
        {"controller C\ncontroller-parameter C go bool\ncontroller-state C Idle blend go A@0", "'go' is not a float"},
        {"controller C\ncontroller-parameter C f float\ncontroller-state C Idle blend f A@1 B@1", "blend thresholds must rise ('B@1')"},
        {"controller C\ncontroller-parameter C f float\ncontroller-state C Idle blend f A@x", "'A@x' is not CLIP@THRESHOLD"},
        {"controller C\ncontroller-parameter C f float\ncontroller-state C Idle blend f", "names no CLIP@THRESHOLD"},
        {"controller C\ncontroller-parameter C f float\ncontroller-state C Idle clip A blend f A@0", "plays one clip or one blend"},
        {"controller C\ncontroller-parameter C f float\ncontroller-state C Idle blend f Missing@0", "no AnimationClip asset 'Missing'"},
    };
    for (const Case& test : cases)
    {
        const ToolRun made = Make("controller", "default-resources " + Description("../shaders/builtin.txt") + "\n" + test.lines + "\n");
        EXPECT_NE(made.exitCode, 0) << test.lines;
        EXPECT_NE(made.err.find(test.message), std::string::npos) << test.lines << ": " << made.err;
        EXPECT_FALSE(std::filesystem::exists(Path("controller"))) << test.lines;
    }
}

// The animated sample's sparks: all 40 live throughout, a world force pulls them down by 0.5 so
// their mean height is 0.75 after a second, the same on a second run; on GLES they glow at (1, 1).
TEST_F(ControllerBundles, TheAnimatedSamplesSparksFallTogetherAndRepeat)
{
    ASSERT_EQ(Run({REDER_MAKE_BUNDLE, Description("animated.txt"), Path("animated")}).exitCode, 0);
    const auto sparkLines = [](const std::string& out) {
        std::vector<std::string> lines;
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);)
            if (line.rfind("particles ", 0) == 0)
                lines.push_back(line);
        return lines;
    };
    const ToolRun first = PlayFixed(Path("animated"));
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const std::vector<std::string> lines = sparkLines(first.out);
    ASSERT_EQ(lines.size(), 5u) << first.out;
    const std::regex report("particles ([0-9]+) ([0-9]+) (-?[0-9]+\\.[0-9]{4}) ([0-9a-f]{8})");
    for (size_t i = 0; i < lines.size(); ++i)
    {
        std::smatch match;
        ASSERT_TRUE(std::regex_match(lines[i], match, report)) << lines[i];
        EXPECT_EQ(match[1], std::to_string(30 * (i + 1)));
        EXPECT_EQ(match[2], "40") << lines[i];
        if (i == 1)
        {
            EXPECT_NEAR(std::stof(match[3]), 0.75f, 0.02f) << lines[i];
        }
    }
    EXPECT_EQ(sparkLines(PlayFixed(Path("animated")).out), lines);

    const ToolRun drawn = Run({REDER_PLAYER, "--preferences-path", Path("preferences"), "--gfx", "gles3", "--device", "iPhone8,1", "--fixed-step", "60",
                               "--frames", "3", "--dump-frames", Path("frames"), Path("animated")});
    ASSERT_EQ(drawn.exitCode, 0) << drawn.err;
    // 750 x 1334 at 1334 / 10 pixels a unit around the centre (375, 667).
    const std::vector<int> spark = PngPixel(Path("frames/frame-000003.png"), 508, 534);
    const std::vector<int> clear = PngPixel(Path("frames/frame-000003.png"), 242, 534);
    ASSERT_EQ(spark.size(), 3u);
    ASSERT_EQ(clear.size(), 3u);
    for (int channel = 0; channel < 3; ++channel)
    {
        EXPECT_GE(spark[channel], 200) << channel;
        EXPECT_LE(clear[channel], 3) << channel;
    }
}

// A clip's curve on a script's field names the script by its class; a class no assembly has fails
// with the nearest names.
TEST_F(ControllerBundles, AClipCurveNamesTheScriptItAnimates)
{
    const auto clip = [](const char* script) {
        return std::string("asset AnimationClip Fade m_Legacy=true m_FloatCurves=[[[[[0, 0, 0, 0, 0, 0.333333, 0.333333], [1, 1, 0, 0, 0, 0.333333, "
                           "0.333333]], 2, 2, 4], \"m_Tint.a\", \"Star\", 114, @script:") +
               script + "]]\n";
    };
    const std::string head = "default-resources " + Description("../shaders/builtin.txt") + "\n";
    const ToolRun made = Make("fade", head + clip("RederEngine.UI.Image"));
    EXPECT_EQ(made.exitCode, 0) << made.err;
    std::filesystem::remove_all(Path("fade"));
    const ToolRun bad = Make("fade", head + clip("RederEngine.UI.Imag"));
    EXPECT_NE(bad.exitCode, 0);
    EXPECT_NE(bad.err.find("RederEngine.UI.Image"), std::string::npos) << bad.err;
    EXPECT_FALSE(std::filesystem::exists(Path("fade")));
}
