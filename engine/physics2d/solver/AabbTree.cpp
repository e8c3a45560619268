#include "engine/physics2d/solver/AabbTree.h"
#include <algorithm>
#include <cstring>
#include "engine/core/memory/Memory.h"

namespace
{
void LinkFree(p2TreeNode* nodes, int32_t from, int32_t capacity)
{
    for (int32_t i = from; i < capacity - 1; ++i)
    {
        nodes[i].parent = i + 1;
        nodes[i].height = -1;
    }
    nodes[capacity - 1].parent = p2NullNode;
    nodes[capacity - 1].height = -1;
}
}

p2AabbTree::p2AabbTree() : root(p2NullNode), nodeCount(0), nodeCapacity(p2InitialNodeCapacity), freeList(0)
{
    nodes = static_cast<p2TreeNode*>(REDER_MALLOC(kMemPhysics2D, sizeof(p2TreeNode) * size_t(nodeCapacity)));
    std::memset(static_cast<void*>(nodes), 0, sizeof(p2TreeNode) * size_t(nodeCapacity));
    LinkFree(nodes, 0, nodeCapacity);
}

p2AabbTree::~p2AabbTree()
{
    REDER_FREE(kMemPhysics2D, nodes);
}

int32_t p2AabbTree::AcquireNode()
{
    if (freeList == p2NullNode)
    {
        p2TreeNode* old = nodes;
        nodeCapacity *= 2;
        nodes = static_cast<p2TreeNode*>(REDER_MALLOC(kMemPhysics2D, sizeof(p2TreeNode) * size_t(nodeCapacity)));
        std::memcpy(static_cast<void*>(nodes), old, sizeof(p2TreeNode) * size_t(nodeCount));
        std::memset(static_cast<void*>(nodes + nodeCount), 0, sizeof(p2TreeNode) * size_t(nodeCapacity - nodeCount));
        REDER_FREE(kMemPhysics2D, old);
        LinkFree(nodes, nodeCount, nodeCapacity);
        freeList = nodeCount;
    }
    int32_t index = freeList;
    p2TreeNode& node = nodes[index];
    freeList = node.parent;
    node.parent = p2NullNode;
    node.child1 = p2NullNode;
    node.child2 = p2NullNode;
    node.height = 0;
    node.userData = nullptr;
    ++nodeCount;
    return index;
}

void p2AabbTree::ReleaseNode(int32_t index)
{
    nodes[index].parent = freeList;
    nodes[index].height = -1;
    freeList = index;
    --nodeCount;
}

int32_t p2AabbTree::AddProxy(const p2Bounds& box, void* userData)
{
    int32_t id = AcquireNode();
    p2TreeNode& node = nodes[id];
    node.bounds.lowerBound = {box.lowerBound.x - p2FatMargin, box.lowerBound.y - p2FatMargin};
    node.bounds.upperBound = {box.upperBound.x + p2FatMargin, box.upperBound.y + p2FatMargin};
    node.userData = userData;
    node.height = 0;
    AddLeaf(id);
    return id;
}

void p2AabbTree::RemoveProxy(int32_t proxyId)
{
    DetachLeaf(proxyId);
    ReleaseNode(proxyId);
}

bool p2AabbTree::UpdateProxy(int32_t proxyId, const p2Bounds& box, p2Vector2 displacement)
{
    if (nodes[proxyId].bounds.Contains(box))
        return false;
    DetachLeaf(proxyId);

    p2Bounds fat{{box.lowerBound.x - p2FatMargin, box.lowerBound.y - p2FatMargin},
                 {box.upperBound.x + p2FatMargin, box.upperBound.y + p2FatMargin}};
    p2Vector2 d = p2DisplacementFactor * displacement;
    if (d.x < 0.0f)
        fat.lowerBound.x += d.x;
    else
        fat.upperBound.x += d.x;
    if (d.y < 0.0f)
        fat.lowerBound.y += d.y;
    else
        fat.upperBound.y += d.y;
    nodes[proxyId].bounds = fat;
    AddLeaf(proxyId);
    return true;
}

