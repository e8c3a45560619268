// Audio clips scheduled ahead: the preload interval, the seek with a start delay on the first
// frame, plain frames that leave a running sound alone, and held frames that switch it off.
#include <cstring>
#include "api/audio/AudioClipPlayable.h"
#include "engine/animation/playables/PlayableGraph.h"
#include "engine/animation/playables/PlayableGraphManager.h"
#include "packages/timeline/AudioSourceTrack.h"
#include "packages/timeline/SequenceGroupTrack.h"
#include "packages/timeline/TickTime.h"
#include "packages/timeline/tests/SequenceFixture.h"

namespace
{
using namespace RederEngine::Timeline;
using RederEngine::Audio::AudioClipPlayable;

class AudioScheduleTest : public SequenceTest
{
protected:
    void SetUp() override
    {
        SequenceTest::SetUp();
        handle = PlayableGraph::CreateGraph("audio");
        std::memcpy(&graph, &handle, sizeof(graph));
        sequence = NewScriptable<SequenceAsset>();
    }
    void TearDown() override
    {
        PlayableGraph::DestroyGraph(handle);
        GetPlayableGraphManager().ProcessGraphCommands();
        SequenceTest::TearDown();
    }
    Ref<ScheduledAudioClip> Schedule(double start, double preload)
    {
        // A test asset on a plain track: the schedule reads only the clip.
        Ref<SequenceClip> clip = AddClip(AddTrack<ScriptClipTrack>(sequence), start, 1.0, kClipClipIn | kClipSpeed | kClipBlending);
        playable = AudioClipPlayable::Create(graph, nullptr, false);
        return New<ScheduledAudioClip>(clip, AudioClipPlayable::op_Implicit(playable), RederEngine::Playables::Playable::get_Null(), preload, 0.1);
    }
    static RederEngine::Playables::PlayableFrameInfo Frame(uint32_t flags)
    {
        RederEngine::Playables::PlayableFrameInfo frame{};
        frame.m_Flags = flags;
        return frame;
    }

    HPlayableGraph handle;
    RederEngine::Playables::PlayableGraph graph{};
    Ref<SequenceAsset> sequence;
    AudioClipPlayable playable;
};

TEST_F(AudioScheduleTest, AClipIsSoughtAheadByItsPreloadWithAStartDelay)
{
    Ref<ScheduledAudioClip> element = Schedule(2.0, 0.1);
    EXPECT_EQ(element->get_intervalStart(), TickTime::SecondsToTicks(1.9));
    EXPECT_EQ(element->get_intervalEnd(), TickTime::SecondsToTicks(3.1)) << "a tail of 0.1 s";
    element->EvaluateAt(1.9, Frame(0));
    EXPECT_NEAR(playable.GetStartDelay(), 0.1, 1e-9);
    EXPECT_EQ(playable.GetHandle().GetTime(), 0.0) << "its clip-in";

    playable.GetHandle().SetTime(0.4);
    element->EvaluateAt(2.4, Frame(0));
    EXPECT_EQ(playable.GetHandle().GetTime(), 0.4) << "a plain frame leaves a started sound alone";
    element->EvaluateAt(2.5, Frame(2));
    EXPECT_NEAR(playable.GetHandle().GetTime(), 0.5, 1e-9) << "a seek re-seeks";
    EXPECT_EQ(playable.GetStartDelay(), 0.0);
}

TEST_F(AudioScheduleTest, TheIntervalNeverStartsBeforeZeroAndAHeldFrameSwitchesOff)
{
    Ref<ScheduledAudioClip> element = Schedule(0.05, 0.1);
    EXPECT_EQ(element->get_intervalStart(), 0);
    element->EvaluateAt(0.05, Frame(0));
    element->set_enable(true);
    element->EvaluateAt(0.5, Frame(8));
    EXPECT_EQ(playable.GetHandle().GetPlayState(), 0);
    EXPECT_FALSE(element->m_Started);
}

TEST_F(AudioScheduleTest, AnAudioClipAssetBindsAnAudioOutputKeyedByItself)
{
    Ref<AudioSourceTrack> track = NewScriptable<AudioSourceTrack>();
    Ref<AudioSourceClipAsset> asset = NewScriptable<AudioSourceClipAsset>();
    Ref<System::Array<RederEngine::Playables::PlayableBinding>> own = asset->get_outputs();
    ASSERT_EQ(own->get_Length(), 1);
    EXPECT_EQ(own->begin()[0].get_source().Get(), asset.Get());
    EXPECT_EQ(own->begin()[0].m_SourceBindingType.Get(), track->get_outputs()->begin()[0].m_SourceBindingType.Get()) << "the audio kind of the track";
    EXPECT_NE(own->begin()[0].m_OutputFactory.Get(), nullptr);
}
} // namespace
