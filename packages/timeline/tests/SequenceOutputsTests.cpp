// What a sequence binds to: the outputs its tracks and clip assets enumerate, the graph outputs the
// director makes from them, and a clip's own animated clip on the playable it becomes.
#include "api/animation/Animation.h"
#include "api/audio/AudioSource.h"
#include "engine/animation/clips/AnimationClip.h"
#include "engine/animation/playables/PlayableGraph.h"
#include "engine/animation/playables/PlayableOutput.h"
#include "engine/audio/Director/AudioPlayableOutput.h"
#include "packages/timeline/ActiveStateTrack.h"
#include "packages/timeline/AnimatorTrack.h"
#include "packages/timeline/AudioSourceTrack.h"
#include "packages/timeline/SequenceGroupTrack.h"
#include "packages/timeline/SequenceRootBehaviour.h"
#include "packages/timeline/tests/SequenceFixture.h"

namespace
{
using namespace RederEngine::Timeline;
using RederEngine::Playables::PlayableBinding;

class SequenceOutputsTest : public SequenceTest
{
protected:
    void SetUp() override
    {
        SequenceTest::SetUp();
        sequence = NewScriptable<SequenceAsset>();
        animator = Add<AnimatorTrack>("Hero", nullptr);
        sub = Add<AnimatorTrack>("Hero layer", animator);
        group = Add<SequenceGroupTrack>("Group", nullptr);
        active = Add<ActiveStateTrack>("Door", group);
        script = Add<ScriptClipTrack>("Cue", group);
        audio = Add<AudioSourceTrack>("Music", nullptr);
    }
    template<class Track>
    Ref<Track> Add(const char* name, const Ref<SequenceTrack>& parent)
    {
        Ref<SequenceTrack> track = sequence->AddNewTrack(static_cast<System::Type*>(ManagedClassTypeObject(Track::ClassOf())), parent,
                                                         Ref<System::String>(NewManagedString(name)));
        return static_cast<Track*>(track.Get());
    }
    static System::Object* TypeOf(ManagedClass* klass) { return ManagedClassTypeObject(klass); }
    Ref<RederEngine::AnimationClip> ManagedClip()
    {
        AnimationClip* clip = NewObject<AnimationClip>(kMemAnimation);
        clip->SetLegacy(false);
        return static_cast<RederEngine::AnimationClip*>(GetOrCreateManagedObject(clip));
    }

