// Audio playables on a graph applied to the kit stand-in: group building, weights through the
// tree, scheduling on the audio clock, stopping and scrubbing.
#include "engine/audio/tests/AudioFixture.h"
#include "engine/animation/playables/PlayableGraphManager.h"
#include "engine/animation/playables/PlayableOutput.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Director/AudioClipPlayable.h"
#include "engine/audio/Director/AudioMixerPlayable.h"
#include "engine/audio/Director/AudioPlayableOutput.h"

namespace
{
constexpr uint64_t kClock = 100000;
constexpr uint32_t kRate = 48000;

std::string NameOf(FMOD::ChannelGroup* group)
{
    char name[64] = {};
    if (group != nullptr)
        group->getName(name, sizeof(name));
    return name;
}

uint64_t DelayOf(const SoundChannel& channel, FMOD_DELAYTYPE type)
{
    unsigned int hi = 0, lo = 0;
    channel->getDelay(type, &hi, &lo);
    return uint64_t(hi) << 32 | lo;
}
} // namespace

class AudioPlayableTest : public AudioTest
{
protected:
    void SetUp() override
    {
        AudioTest::SetUp();
        StartAudio();
        HPlayableGraph handle = PlayableGraph::CreateGraph("Audio");
        m_Handle = handle;
        graph = PlayableGraph::FromHandle(handle);
        output = AudioPlayableOutput::Create(graph, "Audio");
    }
    void TearDown() override
    {
        PlayableGraph::DestroyGraph(m_Handle);
        GetPlayableGraphManager().ProcessGraphCommands();
        AudioTest::TearDown();
    }
    AudioClipPlayable& NewClipPlayable(AudioClip* clip)
    {
        AudioClipPlayable& playable = *graph->CreatePlayableOfType<AudioClipPlayable>();
        playable.SetClip(clip);
        return playable;
    }
    void PlayGraph()
    {
        graph->Play();
        GetPlayableGraphManager().ProcessGraphCommands();
    }
    // One evaluation at a clock, then the output's deferred step, as the graph manager runs them.
    void Evaluate(uint64_t clock, int32_t kind = kEvaluateScheduled)
    {
        graph->AdvanceFrameId();
        PlayableEvaluation::Evaluate(*graph, kind, clock, kRate, false, 0.0, 1.0f);
        output->RefreshIfNeeded();
        PlayableOutput* outputs[] = {output};
        AudioPlayableOutput::OnApplyFMOD(outputs, 1, AudioPlayableOutput::kApplyPhase);
    }
    FMOD::ChannelGroup* ParentOf(FMOD::ChannelGroup* group)
    {
        FMOD::ChannelGroup* parent = nullptr;
        if (group != nullptr)
            group->getParentGroup(&parent);
        return parent;
    }

    HPlayableGraph m_Handle;
    PlayableGraph* graph = nullptr;
    AudioPlayableOutput* output = nullptr;
};

TEST_F(AudioPlayableTest, TheRootGetsItsOwnGroupUnderTheTargetOrTheUnprocessedGroup)
{
    AudioSource& source = MakeSource();
    AudioClipPlayable& root = NewClipPlayable(&MakeClip());
    output->SetSourcePlayable(&root);
    output->SetTarget(&source);
    PlayGraph();
    Evaluate(kClock);
    EXPECT_EQ(NameOf(root.m_ChannelGroup), "AudioPlayable Group");
    EXPECT_TRUE(root.m_OwnsGroup);
    EXPECT_EQ(ParentOf(root.m_ChannelGroup), source.GetDryGroup());
    ASSERT_TRUE(root.GetChannel().IsValid());
    EXPECT_TRUE(source.m_DrivenByPlayable);
    EXPECT_TRUE(source.IsPlaying()) << "a source a playable drives plays";
    // Without a target the next refresh moves the group under the unprocessed, volume-carrying group.
    output->SetTarget(nullptr);
    Evaluate(kClock + 1024);
    EXPECT_EQ(ParentOf(root.m_ChannelGroup), manager->GetChannelGroup_NoFX_UseVol());
    // Destroying the owner releases its group.
    FMOD::ChannelGroup* owned = root.m_ChannelGroup;
    size_t groups = Kit().groups.size();
    graph->DestroyPlayable(root.GetHandle());
    GetPlayableGraphManager().ProcessGraphCommands();
    EXPECT_EQ(Kit().groups.size(), groups - 1);
    // Compared as kit handles: the released group is gone, so it cannot be looked at as one.
    EXPECT_EQ(std::count_if(Kit().groups.begin(), Kit().groups.end(), [owned](fmodstandin::GroupImpl* group) { return static_cast<FMOD::ChannelGroup*>(group) == owned; }), 0);
}

