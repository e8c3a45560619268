// reder-player --window never opens a window larger than the screen: a --window-scale that would
// is scaled down to fit, with room for the window manager's title bar and panels. Under a virtual
// X server of the test's own (the test skips where no Xvfb can start).
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>
#include "platform/linux/host/HostOptions.h"
#include "platform/linux/player/PlayerWindow.h"
#include "platform/linux/window/X11Window.h"

extern char** environ;

namespace
{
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

// An Xvfb server of 1280 x 1024 on a free display, named in DISPLAY while it runs.
class VirtualScreen
{
public:
    bool Start(std::string& why)
    {
        int ready[2];
        if (pipe(ready) != 0)
            return false;
        std::vector<std::string> arguments{"/usr/bin/Xvfb", "-displayfd", std::to_string(ready[1]), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"};
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, ready[0]);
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
        const char* display = std::getenv("DISPLAY");
        m_Previous = display != nullptr ? display : "";
        setenv("DISPLAY", (":" + number).c_str(), 1);
        return true;
    }
    ~VirtualScreen()
    {
        if (m_Server <= 0)
            return;
        kill(m_Server, SIGTERM);
        int status = 0;
        waitpid(m_Server, &status, 0);
        if (m_Previous.empty())
            unsetenv("DISPLAY");
        else
            setenv("DISPLAY", m_Previous.c_str(), 1);
    }

private:
    pid_t m_Server = 0;
    std::string m_Previous;
};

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
    VirtualScreen screen;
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
} // namespace
