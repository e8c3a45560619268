// One evaluation: delays, lead time, effective values, passthrough, shared nodes, the script pass
// and its failure paths.
#include <gmock/gmock.h>
#include "engine/animation/playables/tests/PlayablesFixture.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/scripting/runtime/ManagedNew.h"

using playables_fixture::CallLog;
using playables_fixture::CallNames;
using testing::ElementsAre;

namespace
{
class PlayableEvaluationTest : public PlayablesTest
{
protected:
    void Evaluate(PlayableGraph& graph, double dt, int32_t kind = kEvaluateScheduled)
    {
        graph.AdvanceFrameId();
        PlayableEvaluation::Evaluate(graph, kind, 0, 0, false, dt, 1.0f);
    }
    Playable& ScriptNode(PlayableGraph& graph, ManagedClass* klass)
    {
        Playable* node = graph.CreatePlayable(kPlayableKindGeneric);
        ScriptPlayables::SetScriptInstance(*node, NewManagedObject(klass));
        return *node;
    }
    std::vector<const playables_fixture::CallRecord*> CallsNamed(const char* name)
    {
        std::vector<const playables_fixture::CallRecord*> calls;
        for (const auto& record : CallLog())
            if (record.name == name)
                calls.push_back(&record);
        return calls;
    }
};

TEST_F(PlayableEvaluationTest, ADelayEndsPartWayThroughAFrame)
{
    PlayableGraph* graph;
    Playable& root = NewGraphWithRoot(graph);
    Playable& child = ScriptNode(*graph, playables_fixture::RecordingBehaviour::ClassOf());
    ASSERT_TRUE(PlayableGraph::Connect(&child, &root, -1, -1));
    child.SetDelay(0.5);
    CallLog().clear();

    Evaluate(*graph, 0.375);
    EXPECT_THAT(CallNames(), ElementsAre("OnBehaviourDelay"));
    EXPECT_DOUBLE_EQ(0.125, child.GetDelay());
    EXPECT_EQ(0.0, child.GetTime());

    CallLog().clear();
    Evaluate(*graph, 0.375);
    EXPECT_THAT(CallNames(), ElementsAre("OnBehaviourPlay", "PrepareFrame"));
    EXPECT_DOUBLE_EQ(0.25, CallLog()[0].delta) << "the part of the frame after the delay";
    EXPECT_DOUBLE_EQ(0.25, child.GetTime());
    EXPECT_EQ(kPlayStatePlaying, child.GetPlayState());
}

TEST_F(PlayableEvaluationTest, LeadTimeCallsPrepareDataOnceTheDelayIsShortEnough)
{
    PlayableGraph* graph;
    Playable& root = NewGraphWithRoot(graph);
    Playable& child = ScriptNode(*graph, playables_fixture::RecordingBehaviour::ClassOf());
    ASSERT_TRUE(PlayableGraph::Connect(&child, &root, -1, -1));
    child.SetDelay(0.5);
    child.SetLeadTime(0.25f);
    CallLog().clear();
    Evaluate(*graph, 0.125);
    EXPECT_TRUE(CallsNamed("PrepareData").empty()) << "delay 0.375";
    Evaluate(*graph, 0.125);
    EXPECT_EQ(1u, CallsNamed("PrepareData").size()) << "delay 0.25";
}

struct WeightProbe : Playable
{
    using Playable::Playable;
    void PrepareFrame(VisitContext& context) override
    {
        effectiveWeight = context.info->effectiveWeight;
        weight = context.info->weight;
    }
    float effectiveWeight = 0.0f;
    float weight = 0.0f;
};

TEST_F(PlayableEvaluationTest, EffectiveWeightsMultiplyDownTheTree)
{
    PlayableGraph* graph;
    Playable& root = NewGraphWithRoot(graph);
    Playable& middle = *graph->CreatePlayable(kPlayableKindGeneric);
    WeightProbe* probe = graph->CreatePlayableOfType<WeightProbe>(kPlayableKindGeneric);
    ASSERT_TRUE(PlayableGraph::Connect(&middle, &root, -1, -1));
    ASSERT_TRUE(PlayableGraph::Connect(probe, &middle, -1, -1));
    root.SetInputWeight(0, 0.5f);
    middle.SetInputWeight(0, 0.25f);
    Evaluate(*graph, 0.1);
    EXPECT_FLOAT_EQ(0.125f, probe->effectiveWeight);
    EXPECT_FLOAT_EQ(0.25f, probe->weight);
}

TEST_F(PlayableEvaluationTest, PassthroughVisitsTheInputOfThePort)
{
    PlayableGraph* graph;
    Playable& root = NewGraphWithRoot(graph);
    Playable* inputs[2] = {graph->CreatePlayable(kPlayableKindGeneric), graph->CreatePlayable(kPlayableKindGeneric)};
    for (Playable* input : inputs)
        ASSERT_TRUE(PlayableGraph::Connect(input, &root, -1, -1));
    root.SetTraversalMode(kTraversalPassthrough);
    graph->GetOutputs()[0]->SetSourceOutputPort(3);
    Evaluate(*graph, 0.5);
    EXPECT_EQ(0.5, inputs[0]->GetTime()) << "port 3 is out of range: input 0";
    EXPECT_EQ(0.0, inputs[1]->GetTime());
}

TEST_F(PlayableEvaluationTest, ANodeReachedTwiceAdvancesOnce)
{
    PlayableGraph* graph;
    Playable& root = NewGraphWithRoot(graph);
    TestOutput::Create(*graph)->SetSourcePlayable(&root);
    Evaluate(*graph, 0.5);
    EXPECT_EQ(0.5, root.GetTime());
}

TEST_F(PlayableEvaluationTest, APausedParentShowsADelayedChildAsDelayed)
{
    Playable parent(kPlayableKindGeneric);
    parent.Pause();
    Playable child(kPlayableKindGeneric);
    child.SetDelay(1.0);
    EXPECT_EQ(kPlayStateDelayed, PlayableEvaluation::EffectivePlayState(parent.GetPlayState(), child));
    child.SetDelay(0.0);
    EXPECT_EQ(kPlayStatePaused, PlayableEvaluation::EffectivePlayState(parent.GetPlayState(), child));
}

TEST_F(PlayableEvaluationTest, ASeekShowsInTheFrameData)
{
    PlayableGraph* graph;
    Playable& root = NewGraphWithRoot(graph);
    Playable& child = ScriptNode(*graph, playables_fixture::RecordingBehaviour::ClassOf());
    ASSERT_TRUE(PlayableGraph::Connect(&child, &root, -1, -1));
    Evaluate(*graph, 0.1);
    child.SetTime(2.0);
    CallLog().clear();
    Evaluate(*graph, 0.1);
    ASSERT_EQ(1u, CallsNamed("PrepareFrame").size());
    EXPECT_EQ(FrameData::kSeek | FrameData::kPlaying, CallsNamed("PrepareFrame")[0]->flags);
    EXPECT_EQ(2.0, child.GetTime());
    Evaluate(*graph, 0.1);
    EXPECT_EQ(uint32_t(FrameData::kPlaying), CallsNamed("PrepareFrame")[1]->flags);
}

TEST_F(PlayableEvaluationTest, AGraphWithoutOutputsWarnsEveryTime)
{
    PlayableGraph& graph = NewGraph();
    Playable* node = graph.CreatePlayable(kPlayableKindGeneric);
    LogCapture log;
    Evaluate(graph, 0.1);
    Evaluate(graph, 0.1);
    EXPECT_EQ(2u, log.Count());
    EXPECT_TRUE(log.HasMessage("PlayableGraph being evaluated with no outputs. Playables will not be updated"));
    EXPECT_EQ(0.0, node->GetTime());
}

TEST_F(PlayableEvaluationTest, EvaluatingFromACallbackIsRefused)
{
    PlayableGraph* graph;
    Playable& root = NewGraphWithRoot(graph);
    Playable& child = ScriptNode(*graph, playables_fixture::ReentrantBehaviour::ClassOf());
    ASSERT_TRUE(PlayableGraph::Connect(&child, &root, -1, -1));
    LogCapture log;
    Evaluate(*graph, 0.1);
    EXPECT_TRUE(log.HasMessage(kRecursiveEvaluationMessage));
    EXPECT_FALSE(graph->IsEvaluating()) << "the outer evaluation finished";
    EXPECT_DOUBLE_EQ(0.1, child.GetTime());
}

TEST_F(PlayableEvaluationTest, ScriptOutputsAcceptOnlyGenericOrTheirOwnKind)
{
    PlayableGraph& graph = NewGraph();
    ScriptPlayableOutput* output = ScriptPlayableOutput::Create(&graph, "out");
    Playable* animation = graph.CreatePlayable(kPlayableKindAnimation);
    Playable* generic = graph.CreatePlayable(kPlayableKindGeneric);
    EXPECT_FALSE(output->SetSourcePlayable(animation));
    EXPECT_EQ(nullptr, output->GetSourcePlayable());
    EXPECT_TRUE(output->SetSourcePlayable(generic));
    EXPECT_EQ(generic, output->GetSourcePlayable());
    graph.DestroyPlayable(generic->GetHandle());
    EXPECT_EQ(nullptr, output->GetSourcePlayable()) << "a source pending destruction is no source";
}

TEST_F(PlayableEvaluationTest, TheScriptPassCallsProcessFrameOnPlayingNodes)
{
    PlayableGraph& graph = NewGraph();
    ScriptPlayableOutput* output = ScriptPlayableOutput::Create(&graph, "out");
    Playable& root = ScriptNode(graph, playables_fixture::ProcessOnlyBehaviour::ClassOf());
    Playable& paused = ScriptNode(graph, playables_fixture::ProcessOnlyBehaviour::ClassOf());
    ASSERT_TRUE(PlayableGraph::Connect(&paused, &root, -1, -1));
    paused.Pause();
    output->SetSourcePlayable(&root);
    Evaluate(graph, 0.2);
    CallLog().clear();
    PlayableOutput* outputs[] = {output};
    PlayableEvaluation::ProcessScriptOutputs(outputs, 1, 2);
    ASSERT_EQ(1u, CallLog().size()) << "the paused input is skipped";
    EXPECT_EQ(root.GetHandle().node, CallLog()[0].node);
    EXPECT_DOUBLE_EQ(0.2, CallLog()[0].delta);
}
} // namespace
