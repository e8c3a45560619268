#include <gtest/gtest.h>
#include <vector>
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/player/BuildSettings.h"
#include "engine/player/PlayerPause.h"
#include "engine/player/tests/PlayerTestSupport.h"

namespace
{
std::vector<bool> s_Notices;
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
        GetGlobalCallbacks().playerPauseChanged.RegisterCallback(RecordPauseChange);
    }
    void TearDown() override
    {
        GetGlobalCallbacks().playerPauseChanged.UnregisterCallback(RecordPauseChange);
        SetPlayerPause(kPlayerRunning, false);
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
} // namespace