void p2AabbTree::AddLeaf(int32_t leaf)
{
    if (root == p2NullNode)
    {
        root = leaf;
        nodes[root].parent = p2NullNode;
        return;
    }

    const p2Bounds leafBox = nodes[leaf].bounds;
    int32_t index = root;
    while (!nodes[index].IsLeaf())
    {
        int32_t child1 = nodes[index].child1;
        int32_t child2 = nodes[index].child2;
        float area = nodes[index].bounds.GetPerimeter();
        float combinedArea = nodes[index].bounds.Combine(leafBox).GetPerimeter();
        float cost = 2.0f * combinedArea;
        float inheritance = 2.0f * (combinedArea - area);

        auto childCost = [&](int32_t child) {
            float perimeter = nodes[child].bounds.Combine(leafBox).GetPerimeter();
            if (nodes[child].IsLeaf())
                return perimeter + inheritance;
            return perimeter - nodes[child].bounds.GetPerimeter() + inheritance;
        };
        float cost1 = childCost(child1);
        float cost2 = childCost(child2);
        if (cost < cost1 && cost < cost2)
            break;
        index = cost1 < cost2 ? child1 : child2;
    }

    int32_t sibling = index;
    int32_t oldParent = nodes[sibling].parent;
    int32_t newParent = AcquireNode();
    nodes[newParent].parent = oldParent;
    nodes[newParent].userData = nullptr;
    nodes[newParent].bounds = leafBox.Combine(nodes[sibling].bounds);
    nodes[newParent].height = nodes[sibling].height + 1;
    if (oldParent != p2NullNode)
    {
        if (nodes[oldParent].child1 == sibling)
            nodes[oldParent].child1 = newParent;
        else
            nodes[oldParent].child2 = newParent;
    }
    else
    {
        root = newParent;
    }
    nodes[newParent].child1 = sibling;
    nodes[newParent].child2 = leaf;
    nodes[sibling].parent = newParent;
    nodes[leaf].parent = newParent;

    index = nodes[leaf].parent;
    while (index != p2NullNode)
    {
        index = Rebalance(index);
        int32_t child1 = nodes[index].child1;
        int32_t child2 = nodes[index].child2;
        nodes[index].height = 1 + std::max(nodes[child1].height, nodes[child2].height);
        nodes[index].bounds = nodes[child1].bounds.Combine(nodes[child2].bounds);
        index = nodes[index].parent;
    }
}

void p2AabbTree::DetachLeaf(int32_t leaf)
{
    if (leaf == root)
    {
        root = p2NullNode;
        return;
    }

    int32_t parent = nodes[leaf].parent;
    int32_t grandParent = nodes[parent].parent;
    int32_t sibling = nodes[parent].child1 == leaf ? nodes[parent].child2 : nodes[parent].child1;
    if (grandParent == p2NullNode)
    {
        root = sibling;
        nodes[sibling].parent = p2NullNode;
        ReleaseNode(parent);
        return;
    }

    if (nodes[grandParent].child1 == parent)
        nodes[grandParent].child1 = sibling;
    else
        nodes[grandParent].child2 = sibling;
    nodes[sibling].parent = grandParent;
    ReleaseNode(parent);

    int32_t index = grandParent;
    while (index != p2NullNode)
    {
        index = Rebalance(index);
        int32_t child1 = nodes[index].child1;
        int32_t child2 = nodes[index].child2;
        nodes[index].bounds = nodes[child1].bounds.Combine(nodes[child2].bounds);
        nodes[index].height = 1 + std::max(nodes[child1].height, nodes[child2].height);
        index = nodes[index].parent;
    }
}

int32_t p2AabbTree::Rebalance(int32_t iA)
{
    p2TreeNode* A = nodes + iA;
    if (A->IsLeaf() || A->height < 2)
        return iA;

    int32_t iB = A->child1;
    int32_t iC = A->child2;
    p2TreeNode* B = nodes + iB;
    p2TreeNode* C = nodes + iC;
    int32_t balance = C->height - B->height;

    // Rotates child iUp of A above A; iStay is A's other child.
    auto rotateUp = [&](int32_t iUp, p2TreeNode* up, p2TreeNode* stay, bool upIsChild2) {
        int32_t iF = up->child1;
        int32_t iG = up->child2;
        p2TreeNode* F = nodes + iF;
        p2TreeNode* G = nodes + iG;

        up->child1 = iA;
        up->parent = A->parent;
        A->parent = iUp;
        if (up->parent != p2NullNode)
        {
            if (nodes[up->parent].child1 == iA)
                nodes[up->parent].child1 = iUp;
            else
                nodes[up->parent].child2 = iUp;
        }
        else
        {
            root = iUp;
        }

        // The higher grandchild stays with up; the lower one moves under A.
        int32_t iHigh = F->height > G->height ? iF : iG;
        int32_t iLow = F->height > G->height ? iG : iF;
        p2TreeNode* high = nodes + iHigh;
        p2TreeNode* low = nodes + iLow;
        up->child2 = iHigh;
        if (upIsChild2)
            A->child2 = iLow;
        else
            A->child1 = iLow;
        low->parent = iA;
        A->bounds = stay->bounds.Combine(low->bounds);
        up->bounds = A->bounds.Combine(high->bounds);
        A->height = 1 + std::max(stay->height, low->height);
        up->height = 1 + std::max(A->height, high->height);
    };

    if (balance > 1)
    {
        rotateUp(iC, C, B, true);
        return iC;
    }
    if (balance < -1)
    {
        rotateUp(iB, B, C, false);
        return iB;
    }
    return iA;
}
