#include "engine/physics2d/solver/SolverTasks.h"
#include <algorithm>
#include "engine/core/jobs/JobBatchDispatcher.h"
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/memory/Memory.h"
#include "engine/physics2d/solver/BroadPhase.h"
#include "engine/physics2d/solver/RigidBody.h"
#include "engine/physics2d/solver/SolverTuning.h"

namespace
{
// What the sorting job needs; it frees the record itself.
template<class T>
struct p2JobArraySort
{
    T* first;
    T* end;
    size_t count;
    bool (*less)(const T&, const T&);

    static void Run(void* userData)
    {
        auto* record = static_cast<p2JobArraySort*>(userData);
        std::sort(record->first, record->end, record->less);
        record->~p2JobArraySort();
        REDER_FREE(kMemTempJobAlloc, record);
    }
};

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

    auto* record = new (NewWithLabel(sizeof(p2JobArraySort<T>), kMemTempJobAlloc, 8, __FILE__, __LINE__))
        p2JobArraySort<T>{joined.begin(), joined.end(), joined.size(), less};
    JobFence fence;
    ScheduleJob(fence, &p2JobArraySort<T>::Run, record, kJobFlagReleaseNow);
    SyncFence(fence);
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

void p2RangedTask::Run(JobForEachFunction jobFunction, void* userData, bool wait)
{
    const int32_t itemCount = GetItemCount();
    if (itemCount <= 0)
        return;
    jobCount = SetupParallelForJobCount(ranges, itemCount, itemsPerJob);
    // A single range gains nothing from a worker, and handing it over costs a wake-up on each
    // side; it runs here with the same range and the same outputs.
    if (jobCount == 1)
    {
        jobFunction(userData, 0);
        return;
    }
    ScheduleJobForEach(fence, jobFunction, userData, uint32_t(jobCount), nullptr, kJobFlagReleaseNow);
    if (wait)
        SyncFence(fence);
}

const JobFence& p2BatchTask::ScheduleSingle(const JobFence& dependsOn, bool guard, JobFunction jobFunction)
{
    if (!guard)
        return dependsOn;
    SyncFence(fence);
    dispatcher->ScheduleJobDepends(fence, jobFunction, this, dependsOn);
    return fence;
}

int32_t p2BatchRangedTask::PrepareRanges()
{
    const int32_t itemCount = GetItemCount();
    jobCount = itemCount < 1 ? 0 : SetupParallelForJobCount(ranges, itemCount, itemsPerJob);
    return jobCount;
}

const JobFence& p2BatchRangedTask::ScheduleRanges(const JobFence& dependsOn, JobForEachFunction jobFunction)
{
    if (PrepareRanges() < 1)
        return dependsOn;
    SyncFence(fence);
    dispatcher->ScheduleJobForEachDepends(fence, jobFunction, this, uint32_t(jobCount), dependsOn);
    return fence;
}

void p2BatchRangedTask::RunRangesHere(JobForEachFunction jobFunction)
{
    const int32_t count = PrepareRanges();
    for (int32_t i = 0; i < count; ++i)
        jobFunction(this, uint32_t(i));
}

void p2JoinAndSortJobArrays(dynamic_array<p2ProxyMove>* arrays, int32_t jobCount)
{
    JoinAndSortProxyRecords(arrays, jobCount, &MoveBeforeMove);
}

void p2JoinAndSortJobArrays(dynamic_array<p2NewProxyPair>* arrays, int32_t jobCount)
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
            p2Bounds bounds1, bounds2;
            a->shape->ComputeBounds(bounds1, start, proxy.childIndex, true);
            a->shape->ComputeBounds(bounds2, body.transform, proxy.childIndex, true);
            proxy.bounds = bounds1.Combine(bounds2);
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
