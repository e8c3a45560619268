// Test doubles of the playables core: a small core module with PlayableBehaviour and script
// behaviours that record their callbacks, a generic output kind, and a fixture that leaves no
// graph behind.
#pragma once
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "engine/animation/playables/PlayableGraphManager.h"
#include "engine/scripting/runtime/ManagedTypes.h"
#include "engine/scripting/runtime/Ref.h"

namespace playables_fixture
{
// The managed view of a handle and of FrameData.
struct TestPlayable
{
    void* m_Handle;
    uint32_t m_Version;
};
struct TestFrameData
{
    uint64_t frameId;
    double deltaTime;
    float weight;
    float effectiveWeight;
    double effectiveParentDelay;
    float effectiveParentSpeed;
    float effectiveSpeed;
    uint32_t flags;
    TestPlayable output;
};

// One callback as a behaviour saw it.
struct CallRecord
{
    std::string name;
    void* node;
    double delta;
    uint32_t flags;
};
std::vector<CallRecord>& CallLog();
// Names only, in order.
std::vector<std::string> CallNames();

class PlayableBehaviour : public System::Object
{
    REDER_CLASS(PlayableBehaviour, System::Object);
    virtual void PrepareFrame(TestPlayable, TestFrameData) {}
    virtual void ProcessFrame(TestPlayable, TestFrameData, Ref<System::Object>) {}
};

// Answers every callback.
class RecordingBehaviour : public PlayableBehaviour
{
    REDER_CLASS(RecordingBehaviour, PlayableBehaviour);
    void PrepareData(TestPlayable playable, TestFrameData info);
    void PrepareFrame(TestPlayable playable, TestFrameData info) override;
    void ProcessFrame(TestPlayable playable, TestFrameData info, Ref<System::Object> playerData) override;
    void OnPlayableCreate(TestPlayable playable);
    void OnPlayableDestroy(TestPlayable playable);
    void OnBehaviourDelay(TestPlayable playable, TestFrameData info);
    void OnBehaviourPlay(TestPlayable playable, TestFrameData info);
    void OnBehaviourPause(TestPlayable playable, TestFrameData info);
    void OnGraphStart(TestPlayable playable);
    void OnGraphStop(TestPlayable playable);
};

// Defines ProcessFrame only.
class ProcessOnlyBehaviour : public PlayableBehaviour
{
    REDER_CLASS(ProcessOnlyBehaviour, PlayableBehaviour);
    void ProcessFrame(TestPlayable playable, TestFrameData info, Ref<System::Object> playerData) override;
};

// Finds OnGraphStart in its base.
class DerivedBehaviour : public ProcessOnlyBehaviour
{
    REDER_CLASS(DerivedBehaviour, ProcessOnlyBehaviour);
    void OnGraphStart(TestPlayable playable);
};

class SilentBehaviour : public PlayableBehaviour
{
    REDER_CLASS(SilentBehaviour, PlayableBehaviour);
};

// Evaluates its own graph from PrepareFrame.
class ReentrantBehaviour : public PlayableBehaviour
{
    REDER_CLASS(ReentrantBehaviour, PlayableBehaviour);
    void PrepareFrame(TestPlayable playable, TestFrameData info) override;
};

struct Inner
{
    float pad[1];
    float value; // boxed offset 20
};
// Fields for the field-path resolution.
class AnimatedFields : public PlayableBehaviour
{
    REDER_CLASS(AnimatedFields, PlayableBehaviour);
    double speed;  // 16
    Inner inner;   // 24
    bool enabled;  // 32
    int32_t count; // 36
};

void LoadPlayablesAssembly();
} // namespace playables_fixture

REDER_VALUE_TYPE(playables_fixture::TestPlayable);
REDER_VALUE_TYPE(playables_fixture::TestFrameData);
REDER_VALUE_TYPE(playables_fixture::Inner);

// An output of the generic kind whose update callback counts its calls.
class TestOutput : public PlayableOutput
{
public:
    TestOutput(PlayableGraph* graph, const char* name, uint32_t phase = 2) : PlayableOutput(graph, name), m_Phase(phase) {}
    static TestOutput* Create(PlayableGraph& graph, uint32_t phase = 2);
    PlayableOutputKind GetOutputKind() const override { return PlayableOutputKind(3); }
    void CollectUpdateCallbacks(dynamic_array<OutputUpdateCallbackEntry>& list) override;
    void RefreshAfterChange() override { ++refreshes; }
    static void Update(PlayableOutput* const* outputs, uint32_t count, uint32_t phase);

    static int32_t s_Updates;
    int32_t refreshes = 0;

private:
    uint32_t m_Phase;
};

// A fresh graph per test; every graph is destroyed and the commands run afterwards.
class PlayablesTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    PlayableGraphManager& Manager() { return GetPlayableGraphManager(); }
    PlayableGraph& NewGraph(const char* name = "test");
    // A graph with one generic output whose source is the returned root.
    Playable& NewGraphWithRoot(PlayableGraph*& graph);

    std::vector<HPlayableGraph> m_Graphs;
};
