// The built reder-player and reder-make-bundle, run as a person runs them.
#include <gtest/gtest.h>
#include <cmath>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <png.h>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>
#include "tests/support/NetTestServer.h"
#include "tests/support/TestRunFolder.h"

extern char** environ;

namespace
{
struct ProcessResult
{
    int exitCode = -1;
    std::string out;
    std::string err;
};

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A fresh folder for one test, removed at the end.
class PlayerProgramTest : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = TestRunFolder() + "/reder-player-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_Root = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(m_Root); }

    std::string Path(const std::string& name) const { return m_Root + "/" + name; }

    // Output goes to files, so a chatty child never blocks on a full pipe.
    ProcessResult Run(std::vector<std::string> arguments)
    {
        const std::string outPath = Path("stdout.txt");
        const std::string errPath = Path("stderr.txt");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        ProcessResult result;
        pid_t child = 0;
        int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        EXPECT_EQ(spawned, 0) << argv[0];
        int status = 0;
        if (spawned == 0 && waitpid(child, &status, 0) == child)
            result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        result.out = ReadFile(outPath);
        result.err = ReadFile(errPath);
        return result;
    }

    // The sample description, with extra statements appended; answers the bundle folder.
    std::string MakeBundle(const std::string& extra = "", const std::string& name = "bundle")
    {
        return MakeBundleFrom(ReadFile(REDER_SAMPLE_DESCRIPTION) + "\n" + extra + "\n", name);
    }
    std::string MakeBundleFrom(std::string text, const std::string& name)
    {
        // The sample's default resources lie beside the sample description, not the copy.
        const std::string relative = "default-resources ../";
        if (size_t at = text.find(relative); at != std::string::npos)
            text.replace(at, relative.size(), "default-resources " + std::filesystem::path(REDER_SAMPLE_DESCRIPTION).parent_path().string() + "/../");
        const std::string description = Path(name + ".txt");
        std::ofstream(description) << text;
        // So do its images.
        for (const char* image : {"plate.png", "checker.png"})
            std::filesystem::copy_file(std::filesystem::path(REDER_SAMPLE_DESCRIPTION).parent_path() / image, Path(image),
                                       std::filesystem::copy_options::skip_existing);
        const std::string bundle = Path(name);
        ProcessResult made = Run({REDER_MAKE_BUNDLE, description, bundle});
        EXPECT_EQ(made.exitCode, 0) << made.err;
        return bundle;
    }

    // Preferences stay inside the test's folder.
    ProcessResult Play(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(),
                         {REDER_PLAYER, "--preferences-path", Path("preferences"), "--persistent-data-path", Path("data"), "--caches-path", Path("caches")});
        return Run(arguments);
    }

    std::string m_Root;
};

std::string SummaryLine(const std::string& out)
{
    size_t start = out.rfind("reder-player: ");
    return start == std::string::npos ? std::string() : out.substr(start, out.find('\n', start) - start);
}

// Times differ from run to run; everything else must not.
std::string WithoutTimes(const std::string& text)
{
    // The GI workers' start-up lines name their thread IDs, which differ from run to run.
    const std::string withoutThreads = std::regex_replace(text, std::regex("Thread -> id: [0-9a-f]+"), "Thread -> id: <id>");
    return std::regex_replace(withoutThreads, std::regex("[0-9.]+ ms"), "<t> ms");
}

TEST_F(PlayerProgramTest, SampleBundleRunsItsFramesTheSameWayEveryTime)
{
    const std::string bundle = MakeBundle();
    ProcessResult first = Play({"--frames", "300", bundle});
    ASSERT_EQ(first.exitCode, 0) << first.out << first.err;
    EXPECT_NE(first.out.find("Loading player data from " + bundle + "/Data/data.reder3d\n"), std::string::npos) << first.out;
    const std::string summary = SummaryLine(first.out);
    EXPECT_TRUE(std::regex_match(summary, std::regex("reder-player: 300 frames, [1-9][0-9]* objects loaded, 1 scenes loaded \\([1-9][0-9]* objects\\), "
                                                     "mean frame time [0-9.]+ ms, first frame after [0-9.]+ ms")))
        << summary;

    ProcessResult second = Play({"--frames", "300", bundle});
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(WithoutTimes(second.out), WithoutTimes(first.out));
}

// The sample's "reder default resources" holds the built-in shaders, which graphics start loads.
TEST_F(PlayerProgramTest, TheBuiltinShadersLoadAtGraphicsStart)
{
    const std::string bundle = MakeBundle();
    const std::string resources = ReadFile(bundle + "/Data/reder default resources");
    EXPECT_NE(resources.find("Hidden/InternalErrorShader"), std::string::npos);
    EXPECT_NE(resources.find("Hidden/InternalClear"), std::string::npos);
    ProcessResult played = Play({"--frames", "2", bundle});
    ASSERT_EQ(played.exitCode, 0) << played.err;
    EXPECT_EQ(played.out.find("could not be loaded from the resource file"), std::string::npos) << played.out;

    std::filesystem::remove(bundle + "/Data/reder default resources");
    ProcessResult without = Play({"--frames", "2", bundle});
    EXPECT_NE(without.out.find("The resource Internal-ErrorShader.shader could not be loaded from the resource file!"), std::string::npos)
        << without.out;
}

// The same data loose in the data folder, without "boot.config", and a BUNDLE given as its data
// folder, plays like the archive. Making a bundle again over an old one leaves none of the old
// files behind.
TEST_F(PlayerProgramTest, LooseFilesAndDataFolderPathPlayLikeTheArchive)
{
    const std::string packed = MakeBundle("", "packed");
    MakeBundle("", "loose");
    const std::string loose = MakeBundle("pack loose", "loose");
    EXPECT_FALSE(std::filesystem::exists(loose + "/Data/data.reder3d"));
    ASSERT_TRUE(std::filesystem::exists(loose + "/Data/level0"));
    ASSERT_TRUE(std::filesystem::remove(loose + "/Data/boot.config"));

    ProcessResult archive = Play({"--frames", "10", packed});
    ProcessResult files = Play({"--frames", "10", loose + "/Data/"});
    ASSERT_EQ(archive.exitCode, 0) << archive.out << archive.err;
    ASSERT_EQ(files.exitCode, 0) << files.out << files.err;
    EXPECT_EQ(files.out.find("Loading player data"), std::string::npos);
    EXPECT_EQ(archive.out.find("no boot config"), std::string::npos);
    EXPECT_NE(files.out.find("no boot config - using default values"), std::string::npos) << files.out;
    EXPECT_EQ(WithoutTimes(SummaryLine(files.out)), WithoutTimes(SummaryLine(archive.out)));
}

size_t CountOf(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// The two-scene sample: the SceneSwitcher script on the first scene's Hero loads the second scene
// after as many Updates as its "frames" field, stored in the bundle, says; the load completes in
// the next frame. Two Updates run before the first tick: the game UI's unpresented frame and its
// first repaint. A script whose class the game lacks is reported and the scene still plays.
TEST_F(PlayerProgramTest, AScriptOfTheFirstSceneLoadsTheSecond)
{
    const std::string description = ReadFile(REDER_TWO_SCENES_DESCRIPTION);
    ASSERT_NE(description.find("frames=10"), std::string::npos);
    const std::string afterTen = MakeBundleFrom(description, "ten");
    const std::string afterThree = MakeBundleFrom(std::regex_replace(description, std::regex("frames=10"), "frames=3"), "three");
    const std::string missing = MakeBundle("script Nobody on Hero missing", "missing");
    struct Case
    {
        std::string bundle;
        const char* frames;
        std::string expected;  // in the output; empty: no switch line at all
        const char* scenes;    // in the summary
    };
    const Case cases[] = {
        {afterTen, "30", "SceneSwitcher: loading scene 1 after 10 frames\n", " 2 scenes loaded (7, 10 objects), "},
        {afterTen, "7", "", " 1 scenes loaded (7 objects), "},
        {afterThree, "1", "SceneSwitcher: loading scene 1 after 3 frames\n", " 1 scenes loaded (7 objects), "},
        {afterThree, "2", "SceneSwitcher: loading scene 1 after 3 frames\n", " 2 scenes loaded (7, 10 objects), "},
        {missing, "5", "The referenced script (Nobody) on this Behaviour is missing!\n", " 1 scenes loaded ("},
    };
    for (const Case& c : cases)
    {
        ProcessResult result = Play({"--frames", c.frames, c.bundle});
        const std::string context = c.bundle + " --frames " + c.frames + "\n" + result.out + result.err;
        EXPECT_EQ(result.exitCode, 0) << context;
        EXPECT_EQ(CountOf(result.out, "SceneSwitcher:"), c.expected.rfind("SceneSwitcher:", 0) == 0 ? 1u : 0u) << context;
        if (!c.expected.empty())
        {
            EXPECT_EQ(CountOf(result.out, c.expected), 1u) << context;
        }
        EXPECT_NE(SummaryLine(result.out).find(c.scenes), std::string::npos) << SummaryLine(result.out);
    }
}

// The falling-boxes sample: a box dropped onto the ground through the real player loop, its 2D
// components and the 2D physics settings read from the bundle. DropWatcher scripts on the box and
// the ground say once what they collide with, and after 3 s the box's centre rests, asleep, half a
// unit above the ground's top.
TEST_F(PlayerProgramTest, ADroppedBoxFromTheBundleComesToRestOnTheGround)
{
    const std::string bundle = MakeBundleFrom(ReadFile(REDER_FALLING_BOXES_DESCRIPTION), "boxes");
    ProcessResult result = Play({"--fixed-step", "60", "--frames", "200", bundle});
    const std::string context = result.out + result.err;
    ASSERT_EQ(result.exitCode, 0) << context;
    std::smatch report;
    ASSERT_TRUE(std::regex_search(result.out, report, std::regex("DropWatcher: Box y=(-?[0-9.]+) after 180 frames, [0-9.]+ s, (\\w+)"))) << context;
    EXPECT_NEAR(std::stof(report[1].str()), 0.5f, 0.03f) << context;
    EXPECT_EQ("asleep", report[2].str()) << context;

    // One landing each, seen from each side: the other object, how fast it came at this one, and
    // the two corners of the box's bottom face.
    const std::regex landing("DropWatcher: (\\w+) OnCollisionEnter2D with (\\w+), relative velocity \\((-?[0-9.]+), (-?[0-9.]+)\\), ([0-9]+) contacts");
    std::vector<std::smatch> landings(std::sregex_iterator(result.out.begin(), result.out.end(), landing), std::sregex_iterator());
    ASSERT_EQ(2u, landings.size()) << context;
    for (const std::smatch& landed : landings)
    {
        const bool box = landed[1].str() == "Box";
        EXPECT_EQ(box ? "Ground" : "Box", landed[2].str());
        EXPECT_GT(std::stof(landed[4].str()) * (box ? 1.0f : -1.0f), 5.0f) << "the ground comes up at the falling box";
        EXPECT_EQ("2", landed[5].str());
    }
}

// The legacy clip moves the slider's local x at 2 units a second over its looping 2 s range; the
// probe reads the state's time and the position after animation ran, the same way twice.
TEST_F(PlayerProgramTest, ALegacyClipSlidesTheObjectItsAnimationPlays)
{
    const std::string bundle = MakeBundleFrom(ReadFile(REDER_ANIM_SLIDE_DESCRIPTION), "slide");
    ProcessResult first = Play({"--fixed-step", "60", "--frames", "121", bundle});
    ASSERT_EQ(first.exitCode, 0) << first.out + first.err;
    const std::regex probe("AnimProbe: t=(-?[0-9.]+) x=(-?[0-9.]+)");
    std::vector<std::smatch> lines(std::sregex_iterator(first.out.begin(), first.out.end(), probe), std::sregex_iterator());
    ASSERT_EQ(4u, lines.size()) << first.out;
    for (const std::smatch& line : lines)
    {
        const float t = std::stof(line[1].str());
        EXPECT_NEAR(std::stof(line[2].str()), 2.0f * std::fmod(t, 2.0f), 0.01f) << line.str();
    }
    ProcessResult second = Play({"--fixed-step", "60", "--frames", "121", bundle});
    std::vector<std::smatch> again(std::sregex_iterator(second.out.begin(), second.out.end(), probe), std::sregex_iterator());
    ASSERT_EQ(lines.size(), again.size());
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].str(), again[i].str());
}

