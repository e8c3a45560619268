#include "engine/physics2d/solver/BroadPhase.h"
#include <algorithm>

namespace
{
const size_t kInitialMoveCapacity = 128;
const size_t kInitialPairCapacity = 256;
}

p2ProxyBroadPhase::p2ProxyBroadPhase()
    : proxyCount(0), pairBuffer(kMemPhysics2D), moveBuffer(kMemPhysics2D), queryProxyId(p2NullNode)
{
    moveBuffer.reserve(kInitialMoveCapacity);
    pairBuffer.reserve(kInitialPairCapacity);
}

int32_t p2ProxyBroadPhase::AddProxy(const p2Bounds& box, void* userData)
{
    int32_t id = tree.AddProxy(box, userData);
    ++proxyCount;
    moveBuffer.push_back(id);
    return id;
}

void p2ProxyBroadPhase::RemoveProxy(int32_t proxyId)
{
    for (size_t i = 0; i < moveBuffer.size();)
    {
        if (moveBuffer[i] == proxyId)
        {
            moveBuffer[i] = moveBuffer.back();
            moveBuffer.pop_back();
        }
        else
        {
            ++i;
        }
    }
    --proxyCount;
    tree.RemoveProxy(proxyId);
}

void p2ProxyBroadPhase::UpdateProxy(int32_t proxyId, const p2Bounds& box, p2Vector2 displacement)
{
    if (tree.UpdateProxy(proxyId, box, displacement))
        moveBuffer.push_back(proxyId);
}

void p2ProxyBroadPhase::MarkProxyMoved(int32_t proxyId)
{
    moveBuffer.push_back(proxyId);
}

bool p2ProxyBroadPhase::RecordPair(int32_t proxyId)
{
    if (proxyId == queryProxyId)
        return true;
    pairBuffer.push_back({std::min(proxyId, queryProxyId), std::max(proxyId, queryProxyId)});
    return true;
}

void p2ProxyBroadPhase::CollectPairs()
{
    pairBuffer.clear();
    for (size_t i = 0; i < moveBuffer.size(); ++i)
    {
        queryProxyId = moveBuffer[i];
        if (queryProxyId == p2NullNode)
            continue;
        tree.Query([this](int32_t proxyId) { return RecordPair(proxyId); }, tree.GetFatBounds(queryProxyId));
    }
    moveBuffer.clear();

    std::sort(pairBuffer.begin(), pairBuffer.end(), [](const p2ProxyIdPair& a, const p2ProxyIdPair& b) {
        return a.proxyIdA < b.proxyIdA || (a.proxyIdA == b.proxyIdA && a.proxyIdB < b.proxyIdB);
    });
    size_t unique = 0;
    for (size_t i = 0; i < pairBuffer.size(); ++i)
    {
        if (unique > 0 && pairBuffer[unique - 1].proxyIdA == pairBuffer[i].proxyIdA &&
            pairBuffer[unique - 1].proxyIdB == pairBuffer[i].proxyIdB)
            continue;
        pairBuffer[unique++] = pairBuffer[i];
    }
    pairBuffer.resize_uninitialized(unique);
}
