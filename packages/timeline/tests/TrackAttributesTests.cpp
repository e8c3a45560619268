// Track declarations read from a class's attributes and its bases', and the legacy script clip
// that is asset and behaviour in one object.
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ManagedMetadata.h"
#include "packages/timeline/ActiveStateTrack.h"
#include "packages/timeline/SequenceGroupTrack.h"
#include "packages/timeline/TrackAttributes.h"
#include "packages/timeline/tests/SequenceFixture.h"

namespace
{
using namespace RederEngine::Timeline;
using timeline_tests::DerivedCueTrack;

TEST_F(SequenceTest, ADerivedTrackInheritsItsBasesDeclarations)
{
    Ref<SequenceAsset> sequence = NewScriptable<SequenceAsset>();
    Ref<DerivedCueTrack> track = AddTrack<DerivedCueTrack>(sequence);
    EXPECT_TRUE(track->AcceptsClipType(timeline_tests::FeatureAsset::ClassOf()));
    EXPECT_TRUE(track->AcceptsClipType(timeline_tests::AnimatedCueAsset::ClassOf())) << "any declared clip type counts";
    EXPECT_FALSE(track->AcceptsClipType(ActiveStateClipAsset::ClassOf()));
    Ref<SequenceClip> clip = track->AddDefaultClip();
    ASSERT_NE(clip.Get(), nullptr);
    EXPECT_EQ(clip->get_asset()->GetManagedClass(), timeline_tests::FeatureAsset::ClassOf()) << "the first declaration is the default";
    EXPECT_EQ(track->get_outputs()->begin()[0].m_SourceBindingType.Get(), ManagedClassTypeObject(RederEngine::Transform::ClassOf()));

    std::vector<bool> autoCreate;
    VisitClassAttributes<ClipAssetTypeAttribute>(track->GetManagedClass(), [&](Ref<ClipAssetTypeAttribute> attribute) {
        autoCreate.push_back(attribute->m_AutoCreate);
        return true;
    });
    EXPECT_EQ(autoCreate, (std::vector<bool>{false, true})) << "only the one-argument form sets auto-create";
    Ref<TrackTintAttribute> tint;
    VisitClassAttributes<TrackTintAttribute>(track->GetManagedClass(), [&](Ref<TrackTintAttribute> attribute) {
        tint = attribute;
        return false;
    });
    ASSERT_NE(tint.Get(), nullptr);
    EXPECT_EQ((std::vector<float>{tint->m_R, tint->m_G, tint->m_B, tint->m_A}), (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));
    EXPECT_TRUE(ManagedClassHasAttribute(timeline_tests::CueTrack::ClassOf(), HiddenInAuthoringAttribute::ClassOf()));

    EXPECT_FALSE(track->AcceptsChildType(ActiveStateTrack::ClassOf())) << "no nesting rule, no children";
    Ref<SequenceGroupTrack> group = AddTrack<SequenceGroupTrack>(sequence);
    EXPECT_TRUE(group->AcceptsChildType(DerivedCueTrack::ClassOf()));
}

TEST_F(SequenceTest, ATrackThatRejectsANewClipLogsAndKeepsIt)
{
    Ref<SequenceAsset> sequence = NewScriptable<SequenceAsset>();
    Ref<timeline_tests::RejectingCueTrack> track = AddTrack<timeline_tests::RejectingCueTrack>(sequence);
    LogCapture log;
    EXPECT_EQ(track->AddDefaultClip().Get(), nullptr);
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_TRUE(log.HasMessage("no clips here"));
    EXPECT_EQ(track->get_NumberOfClips(), 1) << "the clip stays on the track";
}

TEST_F(SequenceTest, ALegacyScriptClipPlaysACopyOfItself)
{
    Ref<SequenceAsset> sequence = NewScriptable<SequenceAsset>();
    Ref<ScriptClipTrack> track = AddTrack<ScriptClipTrack>(sequence);
    Ref<timeline_tests::LegacyCue> cue = NewScriptable<timeline_tests::LegacyCue>();
    Ref<SequenceClip> clip = track->AddClipForAsset(cue);
    EXPECT_EQ(clip->get_duration(), SequenceClip::kDefaultClipDuration) << "its own duration is infinite";
    EXPECT_EQ(clip->get_displayName()->ToUtf8(), "LegacyCue");
    EXPECT_EQ(cue->get_outputs()->get_Length(), 0);

    PlayableDirector& director = NewDirector();
    director.SetPlayableAsset(&NativeOf(sequence.Get()));
    director.SetTime(1.0);
    director.Evaluate();
    Playable& mixer = TrackPlayable(director, 0);
    ASSERT_EQ(mixer.GetInputCount(), 1);
    auto* played = dynamic_cast<timeline_tests::LegacyCue*>(mixer.GetInput(0)->GetScriptObject());
    ASSERT_NE(played, nullptr) << "a behaviour of the asset's own class";
    EXPECT_NE(played, cue.Get());
    EXPECT_GT(played->prepared, 0);
    EXPECT_EQ(cue->prepared, 0) << "the asset itself is only the template";
}
} // namespace