// The 3D sample: a box and a sphere dropped onto a static ground box. Their DropWatcher3D scripts
// print each OnCollisionEnter and, after 180 frames, where they rest and that they sleep; two runs
// print the same.
TEST_F(PlayerProgramTest, ADroppedBoxAndSphereLandIn3DAndTwoRunsAgree)
{
    const std::string bundle = MakeBundleFrom(ReadFile(REDER_FALLING_BOXES_3D_DESCRIPTION), "boxes3d");
    std::string reports[2];
    for (std::string& lines : reports)
    {
        ProcessResult result = Play({"--fixed-step", "60", "--frames", "200", bundle});
        ASSERT_EQ(result.exitCode, 0) << result.out + result.err;
        const std::regex line("(\\w+ hits \\w+|\\w+ at -?[0-9.]+ -?[0-9.]+ -?[0-9.]+ sleeping \\w+)\n");
        for (std::sregex_iterator it(result.out.begin(), result.out.end(), line), end; it != end; ++it)
            lines += (*it)[1].str() + "\n";
    }
    EXPECT_EQ(reports[0], reports[1]);
    std::smatch rest;
    for (const char* name : {"Box", "Sphere"})
    {
        EXPECT_NE(reports[0].find(std::string(name) + " hits Ground\n"), std::string::npos) << reports[0];
        ASSERT_TRUE(std::regex_search(reports[0], rest, std::regex(std::string(name) + " at -?[0-9.]+ (-?[0-9.]+) -?[0-9.]+ sleeping (\\w+)")))
            << reports[0];
        EXPECT_NEAR(std::stof(rest[1].str()), 0.5f, 0.02f) << name;
        EXPECT_EQ(rest[2].str(), "true") << name;
    }
    EXPECT_LT(reports[0].find("Box hits Ground"), reports[0].find("Box at")) << "landings come before the reports";
}

TEST_F(PlayerProgramTest, StartUpFailuresPrintTheirLineAndExitWithOne)
{
    struct Case
    {
        const char* extra;
        const char* removedFile; // taken out of the data folder after the bundle is made
        std::vector<std::string> options;
        std::string expected;    // "<data>" stands for the data folder
    };
    const Case cases[] = {
        {"leave-out globalgamemanagers", nullptr, {}, "No GlobalGameManagers file was found at <data>, quitting player!\n   engine intialization failed\n"},
        {"leave-out globalgamemanagers\npack loose", nullptr, {},
         "No GlobalGameManagers file was found at <data>, quitting player!\n   engine intialization failed\n"},
        {"leave-out BuildSettings", nullptr, {},
         "PlayerInitEngineNoGraphics settings: Failed to load BuildSettings (internal index #10).\r\nMost likely data file is corrupted, or "
         "built with mismatching\r\neditor and platform support versions.\n   engine intialization failed\n"},
        {"", nullptr, {"--gfx", "metal"}, "   gfx device intialization failed\n"},
        // Data of an incompatible build asks for an orderly stop with status 1.
        {"build-version 4.6.0f1", nullptr, {}, "Incompatible build settings.\n"},
        {"pack loose", "globalgamemanagers.assets", {},
         "PlayerInitEngineGraphics: PreloadData is missing. It should always be there.\n   gfx intialization failed\n"},
    };
    int index = 0;
    for (const Case& c : cases)
    {
        const std::string bundle = MakeBundle(c.extra, "bundle" + std::to_string(index++));
        if (c.removedFile != nullptr)
        {
            ASSERT_TRUE(std::filesystem::remove(bundle + "/Data/" + c.removedFile));
        }
        std::vector<std::string> arguments = c.options;
        arguments.insert(arguments.end(), {"--frames", "5", bundle});
        // Metal on a machine whose Metal stand-in offers no device.
        const bool noMetal = c.options == std::vector<std::string>{"--gfx", "metal"};
        if (noMetal)
            setenv("REDER_METAL_DEVICE", "none", 1);
        ProcessResult result = Play(arguments);
        if (noMetal)
            unsetenv("REDER_METAL_DEVICE");
        std::string expected = std::regex_replace(c.expected, std::regex("<data>"), bundle + "/Data");
        EXPECT_EQ(result.exitCode, 1) << c.extra;
        EXPECT_NE(result.out.find(expected), std::string::npos) << c.extra << "\n" << result.out;
        EXPECT_EQ(SummaryLine(result.out), "") << "no frame runs";
    }
}

// A scene whose level file is damaged or gone comes in empty, with the engine's line; one whose
// shared-assets file is gone gets the player's line. Either counts as a scene that failed to
// load, and the run ends with exit status 1.
TEST_F(PlayerProgramTest, ScenesWithDamagedOrMissingFilesAreCountedAsFailedAndTheRunExitsWithOne)
{
    const std::string made = MakeBundleFrom(ReadFile(REDER_TWO_SCENES_DESCRIPTION) + "\npack loose\n", "made");
    const std::string first = "The scene file 'level0' of scene 'Assets/Scenes/Start.reder' could not be opened\n";
    struct Case
    {
        const char* name;
        const char* file;
        std::function<void(const std::string&)> damage;
        std::string line; // in the output or the errors
        const char* scenes;
    };
    const auto cut = [](const std::string& path) { std::filesystem::resize_file(path, 100); };
    const auto scramble = [](const std::string& path) { std::ofstream(path, std::ios::binary) << std::string(2000, '\x5a'); };
    const auto drop = [](const std::string& path) { std::filesystem::remove(path); };
    const auto folder = [](const std::string& path) {
        std::filesystem::remove(path);
        std::filesystem::create_directory(path);
    };
    const Case cases[] = {
        {"truncated", "level0", cut, first, " 0 scenes loaded, 1 scenes failed to load, "},
        {"corrupt", "level0", scramble, first, " 0 scenes loaded, 1 scenes failed to load, "},
        {"unreadable", "level0", folder, first, " 0 scenes loaded, 1 scenes failed to load, "},
        {"missing", "level1", drop, "The scene file 'level1' of scene 'Assets/Scenes/Second.reder' could not be opened\n",
         " 1 scenes loaded (7 objects), 1 scenes failed to load, "},
        {"no-shared", "sharedassets0.assets", drop,
         "reder-player: the shared-assets file 'sharedassets0.assets' of scene 'Assets/Scenes/Start.reder' could not be opened\n",
         " 1 scenes loaded (10 objects), 1 scenes failed to load, "},
    };
    for (const Case& c : cases)
    {
        const std::string bundle = Path(c.name);
        std::filesystem::copy(made, bundle, std::filesystem::copy_options::recursive);
        c.damage(bundle + "/Data/" + c.file);
        ProcessResult result = Play({"--frames", "30", bundle});
        EXPECT_EQ(result.exitCode, 1) << c.name;
        EXPECT_EQ(CountOf(result.out + result.err, c.line), 1u) << c.name << "\n" << result.out << result.err;
        EXPECT_NE(SummaryLine(result.out).find(c.scenes), std::string::npos) << c.name << ": " << SummaryLine(result.out);
    }
    ProcessResult whole = Play({"--frames", "30", made});
    EXPECT_EQ(whole.exitCode, 0) << whole.err;
    EXPECT_NE(SummaryLine(whole.out).find(" 2 scenes loaded (7, 10 objects), mean"), std::string::npos) << SummaryLine(whole.out);
}

TEST_F(PlayerProgramTest, FramesEndAtTheCountOrAtAScriptedQuit)
{
    const std::string bundle = MakeBundle();
    std::ofstream(Path("input.txt")) << "# the host quits before frame 7\n@3 low-memory\n@7 quit\n";
    struct Case
    {
        std::vector<std::string> options;
        const char* frames;
    };
    const Case cases[] = {
        {{"--frames", "0"}, "reder-player: 0 frames"},
        {{"--frames", "1", "--fixed-step", "30"}, "reder-player: 1 frames"},
        {{"--frames", "300", "--script", Path("input.txt")}, "reder-player: 7 frames"},
    };
    for (const Case& c : cases)
    {
        std::vector<std::string> arguments = c.options;
        arguments.push_back(bundle);
        ProcessResult result = Play(arguments);
        EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
        EXPECT_EQ(SummaryLine(result.out).rfind(c.frames, 0), 0u) << SummaryLine(result.out);
    }
}

// --startup-steps ends the run with one line for each step of the start, the first frame and the
// clean-up, in their order, each ending no earlier than the one before.
TEST_F(PlayerProgramTest, TheStartupStepsAreListedInTheirOrderAtTheEnd)
{
    const std::string bundle = MakeBundle();
    const ProcessResult played = Play({"--frames", "1", "--startup-steps", bundle});
    ASSERT_EQ(played.exitCode, 0) << played.err;
    const size_t table = played.out.find("startup steps (from the player's main)");
    ASSERT_NE(table, std::string::npos) << played.out;
    const char* const steps[] = {"options and window", "engine runtime", "host services, view, input and controller", "scripting runtime and assemblies",
                                 "engine without graphics, early managers", "graphics device", "engine graphics, remaining managers",
                                 "displays and input", "first scene", "started", "first frame", "clean-up"};
    std::istringstream lines(played.out.substr(played.out.find('\n', table) + 1));
    double previous = 0.0;
    for (const char* step : steps)
    {
        std::string line;
        ASSERT_TRUE(std::getline(lines, line)) << "no line for " << step;
        ASSERT_EQ(line.find(std::string("  ") + step + " "), 0u) << line;
        const double at = std::stod(line.substr(46));
        EXPECT_GE(at, previous) << line;
        previous = at;
    }
    EXPECT_EQ(Play({"--frames", "1", bundle}).out.find("startup steps"), std::string::npos) << "only when asked";
}

