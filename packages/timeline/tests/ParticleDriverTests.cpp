// The control clip's particle driver over real particle systems: seeds handed out to the
// automatic systems of the hierarchy, frames of steady play stepping the simulation on, and a
// clip time that moves backwards simulating again from the start.
#include <cstring>
#include "api/particles/ParticleSystem.h"
#include "engine/animation/playables/PlayableGraph.h"
#include "engine/animation/playables/PlayableGraphManager.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/TimeManager.h"
#include "engine/objects/Transform.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/ParticleSystemManager.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "packages/timeline/ControlClipDrivers.h"
#include "packages/timeline/ControlClipTrack.h"
#include "packages/timeline/SequenceTrack.h"
#include "packages/timeline/tests/SequenceFixture.h"

namespace
{
using namespace RederEngine::Timeline;

class ParticleDriverTest : public SequenceTest
{
protected:
    void SetUp() override
    {
        SequenceTest::SetUp();
        time = NewObject<TimeManager>();
        time->ResetToDefaults();
        SetGameManagerByIndex(kManagerTimeManager, time);
        handle = PlayableGraph::CreateGraph("particles");
        std::memcpy(&graph, &handle, sizeof(graph));
        sparks = NewSystem("Sparks");
        embers = NewSystem("Embers");
        embers->GetGameObject().GetTransform()->SetParent(sparks->GetGameObject().GetTransform(), false);
    }
    void TearDown() override
    {
        PlayableGraph::DestroyGraph(handle);
        GetPlayableGraphManager().ProcessGraphCommands();
        SequenceTest::TearDown();
        GetParticleSystemManager().systems.clear();
    }
    // A stopped system that emits nothing by itself.
    static ParticleSystem* NewSystem(const char* name)
    {
        GameObject& owner = *CreateGameObject(name, {"Transform"});
        auto* system = static_cast<ParticleSystem*>(AddComponentUnchecked(owner, TypeOf<ParticleSystem>()));
        system->GetReadOnlyState().playOnAwake = false;
        system->GetModules().emission.GetData().rateOverTime.Reset(kMinMaxCurveScalar, 0.0f);
        return system;
    }
    static Ref<RederEngine::ParticleSystem> Script(ParticleSystem* system)
    {
        return static_cast<RederEngine::ParticleSystem*>(GetOrCreateManagedObject(system));
    }
    ParticleSystemDriver& Drive(uint32_t seed)
    {
        playable = ParticleSystemDriver::Create(graph, Script(sparks), seed);
        return *static_cast<ParticleSystemDriver*>(playable.GetHandle().GetScriptInstance().Get());
    }
    void Frame(ParticleSystemDriver& driver, double at)
    {
        playable.GetHandle().SetTime(at);
        driver.PrepareFrame(playable, RederEngine::Playables::PlayableFrameInfo{});
    }

    TimeManager* time = nullptr;
    HPlayableGraph handle;
    RederEngine::Playables::PlayableGraph graph{};
    RederEngine::Playables::Playable playable;
    ParticleSystem* sparks = nullptr;
    ParticleSystem* embers = nullptr;
};

TEST_F(ParticleDriverTest, AutomaticSystemsOfTheHierarchyTakeSeedsFromTheClipsOn)
{
    Script(embers)->set_randomSeed(99);
    ParticleSystem* ash = NewSystem("Ash");
    ash->GetGameObject().GetTransform()->SetParent(sparks->GetGameObject().GetTransform(), false);
    Drive(0);
    EXPECT_FALSE(Script(sparks)->get_useAutoRandomSeed());
    EXPECT_EQ(Script(sparks)->get_randomSeed(), 1u) << "a seed of 0 becomes 1";
    EXPECT_EQ(Script(embers)->get_randomSeed(), 99u) << "a system with its own seed keeps it";
    EXPECT_FALSE(Script(ash)->get_useAutoRandomSeed());
    EXPECT_EQ(Script(ash)->get_randomSeed(), 2u);
}

TEST_F(ParticleDriverTest, SteadyFramesStepOnAndABackwardJumpSimulatesAgain)
{
    ParticleSystemDriver& driver = Drive(7);
    Frame(driver, 1.0 / 60.0);
    Script(sparks)->Emit(1);
    for (int32_t frame = 2; frame <= 30; ++frame)
        Frame(driver, frame / 60.0);
    EXPECT_NEAR(driver.m_SimulatedTime, 0.5f, 1e-4f);
    EXPECT_NEAR(Script(sparks)->get_time(), 0.5f, 1e-4f);
    EXPECT_EQ(Script(sparks)->get_particleCount(), 1) << "stepping on keeps what was emitted";

    Frame(driver, 0.2);
    EXPECT_NEAR(driver.m_SimulatedTime, 0.2f, 1e-6f);
    EXPECT_NEAR(Script(sparks)->get_time(), 0.2f, 1e-4f);
    EXPECT_EQ(Script(sparks)->get_particleCount(), 0) << "simulating again restarts the system";
    EXPECT_NEAR(Script(embers)->get_time(), 0.2f, 1e-4f) << "with its children";
}
// Counts the properties handed over by name.
class NameCountingSink final : public IPreviewPropertySink
{
public:
    int32_t names = 0;
    void PushActiveGameObject(Ref<RederEngine::GameObject>) override {}
    void PopActiveGameObject() override {}
    void AddFromClip(Ref<RederEngine::AnimationClip>) override {}
    void AddFromAssetClip(Ref<RederEngine::Object>, Ref<RederEngine::AnimationClip>) override {}
    void AddFromName(Ref<RederEngine::Object>, Ref<System::String>) override { ++names; }
    void AddFromComponent(Ref<RederEngine::Object>) override {}
};

TEST_F(ParticleDriverTest, AControlClipMeasuresAndGathersEverySystemUnderItsSource)
{
    sparks->GetReadOnlyState().lengthInSec = 2.0f;
    embers->GetReadOnlyState().lengthInSec = 8.0f;
    embers->GetReadOnlyState().looping = true;
    Ref<RederEngine::GameObject> source = static_cast<RederEngine::GameObject*>(GetOrCreateManagedObject(&sparks->GetGameObject()));
    Ref<SequenceAsset> sequence = NewScriptable<SequenceAsset>();
    Ref<ControlClipTrack> track = AddTrack<ControlClipTrack>(sequence);
    Ref<ControlClipAsset> control = NewScriptable<ControlClipAsset>();
    Ref<SequenceClip> clip = track->AddClipForAsset(control);
    control->m_Prefab = source;
    control->UpdateFromSource(clip, nullptr);
    EXPECT_DOUBLE_EQ(control->get_duration(), 8.0) << "the sub-system counts, not only the root";
    EXPECT_NE(control->get_clipFeatures() & kClipLooping, 0);

    control->m_Prefab = nullptr;
    control->m_SourceObject.m_DefaultValue = source;
    control->m_ControlParticleSystems = false;
    control->m_ControlActivation = false;
    NameCountingSink sink;
    control->GatherProperties(static_cast<RederEngine::Playables::PlayableDirector*>(GetOrCreateManagedObject(&NewDirector())), sink);
    EXPECT_EQ(sink.names, 4) << "two properties of each system, whatever the control flags";
}
} // namespace
