#include <gtest/gtest.h>
#include <string_view>
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/core/callbacks/PlayerLoopStepTable.h"
#include "engine/objects/ModuleInterfaces.h"
#include "engine/video/tests/VideoPlayerTestSupport.h"

namespace
{
TEST_F(VideoPlayerTest, TheManagerClockStartsWithoutAJump)
{
    CreateVideoManager();
    VideoManager& manager = *GetVideoManager();
    manager.Update(100.0);
    EXPECT_DOUBLE_EQ(manager.GetClock().time, 0.0);
    manager.Update(100.25);
    EXPECT_DOUBLE_EQ(manager.GetClock().time, 0.25);
}

TEST_F(VideoPlayerTest, EnabledPlayersRegisterOnceAndWarnOnASecondAdd)
{
    VideoPlayer& player = MakePlayer();
    VideoManager& manager = *GetVideoManager();
    EXPECT_TRUE(manager.HasPlayer(player));
    LogCapture log;
    manager.AddVideoPlayer(player);
    manager.AddVideoPlayer(player);
    EXPECT_EQ(log.Count(), 2u) << "one warning per repeated add";
    player.GetGameObjectPtr()->Deactivate(kDeactivateNormal);
    EXPECT_FALSE(manager.HasPlayer(player));
}

TEST_F(VideoPlayerTest, AnApplicationPauseHoldsPlayersUntilTheResume)
{
    VideoPlayer& playing = MakePlayer();
    playing.Play();
    VideoManager& manager = *GetVideoManager();
    manager.Update(0.0);
    manager.Update(0.1);
    ASSERT_TRUE(playing.IsPlaying());
    VideoPlayer& stopped = MakePlayer();
    stopped.Play();
    manager.Update(0.2);
    manager.Update(0.3);
    stopped.Stop();

    manager.SetPaused(true);
    EXPECT_FALSE(playing.IsPlaying());
    // Enabled during the pause: it prepares but does not start until the resume.
    VideoPlayer& late = MakePlayer();
    late.m_WaitForFirstFrame = false;
    late.Play();
    EXPECT_FALSE(late.IsPlaying());

    manager.SetPaused(false);
    EXPECT_TRUE(playing.IsPlaying());
    EXPECT_TRUE(late.IsPlaying());
    EXPECT_EQ(stopped.GetPlayback(), nullptr) << "a player scripts stopped stays stopped";
}
}

namespace
{
TEST_F(VideoPlayerTest, TheModuleInstallsItsStepsAndFollowsThePlayerPause)
{
    InitializeVideoModule();
    EXPECT_EQ(GetVideoModuleInterface(), GetVideoManager());
    int updateStep = -1;
    for (int i = 0; i < kPlayerLoopStepCount; ++i)
        if (std::string_view(GetPlayerLoopStepName(i)) == "PreUpdate/UpdateVideo")
            updateStep = i;
    ASSERT_GE(updateStep, 0);
    EXPECT_NE(GetPlayerLoopStepTable().nativeSteps[updateStep], nullptr);
    GetGlobalCallbacks().playerPauseChanged.InvokeCallbacks(true);
    EXPECT_TRUE(GetVideoManager()->IsPaused());
    GetGlobalCallbacks().playerPauseChanged.InvokeCallbacks(false);
    ShutdownVideoModule();
    EXPECT_EQ(GetVideoModuleInterface(), nullptr);
    EXPECT_EQ(GetPlayerLoopStepTable().nativeSteps[updateStep], nullptr);
}
}