TEST_F(PlayerProgramTest, TheMetalBackEndRunsFramesOnItsStandIn)
{
    const std::string bundle = MakeBundle();
    ProcessResult result = Play({"--gfx", "metal", "--frames", "3", bundle});
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_NE(result.out.find("Initializing Metal device caps: Apple A11 GPU"), std::string::npos) << result.out;
    EXPECT_EQ(SummaryLine(result.out).rfind("reder-player: 3 frames", 0), 0u) << SummaryLine(result.out);
}

TEST_F(PlayerProgramTest, TheOpenGLESBackEndRunsFramesOnMesa)
{
#if REDER_HAS_GLES
    const std::string bundle = MakeBundle();
    // Mesa's software rasteriser without a display, for the child as for the GL tests.
    setenv("EGL_PLATFORM", "surfaceless", 0);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    setenv("GALLIUM_DRIVER", "llvmpipe", 0);
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    ProcessResult result = Play({"--gfx", "gles3", "--frames", "3", bundle});
    if (result.out.find("gfx device intialization failed") != std::string::npos && std::getenv("CI") == nullptr)
        GTEST_SKIP() << "no Mesa GL context on this machine";
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_NE(result.out.find("OPENGL LOG: Creating OpenGL ES 3."), std::string::npos) << result.out;
    EXPECT_NE(result.out.find(" graphics device ; Context level  <OpenGL ES 3.0> ; Context handle "), std::string::npos) << result.out;
    EXPECT_EQ(SummaryLine(result.out).rfind("reder-player: 3 frames", 0), 0u) << SummaryLine(result.out);
#else
    GTEST_SKIP() << "built without the OpenGL ES back end";
#endif
}

// Width and height from a PNG file's header; 0 x 0 when it is not one.
std::pair<uint32_t, uint32_t> PngSize(const std::string& bytes)
{
    if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || bytes.compare(12, 4, "IHDR") != 0)
        return {0, 0};
    auto word = [&](size_t at) { return uint32_t(uint8_t(bytes[at])) << 24 | uint32_t(uint8_t(bytes[at + 1])) << 16 | uint32_t(uint8_t(bytes[at + 2])) << 8 | uint8_t(bytes[at + 3]); };
    return {word(16), word(20)};
}

// The RGBA pixel (x, y) of a PNG file (top row first); all zero when it cannot be read.
std::array<uint8_t, 4> PngPixel(const std::string& path, uint32_t x, uint32_t y)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    std::array<uint8_t, 4> pixel{};
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return pixel;
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr) && x < image.width && y < image.height)
        std::copy_n(&rgba[(size_t(y) * image.width + x) * 4], 4, pixel.begin());
    png_image_free(&image);
    return pixel;
}

// How many pixels of a PNG file lie within the tolerance of the colour on every channel; -1 when
// it cannot be read.
int64_t PngPixelsNear(const std::string& path, std::array<int, 3> colour, int tolerance)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return -1;
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
    const bool read = png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr) != 0;
    png_image_free(&image);
    if (!read)
        return -1;
    int64_t count = 0;
    for (size_t i = 0; i + 3 < rgba.size(); i += 4)
        if (std::abs(rgba[i] - colour[0]) <= tolerance && std::abs(rgba[i + 1] - colour[1]) <= tolerance && std::abs(rgba[i + 2] - colour[2]) <= tolerance)
            ++count;
    return count;
}

std::vector<std::string> FileNames(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The back ends that can present here: Metal on its stand-in, OpenGL ES where it is built.
std::vector<std::string> PresentingBackEnds()
{
    std::vector<std::string> backEnds{"metal"};
#if REDER_HAS_GLES
    setenv("EGL_PLATFORM", "surfaceless", 0);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    setenv("GALLIUM_DRIVER", "llvmpipe", 0);
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    backEnds.push_back("gles3");
#endif
    return backEnds;
}

// The graphics device's start has the main display make its surface record (and, for OpenGL ES,
// its context), so the record is there before the device and the engine's graphics start on it;
// the null device has no displays. Each back end still presents its frames.
TEST_F(PlayerProgramTest, TheMainDisplaysRecordIsMadeAsTheGraphicsDeviceStarts)
{
    const std::string bundle = MakeBundle();
    std::vector<std::string> backEnds = PresentingBackEnds();
#if REDER_HAS_GLES
    backEnds.push_back("gles2");
#endif
    backEnds.push_back("null");
    for (const std::string& gfx : backEnds)
    {
        const ProcessResult played = Play({"--gfx", gfx, "--frames", "2", "--startup-steps", bundle});
        ASSERT_EQ(played.exitCode, 0) << gfx << played.out << played.err;
        EXPECT_EQ(SummaryLine(played.out).rfind("reder-player: 2 frames", 0), 0u) << gfx << SummaryLine(played.out);
        const std::string table = played.out.substr(played.out.find("startup steps (from the player's main)"));
        const size_t record = table.find("\n  main display's surface record ");
        const size_t device = table.find("\n  graphics device ");
        const size_t engineGraphics = table.find("\n  engine graphics, remaining managers ");
        ASSERT_NE(device, std::string::npos) << table;
        if (gfx == "null")
        {
            EXPECT_EQ(record, std::string::npos) << table;
            continue;
        }
        ASSERT_NE(record, std::string::npos) << gfx << table;
        EXPECT_LT(record, device) << gfx << table;
        EXPECT_LT(device, engineGraphics) << gfx << table;
    }
}

// The text-mesh sample on the back ends that present: the built-in font's glyphs come out as
// bright anti-aliased shapes in the middle of the screen, and nothing else is bright.
TEST_F(PlayerProgramTest, TheTextMeshSampleDrawsItsTextInTheBuiltinFont)
{
    const std::string bundle = MakeBundleFrom(ReadFile(REDER_TEXT_MESH_DESCRIPTION), "text-mesh");
    for (const std::string& gfx : PresentingBackEnds())
    {
        if (gfx == "metal")
            continue; // the Metal stand-in does not run shader programs
        const std::string folder = Path("frames-" + gfx);
        ProcessResult result = Play({"--gfx", gfx, "--frames", "2", "--dump-frames", folder, bundle});
        if (result.out.find("gfx device intialization failed") != std::string::npos && std::getenv("CI") == nullptr)
            GTEST_SKIP() << "no Mesa GL context on this machine";
        ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
        EXPECT_EQ(result.out.find("Font"), std::string::npos) << result.out;
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        ASSERT_TRUE(png_image_begin_read_from_file(&image, (folder + "/frame-000002.png").c_str()));
        image.format = PNG_FORMAT_RGBA;
        std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
        ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr));
        size_t bright = 0, partial = 0, outsideBand = 0;
        for (uint32_t y = 0; y < image.height; ++y)
            for (uint32_t x = 0; x < image.width; ++x)
            {
                const uint8_t red = rgba[(size_t(y) * image.width + x) * 4];
                const bool band = y > image.height * 2 / 5 && y < image.height * 3 / 5;
                bright += red > 200;
                partial += red > 40 && red <= 200;
                outsideBand += red > 40 && !band;
            }
        png_image_free(&image);
        EXPECT_GT(bright, 2000u);
        EXPECT_GT(partial, 200u) << "glyph edges are anti-aliased";
        EXPECT_LT(bright, size_t(image.width) * image.height / 20) << "glyphs, not solid quads";
        EXPECT_EQ(0u, outsideBand);
    }
}

// One PNG per tick's presented frame (the frame start-up presents is not a tick's), at the
// screen size, showing the sample camera's solid blue around the ambient-lit quad.
TEST_F(PlayerProgramTest, DumpFramesWritesEachTicksPresentedFrameAtTheScreenSize)
{
    const std::string bundle = MakeBundle();
    for (const std::string& gfx : PresentingBackEnds())
    {
        SCOPED_TRACE(gfx);
        const std::string folder = Path("frames-" + gfx);
        ProcessResult result = Play({"--device", "iPhone10,3", "--gfx", gfx, "--frames", "3", "--dump-frames", folder, bundle});
        if (gfx == "gles3" && result.out.find("gfx device intialization failed") != std::string::npos && std::getenv("CI") == nullptr)
            GTEST_SKIP() << "no Mesa GL context on this machine";
        ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
        const std::vector<std::string> names = FileNames(folder);
        ASSERT_EQ(names, (std::vector<std::string>{"frame-000001.png", "frame-000002.png", "frame-000003.png"}));
        for (const std::string& name : names)
        {
            EXPECT_EQ(PngSize(ReadFile(folder + "/" + name)), std::make_pair(1125u, 2436u)) << name;
            EXPECT_EQ(PngPixel(folder + "/" + name, 8, 8), (std::array<uint8_t, 4>{0, 0, 255, 255})) << name;
        }
        if (gfx != "gles3")
            continue;
        // The sample's "Lit" quad in the middle: white × the scene's flat ambient (1, 0.5, 0) as
        // the SH constants carry it, (1, 0.214, 0) in linear terms.
        const std::array<uint8_t, 4> centre = PngPixel(folder + "/frame-000003.png", 1125 / 2, 2436 / 2);
        const std::array<int, 3> expected{255, 55, 0};
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(centre[size_t(c)], expected[size_t(c)], 3) << "channel " << c;
    }
}

// --dump-frames-at writes the listed frames only, under their numbers among all presented frames.
TEST_F(PlayerProgramTest, DumpFramesAtWritesOnlyTheListedFrames)
{
    const std::string bundle = MakeBundle();
    for (const std::string& gfx : PresentingBackEnds())
    {
        SCOPED_TRACE(gfx);
        const std::string folder = Path("listed-" + gfx);
        ProcessResult result = Play({"--device", "iPhone8,1", "--gfx", gfx, "--frames", "4", "--dump-frames", folder, "--dump-frames-at", "3,1,9", bundle});
        if (gfx == "gles3" && result.out.find("gfx device intialization failed") != std::string::npos && std::getenv("CI") == nullptr)
            GTEST_SKIP() << "no Mesa GL context on this machine";
        ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
        EXPECT_EQ(FileNames(folder), (std::vector<std::string>{"frame-000001.png", "frame-000003.png"}));
        EXPECT_EQ(PngPixel(folder + "/frame-000003.png", 8, 8), (std::array<uint8_t, 4>{0, 0, 255, 255}));
    }
}

