// reder-player --window under a virtual X server of the test's own: the window shows the frames
// --dump-frames writes, mouse and keys reach the engine as touches and keys, closing it ends the
// run. The tests skip where no Xvfb can start.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <png.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>
#include "engine/input/InputManager.h"
#include "engine/input/PublishedTouches.h"
#include "platform/ios/display/DisplayManager.h"
#include "platform/linux/host/HostOptions.h"
#include "platform/linux/player/PlayerHost.h"
#include "platform/linux/player/PlayerProgram.h"
#include "platform/linux/player/PlayerWindow.h"
#include "platform/linux/window/X11Window.h"
#include "tests/support/ChildProcess.h"
// Last: Xlib's macros (None, Bool, Status) would rewrite the engine's headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include "tests/support/TestRunFolder.h"

extern char** environ;

namespace
{
// Runs a program to its end with its output in files; answers the exit status.
int RunProgram(std::vector<std::string> arguments, const std::string& outPath, const std::string& errPath, pid_t* started = nullptr)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    if (started != nullptr)
    {
        *started = child;
        return 0;
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

int WaitForExit(pid_t child)
{
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// An Xvfb server on a free display, named in DISPLAY while it runs.
class VirtualDisplay
{
public:
    bool Start(std::string& why, const std::vector<std::string>& options = {})
    {
        int ready[2];
        if (pipe(ready) != 0)
            return false;
        const std::string fd = std::to_string(ready[1]);
        std::vector<std::string> arguments{"/usr/bin/Xvfb", "-displayfd", fd, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, ready[0]);
        // No output of the test's: a server left behind by a test that died must not hold the
        // test runner's pipe open.
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const int spawned = posix_spawn(&m_Server, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(ready[1]);
        if (spawned != 0)
        {
            close(ready[0]);
            m_Server = 0;
            why = "Xvfb is not installed";
            return false;
        }
        // Xvfb writes the display number and a newline once it accepts clients.
        std::string number;
        pollfd wait{ready[0], POLLIN, 0};
        char c = 0;
        while (poll(&wait, 1, 20000) > 0 && read(ready[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(ready[0]);
        if (c != '\n' || number.empty())
        {
            why = "Xvfb did not start";
            return false;
        }
        m_Name = ":" + number;
        setenv("DISPLAY", m_Name.c_str(), 1);
        return true;
    }
    ~VirtualDisplay()
    {
        if (m_Server > 0)
        {
            kill(m_Server, SIGTERM);
            WaitForExit(m_Server);
        }
        unsetenv("DISPLAY");
    }

private:
    pid_t m_Server = 0;
    std::string m_Name;
};

std::vector<uint8_t> ReadPng(const std::string& path, uint32_t& width, uint32_t& height)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    std::vector<uint8_t> pixels;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return pixels;
    image.format = PNG_FORMAT_RGBA;
    pixels.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
        pixels.clear();
    width = image.width;
    height = image.height;
    return pixels;
}

// A bundle of the sample, the player's options and a second connection that plays the person.
class PlayerWindowTest : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string why;
        if (!m_Display.Start(why))
            GTEST_SKIP() << why;
        std::string pattern = TestRunFolder() + "/reder-window-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_Root = pattern;
        std::string text = ReadFile(REDER_SAMPLE_DESCRIPTION);
        const std::string relative = "default-resources ../";
        if (size_t at = text.find(relative); at != std::string::npos)
            text.replace(at, relative.size(), "default-resources " + std::filesystem::path(REDER_SAMPLE_DESCRIPTION).parent_path().string() + "/../");
        std::ofstream(Path("sample.txt")) << text;
        ASSERT_EQ(RunProgram({REDER_MAKE_BUNDLE, Path("sample.txt"), Path("bundle")}, Path("make.out"), Path("make.err")), 0)
            << ReadFile(Path("make.err"));
        m_Person = XOpenDisplay(nullptr);
        ASSERT_NE(m_Person, nullptr);
    }
    void TearDown() override
    {
        if (m_Host != nullptr)
            m_Host->Stop();
        m_Host.reset();
        if (m_Person != nullptr)
            XCloseDisplay(m_Person);
        if (!m_Root.empty())
            std::filesystem::remove_all(m_Root);
    }

    std::string Path(const std::string& name) const { return m_Root + "/" + name; }

    // The player in this process, in a window; false when its graphics cannot start here.
    bool StartPlayer(const std::string& gfx, std::vector<std::string> extra = {})
    {
        std::vector<std::string> arguments{"reder-player", "--window", "--gfx", gfx, "--preferences-path", Path("preferences")};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        arguments.push_back(Path("bundle"));
        std::vector<const char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(argument.c_str());
        std::string error;
        EXPECT_EQ(ParseHostOptions(int(argv.size()), argv.data(), m_Options, error), HostOptionsResult::Run) << error;
        std::unique_ptr<PlayerWindow> window = OpenPlayerWindow(m_Options, error);
        EXPECT_NE(window, nullptr) << error;
        if (window == nullptr)
            return false;
        m_Window = window.get();
        m_Host = std::make_unique<PlayerHost>("reder-player", m_Options, GetPlayerProgramLists());
        m_Host->AttachWindow(std::move(window));
        return m_Host->Start();
    }

    // The engine starts once in a process, as in the player: a test that runs it in this process
    // runs it in a child of its own, so the program's tests pass in any order. The child opens its
    // own connection for the person; its failures are printed as they happen.
    template<class Body>
    void InChildProcess(Body body)
    {
        std::fflush(stdout);
        std::fflush(stderr);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            m_Person = XOpenDisplay(nullptr);
            if (m_Person != nullptr)
                body();
            else
                ADD_FAILURE() << "the child cannot reach the display";
            std::fflush(stdout);
            std::fflush(stderr);
            _exit(testing::Test::HasFailure() ? 1 : testing::Test::IsSkipped() ? 2 : 0);
        }
        const int status = WaitForExit(child);
        if (status == 2)
            GTEST_SKIP() << "skipped in the child (its reason is above)";
        EXPECT_EQ(status, 0) << "the run in the child failed (its failures are above)";
    }

    void Send(long mask, XEvent& event)
    {
        event.xany.window = Window(m_Window->GetWindow().GetWindowId());
        event.xany.display = m_Person;
        XSendEvent(m_Person, event.xany.window, False, mask, &event);
        XSync(m_Person, False);
    }
    void SendButton(int type, int x, int y)
    {
        XEvent event{};
        event.type = type;
        event.xbutton.x = x;
        event.xbutton.y = y;
        event.xbutton.button = Button1;
        event.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
        event.xbutton.same_screen = True;
        Send(type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, event);
    }
    void SendMotion(int x, int y)
    {
        XEvent event{};
        event.type = MotionNotify;
        event.xmotion.x = x;
        event.xmotion.y = y;
        event.xmotion.state = Button1Mask;
        event.xmotion.same_screen = True;
        Send(PointerMotionMask, event);
    }
    void SendKey(int type, KeySym symbol)
    {
        XEvent event{};
        event.type = type;
        event.xkey.keycode = XKeysymToKeycode(m_Person, symbol);
        event.xkey.same_screen = True;
        event.xkey.time = CurrentTime;
        Send(type == KeyPress ? KeyPressMask : KeyReleaseMask, event);
    }

    // reder-player in a window of its own process; its window, the first one the test's server
    // maps (0 when none shows).
    Window StartPlayerProcess(pid_t& player)
    {
        XSelectInput(m_Person, DefaultRootWindow(m_Person), SubstructureNotifyMask);
        XSync(m_Person, False);
        if (RunProgram({REDER_PLAYER, "--window", "--gfx", "metal", "--frames", "100000", "--preferences-path", Path("preferences"), Path("bundle")},
                       Path("out.txt"), Path("err.txt"), &player) != 0)
            return 0;
        Window window = 0;
        pollfd connection{ConnectionNumber(m_Person), POLLIN, 0};
        while (window == 0 && (XPending(m_Person) > 0 || poll(&connection, 1, 30000) > 0))
        {
            XEvent event;
            XNextEvent(m_Person, &event);
            if (event.type == MapNotify)
                window = event.xmap.window;
        }
        return window;
    }
    // What a window manager sends when the person closes the window.
    void Close(Window window)
    {
        XEvent close{};
        close.xclient.type = ClientMessage;
        close.xclient.window = window;
        close.xclient.message_type = XInternAtom(m_Person, "WM_PROTOCOLS", False);
        close.xclient.format = 32;
        close.xclient.data.l[0] = long(XInternAtom(m_Person, "WM_DELETE_WINDOW", False));
        close.xclient.data.l[1] = CurrentTime;
        XSendEvent(m_Person, window, False, NoEventMask, &close);
        XSync(m_Person, False);
    }

    // The bodies of the tests that run the player in this process.
    void ShowsTheDumpedFrame();
    void ShowsTheFrameDumpedAtWindowSize();
    void ShowsTheFrameUndumped();
    // The window's pixels are the dumped frame's at the centre of the three by three each stands for.
    void ExpectTheDumpedFrame(const std::vector<uint8_t>& shown);
    void TouchesAndKeysReachTheEngine();
    void ShowsTheLaunchImageFirst();
    bool WindowIsMapped()
    {
        XWindowAttributes attributes{};
        XGetWindowAttributes(m_Person, Window(m_Window->GetWindow().GetWindowId()), &attributes);
        return attributes.map_state == IsViewable;
    }

    VirtualDisplay m_Display;
    std::string m_Root;
    Display* m_Person = nullptr;
    HostOptions m_Options;
    PlayerWindow* m_Window = nullptr;
    std::unique_ptr<PlayerHost> m_Host;
};

bool NoGLHere(bool started)
{
    return !started && std::getenv("CI") == nullptr;
}

// The window has the screen's size in points and shows, after the last frame, the dumped frame
// scaled to it: the sample's blue clear colour around its lit orange quad.
TEST_F(PlayerWindowTest, TheWindowShowsTheDumpedFrameScaledToTheScreenInPoints)
{
#if !REDER_HAS_GLES
    GTEST_SKIP() << "built without the OpenGL ES back end";
#else
    InChildProcess([this] { ShowsTheDumpedFrame(); });
#endif
}

// A window without a dump renders at its own size, 375 x 812 at --window-scale 1 rather than the
// device's 1125 x 2436, and shows that frame pixel for pixel: the one a dump asked for at that
// size writes.
TEST_F(PlayerWindowTest, TheWindowAloneRendersAtItsOwnSize)
{
#if !REDER_HAS_GLES
    GTEST_SKIP() << "built without the OpenGL ES back end";
#else
    InChildProcess([this] { ShowsTheFrameDumpedAtWindowSize(); });
    if (IsSkipped() || HasFailure())
        return;
    InChildProcess([this] { ShowsTheFrameUndumped(); });
#endif
}

// The window opens hidden; the displays show it as graphics start, with the bundle's launch
// image in it, and the first frame takes the image's place. A better-named image that is no PNG
// file is reported and passed over.
TEST_F(PlayerWindowTest, TheLaunchImageShowsUntilTheFirstFrame)
{
    InChildProcess([this] { ShowsTheLaunchImageFirst(); });
}

// A click and drag is one touch that begins, moves and ends a frame apart, in view points; the
// right arrow holds the engine's key 275.
TEST_F(PlayerWindowTest, MouseAndKeyboardReachTheEngineAsTouchesAndKeys)
{
    InChildProcess([this] { TouchesAndKeysReachTheEngine(); });
}

#if REDER_HAS_GLES
void PlayerWindowTest::ShowsTheDumpedFrame()
{
    const bool started = StartPlayer("gles3", {"--dump-frames", Path("frames"), "--dump-frames-at", "30"});
    if (NoGLHere(started))
        GTEST_SKIP() << "no Mesa GL context on this machine";
    ASSERT_TRUE(started);
    for (int frame = 0; frame < 30; ++frame)
        m_Host->RunFrame();
    m_Host->SettleWindow();
    X11Window& window = m_Window->GetWindow();
    ASSERT_EQ(window.GetWidth(), 375u);
    ASSERT_EQ(window.GetHeight(), 812u);
    ExpectTheDumpedFrame(window.ReadBack());
}

void PlayerWindowTest::ShowsTheFrameDumpedAtWindowSize()
{
    const bool started = StartPlayer("gles3", {"--dump-frames", Path("frames"), "--dump-frames-at", "30", "--render-scale", "1"});
    if (NoGLHere(started))
        GTEST_SKIP() << "no Mesa GL context on this machine";
    ASSERT_TRUE(started);
    for (int frame = 0; frame < 30; ++frame)
        m_Host->RunFrame();
    uint32_t width = 0, height = 0;
    ReadPng(Path("frames/frame-000030.png"), width, height);
    EXPECT_EQ(width, 375u);
    EXPECT_EQ(height, 812u);
}

void PlayerWindowTest::ShowsTheFrameUndumped()
{
    ASSERT_TRUE(StartPlayer("gles3"));
    const RederDisplaySurfaceBase& surface = *DisplayManager::Instance()->MainDisplay().GetSurface();
    EXPECT_EQ(surface.renderWidth, 375u);
    EXPECT_EQ(surface.renderHeight, 812u);
    for (int frame = 0; frame < 30; ++frame)
        m_Host->RunFrame();
    m_Host->SettleWindow();
    const std::vector<uint8_t> shown = m_Window->GetWindow().ReadBack();
    uint32_t width = 0, height = 0;
    const std::vector<uint8_t> dumped = ReadPng(Path("frames/frame-000030.png"), width, height);
    ASSERT_EQ(shown.size(), dumped.size());
    size_t differing = 0;
    for (size_t i = 0; i < shown.size(); i += 4)
        for (size_t c = 0; c < 3; ++c)
            differing += shown[i + c] != dumped[i + c];
    EXPECT_EQ(differing, 0u);
}

void PlayerWindowTest::ExpectTheDumpedFrame(const std::vector<uint8_t>& shown)
{
    ASSERT_EQ(shown.size(), size_t(375) * 812 * 4);
    uint32_t width = 0, height = 0;
    const std::vector<uint8_t> dumped = ReadPng(Path("frames/frame-000030.png"), width, height);
    ASSERT_EQ(width, 1125u);
    ASSERT_EQ(height, 2436u);
    auto shownAt = [&](uint32_t x, uint32_t y) { return &shown[(size_t(y) * 375 + x) * 4]; };
    const std::array<int, 3> centre{255, 55, 0};
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(shownAt(187, 406)[c], centre[size_t(c)], 3) << "channel " << c;
    EXPECT_EQ(shownAt(2, 2)[0], 0);
    EXPECT_EQ(shownAt(2, 2)[1], 0);
    EXPECT_EQ(shownAt(2, 2)[2], 255);
    // Every window pixel is the dumped pixel at the centre of the three by three it stands for.
    size_t differing = 0;
    for (uint32_t y = 0; y < 812; ++y)
        for (uint32_t x = 0; x < 375; ++x)
            for (int c = 0; c < 3; ++c)
                differing += shownAt(x, y)[c] != dumped[((size_t(y) * 3 + 1) * 1125 + x * 3 + 1) * 4 + size_t(c)];
    EXPECT_EQ(differing, 0u);
}
#endif

void PlayerWindowTest::ShowsTheLaunchImageFirst()
{
    // A 4 x 4 magenta image under the name every phone's screen tries last.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = image.height = 4;
    image.format = PNG_FORMAT_RGBA;
    const std::vector<uint8_t> magenta = [] {
        std::vector<uint8_t> pixels;
        for (int i = 0; i < 16; ++i)
            pixels.insert(pixels.end(), {255, 0, 255, 255});
        return pixels;
    }();
    ASSERT_TRUE(png_image_write_to_file(&image, Path("bundle/LaunchImage.png").c_str(), 0, magenta.data(), 0, nullptr));
    std::ofstream(Path("bundle/LaunchImage@2x.png")) << "not a PNG file";

    std::vector<const char*> argv{"reder-player", "--window", "--gfx", "metal", "--preferences-path", m_Root.c_str(), nullptr};
    const std::string bundle = Path("bundle");
    argv.back() = bundle.c_str();
    std::string error;
    ASSERT_EQ(ParseHostOptions(int(argv.size()), argv.data(), m_Options, error), HostOptionsResult::Run) << error;
    std::unique_ptr<PlayerWindow> window = OpenPlayerWindow(m_Options, error);
    ASSERT_NE(window, nullptr) << error;
    m_Window = window.get();
    EXPECT_FALSE(WindowIsMapped()) << "shown before the displays show it";
    m_Host = std::make_unique<PlayerHost>("reder-player", m_Options, GetPlayerProgramLists());
    m_Host->AttachWindow(std::move(window));
    testing::internal::CaptureStderr();
    const bool started = m_Host->Start();
    const std::string logged = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(started) << logged;
    EXPECT_NE(logged.find("reder-player: the launch image " + Path("bundle/LaunchImage@2x.png") + " cannot be shown ("), std::string::npos) << logged;
    EXPECT_TRUE(WindowIsMapped());
    auto centre = [&] {
        const std::vector<uint8_t> shown = m_Window->GetWindow().ReadBack();
        const size_t at = (size_t(406) * 375 + 187) * 4;
        return std::array<int, 3>{shown[at], shown[at + 1], shown[at + 2]};
    };
    EXPECT_EQ(centre(), (std::array<int, 3>{255, 0, 255})) << "the launch image stands for the game";
    m_Host->RunFrame();
    EXPECT_NE(centre(), (std::array<int, 3>{255, 0, 255})) << "the first frame replaces it";
}

void PlayerWindowTest::TouchesAndKeysReachTheEngine()
{
    ASSERT_TRUE(StartPlayer("metal"));
    m_Host->RunFrame();
    SendButton(ButtonPress, 100, 200);
    SendMotion(150, 250);
    SendButton(ButtonRelease, 150, 250);
    SendKey(KeyPress, XK_Right);
    struct Seen
    {
        int frame;
        int32_t phase;
        float x, y;
    };
    std::vector<Seen> seen;
    bool rightHeld = false;
    for (int frame = 0; frame < 5; ++frame)
    {
        m_Host->RunFrame();
        Touch touch{};
        for (uint32_t i = 0; i < GetTouchCount(); ++i)
            if (GetTouch(i, touch) && touch.fingerId == 0 && (seen.empty() || seen.back().phase != touch.phase))
                seen.push_back({frame, touch.phase, touch.rawPosition.x, touch.rawPosition.y});
        rightHeld = rightHeld || GetInputManager()->GetKey(275);
    }
    ASSERT_EQ(seen.size(), 3u);
    const int32_t phases[3] = {0, 1, 3}; // began, moved, ended
    const float points[3][2] = {{100, 200}, {150, 250}, {150, 250}};
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(seen[i].phase, phases[i]) << i;
        EXPECT_FLOAT_EQ(seen[i].x, points[i][0]) << i;
        EXPECT_FLOAT_EQ(seen[i].y, points[i][1]) << i;
        if (i > 0)
        {
            EXPECT_LE(seen[i].frame - seen[i - 1].frame, 1) << i;
        }
    }
    EXPECT_TRUE(rightHeld);
    SendKey(KeyRelease, XK_Right);
    m_Host->RunFrame();
    EXPECT_FALSE(GetInputManager()->GetKey(275));
}

// Closing the window ends a run that had frames left: resign, terminate, exit status 0.
TEST_F(PlayerWindowTest, ClosingTheWindowEndsTheRunCleanly)
{
    pid_t player = 0;
    const Window window = StartPlayerProcess(player);
    ASSERT_NE(window, Window(0)) << ReadFile(Path("err.txt"));
    Close(window);
    EXPECT_EQ(WaitForExit(player), 0) << ReadFile(Path("err.txt"));
    const std::string out = ReadFile(Path("out.txt"));
    const size_t resign = out.find("-> applicationWillResignActive()");
    ASSERT_NE(resign, std::string::npos) << out;
    EXPECT_NE(out.find("-> applicationWillTerminate()", resign), std::string::npos) << out;
}

// A window that lost the keyboard focus resigns; with no window manager to give it back, the
// person's click in it takes the focus again (which makes the game active), instead of leaving
// it resigned until the window is closed.
TEST_F(PlayerWindowTest, AClickGivesTheWindowBackTheFocusItLost)
{
    pid_t player = 0;
    const Window window = StartPlayerProcess(player);
    ASSERT_NE(window, Window(0)) << ReadFile(Path("err.txt"));
    // The focus goes nowhere, then the person clicks in the window.
    XSetInputFocus(m_Person, None, RevertToNone, CurrentTime);
    XEvent click{};
    click.xbutton.window = window;
    click.xbutton.x = 100;
    click.xbutton.y = 100;
    click.xbutton.button = Button1;
    click.xbutton.same_screen = True;
    click.type = ButtonPress;
    XSendEvent(m_Person, window, False, ButtonPressMask, &click);
    click.type = ButtonRelease;
    click.xbutton.state = Button1Mask;
    XSendEvent(m_Person, window, False, ButtonReleaseMask, &click);
    XSync(m_Person, False);
    // The player takes the focus when its next frame reads the click.
    Window focused = 0;
    int revert = 0;
    for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30); focused != window && std::chrono::steady_clock::now() < until;)
        XGetInputFocus(m_Person, &focused, &revert);
    EXPECT_EQ(focused, window);
    Close(window);
    EXPECT_EQ(WaitForExit(player), 0) << ReadFile(Path("err.txt"));
    EXPECT_NE(ReadFile(Path("out.txt")).find("-> applicationWillResignActive()"), std::string::npos) << "the focus loss resigns";
}

