// The sample world in a window under a virtual X server of the test's own, played through the X
// server's XTEST extension as a person plays it: a click takes the title on, taps on the map's
// panel band start the first level, and there the right arrow and space reach the game and the
// held arrow walks the hero right in the rectangles the world prints. The player writes to a
// pseudo-terminal, so its lines arrive as they are printed and the test answers them at once.
// Skips where Xvfb is not installed or cannot start.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <thread>
#include <vector>
#include "tests/support/ChildProcess.h"
// Last: Xlib's macros (None, Bool, Status) would rewrite the other headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include "tests/support/TestRunFolder.h"

extern char** environ;

namespace
{
using Clock = std::chrono::steady_clock;

// Fixed steps a second: the hero rectangle (every 60 frames) comes three times a second of game
// time, and the window keeps up with real time on the software rasteriser.
constexpr int kStepsPerSecond = 180;
constexpr double kWindowScale = 0.5;
// The default device's screen in points, where the world's scripted play-through taps.
constexpr int kScreenWidth = 375;
constexpr int kScreenHeight = 667;
// Real-time limits only a hang reaches: on a slow machine (or a sanitized build) the player's
// frames come later, never differently.
constexpr double kHangSeconds = 120.0;

pid_t Spawn(std::vector<std::string> arguments, posix_spawn_file_actions_t& actions)
{
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? child : 0;
}

// Xvfb on a free display, named in DISPLAY while it runs.
class VirtualDisplay
{
public:
    bool Start(std::string& why)
    {
        if (access("/usr/bin/Xvfb", X_OK) != 0)
        {
            why = "Xvfb is not installed";
            return false;
        }
        int ready[2];
        if (pipe(ready) != 0)
            return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, ready[0]);
        // No output of the test's: a server left behind by a test that died must not hold the
        // test runner's pipe open.
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        m_Server = Spawn({"/usr/bin/Xvfb", "-displayfd", std::to_string(ready[1]), "-screen", "0", "640x480x24", "-nolisten", "tcp"}, actions);
        close(ready[1]);
        // Xvfb writes the display number and a newline once it accepts clients.
        std::string number;
        pollfd wait{ready[0], POLLIN, 0};
        char c = 0;
        while (m_Server != 0 && poll(&wait, 1, 10000) > 0 && read(ready[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(ready[0]);
        if (c != '\n' || number.empty())
        {
            why = "Xvfb did not start";
            return false;
        }
        setenv("DISPLAY", (":" + number).c_str(), 1);
        return true;
    }
    ~VirtualDisplay()
    {
        if (m_Server > 0)
        {
            kill(m_Server, SIGTERM);
            waitpid(m_Server, nullptr, 0);
        }
        unsetenv("DISPLAY");
    }

private:
    pid_t m_Server = 0;
};

// reder-player with its standard output on a pseudo-terminal (line-buffered there), read a line
// at a time.
class WindowedPlayer
{
public:
    bool Start(std::vector<std::string> arguments, const std::string& errPath)
    {
        m_Terminal = posix_openpt(O_RDWR | O_NOCTTY);
        if (m_Terminal < 0 || grantpt(m_Terminal) != 0 || unlockpt(m_Terminal) != 0)
            return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, ptsname(m_Terminal), O_WRONLY | O_NOCTTY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        m_Child = Spawn(std::move(arguments), actions);
        return m_Child != 0;
    }
    ~WindowedPlayer()
    {
        if (m_Child > 0)
        {
            kill(m_Child, SIGKILL);
            waitpid(m_Child, nullptr, 0);
        }
        if (m_Terminal >= 0)
            close(m_Terminal);
    }

    // Reads until a line answers true, the output ends or the time runs out.
    bool WaitFor(const std::function<bool(const std::string&)>& wanted, double seconds)
    {
        const Clock::time_point end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
        for (;;)
        {
            while (m_Scanned < m_Lines.size())
                if (wanted(m_Lines[m_Scanned++]))
                    return true;
            const int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count());
            if (left <= 0 || !ReadSome(left))
                return false;
        }
    }
    // Reads to the end of the output; answers the exit status.
    int Finish(double seconds)
    {
        const Clock::time_point end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
        while (Clock::now() < end && ReadSome(20))
        {
        }
        int status = 0;
        while (waitpid(m_Child, &status, WNOHANG) == 0)
        {
            if (Clock::now() >= end)
                kill(m_Child, SIGKILL);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        m_Child = 0;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    const std::vector<std::string>& Lines() const { return m_Lines; }

private:
    // False once the player closed its end.
    bool ReadSome(int milliseconds)
    {
        pollfd ready{m_Terminal, POLLIN, 0};
        if (poll(&ready, 1, milliseconds) <= 0)
            return true;
        char buffer[4096];
        const ssize_t count = read(m_Terminal, buffer, sizeof buffer);
        if (count <= 0)
            return false;
        for (ssize_t i = 0; i < count; ++i)
        {
            if (buffer[i] == '\n')
            {
                m_Lines.push_back(m_Partial);
                m_Partial.clear();
            }
            else if (buffer[i] != '\r')
                m_Partial += buffer[i];
        }
        return true;
    }

    int m_Terminal = -1;
    pid_t m_Child = 0;
    std::vector<std::string> m_Lines;
    std::string m_Partial;
    size_t m_Scanned = 0;
};

// The person at the virtual display: the pointer and keyboard through the XTEST extension.
class Person
{
public:
    bool Open()
    {
        m_Display = XOpenDisplay(nullptr);
        int event = 0, error = 0, major = 0, minor = 0;
        return m_Display != nullptr && XTestQueryExtension(m_Display, &event, &error, &major, &minor);
    }
    ~Person()
    {
        if (m_Display != nullptr)
            XCloseDisplay(m_Display);
    }
    // The player's window: the one top-level window that is mapped.
    bool FindWindow()
    {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        XQueryTree(m_Display, DefaultRootWindow(m_Display), &root, &parent, &children, &count);
        for (unsigned int i = 0; i < count; ++i)
        {
            XWindowAttributes attributes;
            if (XGetWindowAttributes(m_Display, children[i], &attributes) && attributes.map_state == IsViewable)
                m_Window = children[i];
        }
        if (children != nullptr)
            XFree(children);
        return m_Window != 0;
    }
    // A press and release at a point of the screen, in points.
    void Tap(int x, int y)
    {
        int rootX = 0, rootY = 0;
        Window child = 0;
        XTranslateCoordinates(m_Display, m_Window, DefaultRootWindow(m_Display), int(x * kWindowScale), int(y * kWindowScale), &rootX, &rootY, &child);
        XTestFakeMotionEvent(m_Display, -1, rootX, rootY, 0);
        XTestFakeButtonEvent(m_Display, 1, 1, 0);
        XTestFakeButtonEvent(m_Display, 1, 0, 0);
        XFlush(m_Display);
    }
    // Keys go to the window under the pointer (no window manager moves the focus).
    void Key(KeySym key, bool down)
    {
        XTestFakeKeyEvent(m_Display, XKeysymToKeycode(m_Display, key), down ? 1 : 0, 0);
        XFlush(m_Display);
    }
    void CloseWindow()
    {
        XEvent close{};
        close.xclient.type = ClientMessage;
        close.xclient.window = m_Window;
        close.xclient.message_type = XInternAtom(m_Display, "WM_PROTOCOLS", 0);
        close.xclient.format = 32;
        close.xclient.data.l[0] = long(XInternAtom(m_Display, "WM_DELETE_WINDOW", 0));
        XSendEvent(m_Display, m_Window, 0, NoEventMask, &close);
        XFlush(m_Display);
    }

private:
    Display* m_Display = nullptr;
    Window m_Window = 0;
};

// Where the hero stands in the level, in world units ("hero at F X Y").
struct HeroPlace
{
    int frame;
    float x, y;
};

bool ParseHeroPlace(const std::string& line, HeroPlace& place)
{
    static const std::regex form("hero at ([0-9]+) (-?[0-9.]+) (-?[0-9.]+)");
    std::smatch m;
    if (!std::regex_match(line, m, form))
        return false;
    place = {std::stoi(m[1]), std::stof(m[2]), std::stof(m[3])};
    return true;
}

bool IsScreen(const std::string& line, const char* screen)
{
    return std::regex_match(line, std::regex(std::string("menu [0-9]+ ") + screen + ".*"));
}

class WorldWindowTest : public testing::Test
{
protected:
    // The content and the world's bundle, built as scripts/play builds them.
    static void SetUpTestSuite()
    {
        std::string pattern = TestRunFolder() + "/reder-world-window-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        s_Root = pattern;
        const std::string art = s_Root + "/art";
        ProcessResult made = RunProgram({REDER_MAKE_ART, art}, s_Root + "/art-tool.out", s_Root + "/art-tool.err");
        ASSERT_EQ(made.exitCode, 0) << made.err;
        const std::filesystem::path descriptions = std::filesystem::path(REDER_WORLD_DESCRIPTION).parent_path();
        std::filesystem::copy(descriptions / "world", art + "/world", std::filesystem::copy_options::recursive);
        std::string text = ReadFile(REDER_WORLD_DESCRIPTION);
        const std::string relative = "default-resources ../";
        const size_t at = text.find(relative);
        ASSERT_NE(at, std::string::npos);
        text.replace(at, relative.size(), "default-resources " + descriptions.string() + "/../");
        // The hero's lines every frame, so a jump and the frame of his first step show in them.
        const std::string watcher = "script WorldWatcher on Watcher ";
        const size_t watcherAt = text.find(watcher);
        ASSERT_NE(watcherAt, std::string::npos);
        text.insert(watcherAt + watcher.size(), "heroEvery=1 ");
        std::ofstream(art + "/world.txt") << text;
        s_Bundle = s_Root + "/world";
        ProcessResult bundled = RunProgram({REDER_MAKE_BUNDLE, art + "/world.txt", s_Bundle}, s_Root + "/bundle-tool.out", s_Root + "/bundle-tool.err");
        ASSERT_EQ(bundled.exitCode, 0) << bundled.err;
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(s_Root); }

    void SetUp() override
    {
        std::string why;
        if (!m_Display.Start(why))
            GTEST_SKIP() << why;
        // The software rasteriser, without a display of its own.
        setenv("EGL_PLATFORM", "surfaceless", 0);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        setenv("GALLIUM_DRIVER", "llvmpipe", 0);
        setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    }

    VirtualDisplay m_Display;
    static std::string s_Root;
    static std::string s_Bundle;
};

std::string WorldWindowTest::s_Root;
std::string WorldWindowTest::s_Bundle;

struct AxisValue
{
    std::string name;
    int frame;
    float value;
};

bool ParseAxis(const std::string& line, AxisValue& axis)
{
    static const std::regex form("axis ([A-Za-z]+) ([0-9]+) (-?[0-9.]+)");
    std::smatch m;
    if (!std::regex_match(line, m, form))
        return false;
    axis = {m[1], std::stoi(m[2]), std::stof(m[3])};
    return true;
}

// The title goes on at a click; taps on the panel's band start the first level. There the right
// arrow and space reach the engine's input axes, and through the game's own control area space
// makes the hero jump (the world prints his take-off) and the held arrow walks him right, as the
// positions he prints say. Closing the window ends the run cleanly.
TEST_F(WorldWindowTest, AClickTakesTheTitleOnAndTheArrowAndSpaceWalkAndJumpTheHero)
{
    WindowedPlayer player;
    const std::string at = s_Root + "/run";
    // The window keeps to real time: the frames are enough for a slow machine's run, and the
    // closed window ends it long before.
    ASSERT_TRUE(player.Start({REDER_PLAYER, "--window", "--gfx", "gles2", "--window-scale", std::to_string(kWindowScale), "--audio", "none",
                              "--device", "iPhone8,1", "--fixed-step", std::to_string(kStepsPerSecond), "--trace-axis", "Horizontal", "--trace-axis",
                              "Jump", "--preferences-path", at + "/preferences", "--persistent-data-path", at + "/data", "--caches-path",
                              at + "/caches", "--frames", "60000", s_Bundle},
                             at + ".err"));
    ASSERT_TRUE(player.WaitFor([](const std::string& line) { return IsScreen(line, "title"); }, kHangSeconds)) << ReadFile(at + ".err");
    Person person;
    ASSERT_TRUE(person.Open()) << "the virtual display has no XTEST";
    ASSERT_TRUE(person.FindWindow());

    // A person taps again when nothing answers. The taps are paced by the game's frames (the
    // traced axes print a line each frame), so a slow machine's run gets them at the frames a fast
    // one's does, and no tap meant for a menu lands in the level.
    int lastFrame = 0;
    const auto tapAndWait = [&](int x, int y, const std::function<bool(const std::string&)>& answered) {
        person.Tap(x, y);
        const int tappedAt = lastFrame;
        bool seen = false;
        player.WaitFor(
            [&](const std::string& line) {
                AxisValue axis{};
                if (ParseAxis(line, axis))
                    lastFrame = std::max(lastFrame, axis.frame);
                seen = seen || answered(line);
                return seen || lastFrame >= tappedAt + kStepsPerSecond / 6;
            },
            kHangSeconds);
        return seen;
    };
    // Until the game's stored records have loaded a tap is not answered.
    bool wentOn = false;
    for (int tap = 0; tap < 200 && !wentOn; ++tap)
        wentOn = tapAndWait(kScreenWidth / 2, kScreenHeight / 2, [](const std::string& line) { return line.compare(0, 5, "menu ") == 0 && !IsScreen(line, "title"); });
    ASSERT_TRUE(wentOn) << "the title did not go on";
    // The cut-scene skips at a tap on its button (top right, shown by the first tap); then a tap
    // on the band at the top takes the map's panel into the level.
    bool level = false;
    for (int tap = 0; tap < 200 && !level; ++tap)
        level = tapAndWait(tap % 2 == 0 ? 300 : kScreenWidth / 2, tap % 2 == 0 ? 60 : 130, [](const std::string& line) { return IsScreen(line, "level"); });
    ASSERT_TRUE(level) << "no level started";

    std::vector<HeroPlace> places;
    bool held = false, jumpPressed = false, tookOff = false;
    // The frame (his line's) in which the right arrow first reached the Horizontal axis: the
    // axes are printed after the frame whose hero line came last.
    int rightSeenAt = -1;
    const auto observe = [&](const std::string& line) {
        HeroPlace place{};
        AxisValue axis{};
        tookOff = tookOff || line.compare(0, 10, "hero jump ") == 0;
        if (ParseHeroPlace(line, place))
            places.push_back(place);
        else if (ParseAxis(line, axis))
        {
            held = held || (axis.name == "Horizontal" && axis.value == 1.0f);
            if (axis.name == "Horizontal" && axis.value > 0.0f && rightSeenAt < 0 && !places.empty())
                rightSeenAt = places.back().frame;
            jumpPressed = jumpPressed || (axis.name == "Jump" && axis.value == 1.0f);
        }
    };
    // Where he stands before any key, once he has landed from the start (a second of frames).
    ASSERT_TRUE(player.WaitFor(
        [&](const std::string& line) {
            observe(line);
            return places.size() >= 60;
        },
        kHangSeconds));
    const HeroPlace start = places.back();
    // Space is held until a frame has seen it, as a person holds a key for frames; he jumps from
    // where he stands.
    person.Key(XK_space, true);
    player.WaitFor(
        [&](const std::string& line) {
            observe(line);
            return jumpPressed;
        },
        kHangSeconds);
    person.Key(XK_space, false);
    float highest = start.y;
    const bool jumped = player.WaitFor(
        [&](const std::string& line) {
            observe(line);
            highest = places.empty() ? highest : std::max(highest, places.back().y);
            return highest >= start.y + 0.3f;
        },
        kHangSeconds);
    // Then, once he has stood still for half a second, the held arrow walks him a unit and more
    // to the right; he moves at most two frames after the frame that saw the key.
    size_t stillSince = places.size();
    ASSERT_TRUE(player.WaitFor(
        [&](const std::string& line) {
            observe(line);
            const size_t n = places.size();
            if (n >= 2 && (places[n - 1].x != places[n - 2].x || places[n - 1].y != places[n - 2].y))
                stillSince = n;
            return n - stillSince >= size_t(kStepsPerSecond / 2);
        },
        kHangSeconds));
    const HeroPlace standing = places.back();
    person.Key(XK_Right, true);
    int movedAt = -1;
    const bool walked = player.WaitFor(
        [&](const std::string& line) {
            observe(line);
            if (movedAt < 0 && !places.empty() && places.back().x > standing.x)
                movedAt = places.back().frame;
            return !places.empty() && places.back().x >= standing.x + 1.5f;
        },
        kHangSeconds);
    person.Key(XK_Right, false);
    // In frames of the display's 60 Hz: the physics steps at 60 Hz, every third of these frames.
    const double toDisplayFrames = 60.0 / kStepsPerSecond;
    std::printf("key to motion: seen in frame %d, moved in frame %d (%.2f display frames), %.2f display frames after the last frame before the key\n",
                rightSeenAt, movedAt, (movedAt - rightSeenAt) * toDisplayFrames, (movedAt - standing.frame) * toDisplayFrames);
    EXPECT_GE(rightSeenAt, 0) << "the right arrow never reached the Horizontal axis";
    EXPECT_LE((movedAt - rightSeenAt) * toDisplayFrames, 2.0) << "from the frame that saw the key to his first step";
    EXPECT_TRUE(held) << "the right arrow did not reach the Horizontal axis";
    EXPECT_TRUE(jumpPressed) << "space did not reach the Jump axis";
    ASSERT_FALSE(places.empty());
    EXPECT_TRUE(jumped) << "standing at y " << start.y << ", highest " << highest;
    EXPECT_TRUE(tookOff) << "he rose without the game's jump";
    EXPECT_TRUE(walked) << "from x " << standing.x << " to " << places.back().x;
    person.CloseWindow();
    // The leak check of a sanitized build takes its own seconds at the player's exit.
    EXPECT_EQ(player.Finish(kHangSeconds), 0) << ReadFile(at + ".err");
    for (const std::string& line : player.Lines())
        EXPECT_EQ(line.find("Exception"), std::string::npos) << line;
}
} // namespace