TEST_F(AudioPlayableTest, SeveralInputsGetGroupsAndWeightsMultiplyThroughOtherPlayables)
{
    AudioClip& clip = MakeClip();
    AudioMixerPlayable& mixer = *graph->CreatePlayableOfType<AudioMixerPlayable>(false);
    Playable& passthrough = *graph->CreatePlayable(kPlayableKindGeneric);
    AudioClipPlayable& first = NewClipPlayable(&clip);
    AudioClipPlayable& second = NewClipPlayable(&clip);
    mixer.SetInputCount(2);
    passthrough.SetInputCount(1);
    ASSERT_TRUE(PlayableGraph::Connect(&passthrough, &mixer, 0, 0));
    ASSERT_TRUE(PlayableGraph::Connect(&first, &passthrough, 0, 0));
    ASSERT_TRUE(PlayableGraph::Connect(&second, &mixer, 0, 1));
    mixer.SetInputWeight(0, 0.5f);
    passthrough.SetInputWeight(0, 0.4f);
    mixer.SetInputWeight(1, 0.25f);
    output->SetSourcePlayable(&mixer);
    PlayGraph();
    Evaluate(kClock);
    ASSERT_TRUE(first.GetChannel().IsValid());
    ASSERT_TRUE(second.GetChannel().IsValid());
    EXPECT_FLOAT_EQ(first.GetChannel()->m_PlayableVolume, 0.2f) << "0.4 below the generic playable times 0.5 above it";
    EXPECT_FLOAT_EQ(second.GetChannel()->m_PlayableVolume, 0.25f);
    EXPECT_NE(first.m_ChannelGroup, second.m_ChannelGroup);
    EXPECT_EQ(ParentOf(first.m_ChannelGroup), mixer.m_ChannelGroup);
    EXPECT_EQ(ParentOf(second.m_ChannelGroup), mixer.m_ChannelGroup);
    EXPECT_TRUE(mixer.m_MixesInputs);
    EXPECT_NE(mixer.GetDSP(), nullptr);

    // One input left: it shares the mixer's group, and the group it owned goes.
    mixer.SetInputCount(1);
    passthrough.SetInputCount(0);
    ASSERT_TRUE(PlayableGraph::Connect(&second, &mixer, 0, 0));
    output->RefreshAfterChange();
    Evaluate(kClock + 1024);
    EXPECT_EQ(second.m_ChannelGroup, mixer.m_ChannelGroup);
    EXPECT_FALSE(second.m_OwnsGroup);
}

TEST_F(AudioPlayableTest, ADelayedInputPlaysNothing)
{
    AudioMixerPlayable& mixer = *graph->CreatePlayableOfType<AudioMixerPlayable>(false);
    AudioClipPlayable& input = NewClipPlayable(&MakeClip());
    mixer.SetInputCount(1);
    ASSERT_TRUE(PlayableGraph::Connect(&input, &mixer, 0, 0));
    input.SetDelay(1.0);
    output->SetSourcePlayable(&mixer);
    PlayGraph();
    Evaluate(kClock);
    EXPECT_FALSE(input.GetChannel().IsValid());
}

