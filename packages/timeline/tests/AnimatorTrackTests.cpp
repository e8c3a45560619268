// Animator tracks over a real director and Animator: the balancer's weights, and a sequence played
// frame by frame through the Director steps.
#include <cmath>
#include "api/animation/Animation.h"
#include "engine/animation/clips/AnimationClip.h"
#include "engine/animation/clips/AnimationEvent.h"
#include "engine/animation/components/AnimationClipPlayable.h"
#include "engine/animation/components/AnimationMotionXToDeltaPlayable.h"
#include "engine/animation/components/AnimationPlayableOutput.h"
#include "engine/animation/components/Animator.h"
#include "engine/animation/components/AvatarMask.h"
#include "engine/animation/playables/PlayableGraph.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/Transform.h"
#include "engine/scripting/behaviours/MonoBehaviour.h"
#include "packages/timeline/ActiveStateTrack.h"
#include "packages/timeline/AnimatorTrack.h"
#include "packages/timeline/tests/SequenceFixture.h"

namespace
{
using namespace RederEngine::Timeline;

class AnimatorTrackTest : public SequenceTest
{
protected:
    void SetUp() override
    {
        SequenceTest::SetUp();
        sequence = NewScriptable<SequenceAsset>();
        track = AddTrack<AnimatorTrack>(sequence);
        hero = CreateGameObject("Hero", {"Transform", "Animator"});
        body = CreateGameObject("Body", {"Transform"});
        body->GetTransform()->SetParent(hero->GetTransform(), false);
    }
    // A clip moving the body's (or with an empty path the root's) local x from 0 to 4 over 2 s.
    Ref<SequenceClip> AddMovingClip(double start, const char* path = "Body", Ref<AnimatorTrack> target = nullptr)
    {
        AnimationClip* clip = NewObject<AnimationClip>(kMemAnimation);
        clip->SetName("Walk");
        AnimationCurveVec3 curve;
        curve.AddKey(KeyframeTpl<Vector3f>(0.0f, Vector3f(0.0f, 0.0f, 0.0f)));
        curve.AddKey(KeyframeTpl<Vector3f>(2.0f, Vector3f(4.0f, 0.0f, 0.0f)));
        curve.SetLinearTangents();
        clip->AddPositionCurve(curve, path);
        clip->SetLegacy(false);
        clip->GetSettings().stopTime = 2.0f;
        clip->ClipWasModified(false);
        clip->GenerateMuscleClip();
        Ref<SequenceClip> added = (target.Get() != nullptr ? target : track)
                                      ->AddClipForAnimationClip(static_cast<RederEngine::AnimationClip*>(GetOrCreateManagedObject(clip)));
        added->set_start(start);
        return added;
    }
    PlayableDirector& Director()
    {
        PlayableDirector& director = NewDirector();
        director.SetPlayableAsset(&NativeOf(sequence.Get()));
        director.SetGenericBinding(&NativeOf(track.Get()), hero);
        return director;
    }

