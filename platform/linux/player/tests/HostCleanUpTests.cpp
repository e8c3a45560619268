// The player's clean-up after a run that drew a halo: the halo manager goes after every object,
// its material among them, and the run still ends cleanly.
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <string>
#include <vector>
#include "engine/objects/GameObjectUtility.h"
#include "engine/render/halos/HaloManager.h"
#include "engine/objects/Transform.h"
#include "platform/linux/host/HostOptions.h"
#include "platform/linux/player/PlayerHost.h"
#include "platform/linux/player/PlayerProgram.h"
#include "platform/linux/player/tests/HostInProcess.h"
#include "tests/support/TestRunFolder.h"

TEST(HostCleanUp, ARunThatDrewAHaloEndsCleanly)
{
    const std::string root = MakeTestFolder("halo-clean-up");
    ASSERT_TRUE(MakeSampleBundle(root)) << ReadText(root + "/make.out");
    InChildProcess([&] {
        const std::string preferences = root + "/preferences", bundle = root + "/bundle";
        const char* argv[] = {"reder-player", "--gfx", "gles3", "--preferences-path", preferences.c_str(), bundle.c_str()};
        HostOptions options;
        std::string error;
        ASSERT_EQ(ParseHostOptions(int(std::size(argv)), argv, options, error), HostOptionsResult::Run) << error;
        auto host = std::make_unique<PlayerHost>("reder-player", options, GetPlayerProgramLists());
        ASSERT_TRUE(host->Start());
        host->RunFrame();

        // In front of the sample's camera, which looks at the origin from z = -10.
        GameObject* glow = CreateGameObject("Glow", {"Transform"});
        ASSERT_NE(glow, nullptr);
        HaloManager& halos = GetHaloManager();
        halos.UpdateHalo(halos.AddHalo(0), glow->GetTransform(), {255, 255, 255, 255}, ~0u, 1.0f);
        host->RunFrame();
        EXPECT_EQ(halos.GetLastChunkSizes(), std::vector<int>({1})) << "the halo was drawn with the built-in halo material";
        host->Stop();
    });
}
