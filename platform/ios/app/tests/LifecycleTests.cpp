#include <gtest/gtest.h>
#include <cstdlib>
#include <string>
#include "engine/player/PlayerPause.h"
#include "engine/player/PlayerSettings.h"
#include "engine/player/PlayerStartup.h"
#include "platform/ios/app/PlayerLifecycle.h"
#include "platform/ios/app/tests/HostTestSupport.h"
#include "platform/ios/display/ScreenManagerIPhone.h"

namespace
{
using Notices = std::vector<std::pair<uint64_t, bool>>;

class LifecycleTest : public HostControllerTest
{
};

TEST_F(LifecycleTest, AResignPausesAfterOneMoreFrameAndTheActivationResumesInTheNextFrame)
{
    testing::internal::CaptureStdout();
    ASSERT_TRUE(Launch());
    EXPECT_EQ(m_Engine.frames, 2u) << "the game UI runs one frame unpresented, then a normal one";
    Tick();
    EXPECT_EQ(m_Engine.frames, 3u);

    m_Controller->WillResignActive();
    EXPECT_EQ(PauseNotices(), (Notices{{4, true}})) << "delivered in the frame run before the pause";
    EXPECT_TRUE(IsPlayerPaused());
    EXPECT_FALSE(GetPlayerFocus());
    Tick();
    Tick();
    EXPECT_EQ(m_Engine.frames, 4u) << "no frame runs while inactive";

    m_Controller->DidBecomeActive();
    EXPECT_FALSE(IsPlayerPaused());
    EXPECT_EQ(PauseNotices().size(), 1u) << "the resume notice waits for the next frame";
    Tick();
    EXPECT_EQ(PauseNotices(), (Notices{{4, true}, {5, false}}));
    Tick();
    EXPECT_EQ(PauseNotices().size(), 2u);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("-> applicationDidFinishLaunching()\n-> applicationDidBecomeActive()\n-> applicationWillResignActive()\n-> "
                       "applicationDidBecomeActive()\n"),
              std::string::npos)
        << out;
}

TEST_F(LifecycleTest, APauseMadeBeforeTheResignSurvivesTheActivationSilently)
{
    ASSERT_TRUE(Launch());
    RederPause(1);
    EXPECT_EQ(PauseNotices(), (Notices{{2, true}})) << "a pause without a queued notice sends its own";
    PauseNotices().clear();
    m_Controller->WillResignActive();
    m_Controller->DidBecomeActive();
    Tick();
    Tick();
    EXPECT_TRUE(IsPlayerPaused());
    EXPECT_TRUE(PauseNotices().empty());
    EXPECT_EQ(m_Engine.frames, 2u);
}

TEST_F(LifecycleTest, TheCustomBackgroundBehaviourOnlyDropsFocus)
{
    Settings().iosUseCustomAppBackgroundBehavior = true;
    ASSERT_TRUE(Launch());
    m_Controller->WillResignActive();
    EXPECT_FALSE(IsPlayerPaused());
    EXPECT_FALSE(GetPlayerFocus());
    EXPECT_TRUE(PauseNotices().empty());
    m_Controller->DidBecomeActive();
    EXPECT_TRUE(GetPlayerFocus());
}

TEST_F(LifecycleTest, ASecondActivationBeforeTheEngineIsReadySchedulesNothing)
{
    m_Controller.reset(new RederAppController(m_Engine, *m_View, "/bundle", 0));
    ASSERT_TRUE(m_Controller->DidFinishLaunching());
    m_Controller->DidBecomeActive();
    m_Controller->DidBecomeActive();
    EXPECT_TRUE(m_Controller->RunScheduled());
    EXPECT_TRUE(m_Controller->IsEngineReady());
    const uint64_t frames = m_Engine.frames;
    EXPECT_TRUE(m_Controller->RunScheduled());
    EXPECT_EQ(m_Engine.frames, frames);
}

TEST_F(LifecycleTest, DefaultOrientationSettingsRequestTheirCodes)
{
    const std::pair<int32_t, int32_t> cases[] = {{0, 1}, {3, 3}, {2, 4}, {4, 5}};
    for (const auto& [setting, code] : cases)
    {
        PlayerClearOrientationRequest();
        Settings().defaultScreenOrientation = setting;
        ApplyStartupOrientationSettings();
        EXPECT_TRUE(PlayerHasOrientationRequest()) << setting;
        EXPECT_EQ(PlayerRequestedOrientation(), code) << setting;
        EXPECT_EQ(PlayerAutorotationEnabled(), code == 5 ? 1 : 0);
    }
}

TEST_F(LifecycleTest, AQuitEndsTheRunWithTheScriptsCodeOrRunsTheQuitHandler)
{
    ASSERT_TRUE(Launch());
    m_Engine.quitRequest = 1;
    m_Engine.quitCode = 7;
    Tick();
    EXPECT_TRUE(m_Controller->IsExitRequested());
    EXPECT_EQ(m_Controller->GetExitCode(), 7);
    EXPECT_EQ(m_Engine.cleanups, 1);
    EXPECT_TRUE(m_Controller->IsInactive());

    m_Controller.reset();
    m_Engine = RecordingEngine();
    ASSERT_TRUE(Launch());
    int handled = 0;
    m_Controller->SetQuitHandler([&handled] { ++handled; });
    m_Engine.quitRequest = 1;
    Tick();
    Tick();
    EXPECT_EQ(handled, 1);
    EXPECT_FALSE(m_Controller->IsExitRequested()) << "the host stays alive";
    EXPECT_EQ(m_Engine.frames, 3u) << "and inactive";
    EXPECT_EQ(m_Engine.cleanups, 1);
    m_Controller->WillTerminate();
    EXPECT_EQ(m_Engine.cleanups, 1) << "the engine is shut down once";
}

TEST(LifecycleDeathTest, PauseQueriesBeforeTheRuntimeStartAnswerPaused)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            CleanupEngineRuntime();
            testing::internal::CaptureStdout();
            const int paused = RederIsPaused();
            RederPause(0);
            const std::string out = testing::internal::GetCapturedStdout();
            std::exit(paused == 1 && out == "RederIsPaused called while reder runtime is not inited, ignoring.\n"
                                             "RederPause called while reder runtime is not inited, ignoring.\n"
                          ? 0
                          : 1);
        },
        testing::ExitedWithCode(0), "");
}
} // namespace
