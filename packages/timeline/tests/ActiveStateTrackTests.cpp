// Active-state tracks over a real director: the bound object follows the clips, an empty track
// switches it off, and the after-play state applies when the graph goes.
#include "api/core/GameObject.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "packages/timeline/ActiveStateTrack.h"
#include "packages/timeline/SequenceGroupTrack.h"
#include "packages/timeline/tests/SequenceFixture.h"

namespace
{
using namespace RederEngine::Timeline;

class ActiveStateTest : public SequenceTest
{
protected:
    void SetUp() override
    {
        SequenceTest::SetUp();
        sequence = NewScriptable<SequenceAsset>();
        track = AddTrack<ActiveStateTrack>(sequence);
        prop = CreateGameObject("Prop", {"Transform"});
    }
    void AddActiveClip(double start, double duration)
    {
        Ref<SequenceClip> clip = track->AddClipForAsset(NewScriptable<ActiveStateClipAsset>());
        clip->set_start(start);
        clip->set_duration(duration);
    }
    PlayableDirector& Director()
    {
        PlayableDirector& director = NewDirector();
        director.SetPlayableAsset(&NativeOf(sequence.Get()));
        director.SetGenericBinding(&NativeOf(track.Get()), prop);
        return director;
    }
    void EvaluateAt(PlayableDirector& director, double time)
    {
        director.SetTime(time);
        director.Evaluate();
    }

    Ref<SequenceAsset> sequence;
    Ref<ActiveStateTrack> track;
    GameObject* prop = nullptr;
};

TEST_F(ActiveStateTest, TheObjectIsActiveExactlyWhileAClipPlays)
{
    AddActiveClip(1.0, 1.0);
    AddActiveClip(3.0, 1.0);
    PlayableDirector& director = Director();
    const struct
    {
        double time;
        bool active;
    } cases[] = {{0.5, false}, {1.5, true}, {2.5, false}, {3.5, true}, {4.5, false}};
    for (const auto& c : cases)
    {
        EvaluateAt(director, c.time);
        EXPECT_EQ(prop->IsSelfActive(), c.active) << c.time;
    }
}

TEST_F(ActiveStateTest, AnEmptyMutedTrackStillSwitchesItsObjectOff)
{
    track->set_muted(true);
    PlayableDirector& director = Director();
    EvaluateAt(director, 0.0);
    EXPECT_FALSE(prop->IsSelfActive());
    prop->SetSelfActive(true);
    EvaluateAt(director, 0.5);
    EXPECT_FALSE(prop->IsSelfActive()) << "every frame";
}

TEST_F(ActiveStateTest, RestoreGoesBackToTheStateFirstSeenWhenTheGraphGoes)
{
    AddActiveClip(0.0, 2.0);
    prop->SetSelfActive(false);
    PlayableDirector& director = Director();
    EvaluateAt(director, 1.0);
    EXPECT_TRUE(prop->IsSelfActive());
    // Stored behind the setter, then handed to the live mixer.
    track->m_AfterPlayState = int32_t(AfterPlayState::Restore);
    track->UpdateTrackMode();
    director.Stop();
    GetPlayableGraphManager().ProcessGraphCommands();
    EXPECT_FALSE(prop->IsSelfActive());
}

TEST_F(ActiveStateTest, DefaultClipsAreOfTheDeclaredAssetAndAnnounceTheirPlayables)
{
    Ref<SequenceClip> clip = track->AddDefaultClip();
    ASSERT_NE(clip.Get(), nullptr);
    EXPECT_EQ(clip->get_asset()->GetManagedClass(), ActiveStateClipAsset::ClassOf());
    EXPECT_EQ(clip->get_displayName()->ToUtf8(), "Active");
    EXPECT_NE(int32_t(clip->get_asset()->get_hideFlags()) & 1, 0) << "a sub-object of the track";

    int created = 0;
    Ref<SequenceTrack::ClipPlayableCreated> counter =
        SequenceTrack::ClipPlayableCreated::FromLambda([&created](Ref<SequenceClip>, Ref<RederEngine::GameObject>, RederEngine::Playables::Playable) { ++created; });
    SequenceTrack::add_clipPlayableCreated(counter);
    PlayableDirector& director = Director();
    EvaluateAt(director, 1.0);
    SequenceTrack::remove_clipPlayableCreated(counter);
    EXPECT_EQ(created, 1);

    Ref<SequenceGroupTrack> group = AddTrack<SequenceGroupTrack>(sequence);
    Ref<ScriptClipTrack> first = AddTrack<ScriptClipTrack>(sequence);
    Ref<ScriptClipTrack> second = AddTrack<ScriptClipTrack>(sequence);
    Ref<ScriptClipTrack> between = AddTrack<ScriptClipTrack>(sequence);
    group->AppendChildTrack(first);
    group->AppendChildTrack(second);
    group->InsertChildTrackAfter(between, first);
    EXPECT_EQ((*group->get_ChildTrackList())[1].Get(), between.Get());
}

TEST_F(ActiveStateTest, UntouchedLeavesTheLastFramesState)
{
    AddActiveClip(0.0, 2.0);
    PlayableDirector& director = Director();
    EvaluateAt(director, 1.0);
    director.Stop();
    GetPlayableGraphManager().ProcessGraphCommands();
    EXPECT_TRUE(prop->IsSelfActive());
}
TEST_F(ActiveStateTest, ADestroyedBoundObjectCountsAsNoneAndRaisesNothing)
{
    AddActiveClip(0.0, 2.0);
    track->m_AfterPlayState = int32_t(AfterPlayState::MakeInactive);
    PlayableDirector& director = Director();
    EvaluateAt(director, 0.5);
    EXPECT_TRUE(prop->IsSelfActive());
    DestroyObjectHighLevel(prop);
    prop = nullptr;
    LogCapture log;
    EvaluateAt(director, 1.0);
    EvaluateAt(director, 1.5);
    director.Stop();
    GetPlayableGraphManager().ProcessGraphCommands();
    EXPECT_EQ(log.Count(), 0u) << "no null reference from the mixer, while playing or when the graph goes";
}
} // namespace
