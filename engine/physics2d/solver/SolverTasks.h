// The step's bulk work as jobs: ranged tasks that the stepping thread runs as one parallel loop
// and waits for, and batch tasks that an island group chains on its own job batch. Jobs write
// only their own items and their own job arrays; the stepping thread merges the arrays in job
// order (item order whatever the worker count) or, for proxy records, sorted by proxy id.
#pragma once
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/jobs/JobTypes.h"
#include "engine/core/jobs/ParallelFor.h"
#include "engine/physics2d/solver/SolverMath.h"

class p2PhysicsWorld;
class JobBatchDispatcher;
struct p2AttachmentProxy;
struct p2IslandGroupSolver;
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

    // Schedules one job per range of the items (none when there are no items; a single range
    // runs at once on the calling thread) and, with wait, waits for them.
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

class p2BatchTask
{
public:
    JobBatchDispatcher* dispatcher;
    JobFence fence;
    p2PhysicsWorld* world;
    p2IslandGroupSolver* group;

    p2BatchTask(JobBatchDispatcher* batch, p2PhysicsWorld* owner, p2IslandGroupSolver* islandGroup)
        : dispatcher(batch), world(owner), group(islandGroup)
    {
    }
    virtual ~p2BatchTask() = default;
    p2BatchTask(const p2BatchTask&) = delete;
    p2BatchTask& operator=(const p2BatchTask&) = delete;

    // Adds the task's jobs to the batch after dependsOn; answers the fence the next task of the
    // chain depends on: the task's own, or dependsOn when it scheduled nothing.
    virtual const JobFence& Schedule(const JobFence& dependsOn) = 0;
    // The number of jobs Schedule would add (their ranges set up), and those jobs run on the
    // calling thread in job order instead: a group whose phases are all single jobs runs its
    // whole chain as one job rather than paying a hand-over between workers per phase.
    virtual int32_t PrepareJobs() = 0;
    virtual void RunHere() = 0;

protected:
    // One job with the task as its data, unless the guard fails.
    const JobFence& ScheduleSingle(const JobFence& dependsOn, bool guard, JobFunction jobFunction);
    void RunSingleHere(bool guard, JobFunction jobFunction)
    {
        if (guard)
            jobFunction(this);
    }
};

class p2BatchRangedTask : public p2BatchTask
{
public:
    int32_t itemsPerJob;
    int32_t jobCount = 0;
    ParallelForRange ranges[kMaxParallelForJobs];

    p2BatchRangedTask(JobBatchDispatcher* batch, p2PhysicsWorld* owner, p2IslandGroupSolver* islandGroup, int32_t perJob)
        : p2BatchTask(batch, owner, islandGroup), itemsPerJob(perJob)
    {
    }
    virtual int32_t GetItemCount() const = 0;
    int32_t PrepareJobs() override { return PrepareRanges(); }

protected:
    // Sets up the ranges of the items; answers their number (0 without items).
    int32_t PrepareRanges();
    // One job per range of the items after dependsOn; dependsOn itself when there are none.
    const JobFence& ScheduleRanges(const JobFence& dependsOn, JobForEachFunction jobFunction);
    void RunRangesHere(JobForEachFunction jobFunction);
};

// A proxy whose swept bounds left its fat bounds, and how far its body moved.
struct p2ProxyMove
{
    p2AttachmentProxy* proxy;
    p2Vector2 displacement;
};

// A candidate pair that passed every check; the proxy with the lower id first.
struct p2NewProxyPair
{
    p2AttachmentProxy* proxyA;
    p2AttachmentProxy* proxyB;
};

// Makes an empty job array a job-time array with room for its whole range.
template<class T>
void p2PrepareJobArray(dynamic_array<T>& array, int64_t capacity)
{
    array.set_memory_label(kMemTempJobAlloc);
    array.reserve(size_t(capacity));
}

// The consistency order: every job array joined behind array 0 and sorted by one job. Moves by
// proxy id; pairs by both ids, equal pairs next to each other.
void p2JoinAndSortJobArrays(dynamic_array<p2ProxyMove>* arrays, int32_t jobCount);
void p2JoinAndSortJobArrays(dynamic_array<p2NewProxyPair>* arrays, int32_t jobCount);

// Bounds of every proxy of a body swept from its sweep start to its transform, stored in the
// proxy; a move is recorded for each that left its fat bounds.
void p2SweepBodyProxies(p2RigidBody& body, const p2ProxyBroadPhase& broadPhase, dynamic_array<p2ProxyMove>& moves);
// Hands the moves of every job to the broad phase, sorted by proxy id when asked.
void p2ApplyProxyMoves(p2ProxyBroadPhase& broadPhase, dynamic_array<p2ProxyMove>* jobMoves, int32_t jobCount, bool sorted);
