// The playable handle, graph and output calls over the native playable graph: handle checks with
// their exceptions, connections, weights, time and the handles they answer.
#include <gmock/gmock.h>
#include "engine/core/logging/LogCapture.h"
#include "engine/scripting/bindings/PlayableABI.h"
#include "engine/scripting/bindings/PlayableGraph.h"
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
        m_Graph = CreatePlayableGraph();
        m_GraphHandle = PlayableHandleOf(m_Graph);
    }
    void TearDown() override
    {
        if (m_Graph->live)
            DestroyPlayableGraph(m_Graph);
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

    PlayableGraphNode* m_Graph = nullptr;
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

    // A live node of another kind is not a playable.
    EXPECT_EQ("System.ArgumentException: The Playable is invalid. It has either been Disposed or was never created.",
              ThrownText([&] { Body<icall::PlayableHandle_GetTime_Injected>()(&m_GraphHandle); }));

    PlayableHandleABI playable = NewPlayable();
    PlayableNode* node = PlayableFromHandle(playable);
    ASSERT_NE(nullptr, node);
    DestroyPlayable(node);
    EXPECT_FALSE(Body<icall::PlayableHandle_IsValid_Injected>()(&playable));
    EXPECT_EQ("System.ArgumentException: The Playable is invalid. It has either been Disposed or was never created.",
              ThrownText([&] { Body<icall::PlayableHandle_GetDuration_Injected>()(&playable); }));
    EXPECT_EQ(nullptr, Body<icall::PlayableHandle_GetScriptInstance_Injected>()(&playable));

    PlayableHandleABI reused = NewPlayable();
    EXPECT_EQ(playable.node, reused.node) << "the node is reused under a new version";
    EXPECT_FALSE(Body<icall::PlayableHandle_IsValid_Injected>()(&playable));
}

TEST_F(PlayableBindings, ADisposedGraphCreatesNothingAndLeavesTheOutHandle)
{
    const PlayableHandleABI marker{reinterpret_cast<icall::PlayableNodeHeaderABI*>(0x10), 7};
    PlayableHandleABI output = marker;
    DestroyPlayableGraph(m_Graph);

    EXPECT_EQ("System.ArgumentException: The PlayableGraph is invalid. It has either been Disposed or was never created.",
              ThrownText([&] { Body<icall::PlayableGraph_CreateScriptOutputInternal_Injected>()(&m_GraphHandle, ManagedText("out"), &output); }));
    EXPECT_EQ(marker.node, output.node);
    PlayableHandleABI playable = marker;
    ThrownText([&] { Body<icall::PlayableGraph_CreatePlayableHandle_Injected>()(&m_GraphHandle, &playable); });
    EXPECT_EQ(nullptr, playable.node) << "a playable result is the null handle";
}

TEST_F(PlayableBindings, ConnectionsMakeInputsAndRoots)
{
    PlayableHandleABI mixer = NewPlayable(), a = NewPlayable(), b = NewPlayable();
    EXPECT_EQ(3, Body<icall::PlayableGraph_GetRootPlayableCount_Injected>()(&m_GraphHandle));
    EXPECT_TRUE(Connect(a, mixer, 0));
    EXPECT_TRUE(Connect(b, mixer, 2));
    EXPECT_EQ(3, Body<icall::PlayableHandle_GetInputCount_Injected>()(&mixer)) << "grown to the port";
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
    EXPECT_THAT(ThrownText([&] { Body<icall::PlayableHandle_GetInputWeightFromIndex_Injected>()(&mixer, 3); }),
                HasSubstr("System.IndexOutOfRangeException"));

    LogCapture log;
    EXPECT_FALSE(Connect(mixer, a, 0)) << "a cycle";
    EXPECT_FALSE(Connect(b, mixer, 0)) << "the port is taken";
    PlayableFromHandle(mixer)->canChangeInputs = false;
    PlayableFromHandle(mixer)->canSetWeights = false;
    EXPECT_FALSE(Connect(b, mixer, 1));
    EXPECT_TRUE(log.HasMessage("Cannot change inputs on playables where canChangeInputs is false."));
    Body<icall::PlayableHandle_SetInputWeightFromIndex_Injected>()(&mixer, 0, 1.0f);
    EXPECT_TRUE(log.HasMessage("Cannot change weights on playables where canSetWeights is false."));
    EXPECT_EQ(0.0f, Body<icall::PlayableHandle_GetInputWeightFromIndex_Injected>()(&mixer, 0));

    Body<icall::PlayableHandle_SetInputCount_Injected>()(&mixer, 1);
    EXPECT_EQ(2, Body<icall::PlayableGraph_GetRootPlayableCount_Injected>()(&m_GraphHandle)) << "b is no input any more";
    DestroyPlayable(PlayableFromHandle(a));
    Body<icall::PlayableHandle_GetInputHandle_Injected>()(&mixer, 0, &input);
    EXPECT_EQ(nullptr, input.node) << "a destroyed input empties its slot";
}

TEST_F(PlayableBindings, SetTimeReachesInputsOnlyWhenPropagating)
{
    PlayableHandleABI top = NewPlayable(), middle = NewPlayable(), leaf = NewPlayable();
    ASSERT_TRUE(Connect(middle, top, 0));
    ASSERT_TRUE(Connect(leaf, middle, 0));
    Body<icall::PlayableHandle_SetTime_Injected>()(&top, 2.0);
    EXPECT_EQ(0.0, Body<icall::PlayableHandle_GetTime_Injected>()(&middle));

    Body<icall::PlayableHandle_SetPropagateSetTime_Injected>()(&top, true);
    Body<icall::PlayableHandle_SetTime_Injected>()(&top, 3.0);
    EXPECT_EQ(3.0, Body<icall::PlayableHandle_GetTime_Injected>()(&middle));
    EXPECT_EQ(3.0, Body<icall::PlayableHandle_GetPreviousTime_Injected>()(&middle));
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
    EXPECT_EQ(0, PlayableOutputFromHandle(output)->referenceInstanceID);

    EXPECT_EQ(nullptr, Body<icall::PlayableHandle_GetPlayableType_Injected>()(&playable));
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
