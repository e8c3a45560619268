// Clips: feature-gated timing, ease and extension times, the sequence length, and the schedule
// the root behaviour keeps when clips meet.
#include "packages/timeline/tests/SequenceFixture.h"
#include <cmath>
#include "engine/core/logging/LogCapture.h"
#include "engine/scripting/runtime/testing/ThrownExceptionText.h"
#include "packages/timeline/ActiveStateTrack.h"
#include "packages/timeline/AnimatorTrack.h"
#include "packages/timeline/SequenceGroupTrack.h"

namespace
{
using namespace RederEngine::Timeline;

TEST_F(SequenceTest, TheLengthEndsOneTickBeforeTheLastClipEnd)
{
    Ref<SequenceAsset> sequence = NewScriptable<SequenceAsset>();
    EXPECT_EQ(sequence->get_duration(), 0.0);
    EXPECT_EQ(sequence->get_ClipFeatures(), ~0) << "no clips: every bit";
    Ref<ScriptClipTrack> track = AddTrack<ScriptClipTrack>(sequence);
    AddClip(track, 0.5, 1.5);
    EXPECT_EQ(sequence->get_duration(), 1.999999999999);

    track->set_muted(true);
    EXPECT_EQ(sequence->get_duration(), 0.0) << "muted tracks do not count";

    sequence->set_FixedLength(-3.0);
    EXPECT_EQ(sequence->m_FixedLength, 0.0);
    sequence->set_FixedLength(5.0);
    EXPECT_EQ(sequence->get_FixedLength(), 5.0 - 1e-12);
    sequence->set_LengthMode(SequenceDurationMode::Fixed);
    EXPECT_EQ(sequence->get_duration(), 5.0);
}

TEST_F(SequenceTest, FeaturesGateWhatAClipReads)
{
    Ref<SequenceAsset> sequence = NewScriptable<SequenceAsset>();
    Ref<ScriptClipTrack> track = AddTrack<ScriptClipTrack>(sequence);
    Ref<SequenceClip> clip = AddClip(track, 0.0, 2.0);
    clip->set_easeInDuration(1.5);
    clip->set_clipIn(1.0);
    clip->set_timeScale(2.0);
    EXPECT_DOUBLE_EQ(clip->get_easeInDuration(), 0.98) << "capped at 0.49 of the duration";
    EXPECT_EQ(clip->get_clipIn(), 0.0) << "no clip-in feature";
    EXPECT_EQ(clip->get_timeScale(), 1.0);
    clip->set_blendInDuration(0.3);
    EXPECT_DOUBLE_EQ(clip->get_mixInDuration(), 0.3) << "a blend wins over the ease";

    Ref<SequenceClip> full = AddClip(track, 1.0, 4.0, kClipClipIn | kClipSpeed | kClipBlending);
    full->set_clipIn(1.0);
    full->set_timeScale(2.0);
    EXPECT_DOUBLE_EQ(full->ToClipLocalTime(2.5), (2.5 - 1.0) * 2.0 + 1.0);
    EXPECT_EQ(full->MixInWeightAt(1.2), 1.0f) << "no mix-in: weight 1";

    LogCapture log;
    full->set_start(std::nan(""));
    EXPECT_EQ(full->get_start(), 1.0);
    EXPECT_EQ(log.Count(), 1u);
    full->set_start(-5.0);
    EXPECT_EQ(full->get_start(), 0.0);
    full->set_duration(0.0);
    EXPECT_EQ(full->get_duration(), 5e-324);

    full->set_start(1.0);
    full->set_duration(4.0);
    full->set_displayName(NewManagedString("Hit"));
    EXPECT_EQ(full->ToString()->ToUtf8().rfind("Hit (1.000 - 5.000) clip-in 1.000, track ", 0), 0u) << full->ToString()->ToUtf8();
}

TEST_F(SequenceTest, ExtendTimeFollowsItsMode)
{
    EXPECT_DOUBLE_EQ(SequenceClip::ExtendTime(ClipExtension::Loop, -0.5, 2.0), 1.5);
    EXPECT_DOUBLE_EQ(SequenceClip::ExtendTime(ClipExtension::PingPong, 2.5, 2.0), 1.5);
    EXPECT_DOUBLE_EQ(SequenceClip::ExtendTime(ClipExtension::Hold, 3.0, 2.0), 2.0);
    EXPECT_DOUBLE_EQ(SequenceClip::ExtendTime(ClipExtension::Hold, 1.0, 0.0), 0.0);
}

TEST_F(SequenceTest, ExtensionTimesFillTheGapsBetweenClips)
{
    const int32_t extending = kClipExtension | kClipBlending;
    const struct
    {
        double secondStart;
        ClipExtension firstPost;
        double firstPostTime;
        double secondPreTime;
    } cases[] = {
        {3.0, ClipExtension::Hold, 1.0, 0.0},      // the first clip fills the gap
        {3.0, ClipExtension::None, 1.0, 1.0},      // the second reaches back to the first
        {2.0 + 5e-12, ClipExtension::None, 0.0, 0.0}, // a gap below 1e-11 s is none
        {1.5, ClipExtension::None, 0.0, 0.0},      // overlapping clips
    };
    for (const auto& c : cases)
    {
        Ref<SequenceAsset> sequence = NewScriptable<SequenceAsset>();
        Ref<ScriptClipTrack> track = AddTrack<ScriptClipTrack>(sequence);
        Ref<SequenceClip> first = AddClip(track, 0.0, 2.0, extending);
        Ref<SequenceClip> second = AddClip(track, c.secondStart, 1.0, extending);
        first->set_postExtensionMode(c.firstPost);
        UpdateClipExtensionTimes(track);
        EXPECT_DOUBLE_EQ(first->get_postExtensionTime(), c.firstPostTime) << c.secondStart;
        EXPECT_DOUBLE_EQ(second->get_preExtensionTime(), c.secondPreTime) << c.secondStart;
        EXPECT_TRUE(std::isinf(second->get_postExtensionTime()));
    }

    Ref<SequenceAsset> sequence = NewScriptable<SequenceAsset>();
    Ref<ScriptClipTrack> track = AddTrack<ScriptClipTrack>(sequence);
    AddClip(track, 2.0, 3.0, kClipBlending);
    Ref<SequenceClip> later = AddClip(track, 6.0, 1.0, extending);
    UpdateClipExtensionTimes(track);
    EXPECT_EQ(later->get_preExtensionTime(), 0.0) << "the first stored clip speaks for the track";
}

TEST_F(SequenceTest, AClipLeftAtItsEndIsEvaluatedThereAndSwitchedOff)
{
    Ref<SequenceAsset> sequence = NewScriptable<SequenceAsset>();
    Ref<ScriptClipTrack> track = AddTrack<ScriptClipTrack>(sequence);
    AddClip(track, 0.0, 2.0);
    AddClip(track, 2.0, 1.0);
    PlayableDirector& director = NewDirector();
    director.SetPlayableAsset(&NativeOf(sequence.Get()));
    director.SetTime(1.5);
    director.Evaluate();
    Playable& mixer = TrackPlayable(director, 0);
    ASSERT_EQ(mixer.GetInputCount(), 2);
    Playable& first = *mixer.GetInput(0);
    Playable& second = *mixer.GetInput(1);
    EXPECT_EQ(first.GetPlayState(), kPlayStatePlaying);
    EXPECT_EQ(mixer.GetInputWeight(0), 1.0f);
    EXPECT_EQ(second.GetPlayState(), kPlayStatePaused);

    director.SetTime(2.0);
    director.Evaluate();
    EXPECT_EQ(first.GetPlayState(), kPlayStatePaused) << "left, so disabled";
    EXPECT_DOUBLE_EQ(first.GetTime(), 2.0) << "evaluated at its own end";
    EXPECT_EQ(mixer.GetInputWeight(0), 0.0f);
    EXPECT_EQ(second.GetPlayState(), kPlayStatePlaying);
    EXPECT_EQ(second.GetTime(), 0.0);
    EXPECT_EQ(mixer.GetInputWeight(1), 1.0f);
}

TEST_F(SequenceTest, AJumpPastAClipNeverTouchesIt)
{
    Ref<SequenceAsset> sequence = NewScriptable<SequenceAsset>();
    Ref<ScriptClipTrack> track = AddTrack<ScriptClipTrack>(sequence);
    AddClip(track, 2.0, 1.0);
    AddClip(track, 6.0, 1.0);
    PlayableDirector& director = NewDirector();
    director.SetPlayableAsset(&NativeOf(sequence.Get()));
    director.SetTime(1.0);
    director.Evaluate();
    director.SetTime(5.0);
    director.Evaluate();
    Playable& clip = *TrackPlayable(director, 0).GetInput(0);
    EXPECT_EQ(clip.GetPlayState(), kPlayStatePaused);
    EXPECT_EQ(clip.GetTime(), 0.0);
}

TEST_F(SequenceTest, AGroupGetsNoPlayableAndItsChildrenMeetTheRoot)
{
    Ref<SequenceAsset> sequence = NewScriptable<SequenceAsset>();
    Ref<SequenceGroupTrack> group = AddTrack<SequenceGroupTrack>(sequence);
    for (int i = 0; i < 2; ++i)
    {
        Ref<SequenceTrack> child = sequence->AddNewTrack(static_cast<System::Type*>(ManagedClassTypeObject(ScriptClipTrack::ClassOf())), group, nullptr);
        AddClip(child, 0.0, 1.0);
    }
    group->set_muted(true);
    EXPECT_EQ(sequence->get_OutputTrackTotal(), 2);
    EXPECT_EQ(sequence->get_duration(), 0.999999999999) << "only a track's own mute counts";
    PlayableDirector& director = NewDirector();
    director.SetPlayableAsset(&NativeOf(sequence.Get()));
    director.Evaluate();
    EXPECT_EQ(Playable::FromHandle(director.GetRootPlayableHandle())->GetInputCount(), 2);
}

TEST_F(SequenceTest, TracksAcceptTheChildrenAndClipsTheyDeclare)
{
    Ref<SequenceAsset> sequence = NewScriptable<SequenceAsset>();
    auto typeOf = [](ManagedClass* klass) { return Ref<System::Type>(static_cast<System::Type*>(ManagedClassTypeObject(klass))); };
    Ref<SequenceTrack> root = AddTrack<SequenceGroupTrack>(sequence);
    Ref<SequenceTrack> group = root;
    for (int depth = 0; depth < 4; ++depth)
        group = sequence->AddNewTrack(typeOf(SequenceGroupTrack::ClassOf()), group, nullptr);
    Ref<SequenceTrack> animator = sequence->AddNewTrack(typeOf(AnimatorTrack::ClassOf()), group, nullptr);
    EXPECT_EQ(animator->get_parent().Get(), group.Get()) << "five groups deep is accepted";
    EXPECT_EQ(ThrownText([&] { sequence->AddNewTrack(typeOf(ActiveStateTrack::ClassOf()), animator, nullptr); }).rfind("System.InvalidOperationException", 0), 0u);
    Ref<SequenceTrack> layer = sequence->AddNewTrack(typeOf(AnimatorTrack::ClassOf()), animator, nullptr);
    EXPECT_TRUE(layer->get_NestedInSameType());
    EXPECT_FALSE(layer->get_LockedFromAbove());
    root->set_locked(true);
    EXPECT_TRUE(layer->get_LockedFromAbove()) << "a locked group locks every track below it";
    EXPECT_FALSE(layer->AcceptsChildType(AnimatorTrack::ClassOf())) << "depth limit 1";
    EXPECT_EQ(sequence->get_OutputTrackTotal(), 1) << "the sub-track is compiled by its parent";

    Ref<ActiveStateTrack> active = AddTrack<ActiveStateTrack>(sequence);
    EXPECT_EQ(ThrownText([&] { AddClip(active, 0.0, 1.0); }).rfind("System.InvalidOperationException", 0), 0u) << "not its clip asset type";
}

TEST_F(SequenceTest, RemovingATrackTakesItsChildrenAndClipsWithIt)
{
    Ref<SequenceAsset> sequence = NewScriptable<SequenceAsset>();
    Ref<SequenceGroupTrack> group = AddTrack<SequenceGroupTrack>(sequence);
    Ref<SequenceTrack> child =
        sequence->AddNewTrack(static_cast<System::Type*>(ManagedClassTypeObject(ScriptClipTrack::ClassOf())), group, nullptr);
    Ref<SequenceClip> clip = AddClip(child, 0.0, 1.0);
    Ref<SequenceAsset> other = NewScriptable<SequenceAsset>();
    LogCapture log;
    EXPECT_FALSE(other->RemoveClipAndContents(clip));
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_FALSE(other->RemoveTrackAndContents(group));

    EXPECT_TRUE(sequence->RemoveTrackAndContents(group));
    EXPECT_EQ(sequence->get_TopTrackTotal(), 0);
    EXPECT_EQ(child->get_NumberOfClips(), 0);
    EXPECT_EQ(child->get_parent().Get(), nullptr);
}

TEST_F(SequenceTest, UniqueNamesCountOnFromTheTakenNumber)
{
    Ref<SequenceAsset> sequence = NewScriptable<SequenceAsset>();
    auto name = [](const char* text) { return Ref<System::String>(NewManagedString(text)); };
    Ref<System::Type> type = static_cast<System::Type*>(ManagedClassTypeObject(ScriptClipTrack::ClassOf()));
    sequence->AddNewTrack(type, nullptr, name("Track"));
    sequence->AddNewTrack(type, nullptr, name("Track"));
    EXPECT_EQ(sequence->AddNewTrack(type, nullptr, name("Track"))->get_name()->ToUtf8(), "Track (2)");
    sequence->AddNewTrack(type, nullptr, name("Take (7)"));
    EXPECT_EQ(sequence->AddNewTrack(type, nullptr, name("Take (7)"))->get_name()->ToUtf8(), "Take (8)");

    Ref<SequenceTrack> group = sequence->AddNewTrack(static_cast<System::Type*>(ManagedClassTypeObject(SequenceGroupTrack::ClassOf())), nullptr, name("Group"));
    Ref<SequenceTrack> nested = sequence->AddNewTrack(type, group, name("Lane"));
    EXPECT_EQ(sequence->AddNewTrack(type, nullptr, name("Lane"))->get_name()->ToUtf8(), "Lane") << "only siblings count";
    EXPECT_NE(int32_t(group->get_hideFlags()) & 1, 0) << "a sub-object of the asset";
    EXPECT_NE(int32_t(nested->get_hideFlags()) & 1, 0) << "a sub-object of its parent";

    Ref<SequenceAsset> other = NewScriptable<SequenceAsset>();
    Ref<ScriptClipTrack> foreign = AddTrack<ScriptClipTrack>(other);
    EXPECT_EQ(ThrownText([&] { sequence->AddNewTrack(type, foreign, nullptr); }).rfind("System.InvalidOperationException", 0), 0u);
}
} // namespace
