// Control clips: a nested director kept in step with the clip, and a prefab whose own sequence
// instantiates it again stopped by the recursion guard.
#include <cmath>
#include <cstring>
#include "api/director/PlayableDirector.h"
#include "engine/animation/playables/PlayableGraph.h"
#include "engine/animation/playables/PlayableGraphManager.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/ObjectRegistry.h"
#include "packages/timeline/ControlClipDrivers.h"
#include "packages/timeline/ControlClipTrack.h"
#include "packages/timeline/tests/SequenceFixture.h"

namespace
{
using namespace RederEngine::Timeline;
using ManagedDirector = RederEngine::Playables::PlayableDirector;

class ControlClipTest : public SequenceTest
{
protected:
    void SetUp() override
    {
        SequenceTest::SetUp();
        handle = PlayableGraph::CreateGraph("control");
        std::memcpy(&graph, &handle, sizeof(graph));
    }
    void TearDown() override
    {
        LogCapture quiet; // the test graph has no outputs, which its last evaluation reports
        PlayableGraph::DestroyGraph(handle);
        GetPlayableGraphManager().ProcessGraphCommands();
        SequenceTest::TearDown();
    }
    static RederEngine::Playables::PlayableFrameInfo Frame(uint32_t flags)
    {
        RederEngine::Playables::PlayableFrameInfo frame{};
        frame.m_Flags = flags;
        return frame;
    }

