// The motion sensors at the player's graphics start: they feed only the legacy input, so a game
// that turns the legacy input off starts none.
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <string>
#include "platform/ios/input/GameControllers.h"
#include "platform/linux/host/HostOptions.h"
#include "platform/linux/input/CoreMotion.h"
#include "platform/linux/player/PlayerHost.h"
#include "platform/linux/player/PlayerProgram.h"
#include "platform/linux/player/tests/HostInProcess.h"
#include "tests/support/TestRunFolder.h"

TEST(HostMotionSensors, TheGraphicsStartStartsTheSensorsOnlyForTheLegacyInput)
{
    struct Case
    {
        const char* setting;
        bool started;
    };
    for (const Case& c : {Case{"0", true}, Case{"1", false}})
    {
        SCOPED_TRACE(std::string("disableOldInputManagerSupport=") + c.setting);
        const std::string root = MakeTestFolder("motion-sensors");
        ASSERT_TRUE(MakeSampleBundle(root, std::string("manager PlayerSettings disableOldInputManagerSupport=") + c.setting))
            << ReadText(root + "/make.out");
        InChildProcess([&] {
            const std::string preferences = root + "/preferences", bundle = root + "/bundle";
            const char* argv[] = {"reder-player", "--preferences-path", preferences.c_str(), bundle.c_str()};
            HostOptions options;
            std::string error;
            ASSERT_EQ(ParseHostOptions(int(std::size(argv)), argv, options, error), HostOptionsResult::Run) << error;
            auto host = std::make_unique<PlayerHost>("reder-player", options, GetPlayerProgramLists());
            ASSERT_TRUE(host->Start());
            host->RunFrame();
            const CMMotionManager* manager = HostMotionManager();
            EXPECT_EQ(manager != nullptr, c.started);
            if (manager != nullptr)
            {
                EXPECT_TRUE(manager->accelerometerActive);
                EXPECT_DOUBLE_EQ(manager->accelerometerUpdateInterval, 1.0 / 60) << "the sample bundle's accelerometer frequency";
            }
            host->Stop();
        });
    }
}