// The light-probe sample: its script finds the scene's eight probes, and on GLES the probe-lit
// quad shows the probes' blue (stored as linear values, drawn as they are) where the quad with
// probes off keeps the flat ambient's orange.
TEST_F(PlayerProgramTest, AProbeLitQuadTakesItsLightFromTheScenesLightProbes)
{
    const std::string description = std::filesystem::path(REDER_SAMPLE_DESCRIPTION).parent_path().string() + "/light-probes.txt";
    const std::string bundle = MakeBundleFrom(ReadFile(description), "light-probes");
    ProcessResult plain = Play({"--gfx", "null", "--frames", "2", bundle});
    ASSERT_EQ(plain.exitCode, 0) << plain.out << plain.err;
    EXPECT_NE(plain.out.find("light probes 8\n"), std::string::npos) << plain.out;

    const std::string folder = Path("frames");
    ProcessResult result = Play({"--gfx", "gles3", "--frames", "3", "--dump-frames", folder, bundle});
    if (result.out.find("gfx device intialization failed") != std::string::npos && std::getenv("CI") == nullptr)
        GTEST_SKIP() << "no Mesa GL context on this machine";
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const std::string frame = folder + "/frame-000003.png";
    const std::pair<uint32_t, uint32_t> size = PngSize(ReadFile(frame));
    const std::array<uint8_t, 4> probeLit = PngPixel(frame, size.first / 10, size.second / 2);
    const std::array<uint8_t, 4> ambientLit = PngPixel(frame, size.first * 9 / 10, size.second / 2);
    const std::array<int, 3> blue{0, 128, 255}, orange{255, 55, 0};
    for (int c = 0; c < 3; ++c)
    {
        EXPECT_NEAR(probeLit[size_t(c)], blue[size_t(c)], 3) << "channel " << c;
        EXPECT_NEAR(ambientLit[size_t(c)], orange[size_t(c)], 3) << "channel " << c;
    }
}

// The splash sample: the engine's logo on the splash's red for two seconds while the first scene
// loads behind it, then the scene's green once the splash has faded. Without the splash (as
// every other sample) the scene's green is there from the first frame.
TEST_F(PlayerProgramTest, TheSplashShowsItsLogoBeforeTheFirstSceneAndFadesIntoIt)
{
    const std::string folder = std::filesystem::path(REDER_SAMPLE_DESCRIPTION).parent_path().string();
    std::string description = ReadFile(folder + "/splash.txt");
    const std::string shaders = "shaders splash.shaders";
    description.replace(description.find(shaders), shaders.size(), "shaders " + folder + "/splash.shaders");
    const std::string splash = MakeBundleFrom(description, "splash");
    const std::string plain = MakeBundleFrom(std::regex_replace(description, std::regex("splash on"), "splash off"), "plain");

    const std::string frames = Path("frames");
    ProcessResult result = Play({"--gfx", "gles3", "--fixed-step", "10", "--frames", "38", "--dump-frames", frames, "--dump-frames-at", "5,12,38", splash});
    if (result.out.find("gfx device intialization failed") != std::string::npos && std::getenv("CI") == nullptr)
        GTEST_SKIP() << "no Mesa GL context on this machine";
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_NE(SummaryLine(result.out).find("1 scenes loaded"), std::string::npos) << result.out;
    // A corner's or the centre's colour in a dumped frame.
    auto pixel = [](const std::string& folder, int frame, bool centre) {
        char name[32];
        std::snprintf(name, sizeof(name), "/frame-%06d.png", frame);
        const std::string file = folder + name;
        const std::pair<uint32_t, uint32_t> size = PngSize(ReadFile(file));
        const std::array<uint8_t, 4> rgba = centre ? PngPixel(file, size.first / 2, size.second / 2) : PngPixel(file, 2, 2);
        return std::array<int, 3>{rgba[0], rgba[1], rgba[2]};
    };
    auto near = [](const std::array<int, 3>& a, const std::array<int, 3>& b) {
        return std::abs(a[0] - b[0]) <= 3 && std::abs(a[1] - b[1]) <= 3 && std::abs(a[2] - b[2]) <= 3;
    };
    const std::array<int, 3> red{255, 0, 0}, white{255, 255, 255}, green{0, 255, 0};
    // Half a second in the logo fades in on the red; a second in it is whole.
    EXPECT_TRUE(near(pixel(frames, 5, false), red));
    EXPECT_FALSE(near(pixel(frames, 5, true), red));
    EXPECT_TRUE(near(pixel(frames, 12, false), red));
    EXPECT_TRUE(near(pixel(frames, 12, true), white));
    // Past the fade the scene is alone.
    EXPECT_TRUE(near(pixel(frames, 38, false), green));
    EXPECT_TRUE(near(pixel(frames, 38, true), green));

    const std::string plainFrames = Path("plain-frames");
    ProcessResult off = Play({"--gfx", "gles3", "--fixed-step", "10", "--frames", "1", "--dump-frames", plainFrames, plain});
    ASSERT_EQ(off.exitCode, 0) << off.out << off.err;
    EXPECT_TRUE(near(pixel(plainFrames, 1, true), green));
}

// The texture-streaming sample: with a roomy budget the checker keeps its top level, squeezed to
// 0.01 MB it drops to the streaming's largest reduction (2) while the camera still wants level 0,
// and it comes back when the budget opens again. The null device streams nothing.
TEST_F(PlayerProgramTest, AStreamedTextureDropsLevelsUnderATightBudgetAndGetsThemBack)
{
    const std::string description = std::filesystem::path(REDER_SAMPLE_DESCRIPTION).parent_path().string() + "/texture-streaming.txt";
    const std::string bundle = MakeBundleFrom(ReadFile(description), "texture-streaming");
    const std::string streamed = "streaming budget 512 loaded 0 desired 0\n"
                                 "streaming budget 0.01 loaded 2 desired 0\n"
                                 "streaming budget 512 loaded 0 desired 0\n";
    for (const char* gfx : {"metal", "gles3", "null"})
    {
        SCOPED_TRACE(gfx);
        ProcessResult result = Play({"--gfx", gfx, "--frames", "35", bundle});
        if (std::string(gfx) == "gles3" && result.out.find("gfx device intialization failed") != std::string::npos && std::getenv("CI") == nullptr)
            continue;
        ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
        std::string lines;
        for (size_t at = result.out.find("streaming budget"); at != std::string::npos; at = result.out.find("streaming budget", at + 1))
            lines += result.out.substr(at, result.out.find('\n', at) + 1 - at);
        if (std::string(gfx) == "null")
            EXPECT_EQ(lines, "streaming budget 512 loaded 0 desired -1\n"
                             "streaming budget 0.01 loaded 0 desired -1\n"
                             "streaming budget 512 loaded 0 desired -1\n");
        else
            EXPECT_EQ(lines, streamed);
    }
}

// An overlay canvas over the sample camera: the sample script's 400 x 200 orange quad covers the
// centre, the camera's blue clear the corner.
TEST_F(PlayerProgramTest, AnOverlayCanvasDrawsItsScriptsQuadOverTheCamera)
{
    const std::string description = std::filesystem::path(REDER_SAMPLE_DESCRIPTION).parent_path().string() + "/canvas-quad.txt";
    const std::string bundle = MakeBundleFrom(ReadFile(description), "canvas-quad");
    const std::string folder = Path("frames");
    ProcessResult result = Play({"--gfx", "gles3", "--frames", "3", "--dump-frames", folder, bundle});
    if (result.out.find("gfx device intialization failed") != std::string::npos && std::getenv("CI") == nullptr)
        GTEST_SKIP() << "no Mesa GL context on this machine";
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const std::string frame = folder + "/frame-000003.png";
    const std::pair<uint32_t, uint32_t> size = PngSize(ReadFile(frame));
    const std::array<uint8_t, 4> centre = PngPixel(frame, size.first / 2, size.second / 2);
    const std::array<uint8_t, 4> corner = PngPixel(frame, 8, 8);
    const std::array<int, 3> orange{255, 128, 0}, blue{0, 0, 255};
    for (int c = 0; c < 3; ++c)
    {
        EXPECT_NEAR(centre[size_t(c)], orange[size_t(c)], 3) << "channel " << c;
        EXPECT_NEAR(corner[size_t(c)], blue[size_t(c)], 3) << "channel " << c;
    }
    // The quad ends 200 pixels right of the centre.
    const std::array<uint8_t, 4> outside = PngPixel(frame, size.first / 2 + 210, size.second / 2);
    EXPECT_EQ(outside[2], 255);
}

// The particles sample: thirty orange billboards of size 2 at the origin glow in the centre of
// the black clear; world (-3, 3) stays black; two runs dump the same frames.
TEST_F(PlayerProgramTest, GlowingParticlesDrawTheSameFramesTwice)
{
    const std::string description = std::filesystem::path(REDER_SAMPLE_DESCRIPTION).parent_path().string() + "/particles.txt";
    const std::string bundle = MakeBundleFrom(ReadFile(description), "particles");
    std::string frames[2];
    for (int run = 0; run < 2; ++run)
    {
        const std::string folder = Path("particle-frames-" + std::to_string(run));
        ProcessResult result = Play({"--gfx", "gles3", "--fixed-step", "60", "--frames", "3", "--dump-frames", folder, "--dump-frames-at", "3", bundle});
        if (result.out.find("gfx device intialization failed") != std::string::npos && std::getenv("CI") == nullptr)
            GTEST_SKIP() << "no Mesa GL context on this machine";
        ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
        frames[run] = folder + "/frame-000003.png";
    }
    const std::pair<uint32_t, uint32_t> size = PngSize(ReadFile(frames[0]));
    const uint32_t unit = size.second / 10; // orthographic size 5: ten units top to bottom
    const std::array<uint8_t, 4> centre = PngPixel(frames[0], size.first / 2, size.second / 2);
    const std::array<uint8_t, 4> away = PngPixel(frames[0], size.first / 2 - 3 * unit, size.second / 2 - 3 * unit);
    const std::array<int, 3> orange{255, 128, 0};
    for (int c = 0; c < 3; ++c)
    {
        EXPECT_NEAR(centre[size_t(c)], orange[size_t(c)], 3) << "channel " << c;
        EXPECT_NEAR(away[size_t(c)], 0, 3) << "channel " << c;
    }
    EXPECT_EQ(ReadFile(frames[0]), ReadFile(frames[1]));
}