    Ref<SequenceAsset> sequence;
    Ref<AnimatorTrack> animator;
    Ref<AnimatorTrack> sub;
    Ref<SequenceGroupTrack> group;
    Ref<ActiveStateTrack> active;
    Ref<ScriptClipTrack> script;
    Ref<AudioSourceTrack> audio;
};

TEST_F(SequenceOutputsTest, TheSequenceListsTheBindingsOfItsOutputTracksInOrder)
{
    Ref<System::Array<PlayableBinding>> outputs = sequence->get_outputs();
    ASSERT_EQ(outputs->get_Length(), 4) << "neither the group nor the sub-track has outputs of its own";
    // Root tracks come first, then the descendants of each root.
    struct Expected
    {
        SequenceTrack* track;
        const char* name;
        System::Object* type;
    };
    const Expected expected[] = {
        {animator.Get(), "Hero", TypeOf(RederEngine::Animator::ClassOf())},
        {audio.Get(), "Music", TypeOf(RederEngine::AudioSource::ClassOf())},
        {active.Get(), "Door", TypeOf(RederEngine::GameObject::ClassOf())},
        {script.Get(), "Cue", nullptr},
    };
    for (int32_t i = 0; i < 4; ++i)
    {
        const PlayableBinding& binding = outputs->begin()[i];
        EXPECT_EQ(binding.get_source().Get(), expected[i].track) << i;
        EXPECT_EQ(binding.m_Name->ToUtf8(), expected[i].name) << i;
        EXPECT_EQ(binding.m_SourceBindingType.Get(), expected[i].type) << i;
        EXPECT_NE(binding.m_OutputFactory.Get(), nullptr) << i;
    }
    EXPECT_EQ(group->get_outputs()->get_Length(), 0);

    // A clip asset of an animator track binds an Animator too, keyed by itself.
    Ref<AnimatorClipAsset> asset = NewScriptable<AnimatorClipAsset>();
    Ref<System::Array<PlayableBinding>> own = asset->get_outputs();
    ASSERT_EQ(own->get_Length(), 1);
    EXPECT_EQ(own->begin()[0].get_source().Get(), asset.Get());
    EXPECT_EQ(own->begin()[0].m_SourceBindingType.Get(), TypeOf(RederEngine::Animator::ClassOf()));
}

TEST_F(SequenceOutputsTest, TheDirectorMakesOneOutputOfTheBindingsKindPerTrack)
{
    animator->set_infiniteClip(ManagedClip());
    AnimationClip& infinite = static_cast<AnimationClip&>(NativeOf(animator->get_infiniteClip().Get()));
    AnimationCurveVec3 curve;
    curve.AddKey(KeyframeTpl<Vector3f>(0.0f, Vector3f(0.0f, 0.0f, 0.0f)));
    curve.AddKey(KeyframeTpl<Vector3f>(1.0f, Vector3f(1.0f, 0.0f, 0.0f)));
    infinite.AddPositionCurve(curve, "Body");
    infinite.GetSettings().stopTime = 1.0f;
    infinite.ClipWasModified(false);
    infinite.GenerateMuscleClip();
    AddClip(script, 0.0, 1.0);
    audio->AddDefaultClip();

    PlayableDirector& director = NewDirector();
    director.SetPlayableAsset(&NativeOf(sequence.Get()));
    director.Evaluate();
    PlayableGraph& graph = *PlayableGraph::FromHandle(director.GetGraphHandle());
    ASSERT_EQ(graph.GetOutputs().size(), 4u);
    const SequenceTrack* tracks[] = {animator.Get(), audio.Get(), active.Get(), script.Get()};
    const PlayableOutputKind kinds[] = {kOutputKindAnimation, kOutputKindAudio, kOutputKindScript, kOutputKindScript};
    for (int32_t i = 0; i < 4; ++i)
    {
        const PlayableOutput& output = *graph.GetOutputs()[i];
        EXPECT_EQ(output.GetOutputKind(), kinds[i]) << i;
        EXPECT_EQ(output.GetReferenceObject(), NativeOf(const_cast<SequenceTrack*>(tracks[i])).GetInstanceID()) << i;
        EXPECT_EQ(output.GetSourceOutputPort(), i) << "each track plays its own root input";
        EXPECT_EQ(output.GetWeight(), 1.0f);
    }
    EXPECT_FALSE(static_cast<const AudioPlayableOutput&>(*graph.GetOutputs()[1]).GetEvaluateOnSeek()) << "sequences seek their sounds themselves";
}

TEST_F(SequenceOutputsTest, ATrackOfTheReservedNameStaysOutOfTheGraph)
{
    AddClip(script, 0.0, 1.0);
    Ref<ScriptClipTrack> reserved = Add<ScriptClipTrack>(SequenceRootBehaviour::kReservedTrackName, nullptr);
    AddClip(reserved, 0.0, 1.0);
    PlayableDirector& director = NewDirector();
    director.SetPlayableAsset(&NativeOf(sequence.Get()));
    director.Evaluate();
    PlayableGraph& graph = *PlayableGraph::FromHandle(director.GetGraphHandle());
    EXPECT_EQ(Playable::FromHandle(director.GetRootPlayableHandle())->GetInputCount(), 2) << "the door and the cue, not the reserved track";
    for (const PlayableOutput* output : graph.GetOutputs())
        EXPECT_NE(output->GetReferenceObject(), NativeOf(reserved.Get()).GetInstanceID());
}

TEST_F(SequenceOutputsTest, AClipsAnimatedClipDrivesTheFieldsOfItsPlayablesBehaviour)
{
    Ref<timeline_tests::AnimatedCueAsset> asset = NewScriptable<timeline_tests::AnimatedCueAsset>();
    Ref<SequenceClip> animated = script->AddClipForAsset(asset);
    animated->set_start(0.0);
    animated->set_duration(1.0);
    AddClip(script, 1.0, 1.0);
    Ref<RederEngine::AnimationClip> curves = ManagedClip();
    AnimationCurve speed;
    speed.AddKey(Keyframe(0.0f, 0.0f));
    speed.AddKey(Keyframe(1.0f, 2.0f));
    speed.SetLinearTangents();
    static_cast<AnimationClip&>(NativeOf(curves.Get())).AddFloatCurve(speed, "", nullptr, "speed");
    animated->set_animatedClip(curves);

    PlayableDirector& director = NewDirector();
    director.SetPlayableAsset(&NativeOf(sequence.Get()));
    director.SetTime(0.25);
    director.Evaluate();
    // The door's active-state track takes part even without clips, so the cue is the second input.
    Playable& mixer = TrackPlayable(director, 1);
    ASSERT_EQ(mixer.GetInputCount(), 2);
    EXPECT_TRUE(mixer.GetInput(0)->HasAnimatedProperties());
    EXPECT_FALSE(mixer.GetInput(1)->HasAnimatedProperties()) << "a clip without curves animates nothing";
    ASSERT_NE(asset->made.Get(), nullptr);
    EXPECT_FLOAT_EQ(asset->made->speed, 0.5f);
}
} // namespace
