#include <gtest/gtest.h>
#include <algorithm>
#include <vector>
#include "engine/physics2d/solver/BroadPhase.h"

namespace
{
p2Bounds UnitBoxAt(float x, float y)
{
    return {{x, y}, {x + 1.0f, y + 1.0f}};
}

void* Tag(intptr_t n)
{
    return reinterpret_cast<void*>(n);
}

// Checks links, heights and boxes below index; returns the subtree's leaf count.
int CheckSubtree(const p2AabbTree& tree, int32_t index)
{
    const p2TreeNode& node = tree.nodes[index];
    if (node.IsLeaf())
    {
        EXPECT_EQ(node.height, 0);
        return 1;
    }
    const p2TreeNode& a = tree.nodes[node.child1];
    const p2TreeNode& b = tree.nodes[node.child2];
    EXPECT_EQ(a.parent, index);
    EXPECT_EQ(b.parent, index);
    EXPECT_EQ(node.height, 1 + std::max(a.height, b.height));
    EXPECT_TRUE(node.bounds.Contains(a.bounds));
    EXPECT_TRUE(node.bounds.Contains(b.bounds));
    EXPECT_LE(std::abs(a.height - b.height), 1);
    return CheckSubtree(tree, node.child1) + CheckSubtree(tree, node.child2);
}

// Leaves in the order game queries have always reported them: depth first, second child first.
void WalkOverlapping(const p2AabbTree& tree, int32_t index, const p2Bounds& box, std::vector<int32_t>& out)
{
    const p2TreeNode& node = tree.nodes[index];
    if (!node.bounds.Overlaps(box))
        return;
    if (node.IsLeaf())
    {
        out.push_back(index);
        return;
    }
    WalkOverlapping(tree, node.child2, box, out);
    WalkOverlapping(tree, node.child1, box, out);
}

std::vector<int32_t> QueryIds(const p2AabbTree& tree, const p2Bounds& box)
{
    std::vector<int32_t> ids;
    tree.Query([&](int32_t id) { ids.push_back(id); return true; }, box);
    std::sort(ids.begin(), ids.end());
    return ids;
}
}

TEST(AabbTree, NodeStorageDoublesAsProxiesArriveAndIdsStayValid)
{
    p2AabbTree tree;
    std::vector<int32_t> ids;
    for (int i = 0; i < 8; ++i)
        ids.push_back(tree.AddProxy(UnitBoxAt(2.0f * float(i), 0.0f), Tag(i + 1)));
    EXPECT_EQ(tree.nodeCount, 15);
    EXPECT_EQ(tree.nodeCapacity, 16);
    ids.push_back(tree.AddProxy(UnitBoxAt(16.0f, 0.0f), Tag(9)));
    EXPECT_EQ(tree.nodeCapacity, 32);
    for (int i = 9; i < 16; ++i)
        ids.push_back(tree.AddProxy(UnitBoxAt(2.0f * float(i), 0.0f), Tag(i + 1)));
    EXPECT_EQ(tree.nodeCapacity, 32);
    ids.push_back(tree.AddProxy(UnitBoxAt(32.0f, 0.0f), Tag(17)));
    EXPECT_EQ(tree.nodeCapacity, 64);
    EXPECT_EQ(tree.nodeCount, 33);

    for (size_t i = 0; i < ids.size(); ++i)
    {
        EXPECT_EQ(tree.GetUserData(ids[i]), Tag(intptr_t(i) + 1));
        EXPECT_FLOAT_EQ(tree.GetFatBounds(ids[i]).lowerBound.x, 2.0f * float(i) - 0.1f);
    }
    EXPECT_EQ(CheckSubtree(tree, tree.root), 17);
}

TEST(AabbTree, HeightsAfterInsertionAndRemoval)
{
    p2AabbTree tree;
    int32_t a = tree.AddProxy(UnitBoxAt(0.0f, 0.0f), nullptr);
    EXPECT_EQ(tree.root, a);
    tree.RemoveProxy(a);
    EXPECT_EQ(tree.root, p2NullNode);
    EXPECT_EQ(tree.nodeCount, 0);

    tree.AddProxy(UnitBoxAt(0.0f, 0.0f), nullptr);
    tree.AddProxy(UnitBoxAt(5.0f, 0.0f), nullptr);
    tree.AddProxy(UnitBoxAt(10.0f, 0.0f), nullptr);
    EXPECT_FALSE(tree.nodes[tree.root].IsLeaf());
    EXPECT_EQ(tree.GetHeight(), 2);
}

