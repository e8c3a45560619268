// The playable handle, graph and output calls over the engine's playable graph: handle checks with
// their exceptions, connections, weights, time and the handles they answer.
#include <gmock/gmock.h>
#include "engine/animation/bindings/PlayableHandleChecks.h"
#include "engine/animation/playables/PlayableGraphManager.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/scripting/bindings/PlayableABI.h"
#include "engine/scripting/bindings/tests/BindingsFixture.h"
#include "engine/scripting/runtime/ManagedNew.h"

using testing::HasSubstr;
using icall::PlayableHandleABI;

namespace
{
class PlayableBindings : public BindingsTest
{
protected:
    void SetUp() override
    {
        BindingsTest::SetUp();
        m_GraphHandle = PlayableGraph::CreateGraph("bindings");
    }
    void TearDown() override
    {
        PlayableGraph::DestroyGraph(m_GraphHandle);
        GetPlayableGraphManager().ProcessGraphCommands();
        BindingsTest::TearDown();
    }
    PlayableHandleABI NewPlayable()
    {
        PlayableHandleABI handle{};
        Body<icall::PlayableGraph_CreatePlayableHandle_Injected>()(&m_GraphHandle, &handle);
        return handle;
    }
    bool Connect(PlayableHandleABI source, PlayableHandleABI destination, int32_t port)
    {
        return Body<icall::PlayableGraph_ConnectInternal_Injected>()(&m_GraphHandle, &source, 0, &destination, port);
    }
    PlayableGraph& Graph() { return *PlayableGraph::FromHandle(m_GraphHandle); }

