#include <gtest/gtest.h>
#include "engine/audio/AudioManager.h"
#include "engine/objects/TypeRegistry.h"
#include "engine/render/camera/Camera.h"
#include "engine/serialize/TypeTree.h"
#include "engine/serialize/TypeTreeBuildTransfer.h"
#include "engine/video/VideoOutputGeometry.h"
#include "engine/video/tests/VideoPlayerTestSupport.h"

namespace
{
TEST_F(VideoPlayerTest, PlayOnADisabledPlayerWarnsAndChangesNothing)
{
    VideoPlayer& player = MakePlayer();
    player.GetGameObjectPtr()->Deactivate(kDeactivateNormal);
    LogCapture log;
    player.Play();
    player.Prepare();
    EXPECT_TRUE(log.HasMessage("Cannot Play a disabled VideoPlayer"));
    EXPECT_TRUE(log.HasMessage("Cannot Prepare a disabled VideoPlayer"));
    EXPECT_EQ(player.GetPlayback(), nullptr);
    EXPECT_FALSE(player.GetPlayRequest(kVideoPlayScript));
    EXPECT_TRUE(m_Factory.requests.empty());
}

TEST_F(VideoPlayerTest, StartedComesBeforePrepareCompletedWhenWaitingForTheFirstFrame)
{
    m_Factory.script.updatesUntilReady = 2;
    VideoPlayer& player = MakePlayer();
    player.Play();
    ASSERT_NE(player.GetPlayback(), nullptr);
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_EQ(m_Factory.requests.at(0).containerKind, 4);
    player.Update();
    player.Update();
    EXPECT_TRUE(s_Events.empty()) << "not ready before the update that finds it ready";
    player.Update();
    EXPECT_EQ(Names(), (std::vector<std::string>{"Started", "PrepareCompleted"}));
    EXPECT_TRUE(player.IsPlaying());
    EXPECT_TRUE(player.IsPrepared());
}

TEST_F(VideoPlayerTest, WithoutWaitingPlayStartsAtOnce)
{
    VideoPlayer& player = MakePlayer();
    player.m_WaitForFirstFrame = false;
    player.Play();
    EXPECT_TRUE(player.IsPlaying());
    player.Update();
    EXPECT_EQ(Names(), (std::vector<std::string>{"Started"}));
}

TEST_F(VideoPlayerTest, TheEndOfANonLoopingClipPausesAndTheNextPlayRewinds)
{
    m_Factory.script.frameCount = 3;
    VideoPlayer& player = MakePlayer();
    player.Play();
    player.Update();  // ready, started
    for (int i = 0; i < 4; ++i)
        player.Update();
    EXPECT_EQ(Names().back(), "LoopPointReached");
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_TRUE(player.IsPrepared());
    s_Events.clear();
    player.Play();
    ASSERT_EQ(m_Factory.last->seeks, std::vector<double>{0.0});
    EXPECT_TRUE(player.IsPlaying());
    player.Update();
    EXPECT_EQ(Names(), (std::vector<std::string>{"SeekCompleted", "Started"}));
}

TEST_F(VideoPlayerTest, AFrameSetBeforeReadyIsAppliedWithoutSeekCompleted)
{
    m_Factory.script.updatesUntilReady = 0;
    VideoPlayer& player = MakePlayer();
    player.Prepare();
    player.SetFrame(5);
    EXPECT_TRUE(m_Factory.last->seeks.empty());
    player.Update();
    EXPECT_EQ(m_Factory.last->seeks, std::vector<double>{5.0});
    EXPECT_EQ(Names(), (std::vector<std::string>{"PrepareCompleted"}));
    s_Events.clear();
    player.SetFrame(7);
    player.Update();
    EXPECT_EQ(Names(), (std::vector<std::string>{"SeekCompleted"}));
}

TEST_F(VideoPlayerTest, UnsupportedUrlsAreRefusedAndKeepTheSource)
{
    VideoPlayer& player = MakePlayer();
    player.SetUrl(core::string("https://host/movie.ogv"));
    player.SetUrl(core::string("/data/movie.xyz"));
    EXPECT_EQ(player.GetSource(), kVideoSourceClipAsset);
    EXPECT_EQ(player.GetUrl(), "");
    player.Update();
    ASSERT_EQ(s_Events.size(), 2u);
    EXPECT_EQ(s_Events[0].message, "Can't play movie [https://host/movie.ogv]");
    EXPECT_EQ(s_Events[1].message, "Can't play movie [/data/movie.xyz]");
    player.SetUrl(core::string("  https://host/movie.webm\t"));
    EXPECT_EQ(player.GetSource(), kVideoSourceUrl);
    EXPECT_EQ(player.GetUrl(), "https://host/movie.webm");
}

TEST_F(VideoPlayerTest, PlaybackErrorsReachScriptsWithTheirReasonAndStop)
{
    struct Case
    {
        int32_t code;
        const char* text;
    };
    const Case cases[] = {
        {3, "VideoPlayer cannot play clip : Assets/clip.webm\n\nUnexpected error code (3)."},
        {8, "VideoPlayer cannot play clip : Assets/clip.webm\n\nResource not availble."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.code);
        s_Events.clear();
        VideoPlayer& player = MakePlayer();
        player.Prepare();
        m_Factory.last->SetError(c.code);
        player.Update();
        EXPECT_EQ(player.GetPlayback(), nullptr);
        ASSERT_EQ(s_Events.size(), 1u);
        EXPECT_EQ(s_Events[0].message, c.text);
    }
}

TEST_F(VideoPlayerTest, NoPlaybackGivesTheFirstLineOnly)
{
    VideoPlayer& player = MakePlayer();
    SetVideoClipPlaybackFactory(nullptr);
    player.Prepare();
    player.Update();
    ASSERT_EQ(s_Events.size(), 1u);
    EXPECT_EQ(s_Events[0].message, "VideoPlayer cannot play clip : Assets/clip.webm");
    EXPECT_FALSE(player.IsPrepared());
}

TEST_F(VideoPlayerTest, FrameReadyOnlyWhenEnabledAndTheIndexChanged)
{
    for (bool enabled : {false, true})
    {
        SCOPED_TRACE(enabled);
        s_Events.clear();
        VideoPlayer& player = MakePlayer();
        player.m_FrameReadyEventEnabled = enabled;
        player.Play();
        for (int i = 0; i < 4; ++i)
            player.Update();
        m_Factory.last->repeatFrames = true;
        m_Factory.last->Pause();
        player.Update();
        std::vector<int64_t> frames;
        for (const VideoPlayerEvent& event : s_Events)
            if (event.kind == kVideoEventFrameReady)
                frames.push_back(event.frame);
        const std::vector<int64_t> expected = enabled ? std::vector<int64_t>{0, 1} : std::vector<int64_t>{};
        EXPECT_EQ(frames, expected);
        EXPECT_TRUE(player.IsFirstFrameShown());
    }
}

TEST_F(VideoPlayerTest, FramesSkippedWhilePlayingRaiseFrameDroppedButNotAcrossASeek)
{
    const auto drops = [] {
        size_t count = 0;
        for (const VideoPlayerEvent& event : s_Events)
            count += event.kind == kVideoEventFrameDropped;
        return count;
    };
    for (int64_t step : {1, 3})
    {
        SCOPED_TRACE(step);
        s_Events.clear();
        VideoPlayer& player = MakePlayer();
        player.m_FrameReadyEventEnabled = true;
        player.Play();
        m_Factory.last->frameStep = step;
        for (int i = 0; i < 5; ++i)
            player.Update();
        std::vector<int64_t> frames;
        for (const VideoPlayerEvent& event : s_Events)
            if (event.kind == kVideoEventFrameReady)
                frames.push_back(event.frame);
        EXPECT_EQ(frames, (step == 1 ? std::vector<int64_t>{0, 1, 2} : std::vector<int64_t>{0, 3, 6}));
        EXPECT_EQ(drops(), step == 1 ? 0u : 2u);
        s_Events.clear();
        m_Factory.last->frameStep = 1;
        m_Factory.last->SeekToFrame(2, nullptr, nullptr);
        player.Update();
        EXPECT_EQ(drops(), 0u) << "the first frame after a seek counts nothing";
    }
}

TEST_F(VideoPlayerTest, ResetChoosesTheOutputsByTheComponentsPresent)
{
    struct Case
    {
        std::initializer_list<const char*> components;
        int32_t renderMode;
        int32_t audioMode;
        bool targetsCamera;
    };
    const Case cases[] = {
        {{"MeshRenderer"}, kVideoRenderMaterialTexture, kVideoAudioDirectOutput, false},
        {{"Camera"}, kVideoRenderCameraBackground, kVideoAudioDirectOutput, true},
        {{}, kVideoRenderRenderTextureTarget, kVideoAudioDirectOutput, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.renderMode);
        VideoPlayer& player = MakePlayer(c.components);
        player.ResetToDefaults();
        EXPECT_EQ(player.GetRenderMode(), c.renderMode);
        EXPECT_EQ(player.GetAudioOutputMode(), c.audioMode);
        EXPECT_EQ(player.GetTargetCamera() != nullptr, c.targetsCamera);
        EXPECT_EQ(player.GetControlledAudioTrackCount(), 1);
        EXPECT_EQ(player.GetClip(), nullptr);
    }
    VideoPlayer* loose = NewObject<VideoPlayer>();
    loose->ResetToDefaults();
    EXPECT_EQ(loose->GetRenderMode(), kVideoRenderTextureOnly);
    EXPECT_EQ(loose->GetAudioOutputMode(), kVideoAudioSourceOutput);
    DestroyObject(loose);
}

TEST_F(VideoPlayerTest, TrackArraysFollowTheClipAndUrlsAreCapped)
{
    VideoPlayer& player = MakePlayer();
    VideoClip* clip = Track(NewObject<VideoClip>());
    for (uint16_t channels : {1, 2, 6})
        clip->m_AudioChannelCount.push_back(channels);
    player.SetClip(clip);
    EXPECT_EQ(player.GetControlledAudioTrackCount(), 3);
    EXPECT_EQ(player.m_DirectAudioVolumes.size(), 3u);
    EXPECT_TRUE(player.m_EnabledAudioTracks[2]);
    player.m_ControlledAudioTrackCount = 100;
    player.SetUrl(core::string("https://host/a.webm"));
    EXPECT_EQ(player.GetControlledAudioTrackCount(), 64);
    EXPECT_EQ(player.m_DirectAudioMutes.size(), 64u);
}
}

