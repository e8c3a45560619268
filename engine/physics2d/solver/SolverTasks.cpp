#include "engine/physics2d/solver/SolverTasks.h"
#include <algorithm>
#include "engine/core/jobs/JobBatchDispatcher.h"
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
void JoinAndSortProxyRecords(dynamic_array<T>* arrays, int32_t jobCount, bool (*less)(const T&, const T&))
{
    size_t total = 0;
    for (int32_t i = 0; i < jobCount; ++i)
        total += arrays[i].size();
    if (total == 0)
        return;
    dynamic_array<T>& joined = arrays[0];
    joined.reserve(total);
    for (int32_t i = 1; i < jobCount; ++i)
        joined.insert(joined.end(), arrays[i].begin(), arrays[i].end());
    std::sort(joined.begin(), joined.end(), less);
}

bool MoveBeforeMove(const p2ProxyMove& a, const p2ProxyMove& b)
{
    return a.proxy->proxyId < b.proxy->proxyId;
}

bool PairBeforePair(const p2ProxyPair& a, const p2ProxyPair& b)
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

void p2RangedTask::Run(JobForEachFunction jobFunction, void* userData, bool wait)
{
    const int32_t itemCount = GetItemCount();
    if (itemCount <= 0)
        return;
    jobCount = SetupParallelForJobCount(ranges, itemCount, itemsPerJob);
    if (jobCount == 1)
    {
        jobFunction(userData, 0);
        return;
    }
    ScheduleJobForEach(fence, jobFunction, userData, uint32_t(jobCount), nullptr, kJobFlagReleaseNow);
    if (wait)
        SyncFence(fence);
}

p2BatchTask::~p2BatchTask()
{
    // Nothing of the phase may still run when its record goes.
    SyncFence(fence);
}

JobFence& p2BatchTask::ScheduleJob(bool guard, JobFunction jobFunction, JobFence& dependsOn)
{
    if (!guard)
        return dependsOn;
    dispatcher->ScheduleJobDepends(fence, jobFunction, this, dependsOn);
    return fence;
}

JobFence& p2BatchRangedTask::Run(JobForEachFunction jobFunction, void* userData, JobFence& dependsOn)
{
    jobCount = SetupParallelForJobCount(ranges, GetItemCount(), itemsPerJob);
    dispatcher->ScheduleJobForEachDepends(fence, jobFunction, userData, uint32_t(jobCount), dependsOn);
    return fence;
}

JobFence& p2BatchRangedTask::ScheduleRanges(JobForEachFunction jobFunction, JobFence& dependsOn)
{
    if (GetItemCount() < 1)
        return dependsOn;
    return Run(jobFunction, this, dependsOn);
}

void p2BatchRangedTask::RunRangesInline(JobForEachFunction jobFunction)
{
    const int32_t itemCount = GetItemCount();
    jobCount = itemCount < 1 ? 0 : SetupParallelForJobCount(ranges, itemCount, itemsPerJob);
    for (int32_t job = 0; job < jobCount; ++job)
        jobFunction(this, uint32_t(job));
}

void p2JoinAndSortJobArrays(dynamic_array<p2ProxyMove>* arrays, int32_t jobCount)
{
    JoinAndSortProxyRecords(arrays, jobCount, &MoveBeforeMove);
}

void p2JoinAndSortJobArrays(dynamic_array<p2ProxyPair>* arrays, int32_t jobCount)
{
    JoinAndSortProxyRecords(arrays, jobCount, &PairBeforePair);
}

void p2SweepBodyProxies(p2RigidBody& body, const p2ProxyBroadPhase& broadPhase, dynamic_array<p2ProxyMove>& moves)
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

void p2ApplyProxyMoves(p2ProxyBroadPhase& broadPhase, dynamic_array<p2ProxyMove>* jobMoves, int32_t jobCount, bool sorted)
{
    if (sorted)
    {
        p2JoinAndSortJobArrays(jobMoves, jobCount);
        jobCount = 1;
    }
    for (int32_t i = 0; i < jobCount; ++i)
    {
        for (const p2ProxyMove& move : jobMoves[i])
            broadPhase.UpdateProxy(move.proxy->proxyId, move.proxy->bounds, move.displacement);
    }
}

p2ClearFlagsTask::p2ClearFlagsTask(p2PhysicsWorld* owner, void* array, size_t size)
    : p2RangedTask(owner, GetSolverTuning().jobOptions.m_ClearFlagsPerJob), items(array), count(int32_t(size))
{
}