    PlayableHandleABI m_GraphHandle{};
};

TEST_F(PlayableBindings, EachHandleKindRaisesItsOwnExceptions)
{
    const PlayableHandleABI null{};
    EXPECT_FALSE(Body<icall::PlayableHandle_IsValid_Injected>()(&null));
    EXPECT_EQ("System.NullReferenceException: The PlayableGraph is null.",
              ThrownText([&] { Body<icall::PlayableGraph_GetPlayableCount_Injected>()(&null); }));
    EXPECT_EQ("System.NullReferenceException: The PlayableOutput is null.",
              ThrownText([&] { Body<icall::PlayableOutputHandle_SetWeight_Injected>()(&null, 1.0f); }));
    EXPECT_THAT(ThrownText([&] { Body<icall::PlayableHandle_Play_Injected>()(&null); }),
                testing::AllOf(HasSubstr("System.ArgumentNullException"), HasSubstr("The Playable is null.")));

    // A live record of another kind is not a playable.
    EXPECT_EQ("System.ArgumentException: The Playable is invalid. It has either been Disposed or was never created.",
              ThrownText([&] { Body<icall::PlayableHandle_GetTime_Injected>()(&m_GraphHandle); }));

    PlayableHandleABI playable = NewPlayable();
    Graph().DestroyPlayable(playable);
    EXPECT_TRUE(Body<icall::PlayableHandle_IsValid_Injected>()(&playable)) << "destruction waits for the next commands";
    GetPlayableGraphManager().ProcessGraphCommands();
    EXPECT_FALSE(Body<icall::PlayableHandle_IsValid_Injected>()(&playable));
    EXPECT_EQ("System.ArgumentException: The Playable is invalid. It has either been Disposed or was never created.",
              ThrownText([&] { Body<icall::PlayableHandle_GetDuration_Injected>()(&playable); }));
    EXPECT_EQ(nullptr, Body<icall::PlayableHandle_GetScriptInstance_Injected>()(&playable));
}

TEST_F(PlayableBindings, ADisposedGraphCreatesNothing)
{
    const PlayableHandleABI stale = m_GraphHandle;
    PlayableGraph::DestroyGraph(m_GraphHandle);
    EXPECT_FALSE(Body<icall::PlayableGraph_IsValid_Injected>()(&stale)) << "invalid at once";

    PlayableHandleABI output{reinterpret_cast<icall::PlayableNodeHeaderABI*>(0x10), 7};
    EXPECT_EQ("System.ArgumentException: The PlayableGraph is invalid. It has either been Disposed or was never created.",
              ThrownText([&] { Body<icall::PlayableGraph_CreateScriptOutputInternal_Injected>()(&stale, ManagedText("out"), &output); }));
    PlayableHandleABI playable = output;
    ThrownText([&] { Body<icall::PlayableGraph_CreatePlayableHandle_Injected>()(&stale, &playable); });
    EXPECT_EQ(nullptr, playable.node) << "a playable result is the null handle";
}

TEST_F(PlayableBindings, ConnectionsMakeInputsAndRoots)
{
    PlayableHandleABI mixer = NewPlayable(), a = NewPlayable(), b = NewPlayable();
    EXPECT_EQ(3, Body<icall::PlayableGraph_GetRootPlayableCount_Injected>()(&m_GraphHandle));
    Body<icall::PlayableHandle_SetInputCount_Injected>()(&mixer, 3);
    EXPECT_TRUE(Connect(a, mixer, 0));
    EXPECT_TRUE(Connect(b, mixer, 2));
    EXPECT_EQ(1, Body<icall::PlayableGraph_GetRootPlayableCount_Injected>()(&m_GraphHandle));
    PlayableHandleABI root{};
    Body<icall::PlayableGraph_GetRootPlayableInternal_Injected>()(&m_GraphHandle, 0, &root);
    EXPECT_EQ(mixer.node, root.node);

    PlayableHandleABI input{};
    Body<icall::PlayableHandle_GetInputHandle_Injected>()(&mixer, 2, &input);
    EXPECT_EQ(b.node, input.node);
    for (int32_t index : {-1, 1, 3})
    {
        input = a;
        Body<icall::PlayableHandle_GetInputHandle_Injected>()(&mixer, index, &input);
        EXPECT_EQ(nullptr, input.node) << "index " << index << ": the null handle, no exception";
    }

    Body<icall::PlayableHandle_SetInputWeight_Injected>()(&mixer, &b, 0.25f);
    EXPECT_EQ(0.25f, Body<icall::PlayableHandle_GetInputWeightFromIndex_Injected>()(&mixer, 2));
    EXPECT_EQ(-1.0f, Body<icall::PlayableHandle_GetInputWeightFromIndex_Injected>()(&mixer, 3));

    LogCapture log;
    EXPECT_FALSE(Connect(mixer, a, 0)) << "a cycle";
    EXPECT_FALSE(Connect(b, mixer, 0)) << "b's output is taken";
    Playable::FromHandle(mixer)->SetScriptRestrictions(kPlayableInputsLocked | kPlayableWeightsLocked);
    EXPECT_FALSE(Connect(NewPlayable(), mixer, 1));
    EXPECT_TRUE(log.HasMessage("Cannot change inputs on playables where canChangeInputs is false."));
    Body<icall::PlayableHandle_SetInputWeightFromIndex_Injected>()(&mixer, 0, 0.5f);
    EXPECT_TRUE(log.HasMessage("Cannot change weights on playables where canSetWeights is false."));
    EXPECT_EQ(0.0f, Body<icall::PlayableHandle_GetInputWeightFromIndex_Injected>()(&mixer, 0)) << "ports made by SetInputCount start at weight 0";

    EXPECT_EQ("System.ArgumentException: Playable Input Count cannot be a negative number.",
              ThrownText([&] { Body<icall::PlayableHandle_SetInputCount_Injected>()(&mixer, -1); }));
    Body<icall::PlayableHandle_SetInputCount_Injected>()(&mixer, 1);
    EXPECT_EQ(3, Body<icall::PlayableGraph_GetRootPlayableCount_Injected>()(&m_GraphHandle)) << "b and the new node are roots";
}

TEST_F(PlayableBindings, ConnectChecksBothEndsAgainstTheGraph)
{
    const PlayableHandleABI other = PlayableGraph::CreateGraph("other");
    PlayableHandleABI foreign{};
    Body<icall::PlayableGraph_CreatePlayableHandle_Injected>()(&other, &foreign);
    PlayableHandleABI mixer = NewPlayable();
    Body<icall::PlayableHandle_SetInputCount_Injected>()(&mixer, 1);

    bool connected = true;
    EXPECT_EQ("", ThrownText([&] { connected = Connect(foreign, mixer, 0); })) << "another graph's node fails quietly";
    EXPECT_FALSE(connected);
    EXPECT_FALSE(PlayableInGraph(m_GraphHandle, foreign, nullptr));
    EXPECT_TRUE(PlayableInGraph(other, foreign, nullptr));
    EXPECT_THAT(ThrownText([&] { Connect(NewPlayable(), PlayableHandleABI{}, 0); }),
                testing::AllOf(HasSubstr("System.ArgumentNullException"), HasSubstr("The Playable is null.")));

    // A stale source counts as none: the destination's port is left open.
    PlayableHandleABI stale = NewPlayable();
    Graph().DestroyPlayable(stale);
    GetPlayableGraphManager().ProcessGraphCommands();
    EXPECT_TRUE(Connect(stale, mixer, 0));
    PlayableHandleABI input = mixer;
    Body<icall::PlayableHandle_GetInputHandle_Injected>()(&mixer, 0, &input);
    EXPECT_EQ(nullptr, input.node);

    // The checks write nothing through a null out-parameter; the null playable passes the plain check.
    EXPECT_TRUE(PlayableHandleIsValid(PlayableHandleABI{}, nullptr));
    EXPECT_FALSE(PlayableHandleValidateNotNull(PlayableHandleABI{}, nullptr));
    EXPECT_FALSE(PlayableHandleIsValid(stale, nullptr));
    EXPECT_FALSE(PlayableGraphValidate(mixer, nullptr)) << "a playable is not a graph";
    EXPECT_FALSE(PlayableOutputHandleValidate(m_GraphHandle, nullptr));
    PlayableGraph::DestroyGraph(other);
}

TEST_F(PlayableBindings, SetTimeReachesInputsOnlyWhenPropagating)
{
    PlayableHandleABI top = NewPlayable(), middle = NewPlayable(), leaf = NewPlayable();
    ASSERT_TRUE(Connect(middle, top, -1));
    ASSERT_TRUE(Connect(leaf, middle, -1));
    Body<icall::PlayableHandle_SetTime_Injected>()(&top, 2.0);
    EXPECT_EQ(0.0, Body<icall::PlayableHandle_GetTime_Injected>()(&middle));

    Body<icall::PlayableHandle_SetPropagateSetTime_Injected>()(&top, true);
    Body<icall::PlayableHandle_SetTime_Injected>()(&top, 3.0);
    EXPECT_EQ(3.0, Body<icall::PlayableHandle_GetTime_Injected>()(&middle));
    EXPECT_EQ(0.0, Body<icall::PlayableHandle_GetPreviousTime_Injected>()(&middle));
    EXPECT_EQ(0.0, Body<icall::PlayableHandle_GetTime_Injected>()(&leaf)) << "the middle does not propagate";
}

TEST_F(PlayableBindings, OutputsAndScriptInstances)
{
    PlayableHandleABI playable = NewPlayable(), output{};
    ASSERT_TRUE(Body<icall::PlayableGraph_CreateScriptOutputInternal_Injected>()(&m_GraphHandle, ManagedText(nullptr), &output));
    EXPECT_TRUE(Body<icall::PlayableOutputHandle_IsValid_Injected>()(&output));
    Body<icall::PlayableOutputHandle_SetSourcePlayable_Injected>()(&output, &playable);
    Body<icall::PlayableOutputHandle_SetSourceOutputPort_Injected>()(&output, 2);
    PlayableHandleABI source{};
    Body<icall::PlayableOutputHandle_GetSourcePlayable_Injected>()(&output, &source);
    EXPECT_EQ(playable.node, source.node);
    EXPECT_EQ(2, Body<icall::PlayableOutputHandle_GetSourceOutputPort_Injected>()(&output));
    Body<icall::PlayableOutputHandle_SetReferenceObject_Injected>()(&output, nullptr);
    EXPECT_EQ(0, PlayableOutput::FromHandle(output)->GetReferenceObject());
    const PlayableHandleABI null{};
    Body<icall::PlayableOutputHandle_SetSourcePlayable_Injected>()(&output, &null);
    Body<icall::PlayableOutputHandle_GetSourcePlayable_Injected>()(&output, &source);
    EXPECT_EQ(nullptr, source.node) << "the null playable clears the source";

    System::Object* script = New<bindings_fixture::Wrapper>().Get();
    Body<icall::PlayableHandle_SetScriptInstance_Injected>()(&playable, script);
    EXPECT_EQ(script, Body<icall::PlayableHandle_GetScriptInstance_Injected>()(&playable));
    EXPECT_EQ(TypeOf(bindings_fixture::Wrapper::ClassOf()), Body<icall::PlayableHandle_GetPlayableType_Injected>()(&playable));

    PlayableHandleABI graph{};
    Body<icall::PlayableHandle_GetGraph_Injected>()(&playable, &graph);
    EXPECT_EQ(m_GraphHandle.node, graph.node);
    Body<icall::PlayableHandle_Pause_Injected>()(&playable);
    EXPECT_EQ(kPlayStatePaused, Body<icall::PlayableHandle_GetPlayState_Injected>()(&playable));
}
} // namespace
