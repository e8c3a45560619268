#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "game/framework/containers/CountingSlotList.h"
#include "game/framework/containers/LinkGraph.h"
#include "game/tests/GameTestSupport.h"

namespace
{
using TestNode = LinkNode<GameTests::TestLink>;
using TestGraph = LinkGraph<TestNode, GameTests::TestLink>;

Ref<GameTests::TestLink> MakeLink(int32_t target)
{
    Ref<GameTests::TestLink> link = New<GameTests::TestLink>();
    link->target = target;
    return link;
}

// "from->to" for every link, nodes in order.
std::vector<std::string> GraphLinks(const Ref<TestGraph>& graph)
{
    std::vector<std::string> links;
    for (int32_t n = 0; n < graph->get_NodeCount(); ++n)
        for (int32_t i = 0; i < graph->GetNode(n)->get_LinkCount(); ++i)
            links.push_back(std::to_string(n) + "->" + std::to_string(graph->GetNode(n)->GetLink(i)->target));
    return links;
}

TEST(CountingSlotListTest, CountsHitsAndRequestsAndLogsOnlyMisses)
{
    Ref<CountingSlotList<System::String>> list = New<CountingSlotList<System::String>>();
    list->Add(Str("a"));
    list->Add(Str("b"));
    list->Add(Str("c"));
    list->RemoveAt(1);
    Ref<System::String> found;
    for (int32_t index : {0, 1, 2, 7})
        list->TryGetValue(index, found, Str("none"));
    EXPECT_EQ(found->ToUtf8(), "none");
    EXPECT_EQ(list->hits, 2);
    EXPECT_EQ(list->requests, 4);

    GameTests::TakeLogEntries();
    list->LogCounters(Str("prefabs"));
    EXPECT_EQ(GameTests::TakeLogEntries(), (std::vector<std::string>{"3|prefabs lookups hit 2 of 4"}));
    list->ResetCounters();
    EXPECT_TRUE(list->TryGetValue(2, found, nullptr));
    list->LogCounters(Str("prefabs"));
    EXPECT_TRUE(GameTests::TakeLogEntries().empty());

    std::vector<int32_t> slots;
    for (Ref<SlotList<System::String>::PairIterator> pairs = list->Pairs(); pairs->MoveNext();)
        slots.push_back(pairs->get_Current().key);
    EXPECT_EQ(slots, (std::vector<int32_t>{0, 2}));
}

TEST(LinkGraphTest, RemovingANodeDropsLinksToItAndRenumbersTheRest)
{
    Ref<TestGraph> graph = New<TestGraph>();
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(graph->AddNode(New<TestNode>())->get_LinkCount(), 0);
    EXPECT_TRUE(graph->Connect(MakeLink(-1), 0, 2));
    EXPECT_TRUE(graph->Connect(MakeLink(-1), 1, 2));
    EXPECT_TRUE(graph->Connect(MakeLink(-1), 2, 0));
    graph->RemoveNode(1);
    EXPECT_EQ(GraphLinks(graph), (std::vector<std::string>{"0->1", "1->0"}));
}

TEST(LinkGraphTest, ConnectRefusesSelfLinksAndDuplicates)
{
    Ref<TestGraph> graph = New<TestGraph>();
    graph->AddNode(New<TestNode>());
    graph->AddNode(New<TestNode>());
    EXPECT_FALSE(graph->Connect(MakeLink(-1), 0, 0));
    EXPECT_TRUE(graph->Connect(MakeLink(-1), 0, 1));
    EXPECT_FALSE(graph->Connect(MakeLink(-1), 0, 1));
    EXPECT_EQ(GraphLinks(graph), (std::vector<std::string>{"0->1"}));
    EXPECT_TRUE(graph->GetNode(0)->RemoveLinkTo(1));
    EXPECT_FALSE(graph->GetNode(0)->RemoveLinkTo(1));
}

TEST(LinkGraphTest, NodeRemovedDropsEveryLinkToTheNode)
{
    Ref<TestNode> node = New<TestNode>();
    for (int32_t target : {3, 3, 5})
        node->links->Add(MakeLink(target));
    node->NodeRemoved(3);
    ASSERT_EQ(node->get_LinkCount(), 1);
    EXPECT_EQ(node->GetLink(0)->target, 4);
}
} // namespace
