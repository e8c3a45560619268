#include <gtest/gtest.h>
#include <vector>
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/player/BuildSettings.h"
#include "engine/input/InputManager.h"
#include "engine/player/PlayerPause.h"
#include "engine/player/PlayerSettings.h"
#include "engine/player/PlayerStartup.h"
#include "engine/player/PlayerScreenHooks.h"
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

// What the player asked of the screen, as the screen manager would keep it.
struct ScreenCalls
{
    int32_t lockMode = 0;
    uint32_t suppression = 0;
    bool cursorVisible = true;
};
ScreenCalls s_Screen;

void InstallRecordingScreenHooks()
{
    PlayerScreenHooks& hooks = GetPlayerScreenHooks();
    hooks.setCursorLockMode = [](int32_t mode) { s_Screen.lockMode = mode; };
    hooks.setCursorLockSuspended = [](bool resume, uint32_t bits) { s_Screen.suppression = resume ? s_Screen.suppression & ~bits : s_Screen.suppression | bits; };
    hooks.setCursorVisible = [](bool visible) { s_Screen.cursorVisible = visible; };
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
        s_Screen = ScreenCalls();
        InstallRecordingScreenHooks();
    }
    void TearDown() override
    {
        GetGlobalCallbacks().playerPauseChanged.UnregisterCallback(RecordPauseChange);
        SetPlayerPause(kPlayerRunning, false);
        SetPlayerFocus(true, true);
        SetPlayerHostHooks(PlayerHostHooks{});
        GetPlayerScreenHooks() = PlayerScreenHooks();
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
    s_Screen.lockMode = 2;
    SetPlayerPause(kPlayerPaused);
    EXPECT_EQ(s_Screen.lockMode, 0);
    EXPECT_EQ(s_Screen.suppression, kPlayerCursorSuppressedByPause);
    EXPECT_EQ(s_TouchResets, 0);
    SetPlayerPause(kPlayerRunning);
    EXPECT_EQ(s_Screen.suppression, 0u);
    EXPECT_EQ(s_TouchResets, 1);
}

TEST_F(PlayerPauseTest, FocusChangesAreTakenOnceUnlessForced)
{
    SetPlayerFocus(false, false);
    EXPECT_EQ(s_Screen.suppression, kPlayerCursorSuppressedByFocusLoss) << "the cursor follows even before the settings";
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
    EXPECT_EQ(s_Screen.suppression, 0u);
}

TEST_F(PlayerPauseTest, AQuitRequestSetsTheInputManagersQuitFlags)
{
    EXPECT_TRUE(ProcessQuitRequest(false)) << "without player settings nothing can hold the quit";
    SetGameManagerByIndex(kManagerPlayerSettings, NewObject<PlayerSettings>());
    InputManager* input = NewObject<InputManager>();
    SetGameManagerByIndex(kManagerInputManager, input);

    EXPECT_TRUE(ProcessQuitRequest(false));
    EXPECT_TRUE(input->ShouldQuit());
    EXPECT_TRUE(input->ShouldStopDisplayLink());
    EXPECT_EQ(input->GetExitCode(), 0);
    EXPECT_FALSE(s_Screen.cursorVisible);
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