TEST_F(VideoPlayerTest, AudioTracksAreOnOnlyWhereTheAudioCanGo)
{
    AudioManager* audio = NewObject<AudioManager>();
    ASSERT_NE(audio, nullptr);
    SetGameManagerByIndex(kManagerAudioManager, audio);
    struct Case
    {
        int32_t mode;
        bool disableAudio;
        bool canSetDirect;
        bool on;
    };
    const Case cases[] = {
        {kVideoAudioDirectOutput, false, true, true},
        {kVideoAudioDirectOutput, true, true, false},
        {kVideoAudioDirectOutput, false, false, false},
        {kVideoAudioSampleAccess, true, false, true},
        // No AudioSource behind entry 0: the track has nowhere to play.
        {kVideoAudioSourceOutput, false, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode * 10 + c.disableAudio);
        audio->m_DisableAudio = c.disableAudio;
        m_Factory.script.canSetDirectAudio = c.canSetDirect;
        VideoPlayer& player = MakePlayer();
        player.m_AudioOutputMode = c.mode;
        player.GetClip()->m_AudioChannelCount.push_back(2);
        player.CheckConsistency();
        player.Prepare();
        ASSERT_NE(player.GetPlayback(), nullptr);
        ASSERT_EQ(m_Factory.last->tracks.size(), 1u);
        EXPECT_EQ(m_Factory.last->tracks[0].enabled, c.on);
        player.Stop();
    }
    audio->m_DisableAudio = false;
    VideoPlayer& withSource = MakePlayer({"AudioSource"});
    withSource.ResetToDefaults();
    withSource.m_PlayOnAwake = false;
    ASSERT_EQ(withSource.GetAudioOutputMode(), kVideoAudioSourceOutput);
    VideoClip* clip = Track(NewObject<VideoClip>());
    clip->m_ExternalResources.m_Source = core::string("sharedassets0.resource");
    clip->m_AudioChannelCount.push_back(2);
    withSource.m_VideoClip = clip;
    withSource.Prepare();
    ASSERT_EQ(m_Factory.last->tracks.size(), 1u);
    EXPECT_TRUE(m_Factory.last->tracks[0].enabled);
    withSource.Stop();
    SetGameManagerByIndex(kManagerAudioManager, nullptr);
    DestroyObject(audio);
}

TEST_F(VideoPlayerTest, TheTypeTreeStatesTheAudioSourceTargets)
{
    VideoPlayer& player = MakePlayer();
    TypeTree tree;
    TypeTreeBuildTransfer build(tree, 0, &player, sizeof(player));
    build.BeginTransfer("Base", "VideoPlayer", &player, 0);
    player.Transfer(build);
    build.EndTransfer();
    const TypeTreeIterator data = tree.Root().FindChildByPath("m_TargetAudioSources.Array.data");
    ASSERT_FALSE(data.IsEnd());
    EXPECT_STREQ(data.TypeName(), "PPtr<AudioSource>");
}
