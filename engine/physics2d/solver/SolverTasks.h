// The step's bulk work as jobs: ranged tasks that the stepping thread runs as one parallel loop
// and waits for, and batch tasks that an island group chains on its own job batch. Jobs write
// only their own items and their ranges' arrays; the stepping thread merges the arrays in range
// order (item order whatever the worker count) or, for proxy records, sorted by proxy id.
#pragma once
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/jobs/JobTypes.h"
#include "engine/core/jobs/ParallelFor.h"
#include "engine/physics2d/solver/BroadPhase.h"
#include "engine/physics2d/solver/SolverMath.h"

class JobBatchDispatcher;
class p2PhysicsWorld;
struct p2AttachmentProxy;
struct p2RigidBody;
struct p2ProxyBroadPhase;

class p2Task
{
public:
    virtual void Execute() = 0;
    virtual int32_t GetItemCount() const = 0;

protected:
    // Ranged tasks live on the stepping thread's stack and are never deleted through the root.
    ~p2Task() = default;
};

// Items split into ranges by the tuning's items per job, one job per range (at most 16, and
// 1 without workers). What a range produces goes to an array of its own, so results depend on
// the ranges only.
class p2RangedTask : public p2Task
{
public:
    JobFence fence;
    p2PhysicsWorld* world;
    int32_t itemsPerJob;
    int32_t jobCount = 0;
    ParallelForRange ranges[kMaxParallelForJobs];

protected:
    p2RangedTask(p2PhysicsWorld* owner, int32_t perJob) : world(owner), itemsPerJob(perJob) {}
    ~p2RangedTask();

    // Sets up the ranges (none without items) and runs jobFunction over each as a job and,
    // with wait, waits for them; a single range runs here at once.
    void Run(JobForEachFunction jobFunction, void* userData, bool wait);
};

// Flag clearing over one body or contact array, by the tuning's clear-flags job size.
class p2ClearFlagsTask : public p2RangedTask
{
public:
    void* items; // the body or contact pointers of one array
    int32_t count;

    int32_t GetItemCount() const override { return count; }

protected:
    p2ClearFlagsTask(p2PhysicsWorld* owner, void* array, size_t size);
};

// The continuous pass's clearing: the island flags and the time-of-impact state of the same items.
class p2ClearContinuousFlagsTask : public p2ClearFlagsTask
{
protected:
    using p2ClearFlagsTask::p2ClearFlagsTask;
};

// One phase of an island group's chain. Schedule puts the phase's jobs on the group's batch after
// dependsOn and answers the fence the next phase must wait for: the task's own when it scheduled
// a job, dependsOn itself when the phase has nothing to do.
class p2BatchTask
{
public:
    JobBatchDispatcher* dispatcher;
    JobFence fence;
    p2PhysicsWorld* world;

    p2BatchTask(JobBatchDispatcher* batch, p2PhysicsWorld* owner) : dispatcher(batch), world(owner) {}
    virtual ~p2BatchTask();
    p2BatchTask(const p2BatchTask&) = delete;
    p2BatchTask& operator=(const p2BatchTask&) = delete;

    virtual JobFence& Schedule(JobFence& dependsOn) = 0;
    // The phase's jobs one after the other on the calling thread: the chain of a group small
    // enough to be one job runs this way.
    virtual void RunInline() = 0;

protected:
    // The single-job kinds: the job after dependsOn unless the kind's guard failed.
    JobFence& ScheduleJob(bool guard, JobFunction jobFunction, JobFence& dependsOn);
};

// A phase over ranges of the group's bodies or contacts: one job per range.
class p2BatchRangedTask : public p2BatchTask
{
public:
    int32_t itemsPerJob;
    int32_t jobCount = 0;
    ParallelForRange ranges[kMaxParallelForJobs];

    p2BatchRangedTask(JobBatchDispatcher* batch, p2PhysicsWorld* owner, int32_t perJob) : p2BatchTask(batch, owner), itemsPerJob(perJob) {}
    virtual int32_t GetItemCount() const = 0;
    // The ranges, then one job for each after dependsOn; answers the task's fence.
    JobFence& Run(JobForEachFunction jobFunction, void* userData, JobFence& dependsOn);

protected:
    // The kinds' Schedule: dependsOn back without items, else Run.
    JobFence& ScheduleRanges(JobForEachFunction jobFunction, JobFence& dependsOn);
    // The kinds' RunInline: every range in order.
    void RunRangesInline(JobForEachFunction jobFunction);
};

// A proxy whose swept bounds left its fat bounds, and how far its body moved.
struct p2ProxyMove
{
    p2AttachmentProxy* proxy;
    p2Vector2 displacement;
};

// A candidate pair that passed every check; the proxy with the lower id first.
struct p2ProxyPair
{
    p2AttachmentProxy* proxyA;
    p2AttachmentProxy* proxyB;
};

// A job's array, empty for each step: its memory comes from the temporary job allocator, with
// room for an entry per item of the job's range.
template<class T>
void p2PrepareJobArray(dynamic_array<T>& array, int64_t capacity)
{
    array.clear();
    if (array.capacity() == 0)
        array.set_memory_label(kMemTempJobAlloc);
    array.reserve(size_t(capacity));
}

// The consistency order: every range's array joined behind array 0 and sorted there. Moves by
// proxy id; pairs by both ids, equal pairs next to each other.
void p2JoinAndSortJobArrays(dynamic_array<p2ProxyMove>* arrays, int32_t jobCount);
void p2JoinAndSortJobArrays(dynamic_array<p2ProxyPair>* arrays, int32_t jobCount);

// Bounds of every proxy of a body swept from its sweep start to its transform, stored in the
// proxy; a move is recorded for each that left its fat bounds.
void p2SweepBodyProxies(p2RigidBody& body, const p2ProxyBroadPhase& broadPhase, dynamic_array<p2ProxyMove>& moves);
// Hands the moves of every range to the broad phase, sorted by proxy id when asked.
void p2ApplyProxyMoves(p2ProxyBroadPhase& broadPhase, dynamic_array<p2ProxyMove>* jobMoves, int32_t jobCount, bool sorted);
