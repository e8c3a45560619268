// The world's broad phase: one tree proxy per shape child, the ids moved since the last pair
// update, and the candidate pairs that update collects.
#pragma once
#include "engine/core/containers/DynamicArray.h"
#include "engine/physics2d/solver/AabbTree.h"

struct p2ProxyIdPair
{
    int32_t proxyIdA; // the smaller id
    int32_t proxyIdB;
};

struct p2ProxyBroadPhase
{
    p2AabbTree tree;
    int32_t proxyCount;
    dynamic_array<p2ProxyIdPair> pairBuffer;
    dynamic_array<int32_t> moveBuffer;
    int32_t queryProxyId;

    p2ProxyBroadPhase();

    int32_t AddProxy(const p2Bounds& box, void* userData);
    void RemoveProxy(int32_t proxyId);
    void UpdateProxy(int32_t proxyId, const p2Bounds& box, p2Vector2 displacement);
    // Re-pairs the proxy at the next update without moving it.
    void MarkProxyMoved(int32_t proxyId);
    // Tree query callback of the pair update; always continues.
    bool RecordPair(int32_t proxyId);

    // Queries every moved proxy's fat box and leaves the distinct pairs, sorted, in the pair
    // buffer; the move buffer is emptied.
    void CollectPairs();
};
