#include "engine/physics2d/solver/SolverTasks.h"
#include <algorithm>
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/memory/Memory.h"
#include "engine/physics2d/solver/BroadPhase.h"
#include "engine/physics2d/solver/PhysicsWorld.h"
#include "engine/physics2d/solver/RigidBody.h"
#include "engine/physics2d/solver/SolverTuning.h"

namespace
{
// Every range's array joined behind the first one's and sorted there.
template<class T>
void JoinAndSortProxyRecords(dynamic_array<T>* arrays, int32_t rangeCount, bool (*less)(const T&, const T&))
{
    size_t total = 0;
    for (int32_t i = 0; i < rangeCount; ++i)
        total += arrays[i].size();
    if (total == 0)
        return;
    dynamic_array<T>& joined = arrays[0];
    joined.reserve(total);
    for (int32_t i = 1; i < rangeCount; ++i)
        joined.insert(joined.end(), arrays[i].begin(), arrays[i].end());
    std::sort(joined.begin(), joined.end(), less);
}

bool MoveBeforeMove(const p2ProxyMove& a, const p2ProxyMove& b)
{
    return a.proxy->proxyId < b.proxy->proxyId;
}

bool PairBeforePair(const p2NewProxyPair& a, const p2NewProxyPair& b)
{
    if (a.proxyA->proxyId != b.proxyA->proxyId)
        return a.proxyA->proxyId < b.proxyA->proxyId;
    return a.proxyB->proxyId < b.proxyB->proxyId;
}
}

p2RangedTask::~p2RangedTask()
{
    SyncFence(fence);
}

void p2RangedTask::Run(JobForEachFunction rangeFunction, void* userData, bool wait)
{
    const int32_t itemCount = GetItemCount();
    if (itemCount <= 0)
        return;
    rangeCount = SetupParallelForJobCount(ranges, itemCount, itemsPerJob);
    if (rangeCount == 1)
    {
        rangeFunction(userData, 0);
        return;
    }
    ScheduleJobForEach(fence, rangeFunction, userData, uint32_t(rangeCount), nullptr, kJobFlagReleaseNow);
    if (wait)
        SyncFence(fence);
}

int32_t p2BatchRangedTask::PrepareJobs()
{
    const int32_t itemCount = GetItemCount();
    rangeCount = itemCount < 1 ? 0 : SetupParallelForJobCount(ranges, itemCount, itemsPerJob);
    return rangeCount;
}

p2StepJobArrays::p2StepJobArrays() : groupMoves(kMemPhysics2D)
{
    for (int32_t i = 0; i < kMaxParallelForJobs; ++i)
    {
        pairs[i].set_memory_label(kMemPhysics2D);
        newPairs[i].set_memory_label(kMemPhysics2D);
        contacts[0][i].set_memory_label(kMemPhysics2D);
        contacts[1][i].set_memory_label(kMemPhysics2D);
        moves[i].set_memory_label(kMemPhysics2D);
    }
}

void p2JoinAndSortJobArrays(dynamic_array<p2ProxyMove>* arrays, int32_t rangeCount)
{
    JoinAndSortProxyRecords(arrays, rangeCount, &MoveBeforeMove);
}

void p2JoinAndSortJobArrays(dynamic_array<p2NewProxyPair>* arrays, int32_t rangeCount)
{
    JoinAndSortProxyRecords(arrays, rangeCount, &PairBeforePair);
}

namespace
{
template<class Moves>
void SweepBodyProxies(p2RigidBody& body, const p2ProxyBroadPhase& broadPhase, Moves& moves)
{
    p2Pose start;
    start.q = p2Rotation::FromAngle(body.sweep.a0);
    start.p = body.sweep.c0 - Rotate(start.q, body.sweep.localCenter);
    const p2Vector2 displacement = body.transform.p - start.p;
    for (p2ShapeAttachment* a = body.attachmentList; a != nullptr; a = a->next)
    {
        for (int32_t i = 0; i < a->proxyCount; ++i)
        {
            p2AttachmentProxy& proxy = a->proxies[i];
            proxy.bounds = p2SweptBounds(*a->shape, proxy.childIndex, start, body.transform, proxy.end);
            if (!broadPhase.tree.GetFatBounds(proxy.proxyId).Contains(proxy.bounds))
                moves.push_back({&proxy, displacement});
        }
    }
}
}

void p2SweepBodyProxies(p2RigidBody& body, const p2ProxyBroadPhase& broadPhase, dynamic_array<p2ProxyMove>& moves)
{
    SweepBodyProxies(body, broadPhase, moves);
}

void p2SweepBodyProxies(p2RigidBody& body, const p2ProxyBroadPhase& broadPhase, p2ProxyMoveBlock& moves)
{
    SweepBodyProxies(body, broadPhase, moves);
}

void p2ProxyMoveBlock::Flush()
{
    if (m_Count == 0)
        return;
    const int32_t at = m_Used.fetch_add(m_Count, std::memory_order_relaxed);
    std::copy(m_Moves, m_Moves + m_Count, m_Shared.data() + at);
    m_Count = 0;
}

void p2ApplyProxyMoves(p2ProxyBroadPhase& broadPhase, dynamic_array<p2ProxyMove>* jobMoves, int32_t rangeCount, bool sorted)
{
    if (sorted)
    {
        p2JoinAndSortJobArrays(jobMoves, rangeCount);
        rangeCount = 1;
    }
    for (int32_t i = 0; i < rangeCount; ++i)
    {
        for (const p2ProxyMove& move : jobMoves[i])
            broadPhase.UpdateProxy(move.proxy->proxyId, move.proxy->bounds, move.displacement);
    }
}

p2ClearFlagsTask::p2ClearFlagsTask(p2PhysicsWorld* owner, void* array, size_t size)
    : p2RangedTask(owner, GetSolverTuning().jobOptions.m_ClearFlagsPerJob), items(array), count(int32_t(size))
{
}