// The last frame of a run of the particles sample on OpenGL ES (empty when this machine has no GL
// context), and the count of lit pixels in the fountain's box (-0.3..2.7, -4..1, beside the
// glow) and of stray ones (below y = -4.5 or left of x = -1.5, beside the glow).
class FountainTest : public PlayerProgramTest
{
protected:
    std::string LastFrame(const std::string& name, int frames, std::vector<std::string> device)
    {
        const std::string description = std::filesystem::path(REDER_SAMPLE_DESCRIPTION).parent_path().string() + "/particles.txt";
        if (m_Bundle.empty())
            m_Bundle = MakeBundleFrom(ReadFile(description), "fountain");
        const std::string folder = Path(name), last = std::to_string(frames);
        std::vector<std::string> arguments{"--gfx", "gles3", "--fixed-step", "60", "--frames", last, "--dump-frames", folder, "--dump-frames-at", last, m_Bundle};
        arguments.insert(arguments.begin(), device.begin(), device.end());
        ProcessResult result = Play(arguments);
        EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
        char file[32];
        std::snprintf(file, sizeof file, "/frame-%06d.png", frames);
        return result.out.find("gfx device intialization failed") != std::string::npos ? std::string() : folder + file;
    }
    // Orthographic size 5: ten units top to bottom, the origin in the middle.
    static void CountLit(const std::string& frame, int64_t& fountain, int64_t& stray)
    {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        ASSERT_TRUE(png_image_begin_read_from_file(&image, frame.c_str()));
        image.format = PNG_FORMAT_RGBA;
        std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
        ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr));
        png_image_free(&image);
        const float unit = float(image.height) / 10.0f;
        for (uint32_t py = 0; py < image.height; ++py)
            for (uint32_t px = 0; px < image.width; ++px)
            {
                const uint8_t* pixel = &rgba[(size_t(py) * image.width + px) * 4];
                if (pixel[0] <= 16 && pixel[1] <= 16 && pixel[2] <= 16)
                    continue;
                const float x = (float(px) + 0.5f - float(image.width) / 2.0f) / unit;
                const float y = (float(image.height) / 2.0f - float(py) - 0.5f) / unit;
                const bool glow = x >= -1.05f && x <= 1.05f && y >= -1.05f && y <= 1.05f;
                if (!glow && x >= -0.3f && x <= 2.7f && y >= -4.0f && y <= 1.0f)
                    ++fountain;
                if (!glow && (y < -4.5f || x < -1.5f))
                    ++stray;
            }
    }

    std::string m_Bundle;
};

// The particles sample's fountain, on the smaller phone's screen turned to landscape: its
// particles rise from world (1.2, -4) through its box and nowhere stray; two runs dump the same
// last frame.
TEST_F(FountainTest, TheFountainRisesFromItsConeTheSameWayTwice)
{
    std::ofstream(Path("fountain-turn.txt")) << "@1 rotate 3\n";
    const std::vector<std::string> turned{"--device", "iPhone8,1", "--script", Path("fountain-turn.txt")};
    const std::string frames[2] = {LastFrame("fountain-frames-0", 90, turned), LastFrame("fountain-frames-1", 90, turned)};
    if (frames[0].empty() && std::getenv("CI") == nullptr)
        GTEST_SKIP() << "no Mesa GL context on this machine";
    int64_t fountain = 0, stray = 0;
    CountLit(frames[0], fountain, stray);
    EXPECT_GE(fountain, 100);
    EXPECT_EQ(stray, 0);
    EXPECT_EQ(ReadFile(frames[0]), ReadFile(frames[1]));
}

// Upright, on the default phone, the fountain is in view a third of a second in.
TEST_F(FountainTest, TheFountainIsInViewOnAnUprightPhone)
{
    const std::string frame = LastFrame("fountain-upright", 20, {});
    if (frame.empty() && std::getenv("CI") == nullptr)
        GTEST_SKIP() << "no Mesa GL context on this machine";
    int64_t fountain = 0, stray = 0;
    CountLit(frame, fountain, stray);
    EXPECT_GE(fountain, 100);
    EXPECT_EQ(stray, 0);
}

// Every host frame is a normal one: an engine "-batchmode" argument does not stop the frames
// from being drawn and presented.
TEST_F(PlayerProgramTest, AnEngineBatchModeArgumentStillPresentsEveryFrame)
{
    const std::string bundle = MakeBundle();
    const std::string folder = Path("batch-frames");
    ProcessResult result = Play({"--gfx", "metal", "--frames", "4", "--dump-frames", folder, bundle, "--", "-batchmode"});
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_EQ(FileNames(folder).size(), 4u);
}

// Turned to landscape, the frames turn with the screen; a relative folder is one of the working
// directory the player was started in, not of the data folder the engine works in.
TEST_F(PlayerProgramTest, DumpFramesFollowTheTurnedScreenIntoARelativeFolder)
{
    const std::string bundle = MakeBundle();
    std::ofstream(Path("turn.txt")) << "@1 rotate 3\n";
    for (const std::string& gfx : PresentingBackEnds())
    {
        SCOPED_TRACE(gfx);
        const std::string folder = Path("turned-" + gfx);
        const std::string relative = std::filesystem::relative(folder).string();
        ASSERT_NE(relative.front(), '/');
        ProcessResult result = Play({"--gfx", gfx, "--script", Path("turn.txt"), "--frames", "4", "--dump-frames", relative, bundle});
        if (gfx == "gles3" && result.out.find("gfx device intialization failed") != std::string::npos && std::getenv("CI") == nullptr)
            GTEST_SKIP() << "no Mesa GL context on this machine";
        ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
        ASSERT_EQ(FileNames(folder).size(), 4u);
        // The tick that turns already shows the turned screen.
        EXPECT_EQ(PngSize(ReadFile(folder + "/frame-000001.png")), std::make_pair(1125u, 2436u));
        EXPECT_EQ(PngSize(ReadFile(folder + "/frame-000002.png")), std::make_pair(2436u, 1125u));
        EXPECT_EQ(PngSize(ReadFile(folder + "/frame-000004.png")), std::make_pair(2436u, 1125u));
        EXPECT_EQ(PngPixel(folder + "/frame-000002.png", 8, 8), (std::array<uint8_t, 4>{0, 0, 255, 255}));
    }
}

// The application's life cycle comes from the input script: a resign and an activation print
// their trace lines between the launch and the termination, and the run ends normally. The
// preferences are written at the pause and at the quit, to one file named after the bundle's
// identifier.
TEST_F(PlayerProgramTest, AudioOutWritesTheMixOfEveryStepAsAWavFile)
{
    const std::string bundle = MakeBundle();
    const std::string wav = Path("mix.wav");
    ProcessResult played = Play({"--frames", "60", "--audio-out", wav, bundle});
    ASSERT_EQ(played.exitCode, 0) << played.out << played.err;
    const std::string bytes = ReadFile(wav);
    ASSERT_GE(bytes.size(), 44u);
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    uint32_t dataBytes = 0;
    memcpy(&dataBytes, bytes.data() + 40, 4);
    EXPECT_EQ(dataBytes, bytes.size() - 44);
    // One host step of 48 kHz stereo per update: at least a second for 60 frames at 60 per second.
    EXPECT_GE(dataBytes, 48000u * 4u);
    EXPECT_EQ(dataBytes % 4u, 0u);
}