    HPlayableGraph handle;
    RederEngine::Playables::PlayableGraph graph{};
};

TEST_F(ControlClipTest, ANestedDirectorFollowsASeekByItsWrapMode)
{
    const struct
    {
        int32_t wrap;
        double time;
    } cases[] = {{1, 0.5}, {0, 3.0}, {2, 3.5}};
    for (const auto& c : cases)
    {
        PlayableDirector& nested = NewDirector();
        nested.SetWrapMode(c.wrap);
        nested.SetPlayableAsset(&NewAsset(3.0));
        Ref<ManagedDirector> managed = static_cast<ManagedDirector*>(GetOrCreateManagedObject(&nested));
        RederEngine::Playables::Playable driverPlayable = SubDirectorDriver::Create(graph, managed);
        auto* driver = static_cast<SubDirectorDriver*>(driverPlayable.GetHandle().GetScriptInstance().Get());
        driver->OnBehaviourPlay(driverPlayable, Frame(0));
        driverPlayable.GetHandle().SetTime(3.5);
        driver->PrepareFrame(driverPlayable, Frame(1));
        driver->ProcessFrame(driverPlayable, Frame(1), nullptr);
        EXPECT_DOUBLE_EQ(nested.GetTime(), c.time) << "wrap " << c.wrap;
        if (c.wrap == 2)
        {
            ASSERT_NE(PlayableGraph::FromHandle(nested.GetGraphHandle()), nullptr);
            EXPECT_FALSE(PlayableGraph::FromHandle(nested.GetGraphHandle())->IsPlaying()) << "past its end: paused";
        }
    }
}

TEST_F(ControlClipTest, ANestedSequenceLastsOneTickLonger)
{
    Ref<SequenceAsset> inner = NewScriptable<SequenceAsset>();
    inner->set_LengthMode(SequenceDurationMode::Fixed);
    inner->set_FixedLength(4.0);
    PlayableDirector& nested = NewDirector();
    nested.SetWrapMode(1);
    nested.SetPlayableAsset(&NativeOf(inner.Get()));
    Ref<ControlClipAsset> control = NewScriptable<ControlClipAsset>();
    Ref<ControlClipAsset::DirectorList> directors = New<ControlClipAsset::DirectorList>();
    directors->Add(static_cast<ManagedDirector*>(GetOrCreateManagedObject(&nested)));
    control->UpdateDurationAndLoop(directors, New<ControlClipAsset::ParticleList>());
    EXPECT_DOUBLE_EQ(control->get_duration(), 4.000000000001);
    EXPECT_NE(control->get_clipFeatures() & kClipLooping, 0) << "a looping director makes the clip loop";
}

TEST_F(ControlClipTest, TheSourceResolvesThroughThePlayingDirectorsReferences)
{
    PlayableDirector& owner = NewDirector();
    PlayableDirector& nested = NewDirector();
    nested.GetGameObject().SetName("Intro");
    nested.SetPlayableAsset(&NativeOf(NewScriptable<SequenceAsset>().Get()));
    owner.GetExposedReferences().SetReferenceValue(5, nested.GetGameObject().GetInstanceID());
    Ref<ControlClipAsset> control = NewScriptable<ControlClipAsset>();
    control->m_SourceObject.m_ExposedName = RederEngine::PropertyName{5};
    Ref<System::Object> resolver = GetOrCreateManagedObject(&owner);
    EXPECT_EQ(control->ControlledSequenceDirectors(resolver)->get_Count(), 1);
    EXPECT_EQ(control->ControlledSequenceDirectors(nullptr)->get_Count(), 0);

    Ref<SequenceAsset> sequence = NewScriptable<SequenceAsset>();
    Ref<ControlClipTrack> track = AddTrack<ControlClipTrack>(sequence);
    Ref<SequenceClip> clip = track->AddClipForAsset(control);
    control->UpdateFromSource(clip, resolver);
    EXPECT_EQ(clip->get_displayName()->ToUtf8(), "Intro");
}

TEST_F(ControlClipTest, ADestroyedSourceControlsNothingAndRaisesNothing)
{
    PlayableDirector& owner = NewDirector();
    PlayableDirector& nested = NewDirector();
    nested.SetPlayableAsset(&NativeOf(NewScriptable<SequenceAsset>().Get()));
    Ref<ControlClipAsset> control = NewScriptable<ControlClipAsset>();
    // The stored default stands in for the source; its object goes, the managed wrapper stays.
    control->m_SourceObject.m_DefaultValue = static_cast<RederEngine::Object*>(GetOrCreateManagedObject(&nested.GetGameObject()));
    Ref<ManagedDirector> resolver = static_cast<ManagedDirector*>(GetOrCreateManagedObject(&owner));
    ASSERT_EQ(control->ControlledSequenceDirectors(resolver)->get_Count(), 1);
    DestroyObjectHighLevel(&nested.GetGameObject());

    EXPECT_EQ(control->ControlledSequenceDirectors(resolver)->get_Count(), 0);
    RederEngine::Playables::Playable made = control->CreatePlayable(graph, static_cast<RederEngine::GameObject*>(GetOrCreateManagedObject(&owner.GetGameObject())));
    EXPECT_EQ(made.GetHandle().GetInputCount(), 0) << "no driver for what is gone";
    EXPECT_TRUE(std::isinf(control->get_duration()));
}

TEST_F(ControlClipTest, APrefabWhoseSequenceInstantiatesItselfStopsAtTheGuard)
{
    Ref<SequenceAsset> sequence = NewScriptable<SequenceAsset>();
    Ref<ControlClipTrack> track = AddTrack<ControlClipTrack>(sequence);
    Ref<ControlClipAsset> control = NewScriptable<ControlClipAsset>();
    Ref<SequenceClip> clip = track->AddClipForAsset(control);
    clip->set_duration(2.0);

    GameObject& prefab = *CreateGameObject("Cutscene Prefab", {"Transform"});
    core::string error;
    auto& prefabDirector = *static_cast<PlayableDirector*>(AddComponentByName(prefab, "PlayableDirector", error));
    prefabDirector.SetPlayableAsset(&NativeOf(sequence.Get()));
    control->m_Prefab = static_cast<RederEngine::GameObject*>(GetOrCreateManagedObject(&prefab));

    PlayableDirector& director = NewDirector();
    director.SetPlayableAsset(&NativeOf(sequence.Get()));
    LogCapture log;
    director.Evaluate();
    ASSERT_NE(PlayableGraph::FromHandle(director.GetGraphHandle()), nullptr);
    size_t recursions = 0;
    for (const std::string& message : log.Messages())
        recursions += message.find("instantiate itself recursively") != std::string::npos ? 1 : 0;
    EXPECT_EQ(recursions, 1u) << "the instance's own sequence stops there";
    dynamic_array<InstanceID> objects(kMemTempAlloc);
    CollectInstanceIDsOfType(TypeOf<GameObject>(), objects, false);
    size_t instances = 0;
    for (InstanceID id : objects)
        if (auto* object = static_cast<GameObject*>(FindRegisteredObject(id)); object != nullptr && std::string(object->GetName()) == "Cutscene Prefab (Instance)")
            ++instances;
    EXPECT_EQ(instances, 1u);
}
TEST_F(ControlClipTest, AStoredSeedOfZeroIsReplacedWhenTheAssetIsEnabled)
{
    Ref<ControlClipAsset> control = NewScriptable<ControlClipAsset>();
    EXPECT_GE(control->m_RandomSeed, 1u);
    control->m_RandomSeed = 0;
    // A copy goes through the stored form, then is enabled.
    auto* copy = static_cast<ControlClipAsset*>(RederEngine::Object::Instantiate(Ref<RederEngine::Object>(control.Get())).Get());
    ASSERT_NE(copy, nullptr);
    EXPECT_GE(copy->m_RandomSeed, 1u);
    EXPECT_LT(copy->m_RandomSeed, 10000u);
    control->m_RandomSeed = 42;
    copy = static_cast<ControlClipAsset*>(RederEngine::Object::Instantiate(Ref<RederEngine::Object>(control.Get())).Get());
    EXPECT_EQ(copy->m_RandomSeed, 42u) << "a stored seed stays";
}
} // namespace

