// A script's resolution request, through the player in this process: the surface the engine
// renders into takes the requested size from the next frame on.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>
#include "api/core/Screen.h"
#include "platform/ios/display/DisplayManager.h"
#include "platform/ios/display/ScreenManagerIPhone.h"
#include "platform/linux/host/HostOptions.h"
#include "platform/linux/player/PlayerHost.h"
#include "platform/linux/player/PlayerProgram.h"
#include "tests/support/TestRunFolder.h"

namespace
{
std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The sample bundle, made by the bundle tool into the folder.
bool MakeSampleBundle(const std::string& root)
{
    std::string text = ReadText(REDER_SAMPLE_DESCRIPTION);
    const std::string relative = "default-resources ../";
    if (size_t at = text.find(relative); at != std::string::npos)
        text.replace(at, relative.size(), "default-resources " + std::filesystem::path(REDER_SAMPLE_DESCRIPTION).parent_path().string() + "/../");
    std::ofstream(root + "/sample.txt") << text;
    for (const char* image : {"plate.png", "checker.png"})
        std::filesystem::copy_file(std::filesystem::path(REDER_SAMPLE_DESCRIPTION).parent_path() / image, root + "/" + image,
                                   std::filesystem::copy_options::skip_existing);
    const std::string command = std::string(REDER_MAKE_BUNDLE) + " " + root + "/sample.txt " + root + "/bundle > " + root + "/make.out 2>&1";
    return std::system(command.c_str()) == 0;
}

// The engine starts once in a process: the run is a child's, its failures printed as they happen.
template<class Body>
void InChildProcess(Body body)
{
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        body();
        std::fflush(stdout);
        std::fflush(stderr);
        _exit(testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the run in the child failed (its failures are above)";
}
} // namespace

TEST(HostResolution, ScreenSetResolutionResizesTheSurfaceTheEngineRendersInto)
{
    const std::string root = MakeTestFolder("resolution");
    ASSERT_TRUE(MakeSampleBundle(root)) << ReadText(root + "/make.out");
    InChildProcess([&] {
        const std::string preferences = root + "/preferences", bundle = root + "/bundle";
        const char* argv[] = {"reder-player", "--gfx", "metal", "--preferences-path", preferences.c_str(), bundle.c_str()};
        HostOptions options;
        std::string error;
        ASSERT_EQ(ParseHostOptions(int(std::size(argv)), argv, options, error), HostOptionsResult::Run) << error;
        auto host = std::make_unique<PlayerHost>("reder-player", options, GetPlayerProgramLists());
        ASSERT_TRUE(host->Start());
        for (int frame = 0; frame < 3; ++frame)
            host->RunFrame();
        const RederDisplaySurfaceBase& surface = *DisplayManager::Instance()->MainDisplay().GetSurface();
        ASSERT_NE(surface.renderWidth, 300u);

        RederEngine::Screen::SetResolution(300, 600, true);
        host->RunFrame();
        int width = 0, height = 0;
        PlayerRenderingSurfaceSize(&width, &height);
        EXPECT_EQ(width, 300);
        EXPECT_EQ(height, 600);
        EXPECT_EQ(surface.renderWidth, 300u) << "the request reached the surface";
        EXPECT_EQ(surface.renderHeight, 600u);
        EXPECT_NE(surface.screenWidth, 300u) << "the screen's own buffer keeps the screen's size";
        host->RunFrame();
        EXPECT_EQ(surface.renderWidth, 300u) << "and keeps it";
        host->Stop();
    });
}
