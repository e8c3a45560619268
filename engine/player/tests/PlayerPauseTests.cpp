#include <gtest/gtest.h>
#include <vector>
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/player/BuildSettings.h"
#include "engine/input/InputManager.h"
#include "engine/player/PlayerPause.h"
#include "engine/player/PlayerSettings.h"
#include "engine/player/PlayerStartup.h"
#include "engine/player/ScreenManager.h"
#include "engine/player/tests/PlayerTestSupport.h"

namespace
{
std::vector<bool> s_Notices;
int s_TouchResets = 0;
int s_LowMemoryNotices = 0;
int32_t s_HostFrameRate = 0;
void RecordPauseChange(bool paused)
{
    s_Notices.push_back(paused);
}

class PlayerPauseTest : public PlayerObjectTest
{
protected:
    void SetUp() override
    {
        PlayerObjectTest::SetUp();
        s_Notices.clear();
        s_TouchResets = 0;
        GetGlobalCallbacks().playerPauseChanged.RegisterCallback(RecordPauseChange);
        PlayerHostHooks hooks{};
        hooks.resetTouchState = [] { ++s_TouchResets; };
        hooks.notifyFramerateChange = [](int32_t framesPerSecond) { s_HostFrameRate = framesPerSecond; };
        SetPlayerHostHooks(hooks);
        CreateScreenManager();
    }
    void TearDown() override
    {
        GetGlobalCallbacks().playerPauseChanged.UnregisterCallback(RecordPauseChange);
        SetPlayerPause(kPlayerRunning, false);
        SetPlayerFocus(true, true);
        SetPlayerHostHooks(PlayerHostHooks{});
        DestroyScreenManager();
        PlayerObjectTest::TearDown();
    }
};

TEST_F(PlayerPauseTest, NothingChangesBeforeTheBuildSettingsExist)
{
    SetPlayerPause(kPlayerPaused);
    EXPECT_FALSE(IsPlayerPaused());
    EXPECT_TRUE(s_Notices.empty());
}

TEST_F(PlayerPauseTest, OnlyAChangeOfStateIsNotified)
{
    SetGameManagerByIndex(kManagerBuildSettings, NewObject<BuildSettings>());
    SetPlayerPause(kPlayerPaused);
    SetPlayerPause(kPlayerPaused);
    EXPECT_TRUE(IsPlayerPaused());
    EXPECT_EQ(s_Notices, std::vector<bool>{true});
    SetPlayerPause(kPlayerRunning);
    EXPECT_EQ(s_Notices, (std::vector<bool>{true, false}));
    SetPlayerPause(kPlayerPaused, false);
    EXPECT_EQ(GetPlayerPause(), kPlayerPaused);
    EXPECT_EQ(s_Notices.size(), 2u) << "without notify the state changes silently";
}

TEST_F(PlayerPauseTest, APauseReleasesTheCursorAndTheResumeReArmsTouch)
{
    SetGameManagerByIndex(kManagerBuildSettings, NewObject<BuildSettings>());
    ScreenManager& screen = *GetScreenManagerPtr();
    screen.SetCursorLockMode(2);
    SetPlayerPause(kPlayerPaused);
    EXPECT_EQ(screen.GetCursorLockMode(), 0);
    EXPECT_EQ(screen.GetCursorSuppression(), uint32_t(kCursorSuppressedByPause));
    EXPECT_EQ(s_TouchResets, 0);
    SetPlayerPause(kPlayerRunning);
    EXPECT_EQ(screen.GetCursorSuppression(), 0u);
    EXPECT_EQ(s_TouchResets, 1);
}

TEST_F(PlayerPauseTest, FocusChangesAreTakenOnceUnlessForced)
{
    ScreenManager& screen = *GetScreenManagerPtr();
    SetPlayerFocus(false, false);
    EXPECT_EQ(screen.GetCursorSuppression(), uint32_t(kCursorSuppressedByFocusLoss)) << "the cursor follows even before the settings";
    EXPECT_TRUE(GetPlayerFocus()) << "but the focus itself waits for the build settings";
    SetPlayerFocus(true, false);

    SetGameManagerByIndex(kManagerBuildSettings, NewObject<BuildSettings>());
    SetPlayerFocus(true, false);
    EXPECT_EQ(s_TouchResets, 0) << "the player starts focused";
    SetPlayerFocus(false, false);
    SetPlayerFocus(false, false);
    EXPECT_FALSE(GetPlayerFocus());
    EXPECT_EQ(s_TouchResets, 1);
    SetPlayerFocus(true, true);
    EXPECT_TRUE(GetPlayerFocus());
    EXPECT_EQ(screen.GetCursorSuppression(), 0u);
}

TEST_F(PlayerPauseTest, AQuitRequestSetsTheInputManagersQuitFlags)
{
    EXPECT_TRUE(ProcessQuitRequest(false)) << "without player settings nothing can hold the quit";
    SetGameManagerByIndex(kManagerPlayerSettings, NewObject<PlayerSettings>());
    InputManager* input = NewObject<InputManager>();
    SetGameManagerByIndex(kManagerInputManager, input);
    GetScreenManagerPtr()->SetCursorVisibilityState(1);
    EXPECT_TRUE(ProcessQuitRequest(false));
    EXPECT_TRUE(input->ShouldQuit());
    EXPECT_TRUE(input->ShouldStopDisplayLink());
    EXPECT_EQ(input->GetExitCode(), 0);
    EXPECT_EQ(GetScreenManagerPtr()->GetCursorVisibilityState(), 0);
}

void CountLowMemory()
{
    ++s_LowMemoryNotices;
}

TEST_F(PlayerPauseTest, LowMemoryAndFrameRateReachTheirListeners)
{
    s_LowMemoryNotices = 0;
    GetGlobalCallbacks().lowMemory.RegisterCallback(CountLowMemory);
    NotifyLowMemory();
    GetGlobalCallbacks().lowMemory.UnregisterCallback(CountLowMemory);
    EXPECT_EQ(s_LowMemoryNotices, 1);

    EXPECT_EQ(GetTargetFrameRate(), -1);
    SetTargetFrameRate(30);
    EXPECT_EQ(GetTargetFrameRate(), 30);
    EXPECT_EQ(s_HostFrameRate, 30);
    SetTargetFrameRate(-1);
}
} // namespace