TEST_F(AudioPlayableTest, StartsAreScheduledOnTheAudioClockAtLeastTheLeadAhead)
{
    AudioClipPlayable& playable = NewClipPlayable(&MakeClip());
    output->SetSourcePlayable(&playable);
    playable.SetTime(0.25);
    PlayGraph();
    Evaluate(kClock);
    ASSERT_TRUE(playable.GetChannel().IsValid());
    EXPECT_EQ(DelayOf(playable.GetChannel(), FMOD_DELAYTYPE_DSPCLOCK_START), kClock + 2048);
    EXPECT_NEAR(double(playable.GetChannel()->m_Buffer.position_pcm), 12000.0 + 2048.0, 1.0) << "the position moves by the lead as well";

    // At speed 2 a start delay of 1 s of playable time is half a second of audio; the pause
    // delay likewise.
    playable.SetSpeed(2.0);
    playable.SetStartDelay(1.0);
    playable.SetPauseDelay(3.0);
    Evaluate(kClock + 4096);
    ASSERT_TRUE(playable.GetChannel().IsValid());
    EXPECT_EQ(DelayOf(playable.GetChannel(), FMOD_DELAYTYPE_DSPCLOCK_START), kClock + 4096 + 24000);
    EXPECT_EQ(DelayOf(playable.GetChannel(), FMOD_DELAYTYPE_DSPCLOCK_END), kClock + 4096 + 72000);
    EXPECT_FLOAT_EQ(playable.GetChannel()->m_Pitch, 2.0f);

    // A graph that stops playing ends the channel exactly at the evaluation's clock.
    graph->SetTimeUpdateMode(kTimeUpdateManual);
    Evaluate(kClock + 8192);
    ASSERT_TRUE(playable.GetChannel().IsValid());
    EXPECT_EQ(DelayOf(playable.GetChannel(), FMOD_DELAYTYPE_DSPCLOCK_END), kClock + 8192);
}

TEST_F(AudioPlayableTest, PositionsPastTheEndWrapOnlyOnLoopingClips)
{
    AudioClipPlayable& playable = NewClipPlayable(&MakeClip());
    output->SetSourcePlayable(&playable);
    playable.SetTime(1.5);
    PlayGraph();
    Evaluate(kClock);
    EXPECT_FALSE(playable.GetChannel().IsValid());
    playable.SetLooped(true);
    playable.SetTime(1.5);
    Evaluate(kClock + 1024);
    ASSERT_TRUE(playable.GetChannel().IsValid());
    EXPECT_NEAR(double(playable.GetChannel()->m_Buffer.position_pcm), 24000.0 + 2048.0, 1.0);
}

TEST_F(AudioPlayableTest, SeekEvaluationsScrubAtTheSpeedThatCoversTheMoveInAWindow)
{
    AudioClipPlayable& playable = NewClipPlayable(&MakeClip(1, SampleClip::kCompressedInMemory));
    output->SetSourcePlayable(&playable);
    // The graph is not playing: seek evaluations only scrub.
    playable.SetTime(0.2);
    Evaluate(kClock, kEvaluateManual);
    EXPECT_FALSE(playable.GetChannel().IsValid()) << "the first scrub only takes its place";
    playable.SetTime(0.3);
    Evaluate(kClock + 1000, kEvaluateManual);
    ASSERT_TRUE(playable.GetChannel().IsValid());
    EXPECT_NEAR(playable.GetChannel()->m_Pitch, 0.3f, 1e-5f);
    EXPECT_NEAR(double(playable.GetChannel()->m_Buffer.position_pcm), 9600.0, 1.0) << "the stretch the time line moved over";
    EXPECT_EQ(DelayOf(playable.GetChannel(), FMOD_DELAYTYPE_DSPCLOCK_END), kClock + 1000 + 16000);
    // Far faster than three times real time: the burst restarts at the clamped pitch.
    SoundChannel burst = playable.GetChannel();
    playable.SetTime(1.3);
    Evaluate(kClock + 2000, kEvaluateManual);
    EXPECT_FALSE(burst.IsValid());
    ASSERT_TRUE(playable.GetChannel().IsValid());
    EXPECT_FLOAT_EQ(playable.GetChannel()->m_Pitch, 3.0f);
    // More than a window later nothing plays anew: the time is only recorded.
    playable.StopAudio();
    playable.SetTime(0.1);
    Evaluate(kClock + 2000 + 20000, kEvaluateManual);
    EXPECT_FALSE(playable.GetChannel().IsValid());
}

TEST_F(AudioPlayableTest, TimesFromScriptsSaturateAndNegativeOnesCountAsZero)
{
    AudioClipPlayable& playable = NewClipPlayable(&MakeClip());
    output->SetSourcePlayable(&playable);
    playable.SetTime(-5.0);
    playable.SetStartDelay(1e300);
    PlayGraph();
    Evaluate(kClock);
    ASSERT_TRUE(playable.GetChannel().IsValid());
    EXPECT_EQ(playable.GetChannel()->m_Buffer.position_pcm, 0u);
    EXPECT_EQ(DelayOf(playable.GetChannel(), FMOD_DELAYTYPE_DSPCLOCK_START), UINT64_MAX);
}