TEST(AabbTree, MovesInsideTheFatBoxChangeNothingAndOthersPredictTheMotion)
{
    p2ProxyBroadPhase broadPhase;
    int32_t id = broadPhase.AddProxy(UnitBoxAt(0.0f, 0.0f), nullptr);
    broadPhase.moveBuffer.clear();

    EXPECT_FALSE(broadPhase.tree.UpdateProxy(id, {{0.05f, 0.05f}, {1.05f, 1.05f}}, {0.05f, 0.05f}));
    broadPhase.UpdateProxy(id, {{0.05f, 0.05f}, {1.05f, 1.05f}}, {0.05f, 0.05f});
    EXPECT_EQ(broadPhase.moveBuffer.size(), 0u);

    broadPhase.UpdateProxy(id, UnitBoxAt(1.0f, 0.0f), {1.0f, 0.0f});
    ASSERT_EQ(broadPhase.moveBuffer.size(), 1u);
    const p2Bounds& fat = broadPhase.tree.GetFatBounds(id);
    EXPECT_FLOAT_EQ(fat.lowerBound.x, 0.9f);
    EXPECT_FLOAT_EQ(fat.upperBound.x, 2.1f + 2.0f);
    EXPECT_FLOAT_EQ(fat.lowerBound.y, -0.1f);
    EXPECT_FLOAT_EQ(fat.upperBound.y, 1.1f);

    broadPhase.UpdateProxy(id, UnitBoxAt(-5.0f, -5.0f), {-1.0f, -2.0f});
    EXPECT_FLOAT_EQ(broadPhase.tree.GetFatBounds(id).lowerBound.x, -5.1f - 2.0f);
    EXPECT_FLOAT_EQ(broadPhase.tree.GetFatBounds(id).lowerBound.y, -5.1f - 4.0f);
}

TEST(BroadPhase, RemovingAProxyClearsEveryMoveEntry)
{
    p2ProxyBroadPhase broadPhase;
    int32_t a = broadPhase.AddProxy(UnitBoxAt(0.0f, 0.0f), nullptr);
    int32_t b = broadPhase.AddProxy(UnitBoxAt(3.0f, 0.0f), nullptr);
    broadPhase.MarkProxyMoved(a);
    broadPhase.MarkProxyMoved(b);
    broadPhase.RemoveProxy(a);
    EXPECT_EQ(broadPhase.proxyCount, 1);
    ASSERT_EQ(broadPhase.moveBuffer.size(), 2u);
    EXPECT_EQ(broadPhase.moveBuffer[0], b);
    EXPECT_EQ(broadPhase.moveBuffer[1], b);
}

TEST(BroadPhase, RecordPairSkipsTheQueriedProxyAndOrdersTheIds)
{
    p2ProxyBroadPhase broadPhase;
    broadPhase.queryProxyId = 5;
    EXPECT_TRUE(broadPhase.RecordPair(5));
    EXPECT_EQ(broadPhase.pairBuffer.size(), 0u);
    EXPECT_TRUE(broadPhase.RecordPair(2));
    ASSERT_EQ(broadPhase.pairBuffer.size(), 1u);
    EXPECT_EQ(broadPhase.pairBuffer[0].proxyIdA, 2);
    EXPECT_EQ(broadPhase.pairBuffer[0].proxyIdB, 5);
}

TEST(BroadPhase, ProxiesThatBothMovedArePairedOnce)
{
    p2ProxyBroadPhase broadPhase;
    int32_t a = broadPhase.AddProxy(UnitBoxAt(0.0f, 0.0f), nullptr);
    int32_t b = broadPhase.AddProxy(UnitBoxAt(0.5f, 0.0f), nullptr);
    broadPhase.AddProxy(UnitBoxAt(10.0f, 0.0f), nullptr);
    broadPhase.MarkProxyMoved(a);
    broadPhase.CollectPairs();
    ASSERT_EQ(broadPhase.pairBuffer.size(), 1u);
    EXPECT_EQ(broadPhase.pairBuffer[0].proxyIdA, std::min(a, b));
    EXPECT_EQ(broadPhase.pairBuffer[0].proxyIdB, std::max(a, b));
    EXPECT_EQ(broadPhase.moveBuffer.size(), 0u);
}