// A WAV file that cannot be opened, or whose writes fail later on, ends the run with the file's
// line and exit status 1: a run that lost its mix never passes for one that wrote it.
TEST_F(PlayerProgramTest, AnAudioOutFileThatCannotBeWrittenEndsTheRunWithItsReason)
{
    const std::string bundle = MakeBundle();
    struct Case
    {
        std::string file;
        const char* reason;
    };
    std::vector<Case> cases = {
        {Path("missing/mix.wav"), "No such file or directory"},
        {m_Root, "Is a directory"},
        {"/dev/full", "No space left on device"},
    };
    // Permissions do not hold for root.
    if (geteuid() != 0)
    {
        std::filesystem::create_directories(Path("read-only"));
        std::filesystem::permissions(Path("read-only"), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        cases.push_back({Path("read-only/mix.wav"), "Permission denied"});
    }
    for (const Case& c : cases)
    {
        ProcessResult played = Play({"--frames", "60", "--audio-out", c.file, bundle});
        EXPECT_EQ(played.exitCode, 1) << c.file;
        EXPECT_EQ(CountOf(played.err, "reder-player: cannot write " + c.file + ": " + c.reason + "\n"), 1u) << played.err;
        EXPECT_EQ(SummaryLine(played.out), "") << "no frame runs";
    }

    // Writes that start failing once the file holds 50 KiB (a second of the mix is 188 KiB).
    const std::string wav = Path("mix.wav");
    ProcessResult limited = Run({"/bin/sh", "-c", "trap '' XFSZ; ulimit -f 100; exec \"$0\" \"$@\"", REDER_PLAYER, "--preferences-path", Path("preferences"),
                                 "--frames", "60", "--audio-out", wav, bundle});
    EXPECT_EQ(limited.exitCode, 1) << limited.err;
    EXPECT_EQ(CountOf(limited.err, "reder-player: cannot write " + wav + ": File too large\n"), 1u) << limited.err;

    // A game whose sound is off writes no file at all.
    const std::string silent = MakeBundle("manager AudioManager m_DisableAudio=1", "silent");
    ProcessResult quiet = Play({"--frames", "10", "--audio-out", Path("silent.wav"), silent});
    EXPECT_EQ(quiet.exitCode, 1);
    EXPECT_EQ(CountOf(quiet.err, "reder-player: cannot write " + Path("silent.wav") + ": the game started no sound output\n"), 1u) << quiet.err;
    EXPECT_FALSE(std::filesystem::exists(Path("silent.wav")));
}

TEST_F(PlayerProgramTest, ScriptedLifeCycleEventsPrintTheirTraceLines)
{
    const std::string bundle = MakeBundle();
    EXPECT_NE(ReadFile(bundle + "/Info.txt").find("CFBundleIdentifier=com.Reder.Reder-Sample\n"), std::string::npos);
    // A damaged preferences file is reported and kept aside; the run goes on with empty defaults.
    const std::string preferences = Path("preferences/com.Reder.Reder-Sample.json");
    std::filesystem::create_directories(Path("preferences"));
    std::ofstream(preferences) << "{\"coins\": ";
    std::ofstream(Path("life.txt")) << "@3 resign\n@4 background\n@5 foreground\n@5 activate\n@6 low-memory\n@7 rotate 3\n";
    ProcessResult result = Play({"--device", "iPhone10,3", "--script", Path("life.txt"), "--frames", "10", bundle});
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    const char* lines[] = {"-> applicationDidFinishLaunching()\n", "-> applicationDidBecomeActive()\n", "-> applicationWillResignActive()\n",
                           "-> applicationDidEnterBackground()\n", "-> applicationWillEnterForeground()\n", "-> applicationDidBecomeActive()\n",
                           "WARNING -> applicationDidReceiveMemoryWarning()\n", "-> applicationWillTerminate()\n"};
    size_t at = 0;
    for (const char* line : lines)
    {
        at = result.out.find(line, at);
        ASSERT_NE(at, std::string::npos) << line << "in order in\n" << result.out;
        ++at;
    }
    EXPECT_EQ(SummaryLine(result.out).rfind("reder-player: 10 frames", 0), 0u) << SummaryLine(result.out);
    EXPECT_NE(result.out.find("is not valid JSON"), std::string::npos) << result.out;
    EXPECT_EQ(ReadFile(preferences + ".corrupt"), "{\"coins\": ");
    // Only the analytics session's id and count were stored since.
    EXPECT_EQ(ReadFile(preferences).rfind("{\"reder.player_session_count\":\"1\",\"reder.player_sessionid\":\"", 0), 0u) << ReadFile(preferences);
}

// The host's own log goes to standard error; the engine's lines, which the host's log handler
// prints through the platform log, stay on standard output with the life-cycle trace and the
// summary.
TEST_F(PlayerProgramTest, TheHostLogsOnStandardErrorAndTheEngineOnStandardOutput)
{
    const std::string bundle = MakeBundle();
    std::ofstream(Path("urls.txt")) << "@2 open-url reder://level/3 com.example.app\n@3 local-notification Come back\n";
    ProcessResult plain = Play({"--script", Path("urls.txt"), "--frames", "5", bundle});
    ASSERT_EQ(plain.exitCode, 0) << plain.out << plain.err;
    EXPECT_EQ(plain.err.rfind("Built from '2018.4/staging' branch, Version '2018.4.36f1 (6cd387d23174)'", 0), 0u) << plain.err;
    EXPECT_NE(plain.out.find("Loading player data from "), std::string::npos);
    EXPECT_EQ(plain.err.find("Loading player data from "), std::string::npos) << plain.err;
    EXPECT_NE(plain.out.find("-> applicationDidFinishLaunching()\n"), std::string::npos);
    EXPECT_EQ(SummaryLine(plain.out).rfind("reder-player: 5 frames", 0), 0u);
}

// Scripted keys, touches and key commands reach the input manager's axes: "right" held from frame
// 5 moves "Horizontal" a tenth a frame at 30 frames a second, a touch holds mouse 0 and so "Fire1",
// a shifted key command holds "left shift" and so "Fire3" until half a second after it, and a pad's
// pause press shows joystick button 0 ("Fire1") for one frame.
TEST_F(PlayerProgramTest, ScriptedInputDrivesTheTracedAxes)
{
    const std::string bundle = MakeBundle();
    std::ofstream(Path("keys.txt")) << "@3 touch 1 began 100 200\n@5 key 275 down\n@6 touch 1 ended 100 200\n@8 press q shift\n"
                                       "@9 pad 1 connect extended Maker\n@10 pad 1 pause\n@20 key 275 up\n";
    ProcessResult result = Play({"--fixed-step", "30", "--trace-axis", "Horizontal", "--trace-axis", "Fire1", "--trace-axis", "Fire3",
                                 "--script", Path("keys.txt"), "--frames", "30", bundle});
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const char* lines[] = {"axis Horizontal 4 0\n", "axis Horizontal 5 0.1\n", "axis Horizontal 6 0.2\n", "axis Horizontal 14 1\n",
                           "axis Horizontal 19 1\n", "axis Horizontal 20 0.9\n", "axis Fire1 2 0\n", "axis Fire1 3 1\n",
                           "axis Fire1 5 1\n", "axis Fire1 6 0\n", "axis Fire3 8 1\n", "axis Fire3 21 1\n", "axis Fire3 24 0\n",
                           "axis Fire1 9 0\n", "axis Fire1 10 1\n", "axis Fire1 11 0\n"};
    for (const char* line : lines)
        EXPECT_NE(result.out.find(line), std::string::npos) << line << " in\n" << result.out;
}

TEST_F(PlayerProgramTest, CommandLineHelpAndErrors)
{
    ProcessResult help = Play({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.out.rfind("Usage: reder-player", 0), 0u) << help.out;
    EXPECT_NE(help.out.find("--device MODEL"), std::string::npos) << help.out;

    ProcessResult unknownDevice = Play({"--device", "Pixel7", Path("anything")});
    EXPECT_EQ(unknownDevice.exitCode, 1);
    EXPECT_EQ(unknownDevice.err.rfind("reder-player: unknown device 'Pixel7' (known: iPhone10,3, ", 0), 0u) << unknownDevice.err;

    ProcessResult noBundle = Play({"--frames", "3"});
    EXPECT_EQ(noBundle.exitCode, 1);
    EXPECT_EQ(noBundle.err.rfind("reder-player: no BUNDLE given\n", 0), 0u) << noBundle.err;

    std::ofstream(Path("bad-input.txt")) << "@1 touch 1 sideways 0 0\n";
    ProcessResult badScript = Play({"--script", Path("bad-input.txt"), Path("anything")});
    EXPECT_EQ(badScript.exitCode, 1);
    EXPECT_NE(badScript.err.find("line 1"), std::string::npos) << badScript.err;

    // A folder or a device given as the script is refused, not read as empty or without end.
    for (const auto& [script, reason] : {std::pair<std::string, std::string>{m_Root, "is a directory"}, {"/dev/zero", "is not a regular file"}})
    {
        ProcessResult refused = Play({"--script", script, Path("anything")});
        EXPECT_EQ(refused.exitCode, 1) << script;
        EXPECT_EQ(refused.err, "reder-player: " + script + ": cannot read the input script: " + reason + "\n");
    }

    ProcessResult toolUsage = Run({REDER_MAKE_BUNDLE, "only-one-argument"});
    EXPECT_EQ(toolUsage.exitCode, 1);
    EXPECT_NE(toolUsage.err.find("Usage: reder-make-bundle DESCRIPTION BUNDLE"), std::string::npos);
}
// The web-fetch sample against a TLS server of the test's own: the script prints the answer it
// got, the same way on every run; without a network the request ends before connecting.
TEST_F(PlayerProgramTest, AScriptFetchesFromALocalServerOverTls)
{
    std::filesystem::create_directories(Path("site"));
    std::ofstream(Path("site/hello.txt")) << "hello from the local server";
    NetTestServer server;
    NetTestServer::Options options;
    options.root = Path("site");
    options.tls = true;
    ASSERT_TRUE(server.Start(options));
    const std::string ca = server.WriteCaFile(m_Root);
    const std::string description = std::regex_replace(ReadFile(REDER_WEB_FETCH_DESCRIPTION), std::regex("PORT"), std::to_string(server.GetPort()));
    const std::string hello = MakeBundleFrom(description, "hello");
    const std::string missing = MakeBundleFrom(std::regex_replace(description, std::regex("hello.txt"), "missing.txt"), "missing");
    struct Case
    {
        std::string bundle;
        std::vector<std::string> network;
        std::string line;
    };
    const Case cases[] = {
        {hello, {"--network", "loopback", "--ca-file", ca}, "fetch 200 hello from the local server\n"},
        {missing, {"--network", "loopback", "--ca-file", ca}, "fetch 404 "},
        {hello, {}, "fetch error No Internet Connection\n"},
    };
    for (const Case& c : cases)
    {
        std::vector<std::string> arguments = c.network;
        arguments.insert(arguments.end(), {"--fixed-step", "30", "--frames", "60", c.bundle});
        ProcessResult first = Play(arguments);
        ProcessResult second = Play(arguments);
        EXPECT_EQ(first.exitCode, 0) << first.err;
        EXPECT_NE(first.out.find(c.line), std::string::npos) << c.line << " in\n" << first.out;
        EXPECT_EQ(WithoutTimes(first.out), WithoutTimes(second.out));
    }
    server.Stop();
}

// The first level on OpenGL ES: at frame 60 the red hero covers the pixel the run prints for it,
// and the camera's blue clear the corner.
TEST_F(PlayerProgramTest, TheFirstLevelsHeroIsRedAtItsPrintedPixel)
{
    const std::string folderOfSamples = std::filesystem::path(REDER_SAMPLE_DESCRIPTION).parent_path().string();
    const std::string bundle = MakeBundleFrom(ReadFile(folderOfSamples + "/first-level.txt"), "first-level");
    const std::string folder = Path("level-frames");
    ProcessResult result = Play({"--gfx", "gles3", "--fixed-step", "60", "--frames", "60", "--dump-frames", folder, "--dump-frames-at", "60", "--script",
                                 folderOfSamples + "/first-level.input", bundle});
    if (result.out.find("gfx device intialization failed") != std::string::npos && std::getenv("CI") == nullptr)
        GTEST_SKIP() << "no Mesa GL context on this machine";
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    std::smatch pixel;
    ASSERT_TRUE(std::regex_search(result.out, pixel, std::regex("hero pixel 60 ([0-9]+) ([0-9]+)\n"))) << result.out;
    const std::string frame = folder + "/frame-000060.png";
    const std::array<uint8_t, 4> hero = PngPixel(frame, uint32_t(std::stoul(pixel[1])), uint32_t(std::stoul(pixel[2])));
    const std::array<uint8_t, 4> corner = PngPixel(frame, 8, 8);
    const std::array<int, 3> red{255, 0, 0}, blue{0, 0, 255};
    for (int c = 0; c < 3; ++c)
    {
        EXPECT_NEAR(hero[size_t(c)], red[size_t(c)], 8) << "channel " << c;
        EXPECT_NEAR(corner[size_t(c)], blue[size_t(c)], 8) << "channel " << c;
    }
}

// The menus on OpenGL ES: two frames past the one the HUD shows in, the health row's three red
// 60-pixel slots are on screen side by side (none hides another); two frames past the title's,
// none of that red is.
TEST_F(PlayerProgramTest, TheMenusHudShowsItsRedHealthSlotsOverTheLevel)
{
    const std::string folderOfSamples = std::filesystem::path(REDER_SAMPLE_DESCRIPTION).parent_path().string();
    const std::string bundle = MakeBundleFrom(ReadFile(folderOfSamples + "/menus.txt"), "menus");
    const std::string input = folderOfSamples + "/menus.input";
    const ProcessResult headless = Play({"--device", "iPhone8,1", "--fixed-step", "60", "--frames", "400", "--script", input, bundle});
    ASSERT_EQ(headless.exitCode, 0) << headless.out << headless.err;
    std::smatch title, hud;
    ASSERT_TRUE(std::regex_search(headless.out, title, std::regex("menu ([0-9]+) title\n"))) << headless.out;
    ASSERT_TRUE(std::regex_search(headless.out, hud, std::regex("menu ([0-9]+) hud\n"))) << headless.out;
    const int hudFrame = std::stoi(hud[1]);
    const std::string folder = Path("menus-frames");
    const std::string titleFrame = std::to_string(std::stoi(title[1]) + 2);
    ProcessResult result = Play({"--gfx", "gles3", "--device", "iPhone8,1", "--fixed-step", "60", "--frames", std::to_string(hudFrame + 2), "--dump-frames",
                                 folder, "--dump-frames-at", titleFrame + "," + std::to_string(hudFrame + 2), "--script", input, bundle});
    if (result.out.find("gfx device intialization failed") != std::string::npos && std::getenv("CI") == nullptr)
        GTEST_SKIP() << "no Mesa GL context on this machine";
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_NE(result.out.find("menu " + std::to_string(hudFrame) + " hud\n"), std::string::npos) << result.out;
    const auto frameFile = [&folder](int frame) {
        char name[32];
        std::snprintf(name, sizeof name, "/frame-%06d.png", frame);
        return folder + name;
    };
    const std::array<int, 3> healthRed{230, 20, 20};
    EXPECT_GE(PngPixelsNear(frameFile(hudFrame + 2), healthRed, 3), 3 * 60 * 60);
    EXPECT_EQ(PngPixelsNear(frameFile(std::stoi(title[1]) + 2), healthRed, 3), 0);
}

// The first level's rope on OpenGL ES: at frame 60 the yellow strip covers the pixel the run
// prints for its last link.
TEST_F(PlayerProgramTest, TheFirstLevelsRopeIsYellowAtItsPrintedPixel)
{
    const std::string folderOfSamples = std::filesystem::path(REDER_SAMPLE_DESCRIPTION).parent_path().string();
    const std::string bundle = MakeBundleFrom(ReadFile(folderOfSamples + "/first-level.txt"), "first-level-rope");
    const std::string folder = Path("rope-frames");
    ProcessResult result = Play({"--gfx", "gles3", "--fixed-step", "60", "--frames", "60", "--dump-frames", folder, "--dump-frames-at", "60", "--script",
                                 folderOfSamples + "/first-level.input", bundle});
    if (result.out.find("gfx device intialization failed") != std::string::npos && std::getenv("CI") == nullptr)
        GTEST_SKIP() << "no Mesa GL context on this machine";
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    std::smatch pixel;
    ASSERT_TRUE(std::regex_search(result.out, pixel, std::regex("rope pixel 60 ([0-9]+) ([0-9]+)\n"))) << result.out;
    const std::array<uint8_t, 4> rope = PngPixel(folder + "/frame-000060.png", uint32_t(std::stoul(pixel[1])), uint32_t(std::stoul(pixel[2])));
    const std::array<int, 3> yellow{255, 255, 0};
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(rope[size_t(c)], yellow[size_t(c)], 8) << "channel " << c;
}

// The first level's hill on OpenGL ES: at frame 60 its green fill covers the pixel the run
// prints inside it.
TEST_F(PlayerProgramTest, TheFirstLevelsHillIsGreenAtItsPrintedPixel)
{
    const std::string folderOfSamples = std::filesystem::path(REDER_SAMPLE_DESCRIPTION).parent_path().string();
    const std::string bundle = MakeBundleFrom(ReadFile(folderOfSamples + "/first-level.txt"), "first-level-shape");
    const std::string folder = Path("shape-frames");
    ProcessResult result = Play({"--gfx", "gles3", "--fixed-step", "60", "--frames", "60", "--dump-frames", folder, "--dump-frames-at", "60", "--script",
                                 folderOfSamples + "/first-level.input", bundle});
    if (result.out.find("gfx device intialization failed") != std::string::npos && std::getenv("CI") == nullptr)
        GTEST_SKIP() << "no Mesa GL context on this machine";
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    std::smatch pixel;
    ASSERT_TRUE(std::regex_search(result.out, pixel, std::regex("shape pixel 60 ([0-9]+) ([0-9]+)\n"))) << result.out;
    const std::array<uint8_t, 4> hill = PngPixel(folder + "/frame-000060.png", uint32_t(std::stoul(pixel[1])), uint32_t(std::stoul(pixel[2])));
    const std::array<int, 3> green{0, 255, 0};
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(hill[size_t(c)], green[size_t(c)], 8) << "channel " << c;
}

// The first level's camera: it follows the hero right, and while the hero is in the camera area
// the view's lower edge stays a unit above the ground line; the hero leaves the area again before
// the level ends; two runs print the same lines.
TEST_F(PlayerProgramTest, TheFirstLevelsCameraFollowsTheHeroAndRisesInItsArea)
{
    const std::string folderOfSamples = std::filesystem::path(REDER_SAMPLE_DESCRIPTION).parent_path().string();
    const std::string bundle = MakeBundleFrom(ReadFile(folderOfSamples + "/first-level.txt"), "first-level-camera");
    const std::vector<std::string> arguments{"--fixed-step", "60", "--frames", "900", "--script", folderOfSamples + "/first-level.input", bundle};
    const std::regex cameraLine("camera [^\n]*\n");
    const auto cameraLines = [&] {
        ProcessResult result = Play(arguments);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        std::string lines;
        for (std::sregex_iterator it(result.out.begin(), result.out.end(), cameraLine), end; it != end; ++it)
            lines += it->str();
        return lines;
    };
    const std::string lines = cameraLines();
    EXPECT_EQ(lines, cameraLines());
    std::istringstream in(lines);
    std::string line;
    bool zoned = false, zonedBefore = false;
    int zoneFrame = -1;
    float firstX = NAN, lastXBefore = NAN, lastYBefore = NAN;
    while (std::getline(in, line))
    {
        int frame = 0;
        char state[4] = {};
        float x = 0, y = 0, z = 0, halfHeight = 0;
        if (std::sscanf(line.c_str(), "camera zone %d %3s", &frame, state) == 2)
        {
            zoned = std::string(state) == "on";
            zonedBefore = zonedBefore || zoned;
            zoneFrame = frame;
            continue;
        }
        ASSERT_EQ(5, std::sscanf(line.c_str(), "camera %d %f %f %f %f", &frame, &x, &y, &z, &halfHeight)) << line;
        if (!zonedBefore)
        {
            firstX = std::isnan(firstX) ? x : firstX;
            lastXBefore = x;
            lastYBefore = y;
        }
        else if (zoned && frame > zoneFrame)
        {
            EXPECT_GE(y, 1.0f + halfHeight - 0.01f) << line;
            EXPECT_GE(y, lastYBefore + 2.0f) << line;
        }
    }
    EXPECT_TRUE(zonedBefore) << lines;
    EXPECT_FALSE(zoned) << "the hero leaves the area before the level ends\n" << lines;
    EXPECT_GT(lastXBefore - firstX, 3.0f) << lines;
}
} // namespace

namespace
{
// The GUI probe: a scripted touch on its laid-out "Go" button presses it once, the same way in two
// runs; a touch beside the area presses nothing.
TEST_F(PlayerProgramTest, AScriptedTouchPressesALaidOutGUIButton)
{
    const std::string bundle = MakeBundleFrom(ReadFile(REDER_GUI_PROBE_DESCRIPTION), "gui-probe");
    std::ofstream(Path("press.txt")) << "@5 touch 1 began 40 60\n@6 touch 1 ended 40 60\n";
    std::ofstream(Path("miss.txt")) << "@5 touch 1 began 300 700\n@6 touch 1 ended 300 700\n";
    const std::regex line("GuiProbe: [^\n]*\n");
    const auto probeLines = [&](const std::string& script) {
        ProcessResult result = Play({"--fixed-step", "60", "--frames", "20", "--script", Path(script), bundle});
        EXPECT_EQ(result.exitCode, 0) << result.out + result.err;
        std::string lines;
        for (std::sregex_iterator it(result.out.begin(), result.out.end(), line), end; it != end; ++it)
            lines += it->str();
        return lines;
    };
    const std::string pressed = probeLines("press.txt");
    EXPECT_TRUE(std::regex_match(pressed, std::regex("GuiProbe: Go pressed at frame [0-9]+\nGuiProbe: presses=1\n"))) << pressed;
    EXPECT_EQ(probeLines("press.txt"), pressed);
    EXPECT_EQ(probeLines("miss.txt"), "GuiProbe: presses=0\n");
}

// Drawn on OpenGL ES with the sample's own skin over the built-in one: the button's red skin
// background inside its rect, the clear colour in the corner, and the label's white text below.
TEST_F(PlayerProgramTest, TheGUIProbesButtonAndLabelAreDrawn)
{
    const std::string bundle = MakeBundleFrom(ReadFile(REDER_GUI_PROBE_DESCRIPTION), "gui-probe");
    const std::string folder = Path("gui-frames");
    ProcessResult result = Play({"--gfx", "gles3", "--frames", "3", "--dump-frames", folder, bundle});
    if (result.out.find("gfx device intialization failed") != std::string::npos && std::getenv("CI") == nullptr)
        GTEST_SKIP() << "no Mesa GL context on this machine";
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const std::string frame = folder + "/frame-000003.png";
    const std::array<uint8_t, 4> button = PngPixel(frame, 120, 180);
    const std::array<uint8_t, 4> corner = PngPixel(frame, 8, 8);
    const std::array<int, 3> skinRed{200, 60, 60}, blue{0, 0, 255};
    for (int c = 0; c < 3; ++c)
    {
        EXPECT_NEAR(button[size_t(c)], skinRed[size_t(c)], 3) << "channel " << c;
        EXPECT_NEAR(corner[size_t(c)], blue[size_t(c)], 3) << "channel " << c;
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, frame.c_str()));
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr));
    ASSERT_GT(image.width, 660u);
    // The label's glyphs, anti-aliased from the font's atlas: light where the blue shows none.
    int white = 0;
    for (uint32_t y = 420; y <= 540; ++y)
        for (uint32_t x = 60; x <= 660; ++x)
        {
            const uint8_t* p = &rgba[(size_t(y) * image.width + x) * 4];
            white += p[0] >= 128 && p[1] >= 128 && p[2] >= 128 ? 1 : 0;
        }
    EXPECT_GE(white, 20) << "the label's white text";
}
// The touch-targets sample: a tap over two overlapping targets reaches only "A" (Order 1, it
// swallows the touch), the same tap from a remote's touch surface reaches neither, and a game pad plugged in afterwards turns the input mode to the
// controller; two runs say the same.
TEST_F(PlayerProgramTest, ATapReachesTheFirstSwallowingTargetAndAPadSwitchesTheInputMode)
{
    const std::string bundle = MakeBundleFrom(ReadFile(REDER_TOUCH_TARGETS_DESCRIPTION), "touch");
    std::string lines[2];
    for (std::string& text : lines)
    {
        ProcessResult result = Play({"--fixed-step", "60", "--frames", "40", "--script", REDER_TOUCH_TARGETS_INPUT, bundle});
        ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
        std::istringstream out(result.out);
        for (std::string line; std::getline(out, line);)
            if (line.rfind("input ", 0) == 0)
                text += line + "\n";
    }
    const std::string& text = lines[0];
    EXPECT_EQ(lines[0], lines[1]);
    const std::regex began("input [0-9]+ touch A began\n"), tapped("input [0-9]+ touch A tapped\n"), controller("input [0-9]+ mode 4\n");
    std::smatch first, tap, mode;
    ASSERT_TRUE(std::regex_search(text, first, began)) << text;
    ASSERT_TRUE(std::regex_search(text, tap, tapped)) << text;
    ASSERT_TRUE(std::regex_search(text, mode, controller)) << text;
    EXPECT_LT(first.position(0), tap.position(0)) << text;
    EXPECT_LT(tap.position(0), mode.position(0)) << text;
    EXPECT_EQ(text.find("touch B"), std::string::npos) << text;
    EXPECT_EQ(CountOf(text, "touch A began"), 1u) << "the indirect touch is refused: " << text;
}

