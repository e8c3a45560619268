// Balanced bounding-volume tree of fattened boxes; leaves are the broad phase's proxies.
#pragma once
#include <cmath>
#include "engine/physics2d/solver/Allocators.h"
#include "engine/physics2d/solver/SolverMath.h"

inline constexpr int32_t p2NullNode = -1;
inline constexpr float p2FatMargin = 0.1f;
inline constexpr float p2DisplacementFactor = 2.0f;
inline constexpr int32_t p2InitialNodeCapacity = 16;

struct p2TreeNode
{
    p2Bounds bounds;
    void* userData;
    int32_t parent; // next free node while on the free list
    int32_t child1, child2;
    int32_t height; // 0 for a leaf, -1 when free

    bool IsLeaf() const { return child1 == p2NullNode; }
};

struct p2AabbTree
{
    int32_t root;
    p2TreeNode* nodes;
    int32_t nodeCount;
    int32_t nodeCapacity;
    int32_t freeList;

    p2AabbTree();
    ~p2AabbTree();
    p2AabbTree(const p2AabbTree&) = delete;
    p2AabbTree& operator=(const p2AabbTree&) = delete;

    int32_t AddProxy(const p2Bounds& box, void* userData);
    void RemoveProxy(int32_t proxyId);
    // False when the box still fits the proxy's fat box (nothing changes).
    bool UpdateProxy(int32_t proxyId, const p2Bounds& box, p2Vector2 displacement);

    void* GetUserData(int32_t proxyId) const { return nodes[proxyId].userData; }
    const p2Bounds& GetFatBounds(int32_t proxyId) const { return nodes[proxyId].bounds; }
    int32_t GetHeight() const { return root == p2NullNode ? 0 : nodes[root].height; }

    // Reports every leaf whose fat box overlaps box (touching counts) to
    // callback(proxyId) -> bool; false ends the walk.
    template<class Callback>
    void Query(Callback&& callback, const p2Bounds& box) const;

    // Walks the leaves along input's segment; callback(input, proxyId) -> float answers 0 to
    // stop, a positive value as the new maximum fraction, a negative one to leave it.
    template<class Callback>
    void RayCast(Callback&& callback, const p2RayInput& input) const;

    int32_t AcquireNode();
    void ReleaseNode(int32_t index);
    void AddLeaf(int32_t leaf);
    void DetachLeaf(int32_t leaf);
    int32_t Rebalance(int32_t index);
};

// Children are tested before they are pushed: the stack holds only overlapping nodes, and the
// leaves come out in the same order as when every child is pushed and tested once popped.
template<class Callback>
void p2AabbTree::Query(Callback&& callback, const p2Bounds& box) const
{
    if (root == p2NullNode || !nodes[root].bounds.Overlaps(box))
        return;
    p2NodeStack stack;
    stack.Push(root);
    while (!stack.IsEmpty())
    {
        int32_t index = stack.Pop();
        const p2TreeNode& node = nodes[index];
        if (node.IsLeaf())
        {
            if (!callback(index))
                return;
            continue;
        }
        if (nodes[node.child1].bounds.Overlaps(box))
            stack.Push(node.child1);
        if (nodes[node.child2].bounds.Overlaps(box))
            stack.Push(node.child2);
    }
}

template<class Callback>
void p2AabbTree::RayCast(Callback&& callback, const p2RayInput& input) const
{
    p2Vector2 p1 = input.p1;
    p2Vector2 p2 = input.p2;
    p2Vector2 r = p2 - p1;
    r.Normalize();
    p2Vector2 v = Cross(1.0f, r);
    p2Vector2 absV{std::fabs(v.x), std::fabs(v.y)};

    float maxFraction = input.maxFraction;
    auto segmentBox = [&]() {
        p2Vector2 t = p1 + maxFraction * (p2 - p1);
        return p2Bounds{{p2MinNumber(p1.x, t.x), p2MinNumber(p1.y, t.y)}, {p2MaxNumber(p1.x, t.x), p2MaxNumber(p1.y, t.y)}};
    };
    p2Bounds box = segmentBox();

    p2NodeStack stack;
    stack.Push(root);
    while (!stack.IsEmpty())
    {
        int32_t index = stack.Pop();
        if (index == p2NullNode)
            continue;
        const p2TreeNode& node = nodes[index];
        if (!node.bounds.Overlaps(box))
            continue;
        p2Vector2 c = node.bounds.GetCenter();
        p2Vector2 h = node.bounds.GetExtents();
        if (std::fabs(Dot(v, p1 - c)) - (absV.x * h.x + absV.y * h.y) > 0.0f)
            continue;
        if (node.IsLeaf())
        {
            p2RayInput leafInput{p1, p2, maxFraction};
            float answer = callback(leafInput, index);
            if (answer == 0.0f)
                return;
            if (answer > 0.0f)
            {
                maxFraction = answer;
                box = segmentBox();
            }
        }
        else
        {
            stack.Push(node.child1);
            stack.Push(node.child2);
        }
    }
}
