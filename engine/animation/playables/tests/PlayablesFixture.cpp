#include "engine/animation/playables/tests/PlayablesFixture.h"

#include "engine/core/memory/Memory.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

namespace playables_fixture
{
std::vector<CallRecord>& CallLog()
{
    static std::vector<CallRecord> s_Log;
    return s_Log;
}

std::vector<std::string> CallNames()
{
    std::vector<std::string> names;
    for (const CallRecord& record : CallLog())
        names.push_back(record.name);
    return names;
}

namespace
{
void Record(const char* name, TestPlayable playable, double delta = 0.0, uint32_t flags = 0)
{
    CallLog().push_back({name, playable.m_Handle, delta, flags});
}
} // namespace

void RecordingBehaviour::PrepareData(TestPlayable playable, TestFrameData info) { Record("PrepareData", playable, info.deltaTime, info.flags); }
void RecordingBehaviour::PrepareFrame(TestPlayable playable, TestFrameData info) { Record("PrepareFrame", playable, info.deltaTime, info.flags); }
void RecordingBehaviour::ProcessFrame(TestPlayable playable, TestFrameData info, Ref<System::Object>) { Record("ProcessFrame", playable, info.deltaTime, info.flags); }
void RecordingBehaviour::OnPlayableCreate(TestPlayable playable) { Record("OnPlayableCreate", playable); }
void RecordingBehaviour::OnPlayableDestroy(TestPlayable playable) { Record("OnPlayableDestroy", playable); }
void RecordingBehaviour::OnBehaviourDelay(TestPlayable playable, TestFrameData info) { Record("OnBehaviourDelay", playable, info.deltaTime, info.flags); }
void RecordingBehaviour::OnBehaviourPlay(TestPlayable playable, TestFrameData info) { Record("OnBehaviourPlay", playable, info.deltaTime, info.flags); }
void RecordingBehaviour::OnBehaviourPause(TestPlayable playable, TestFrameData info) { Record("OnBehaviourPause", playable, info.deltaTime, info.flags); }
void RecordingBehaviour::OnGraphStart(TestPlayable playable) { Record("OnGraphStart", playable); }
void RecordingBehaviour::OnGraphStop(TestPlayable playable) { Record("OnGraphStop", playable); }
void ProcessOnlyBehaviour::ProcessFrame(TestPlayable playable, TestFrameData info, Ref<System::Object>) { Record("ProcessFrame", playable, info.deltaTime, info.flags); }
void DerivedBehaviour::OnGraphStart(TestPlayable playable) { Record("OnGraphStart", playable); }

void ReentrantBehaviour::PrepareFrame(TestPlayable playable, TestFrameData)
{
    Record("PrepareFrame", playable);
    Playable* node = Playable::FromHandle({static_cast<icall::PlayableNodeHeaderABI*>(playable.m_Handle), playable.m_Version});
    GetPlayableGraphManager().EvaluateNow(node->GetGraph()->GetHandle(), 0.1);
}

REDER_CLASS_BEGIN(PlayableBehaviour, "RederEngine.Playables", "PlayableBehaviour")
    REDER_METHOD(PrepareFrame);
    REDER_METHOD(ProcessFrame);
REDER_CLASS_END()
REDER_CLASS_BEGIN(RecordingBehaviour, "Tests", "RecordingBehaviour")
    REDER_METHOD(PrepareData);
    REDER_METHOD(PrepareFrame);
    REDER_METHOD(ProcessFrame);
    REDER_METHOD(OnPlayableCreate);
    REDER_METHOD(OnPlayableDestroy);
    REDER_METHOD(OnBehaviourDelay);
    REDER_METHOD(OnBehaviourPlay);
    REDER_METHOD(OnBehaviourPause);
    REDER_METHOD(OnGraphStart);
    REDER_METHOD(OnGraphStop);
REDER_CLASS_END()
REDER_CLASS_BEGIN(ProcessOnlyBehaviour, "Tests", "ProcessOnlyBehaviour")
    REDER_METHOD(ProcessFrame);
REDER_CLASS_END()
REDER_CLASS_BEGIN(DerivedBehaviour, "Tests", "DerivedBehaviour")
    REDER_METHOD(OnGraphStart);
REDER_CLASS_END()
REDER_CLASS_BEGIN(SilentBehaviour, "Tests", "SilentBehaviour")
REDER_CLASS_END()
REDER_CLASS_BEGIN(ReentrantBehaviour, "Tests", "ReentrantBehaviour")
    REDER_METHOD(PrepareFrame);
REDER_CLASS_END()
REDER_CLASS_BEGIN(AnimatedFields, "Tests", "AnimatedFields")
    REDER_FIELD(speed);
    REDER_FIELD(inner);
    REDER_FIELD(enabled);
    REDER_FIELD(count);
REDER_CLASS_END()
} // namespace playables_fixture