// The recording sound kit's trace: each call once, with its frame, the same in two runs, and
// nothing without the option.
TEST_F(PlayerProgramTest, TraceSoundPrintsEveryKitCallWithItsFrame)
{
    const std::string bundle = MakeBundleFrom(ReadFile(REDER_SOUND_TRACE_DESCRIPTION), "sound-trace");
    std::string lines[2];
    for (std::string& text : lines)
    {
        ProcessResult result = Play({"--fixed-step", "30", "--frames", "3", "--trace-sound", bundle});
        ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
        std::istringstream out(result.out);
        for (std::string line; std::getline(out, line);)
            if (line.rfind("sound ", 0) == 0)
                text += line + "\n";
    }
    EXPECT_EQ(lines[0], lines[1]);
    EXPECT_EQ(lines[0], "sound 1 PostEvent 5 Emitter 1\nsound 1 SetRTPCValue Wind 0\n");
    ProcessResult quiet = Play({"--fixed-step", "30", "--frames", "3", bundle});
    EXPECT_EQ(quiet.out.find("sound "), std::string::npos) << quiet.out;
}

// The UI button sample: a scripted touch on the button clicks it once and selects it, a touch
// beside it does nothing, and two runs print the same lines; drawn, the green button fills the
// centre over the blue clear and the white "Hi" sits inside its rect, none of it above.
TEST_F(PlayerProgramTest, ATouchOnTheUIButtonClicksItOnceAndTheSceneDrawsButtonAndText)
{
    const std::string description = std::filesystem::path(REDER_SAMPLE_DESCRIPTION).parent_path().string() + "/ui-button.txt";
    const std::string bundle = MakeBundleFrom(ReadFile(description), "ui-button");
    auto reporterLines = [](const std::string& out) {
        std::string lines;
        for (size_t at = out.find("ClickReporter: "); at != std::string::npos; at = out.find("ClickReporter: ", at + 1))
            lines += out.substr(at, out.find('\n', at) - at + 1);
        return lines;
    };
    std::ofstream(Path("click.txt")) << "@5 touch 1 began 187 406\n@6 touch 1 ended 187 406\n";
    std::ofstream(Path("beside.txt")) << "@5 touch 1 began 20 20\n@6 touch 1 ended 20 20\n";
    std::string runs[2];
    for (std::string& lines : runs)
    {
        ProcessResult result = Play({"--fixed-step", "60", "--frames", "20", "--script", Path("click.txt"), bundle});
        ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
        lines = reporterLines(result.out);
    }
    EXPECT_TRUE(std::regex_match(runs[0], std::regex("ClickReporter: click 1 at frame [0-9]+\nClickReporter: clicks=1 selected=Button\n"))) << runs[0];
    EXPECT_EQ(runs[0], runs[1]);
    ProcessResult beside = Play({"--fixed-step", "60", "--frames", "20", "--script", Path("beside.txt"), bundle});
    EXPECT_EQ(reporterLines(beside.out), "ClickReporter: clicks=0 selected=none\n") << beside.out;

    const std::string folder = Path("ui-frames");
    ProcessResult drawn = Play({"--gfx", "gles3", "--frames", "3", "--dump-frames", folder, bundle});
    if (drawn.out.find("gfx device intialization failed") != std::string::npos && std::getenv("CI") == nullptr)
        GTEST_SKIP() << "no Mesa GL context on this machine";
    ASSERT_EQ(drawn.exitCode, 0) << drawn.out << drawn.err;
    const std::string frame = folder + "/frame-000003.png";
    const std::pair<uint32_t, uint32_t> size = PngSize(ReadFile(frame));
    const std::array<uint8_t, 4> centre = PngPixel(frame, size.first / 2, size.second / 2);
    const std::array<uint8_t, 4> corner = PngPixel(frame, 8, 8);
    const std::array<int, 3> green{0, 204, 51}, blue{0, 0, 255};
    for (int c = 0; c < 3; ++c)
    {
        EXPECT_NEAR(centre[size_t(c)], green[size_t(c)], 3) << "channel " << c;
        EXPECT_NEAR(corner[size_t(c)], blue[size_t(c)], 3) << "channel " << c;
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, frame.c_str()));
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr));
    // The text's rect, 600 x 200 about (0.5, 0.75) of the screen, in rows from the top.
    const uint32_t left = image.width / 2 - 300, top = image.height / 4 - 100;
    auto whiteIn = [&](uint32_t firstRow, uint32_t rows) {
        int white = 0;
        for (uint32_t y = firstRow; y < firstRow + rows; ++y)
            for (uint32_t x = left; x < left + 600; ++x)
            {
                const uint8_t* p = &rgba[(size_t(y) * image.width + x) * 4];
                white += p[0] >= 200 && p[1] >= 200 && p[2] >= 200 ? 1 : 0;
            }
        return white;
    };
    const int inside = whiteIn(top, 200);
    EXPECT_GE(inside, 500);
    EXPECT_LT(inside, 600 * 200 * 6 / 10) << "glyphs, not a filled rect";
    EXPECT_EQ(whiteIn(top - 80, 80), 0);
}
// The cut-scene sample: the video plug-in plays the 1 s clip from the streaming assets; the
// probe hears the start, then the end about 30 frames later, and was not updated in between
// (the engine was paused); two runs print the same lines.
TEST_F(PlayerProgramTest, ACutsceneStartsEndsAboutASecondLaterAndPausesTheEngine)
{
    const std::string bundle = MakeBundleFrom(ReadFile(REDER_CUTSCENE_DESCRIPTION), "cutscene");
    std::string lines[2];
    for (std::string& text : lines)
    {
        ProcessResult result = Play({"--fixed-step", "30", "--frames", "90", bundle});
        ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
        std::istringstream out(result.out);
        for (std::string line; std::getline(out, line);)
            if (line.rfind("cutscene ", 0) == 0 || line.rfind("updates while playing", 0) == 0)
                text += line + "\n";
    }
    EXPECT_EQ(lines[0], lines[1]);
    double start = -1, end = -1;
    ASSERT_EQ(std::sscanf(lines[0].c_str(), "cutscene start at %lf s\ncutscene end at %lf s\n", &start, &end), 2) << lines[0];
    EXPECT_NEAR(end - start, 1.0, 0.1) << lines[0];
    EXPECT_NE(lines[0].find("updates while playing 0\n"), std::string::npos) << lines[0];
}