TEST(AabbTree, QueriesMatchABruteForceSearchThroughInsertsMovesAndRemovals)
{
    p2AabbTree tree;
    std::vector<int32_t> ids;
    std::vector<p2Bounds> boxes;
    uint32_t seed = 12345;
    auto next = [&]() {
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1u << 24);
    };
    for (int i = 0; i < 300; ++i)
    {
        p2Bounds box = UnitBoxAt(40.0f * next(), 40.0f * next());
        ids.push_back(tree.AddProxy(box, nullptr));
        boxes.push_back(box);
    }
    for (int i = 0; i < 300; i += 3)
    {
        p2Vector2 d{4.0f * next() - 2.0f, 4.0f * next() - 2.0f};
        p2Bounds box{boxes[size_t(i)].lowerBound + d, boxes[size_t(i)].upperBound + d};
        tree.UpdateProxy(ids[size_t(i)], box, d);
        boxes[size_t(i)] = box;
    }
    for (int i = 1; i < 300; i += 5)
    {
        tree.RemoveProxy(ids[size_t(i)]);
        ids[size_t(i)] = p2NullNode;
    }
    EXPECT_EQ(CheckSubtree(tree, tree.root), 240);

    for (int q = 0; q < 20; ++q)
    {
        p2Bounds box = {{40.0f * next(), 40.0f * next()}, {0.0f, 0.0f}};
        box.upperBound = box.lowerBound + p2Vector2{5.0f, 5.0f};
        std::vector<int32_t> expected;
        for (int32_t id : ids)
        {
            if (id != p2NullNode && tree.GetFatBounds(id).Overlaps(box))
                expected.push_back(id);
        }
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(QueryIds(tree, box), expected);

        std::vector<int32_t> order, walked;
        tree.Query([&](int32_t id) { order.push_back(id); return true; }, box);
        WalkOverlapping(tree, tree.root, box, walked);
        EXPECT_EQ(order, walked);
    }
    p2AabbTree empty;
    EXPECT_TRUE(QueryIds(empty, {{-1.0f, -1.0f}, {1.0f, 1.0f}}).empty());
}

TEST(AabbTree, QueryStopsWhenTheCallbackSaysSo)
{
    p2AabbTree tree;
    for (int i = 0; i < 5; ++i)
        tree.AddProxy(UnitBoxAt(float(i), 0.0f), nullptr);
    int reports = 0;
    tree.Query([&](int32_t) { ++reports; return false; }, {{-10.0f, -10.0f}, {10.0f, 10.0f}});
    EXPECT_EQ(reports, 1);
    // A box touching a fat box exactly on its edge reports it.
    EXPECT_EQ(QueryIds(tree, {{5.1f, 0.0f}, {6.0f, 1.0f}}).size(), 1u);
}

TEST(AabbTree, RayCastsClipStopAndIgnoreAsTheCallbackAnswers)
{
    // Boxes along the x axis at 2, 4, 6, 8; a ray from 0 to 10 along y = 0.5.
    p2AabbTree tree;
    for (int i = 1; i <= 4; ++i)
        tree.AddProxy(UnitBoxAt(2.0f * float(i), 0.0f), Tag(i));
    tree.AddProxy(UnitBoxAt(4.0f, 5.0f), Tag(99));
    p2RayInput input{{0.0f, 0.5f}, {10.0f, 0.5f}, 1.0f};
    auto entry = [&](int32_t id) { return (tree.GetFatBounds(id).lowerBound.x - input.p1.x) / 10.0f; };

    auto run = [&](auto answer) {
        std::vector<intptr_t> hits;
        tree.RayCast([&](const p2RayInput& leafInput, int32_t id) {
            float fraction = entry(id);
            if (fraction > leafInput.maxFraction)
                return leafInput.maxFraction;
            hits.push_back(reinterpret_cast<intptr_t>(tree.GetUserData(id)));
            return answer(fraction);
        }, input);
        std::sort(hits.begin(), hits.end());
        return hits;
    };
    EXPECT_EQ(run([](float) { return 1.0f; }), (std::vector<intptr_t>{1, 2, 3, 4}));
    EXPECT_EQ(run([](float) { return -1.0f; }), (std::vector<intptr_t>{1, 2, 3, 4}));
    EXPECT_EQ(run([](float) { return 0.0f; }).size(), 1u);
    // Clipping at each hit: whatever the visiting order, box 1 is found and nothing beyond
    // the nearest hit seen so far is reported.
    std::vector<intptr_t> nearest = run([](float fraction) { return fraction; });
    EXPECT_EQ(nearest.front(), 1);

    // A zero-length ray only meets boxes containing its point.
    std::vector<int32_t> ids;
    tree.RayCast([&](const p2RayInput&, int32_t id) { ids.push_back(id); return 1.0f; },
                 {{4.5f, 5.5f}, {4.5f, 5.5f}, 1.0f});
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_EQ(tree.GetUserData(ids[0]), Tag(99));
}