    Ref<SequenceAsset> sequence;
    Ref<AnimatorTrack> track;
    GameObject* hero = nullptr;
    GameObject* body = nullptr;
};

TEST_F(AnimatorTrackTest, TheBalancerRenormalisesClipsAndHandsTheTotalToTheOutput)
{
    AddMovingClip(0.0);
    AddMovingClip(1.0);
    PlayableDirector& director = Director();
    director.SetTime(1.5);
    director.Evaluate();
    Playable& layerMixer = TrackPlayable(director, 0);
    ASSERT_EQ(layerMixer.GetInputCount(), 1);
    Playable& clipMixer = *layerMixer.GetInput(0);
    ASSERT_EQ(clipMixer.GetInputCount(), 2);
    clipMixer.SetInputWeight(0, 0.3f);
    clipMixer.SetInputWeight(1, 0.4f);

    auto* root = static_cast<SequenceRootBehaviour*>(Playable::FromHandle(director.GetRootPlayableHandle())->GetScriptObject());
    ASSERT_EQ(root->m_PostEvaluateSteps->get_Count(), 1);
    auto* balancer = static_cast<AnimatorOutputBalancer*>((*root->m_PostEvaluateSteps)[0].Get());
    balancer->Evaluate();
    EXPECT_NEAR(clipMixer.GetInputWeight(0), 0.4286f, 1e-4f);
    EXPECT_NEAR(clipMixer.GetInputWeight(1), 0.5714f, 1e-4f);
    EXPECT_NEAR(layerMixer.GetInputWeight(0), 1.0f, 1e-6f) << "0.7, then renormalised";
    auto* output = dynamic_cast<AnimationPlayableOutput*>(PlayableGraph::FromHandle(director.GetGraphHandle())->GetOutputs()[0]);
    ASSERT_NE(output, nullptr);
    EXPECT_EQ(output->GetTarget(), hero->QueryComponent<Animator>());
    EXPECT_NEAR(output->GetWeight(), 0.7f, 1e-6f);
}

TEST_F(AnimatorTrackTest, ATrackWithoutClipsOrContentIsNotCompiled)
{
    EXPECT_FALSE(track->TakesPartInGraph());
    Ref<SequenceClip> clip = AddMovingClip(0.0);
    EXPECT_TRUE(track->TakesPartInGraph());
    EXPECT_EQ(clip->get_postExtensionMode(), ClipExtension::Hold) << "a top-level track holds";
    EXPECT_DOUBLE_EQ(clip->get_duration(), 2.0);
    EXPECT_NE(int32_t(clip->get_asset()->get_hideFlags()) & 1, 0) << "the clip asset is a sub-object of the track";
}

TEST_F(AnimatorTrackTest, AMutedTracksOwnRootMotionStillChoosesTheRootMode)
{
    AddMovingClip(0.0, "");
    Ref<AnimatorTrack> child = static_cast<AnimatorTrack*>(
        sequence->AddNewTrack(static_cast<System::Type*>(ManagedClassTypeObject(AnimatorTrack::ClassOf())), track, nullptr).Get());
    AddMovingClip(0.0, "Body", child);
    track->set_muted(true);
    PlayableDirector& director = Director();
    director.SetTime(0.5);
    director.Evaluate();
    Playable& built = TrackPlayable(director, 0);
    EXPECT_NE(dynamic_cast<AnimationMotionXToDeltaPlayable*>(&built), nullptr) << "transform offsets with root motion: mode 1, not 0";
    ASSERT_EQ(built.GetInputCount(), 1);
    EXPECT_EQ(built.GetInput(0)->GetInputCount(), 1) << "only the child is a layer";
}

TEST_F(AnimatorTrackTest, ADestroyedClipOrMaskCountsAsNone)
{
    AnimationClip* gone = NewObject<AnimationClip>(kMemAnimation);
    Ref<RederEngine::AnimationClip> goneRef = static_cast<RederEngine::AnimationClip*>(GetOrCreateManagedObject(gone));
    DestroyObject(gone);
    EXPECT_EQ(track->AddClipForAnimationClip(goneRef).Get(), nullptr);
    EXPECT_FALSE(track->TakesPartInGraph()) << "no clip was added";

    AddMovingClip(0.0);
    AvatarMask* mask = NewObject<AvatarMask>(kMemAnimation);
    track->set_avatarMask(static_cast<RederEngine::AvatarMask*>(GetOrCreateManagedObject(mask)));
    ASSERT_NE(track->get_avatarMask().Get(), nullptr);
    DestroyObject(mask);
    PlayableDirector& director = Director();
    director.SetTime(1.0);
    director.Evaluate();
    ASSERT_NE(PlayableGraph::FromHandle(director.GetGraphHandle()), nullptr) << "the sequence still builds";
    EXPECT_NEAR(body->GetTransform()->GetLocalPosition().x, 2.0f, 1e-4f);
}

TEST_F(AnimatorTrackTest, OffsetsCrossAsEulerAnglesAndClearToZero)
{
    Ref<SequenceClip> clip = AddMovingClip(0.0);
    auto* asset = static_cast<AnimatorClipAsset*>(clip->get_asset().Get());
    asset->set_rotation(RederEngine::Quaternion::Euler(RederEngine::Vector3{0.0f, 90.0f, 0.0f}));
    EXPECT_NEAR(asset->get_eulerAngles().y, 90.0f, 1e-3f);
    asset->set_position(RederEngine::Vector3{1.0f, 2.0f, 3.0f});
    asset->ClearOffsets();
    EXPECT_EQ(asset->get_position().z, 0.0f);
    EXPECT_EQ(asset->get_eulerAngles().y, 0.0f);

    track->set_position(RederEngine::Vector3{4.0f, 0.0f, 0.0f});
    track->set_eulerAngles(RederEngine::Vector3{0.0f, 0.0f, 30.0f});
    track->ClearTrackOffsets();
    EXPECT_EQ(track->get_position().x, 0.0f);
    EXPECT_EQ(track->get_eulerAngles().z, 0.0f);
    track->set_matchTargetFields(0x1FF);
    EXPECT_EQ(track->get_matchTargetFields(), kMatchTargetAxes) << "only the six axis bits";
    track->set_applyOffset(true);
    EXPECT_FALSE(track->get_applyOffset()) << "obsolete";
}

TEST_F(AnimatorTrackTest, OlderStoredTracksAndClipsAreUpgradedAfterLoading)
{
    Ref<SequenceClip> clip = AddMovingClip(0.0);
    clip->m_Version = 0;
    clip->m_ClipIn = 1.0;
    clip->m_TimeScale = 2.0;
    track->m_Version = 0;
    track->m_Position = RederEngine::Vector3{1.0f, 2.0f, 3.0f};
    track->m_ApplyOffsets = false;
    track->OnAfterDeserialize();
    EXPECT_EQ(track->get_trackOffset(), RootOffsetMode::Automatic);
    EXPECT_EQ(track->m_Position.x, 0.0f) << "offsets were not applied, so they go";
    EXPECT_EQ(clip->m_ClipIn, 2.0) << "version 0 stored the clip-in unscaled";
    EXPECT_EQ(clip->m_Version, 1);
    track->OnAfterDeserialize();
    EXPECT_EQ(clip->m_ClipIn, 2.0) << "once";
}

TEST_F(AnimatorTrackTest, ADirectorPlaysTheSequenceFrameByFrame)
{
    AddMovingClip(0.0);
    Ref<ActiveStateTrack> active = AddTrack<ActiveStateTrack>(sequence);
    Ref<SequenceClip> shown = active->AddClipForAsset(NewScriptable<ActiveStateClipAsset>());
    shown->set_start(1.0);
    shown->set_duration(1.0);
    GameObject& prop = *CreateGameObject("Prop", {"Transform"});
    // Longer than its clips: a director at the end of its sequence stops and leaves the object as
    // the last frame had it.
    sequence->set_LengthMode(SequenceDurationMode::Fixed);
    sequence->set_FixedLength(3.0);
    PlayableDirector& director = Director();
    director.SetGenericBinding(&NativeOf(active.Get()), &prop);
    director.Play();
    for (int frame = 1; frame <= 150; ++frame)
    {
        Step(director, 1.0 / 60.0);
        if (frame == 30 || frame == 150)
        {
            EXPECT_FALSE(prop.IsSelfActive()) << frame;
        }
        if (frame == 90)
        {
            EXPECT_TRUE(prop.IsSelfActive()) << frame;
        }
        if (frame == 60)
        {
            EXPECT_NEAR(body->GetTransform()->GetLocalPosition().x, 2.0f, 0.05f);
        }
    }
}
TEST_F(AnimatorTrackTest, AClipEventReachesAScriptMethodTakingTheWholeEvent)
{
    Ref<SequenceClip> added = AddMovingClip(0.0);
    AnimationClip& clip = static_cast<AnimationClip&>(NativeOf(static_cast<AnimatorClipAsset*>(added->get_asset().Get())->get_clip().Get()));
    dynamic_array<AnimationEvent> events(kMemTempAlloc);
    AnimationEvent hit;
    hit.time = 0.5f;
    hit.functionName = "OnHit";
    hit.data = "left";
    hit.floatParameter = 2.5f;
    events.push_back(hit);
    clip.SetEvents(events);
    MonoBehaviour& listener = *static_cast<MonoBehaviour*>(AddComponentUnchecked(*hero, TypeOf<MonoBehaviour>()));
    listener.SetScriptClass(timeline_tests::HitListener::ClassOf());
    timeline_tests::HitListener::heard.clear();

    PlayableDirector& director = Director();
    director.Play();
    for (int frame = 1; frame <= 60; ++frame)
        Step(director, 1.0 / 60.0);
    ASSERT_EQ(timeline_tests::HitListener::heard.size(), 1u);
    const timeline_tests::HitListener::Heard& heard = timeline_tests::HitListener::heard[0];
    EXPECT_EQ(heard.function, "OnHit");
    EXPECT_EQ(heard.text, "left");
    EXPECT_EQ(heard.value, 2.5f);
    EXPECT_EQ(heard.source, 2) << "fired by the Animator, with its clip";
    EXPECT_EQ(heard.clip, clip.GetInstanceID());
}
TEST_F(AnimatorTrackTest, ARebindAfterTheGraphChangesStartsFromTheSceneValues)
{
    body->GetTransform()->SetLocalPosition(Vector3f(7.0f, 0.0f, 0.0f));
    AddMovingClip(0.0);
    PlayableDirector& director = Director();
    director.SetTime(1.0);
    director.Evaluate();
    EXPECT_NEAR(body->GetTransform()->GetLocalPosition().x, 2.0f, 1e-4f);

    // A clip of another object takes the walk's place: nothing animates the body any more.
    GameObject& prop = *CreateGameObject("Prop", {"Transform"});
    prop.GetTransform()->SetParent(hero->GetTransform(), false);
    AnimationClip* other = NewObject<AnimationClip>(kMemAnimation);
    AnimationCurveVec3 curve;
    curve.AddKey(KeyframeTpl<Vector3f>(0.0f, Vector3f(0.0f, 1.0f, 0.0f)));
    curve.AddKey(KeyframeTpl<Vector3f>(2.0f, Vector3f(0.0f, 1.0f, 0.0f)));
    other->AddPositionCurve(curve, "Prop");
    other->SetLegacy(false);
    other->ClipWasModified(false);
    other->GenerateMuscleClip();
    Playable& clipMixer = *TrackPlayable(director, 0).GetInput(0);
    PlayableGraph::Disconnect(&clipMixer, 0);
    ASSERT_TRUE(PlayableGraph::Connect(AnimationClipPlayable::Create(*PlayableGraph::FromHandle(director.GetGraphHandle()), other), &clipMixer, 0, 0));
    director.SetTime(1.5);
    director.Evaluate();
    EXPECT_EQ(prop.GetTransform()->GetLocalPosition().y, 1.0f) << "bound again, to the new clip";
    EXPECT_EQ(body->GetTransform()->GetLocalPosition().x, 7.0f) << "the value it had before the Animator bound";
}
} // namespace