// Game Center through the GameKit stand-in: the sample player signs in, reports and loads one
// score; without the framework sign-in fails with its text; two runs print the same lines.
TEST_F(PlayerProgramTest, TheSocialProbeSignsInReportsAndLoadsAScoreOnlyWithGameKit)
{
    const std::string bundle = MakeBundleFrom(ReadFile(REDER_SOCIAL_DESCRIPTION), "social");
    // The kit answers on its own thread: a loaded machine may take many headless frames to reply.
    auto socialLines = [&](const char* mode) {
        ProcessResult result = Play({"--gamekit", mode, "--fixed-step", "30", "--frames", "600", bundle});
        EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
        std::string text;
        std::istringstream out(result.out);
        for (std::string line; std::getline(out, line);)
            if (line.rfind("signed in", 0) == 0 || line.rfind("achievement reported", 0) == 0 || line.rfind("leaderboard scores", 0) == 0)
                text += line + "\n";
        return text;
    };
    const std::string sample = socialLines("sample");
    EXPECT_EQ(sample, "signed in true\nachievement reported true\nleaderboard scores 1\n");
    EXPECT_EQ(socialLines("sample"), sample);
    EXPECT_EQ(socialLines("none"), "signed in false GameCenter is not supported\n");
}

// A stored sequence played by a director from the start: its animator track moves Body along the
// clip (x = 2 t over its first 2 s) and its active-state track shows Door over [1, 2) s.
TEST_F(PlayerProgramTest, ADirectorPlaysAStoredSequencesAnimatorAndActiveStateTracks)
{
    const std::string bundle = MakeBundleFrom(ReadFile(REDER_SEQUENCE_DESCRIPTION), "sequence");
    ProcessResult result = Play({"--fixed-step", "60", "--frames", "151", bundle});
    ASSERT_EQ(result.exitCode, 0) << result.out + result.err;
    const std::regex probe("SequenceProbe: frame=([0-9]+) t=(-?[0-9.]+) x=(-?[0-9.]+) active=([01])");
    std::map<int, std::pair<float, int>> frames;
    float t60 = 0.0f;
    for (std::sregex_iterator it(result.out.begin(), result.out.end(), probe), end; it != end; ++it)
    {
        const int frame = std::stoi((*it)[1].str());
        const float t = std::stof((*it)[2].str());
        frames[frame] = {std::stof((*it)[3].str()), std::stoi((*it)[4].str())};
        if (frame == 60)
            t60 = t;
        if (t < 2.0f)
        {
            EXPECT_NEAR(frames[frame].first, 2.0f * t, 0.02f) << (*it).str();
        }
    }
    ASSERT_EQ(frames.size(), 5u) << result.out;
    EXPECT_NEAR(frames[60].first, 2.0f, 0.05f) << "t " << t60;
    EXPECT_EQ(frames[30].second, 0);
    EXPECT_EQ(frames[90].second, 1);
    EXPECT_EQ(frames[150].second, 0);
}

} // namespace
