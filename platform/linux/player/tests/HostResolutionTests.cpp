// A script's resolution request, through the player in this process: the surface the engine
// renders into takes the requested size from the next frame on.
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <string>
#include "api/core/Screen.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/textures/RenderTexture.h"
#include "platform/ios/display/DisplayManager.h"
#include "platform/ios/display/ScreenManagerIPhone.h"
#include "platform/linux/host/HostOptions.h"
#include "platform/linux/player/PlayerHost.h"
#include "platform/linux/player/PlayerProgram.h"
#include "platform/linux/player/tests/HostInProcess.h"
#include "tests/support/TestRunFolder.h"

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

// Graphics start makes what lives as long as the device: the screen's blit texture for frames of
// a lower resolution, and the registry that knows which render texture owns a surface.
TEST(HostResolution, GraphicsStartMakesTheBlitTextureAndTheSurfaceRegistry)
{
    const std::string root = MakeTestFolder("graphics-start");
    ASSERT_TRUE(MakeSampleBundle(root)) << ReadText(root + "/make.out");
    InChildProcess([&] {
        const std::string preferences = root + "/preferences", bundle = root + "/bundle";
        const char* argv[] = {"reder-player", "--preferences-path", preferences.c_str(), bundle.c_str()};
        HostOptions options;
        std::string error;
        ASSERT_EQ(ParseHostOptions(int(std::size(argv)), argv, options, error), HostOptionsResult::Run) << error;
        auto host = std::make_unique<PlayerHost>("reder-player", options, GetPlayerProgramLists());
        ASSERT_TRUE(host->Start());
        dynamic_array<Object*> blits(kMemTempAlloc);
        CollectObjectsOfType(TypeOf<LowerResBlitTexture>(), blits, false);
        EXPECT_EQ(blits.size(), 1u);

        RenderTexture* texture = NewObject<RenderTexture>(kMemTexture);
        texture->ResetToDefaults();
        texture->AwakeAfterLoad(AwakeMode(0));
        texture->SetWidth(16);
        texture->SetHeight(16);
        ASSERT_TRUE(texture->Create());
        EXPECT_EQ(FindRenderTextureOfSurface(texture->GetColorSurface()), texture);
        host->Stop();
    });
}