REDER_VALUE_TYPE_BEGIN(playables_fixture::TestPlayable, "RederEngine.Playables", "Playable")
    d.PointerFree();
    REDER_FIELD(m_Handle);
    REDER_FIELD(m_Version);
REDER_VALUE_TYPE_END()
REDER_VALUE_TYPE_BEGIN(playables_fixture::TestFrameData, "RederEngine.Playables", "FrameData")
    d.PointerFree();
    REDER_FIELD(frameId);
    REDER_FIELD(deltaTime);
REDER_VALUE_TYPE_END()
REDER_VALUE_TYPE_BEGIN(playables_fixture::Inner, "Tests", "Inner")
    d.PointerFree();
    REDER_FIELD(value);
REDER_VALUE_TYPE_END()

namespace playables_fixture
{
namespace
{
REDER_ASSEMBLY_BEGIN(RegisterPlayablesAssembly)
    REDER_ASSEMBLY_VALUE_TYPE(TestPlayable);
    REDER_ASSEMBLY_VALUE_TYPE(TestFrameData);
    REDER_ASSEMBLY_VALUE_TYPE(Inner);
    REDER_ASSEMBLY_CLASS(PlayableBehaviour);
    REDER_ASSEMBLY_CLASS(RecordingBehaviour);
    REDER_ASSEMBLY_CLASS(ProcessOnlyBehaviour);
    REDER_ASSEMBLY_CLASS(DerivedBehaviour);
    REDER_ASSEMBLY_CLASS(SilentBehaviour);
    REDER_ASSEMBLY_CLASS(ReentrantBehaviour);
    REDER_ASSEMBLY_CLASS(AnimatedFields);
REDER_ASSEMBLY_END()
} // namespace

void LoadPlayablesAssembly()
{
    LoadManagedAssembly({"RederEngine.CoreModule.dll", &RegisterPlayablesAssembly});
}
} // namespace playables_fixture

int32_t TestOutput::s_Updates = 0;

TestOutput* TestOutput::Create(PlayableGraph& graph, uint32_t phase)
{
    TestOutput* output = REDER_NEW(TestOutput, kMemDirector)(&graph, "test", phase);
    graph.AddOutput(output);
    return output;
}

void TestOutput::CollectUpdateCallbacks(dynamic_array<OutputUpdateCallbackEntry>& list)
{
    list.push_back({&TestOutput::Update, m_Phase});
}

void TestOutput::Update(PlayableOutput* const*, uint32_t count, uint32_t)
{
    s_Updates += int32_t(count);
}

void PlayablesTest::SetUp()
{
    playables_fixture::CallLog().clear();
    TestOutput::s_Updates = 0;
}

void PlayablesTest::TearDown()
{
    for (const HPlayableGraph& graph : m_Graphs)
        PlayableGraph::DestroyGraph(graph);
    Manager().ProcessGraphCommands();
    Manager().SetPaused(false);
}

PlayableGraph& PlayablesTest::NewGraph(const char* name)
{
    HPlayableGraph handle = PlayableGraph::CreateGraph(name);
    m_Graphs.push_back(handle);
    return *PlayableGraph::FromHandle(handle);
}

Playable& PlayablesTest::NewGraphWithRoot(PlayableGraph*& graph)
{
    graph = &NewGraph();
    Playable* root = graph->CreatePlayable(kPlayableKindGeneric);
    TestOutput::Create(*graph)->SetSourcePlayable(root);
    return *root;
}