// Without a display nothing starts; without a presenting back end there is nothing to show.
TEST_F(PlayerWindowTest, AWindowNeedsADisplayAndAPresentingBackEnd)
{
    const std::string display = std::getenv("DISPLAY");
    unsetenv("DISPLAY");
    EXPECT_EQ(RunProgram({REDER_PLAYER, "--window", "--gfx", "gles3", Path("bundle")}, Path("out.txt"), Path("err.txt")), 1);
    EXPECT_EQ(ReadFile(Path("err.txt")), "reder-player: cannot open the X display\n");
    EXPECT_EQ(ReadFile(Path("out.txt")), "");
    setenv("DISPLAY", display.c_str(), 1);
    EXPECT_EQ(RunProgram({REDER_PLAYER, "--window", "--gfx", "null", Path("bundle")}, Path("out.txt"), Path("err.txt")), 1);
    EXPECT_NE(ReadFile(Path("err.txt")).find("--window shows the frames a back end presents"), std::string::npos);
}

// The window shows a frame of its own size pixel for pixel and a smaller one by its nearest
// pixels, each replacing the last, on a server with its shared-memory extension and without.
TEST(PlayerWindowImages, FramesShowWithAndWithoutTheServersSharedMemory)
{
    for (const bool shared : {true, false})
    {
        VirtualDisplay screen;
        std::string why;
        if (!screen.Start(why, shared ? std::vector<std::string>{} : std::vector<std::string>{"-extension", "MIT-SHM"}))
            GTEST_SKIP() << why;
        std::string error;
        std::unique_ptr<X11Window> window = X11Window::Open("frames", 8, 4, error);
        ASSERT_NE(window, nullptr) << error;
        window->SetShown(true);
        std::vector<uint8_t> frame(8 * 4 * 4);
        for (size_t i = 0; i < frame.size(); i += 4)
            frame[i] = uint8_t(i), frame[i + 1] = uint8_t(255 - i), frame[i + 2] = uint8_t(i * 3), frame[i + 3] = 255;
        const std::vector<uint8_t> quarter = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255,
                                              0, 0, 0, 255, 9, 9, 9, 255, 80, 40, 20, 255, 1, 2, 3, 255};
        for (int round = 0; round < 2; ++round)
        {
            window->Show(frame.data(), 8, 4);
            std::vector<uint8_t> shown = window->ReadBack();
            ASSERT_EQ(shown.size(), frame.size());
            for (size_t i = 0; i < frame.size(); i += 4)
                for (size_t c = 0; c < 3; ++c)
                    EXPECT_EQ(shown[i + c], frame[i + c]) << "shared " << shared << ", pixel " << i / 4 << ", channel " << c;
            window->Show(quarter.data(), 4, 2);
            shown = window->ReadBack();
            for (uint32_t y = 0; y < 4; ++y)
                for (uint32_t x = 0; x < 8; ++x)
                    for (size_t c = 0; c < 3; ++c)
                        EXPECT_EQ(shown[(y * 8 + x) * 4 + c], quarter[((y / 2) * 4 + x / 2) * 4 + c]) << "shared " << shared << " at " << x << ", " << y;
        }
    }
}

