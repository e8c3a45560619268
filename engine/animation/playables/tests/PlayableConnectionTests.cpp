// Handles, connections, roots, the connection pool and deferred destruction.
#include "engine/animation/playables/tests/PlayablesFixture.h"
#include "engine/core/logging/LogCapture.h"

namespace
{
class PlayableConnectionsTest : public PlayablesTest
{
protected:
    PlayableGraph* graph = nullptr;
    Playable* Node() { return graph->CreatePlayable(kPlayableKindGeneric); }
    void SetUp() override
    {
        PlayablesTest::SetUp();
        graph = &NewGraph();
    }
};

TEST_F(PlayableConnectionsTest, HandlesIgnoreBitZeroAndGoStaleOnDestruction)
{
    Playable* node = Node();
    HPlayable handle = node->GetHandle();
    HPlayable odd{handle.node, handle.version | 1u};
    EXPECT_TRUE(IsHandleValid(odd));
    EXPECT_EQ(node, Playable::FromHandle(odd));
    EXPECT_EQ(nullptr, PlayableGraph::FromHandle(handle)) << "a playable record is no graph";

    graph->DestroyPlayable(handle);
    EXPECT_TRUE(IsHandleValid(handle)) << "kept until the next command processing";
    EXPECT_EQ(0, graph->GetRootPlayableCount()) << "but out of the roots at once";
    Manager().ProcessGraphCommands();
    EXPECT_FALSE(IsHandleValid(handle));
    EXPECT_EQ(0u, graph->GetPlayableCount());

    HPlayableGraph graphHandle = graph->GetHandle();
    PlayableGraph::DestroyGraph(graphHandle);
    EXPECT_FALSE(IsHandleValid(graphHandle)) << "a graph handle goes stale at once";
    EXPECT_EQ(nullptr, PlayableGraph::FromHandle(graphHandle));
}

TEST_F(PlayableConnectionsTest, RefusedConnectionsLogAndChangeNothing)
{
    Playable* a = Node();
    Playable* b = Node();
    Playable* mixer = Node();
    mixer->SetInputCount(2);
    LogCapture log;
    ASSERT_TRUE(PlayableGraph::Connect(a, mixer, 0, 0));
    EXPECT_FALSE(PlayableGraph::Connect(a, mixer, 0, 1));
    EXPECT_TRUE(log.HasMessage("Cannot connect output 0, it is already connected, the tree topology will be invalid. Disconnect it first"));
    EXPECT_FALSE(PlayableGraph::Connect(b, mixer, 1, 1));
    EXPECT_TRUE(log.HasMessage("attempting to explicitely set an output connection to a non-existing port"));

    log.Clear();
    EXPECT_FALSE(PlayableGraph::Connect(b, mixer, 0, 5));
    EXPECT_EQ(0u, log.Count()) << "a missing input port fails quietly";
    EXPECT_EQ(nullptr, b->GetOutput(0)) << "and gives the source's port back";

    // Port -1 of a source with two outputs is its port 0, on success and when the input fails.
    Playable* split = Node();
    Playable* other = Node();
    split->SetOutputCount(2);
    ASSERT_TRUE(PlayableGraph::Connect(split, other, 1, -1));
    EXPECT_FALSE(PlayableGraph::Connect(split, mixer, -1, 5));
    EXPECT_EQ(nullptr, split->GetOutput(0));
    EXPECT_EQ(other, split->GetOutput(1)) << "the other port keeps its consumer";
    ASSERT_TRUE(PlayableGraph::Connect(split, mixer, -1, 1));
    EXPECT_EQ(0, mixer->GetInputEntry(1).sourcePort);
    PlayableGraph::Disconnect(mixer, 1);
    EXPECT_EQ(nullptr, split->GetOutput(0));
    EXPECT_EQ(other, split->GetOutput(1));

    EXPECT_FALSE(PlayableGraph::Connect(mixer, a, 0, -1)) << "a cycle";
    EXPECT_FALSE(PlayableGraph::Connect(mixer, mixer, 0, -1)) << "a node feeding itself";
    EXPECT_EQ(0, a->GetInputCount());

    mixer->SetInputCount(-1);
    EXPECT_TRUE(log.HasMessage("Playable Input Count cannot be a negative number."));
    EXPECT_EQ(2, mixer->GetInputCount());
    mixer->SetInputWeight(0, 0.5f);
    mixer->SetInputWeight(0, -0.5f);
    EXPECT_EQ(0.5f, mixer->GetInputWeight(0));
    EXPECT_EQ(-1.0f, mixer->GetInputWeight(7));
}

TEST_F(PlayableConnectionsTest, DisconnectingFreesBothSides)
{
    Playable* a = Node();
    Playable* mixer = Node();
    ASSERT_TRUE(PlayableGraph::Connect(a, mixer, -1, -1));
    EXPECT_EQ(1, graph->GetRootPlayableCount());
    PlayableGraph::Disconnect(mixer, 0);
    EXPECT_EQ(nullptr, a->GetOutput(0));
    EXPECT_EQ(1, mixer->GetInputCount()) << "the entry stays";
    EXPECT_EQ(-1, mixer->GetInputEntry(0).sourcePort);
    EXPECT_EQ(2, graph->GetRootPlayableCount());
    LogCapture log;
    PlayableGraph::Disconnect(mixer, 3);
    EXPECT_TRUE(log.HasMessage("Attempt to disconnect invalid input (3)"));
}

TEST_F(PlayableConnectionsTest, PoolClassesHoldFourTimesAPowerOfTwo)
{
    ConnectionPool& pool = Manager().GetConnectionPool();
    for (int32_t k = 0; k < ConnectionPool::kClassCount; ++k)
    {
        PlayableConnections* record = pool.Take(k);
        EXPECT_EQ(size_t(4) << k, record->inputs.capacity());
        EXPECT_EQ(size_t(4) << k, record->outputs.capacity());
        pool.Release(record);
    }
    // Appending moves a record up a class when the next input would fill it.
    Playable* mixer = Node();
    for (int32_t i = 0; i < 4; ++i)
        ASSERT_TRUE(PlayableGraph::Connect(Node(), mixer, -1, -1));
    EXPECT_EQ(1, mixer->GetConnections().sizeClass);
    EXPECT_EQ(4, mixer->GetInputCount());
}

TEST_F(PlayableConnectionsTest, DestroyingASubgraphTakesItsInputsAlong)
{
    Playable* root = Node();
    Playable* child = Node();
    Playable* leaf = Node();
    Playable* other = Node();
    ASSERT_TRUE(PlayableGraph::Connect(child, root, -1, -1));
    ASSERT_TRUE(PlayableGraph::Connect(leaf, child, -1, -1));
    graph->DestroySubgraph(root->GetHandle());
    EXPECT_TRUE(child->IsPendingDestruction());
    EXPECT_TRUE(leaf->IsPendingDestruction());
    EXPECT_FALSE(other->IsPendingDestruction());
    Manager().ProcessGraphCommands();
    EXPECT_EQ(1u, graph->GetPlayableCount());
    EXPECT_EQ(other->GetHandle().node, graph->GetRootPlayable(0).node);
}
} // namespace