// reder-player --window never opens a window larger than the screen: a --window-scale that would
// is scaled down to fit, with room for the window manager's title bar and panels.
// The scale kept when the window fits, else the largest that fits the screen less the margin.
TEST(PlayerWindowFit, TheScaleShrinksOnlyToFitTheScreen)
{
    struct Case
    {
        double width, height, scale;
        uint32_t screenWidth, screenHeight;
        double fitted;
    };
    const Case cases[] = {
        {375, 667, 1.0, 1920, 1080, 1.0},                 // fits
        {375, 667, 2.0, 1920, 1080, (1080.0 - 64) / 667}, // too tall: the height decides
        {667, 375, 4.0, 1920, 1440, 1920.0 / 667},        // too wide: the width decides
        {375, 667, 0.5, 640, 480, 0.5},
        {375, 667, 1.0, 640, 40, 1.0 / 667},              // a screen no taller than the margin
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(PlayerWindow::FitScale(c.width, c.height, c.scale, c.screenWidth, c.screenHeight), c.fitted)
            << c.width << " x " << c.height << " at " << c.scale << " on " << c.screenWidth << " x " << c.screenHeight;
}

std::unique_ptr<PlayerWindow> OpenAt(const std::string& scale, std::string& error)
{
    std::vector<const char*> argv{"reder-player", "--window", "--window-scale", scale.c_str(), "--device", "iPhone8,1", "bundle"};
    HostOptions options;
    EXPECT_EQ(ParseHostOptions(int(argv.size()), argv.data(), options, error), HostOptionsResult::Run) << error;
    return OpenPlayerWindow(options, error);
}

// iPhone8,1 is 375 x 667 points: at scale 2 its 1334 pixels would overflow the 1024 of the
// screen, so the window opens at the scale that leaves the margin; at scale 1 it keeps its size.
TEST(PlayerWindowFit, ATooLargeWindowOpensScaledToTheScreen)
{
    VirtualDisplay screen;
    std::string why;
    if (!screen.Start(why))
        GTEST_SKIP() << why;
    std::string error;
    std::unique_ptr<PlayerWindow> large = OpenAt("2", error);
    ASSERT_NE(large, nullptr) << error;
    EXPECT_DOUBLE_EQ(large->GetScale(), (1024.0 - PlayerWindow::kScreenMargin) / 667.0);
    EXPECT_EQ(large->GetWindow().GetHeight(), 1024u - PlayerWindow::kScreenMargin);
    EXPECT_EQ(large->GetWindow().GetWidth(), PlayerWindow::WindowSize(375, large->GetScale()));
    uint32_t shownWidth = 0, shownHeight = 0;
    large->ShownSize(shownWidth, shownHeight);
    EXPECT_EQ(shownHeight, 1024u - PlayerWindow::kScreenMargin) << "frames show at the window's size";

    std::unique_ptr<PlayerWindow> plain = OpenAt("1", error);
    ASSERT_NE(plain, nullptr) << error;
    EXPECT_DOUBLE_EQ(plain->GetScale(), 1.0);
    EXPECT_EQ(plain->GetWindow().GetWidth(), 375u);
    EXPECT_EQ(plain->GetWindow().GetHeight(), 667u);
}
}  // namespace
