// The step's bulk work as jobs: ranged tasks that the stepping thread runs as one parallel loop
// and waits for, and batch tasks that an island group chains on its own job batch. Jobs write
// only their own items and their ranges' arrays; the stepping thread merges the arrays in range
// order (item order whatever the worker count) or, for proxy records, sorted by proxy id.
#pragma once
#include <atomic>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/jobs/JobTypes.h"
#include "engine/core/jobs/ParallelFor.h"
#include "engine/physics2d/solver/BroadPhase.h"
#include "engine/physics2d/solver/SolverMath.h"

class p2PhysicsWorld;
struct p2AttachmentProxy;
struct p2Contact;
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

// Work estimates, in machine instructions per item as the benchmark scenes measure them. A phase
// gets one job per minimum of estimated work, at most one per range: below that the hand-over to
// a worker and the cache lines it pulls over cost more than the job saves. A phase of a group's
// chain needs more: the single-job phase after it reads everything it wrote, from the caches of
// every thread that wrote it.
inline constexpr int64_t kP2MinJobWork = 40000;
inline constexpr int64_t kP2MinChainJobWork = 150000;
// A flag or force write over every body or contact: even with the lines last written by other
// threads, the loop runs faster on the calling thread than the hand-over to the workers does,
// up to many thousands of items.
inline constexpr int32_t kP2FlagItemWork = 10;
// Jobs for itemCount items of itemWork each split into rangeCount ranges (1 runs here).
int32_t p2JobsWorthScheduling(int64_t itemCount, int32_t itemWork, int32_t rangeCount, int64_t minJobWork);
// The ranges job slot of jobCount takes: first .. end - 1, in order.
void p2RangesOfJob(int32_t slot, int32_t jobCount, int32_t rangeCount, int32_t& first, int32_t& end);

// Whether a phase that could split into jobs runs faster split or on the calling thread alone,
// from the times its latest runs took in each form. The choice follows the machine and its load
// as the step finds them; results never depend on it, as the ranges stay the same.
class p2SplitChoice
{
public:
    // Every probeInterval runs the other form runs once, to see whether it became faster.
    explicit p2SplitChoice(uint32_t probeInterval) : m_ProbeInterval(probeInterval) {}

    // The form of the next run: both in turn at first, then the one chosen, or a probe.
    bool ShouldSplit() const;
    void Record(bool split, int64_t nanoseconds);

    static int64_t Now();

private:
    uint32_t m_ProbeInterval;
    uint32_t m_Runs = 0;
    uint32_t m_NextProbe = 0;
    bool m_Split = true;
    // Smoothed times of the form on the calling thread [0] and split [1].
    int64_t m_Nanoseconds[2] = {0, 0};
};

// Items split into ranges by the tuning's items per job. What a range produces goes to an array
// of its own, so results depend on the ranges only; the jobs that run them are fewer when the
// work is small (by kP2MinJobWork), each taking consecutive ranges.
class p2RangedTask : public p2Task
{
public:
    JobFence fence;
    p2PhysicsWorld* world;
    int32_t itemsPerJob;
    int32_t itemWork;
    int32_t rangeCount = 0;
    ParallelForRange ranges[kMaxParallelForJobs];

protected:
    p2RangedTask(p2PhysicsWorld* owner, int32_t perJob, int32_t work) : world(owner), itemsPerJob(perJob), itemWork(work) {}
    ~p2RangedTask();

    // Sets up the ranges (none without items) and runs rangeFunction over each: in jobs and,
    // with wait, waits for them; or here at once when one job holds all the work.
    void Run(JobForEachFunction rangeFunction, void* userData, bool wait);

private:
    static void RunJob(void* task, uint32_t slot);

    JobForEachFunction m_RangeFunction = nullptr;
    void* m_RangeData = nullptr;
    int32_t m_JobCount = 0;
};

// Flag clearing over one body or contact array, by the tuning's clear-flags job size.
class p2ClearFlagsTask : public p2RangedTask
{
public:
    void* items; // the body or contact pointers of one array
    int32_t count;

    int32_t GetItemCount() const override { return count; }

protected:
    p2ClearFlagsTask(p2PhysicsWorld* owner, void* array, size_t size, int32_t work);
};

// One phase of an island group's chain. The group asks each phase how many jobs it takes, runs
// a phase of several as one job group and every run of phases of one job or none as a single
// job, chained on its batch in phase order (or runs them itself, phase by phase).
class p2BatchTask
{
public:
    p2IslandGroupSolver* group;
    JobFence fence;

    explicit p2BatchTask(p2IslandGroupSolver* islandGroup) : group(islandGroup) {}
    virtual ~p2BatchTask() = default;
    p2BatchTask(const p2BatchTask&) = delete;
    p2BatchTask& operator=(const p2BatchTask&) = delete;

    // The number of jobs the phase takes, 0 when it has nothing to do; sets up their work.
    virtual int32_t PrepareJobs() = 0;
    // Job index of the PrepareJobs count; running every index in order is the whole phase.
    virtual void RunJob(uint32_t index) = 0;
};

class p2BatchRangedTask : public p2BatchTask
{
public:
    int32_t itemsPerJob;
    int32_t itemWork;
    int32_t rangeCount = 0;
    ParallelForRange ranges[kMaxParallelForJobs];

    p2BatchRangedTask(p2IslandGroupSolver* islandGroup, int32_t perJob, int32_t work)
        : p2BatchTask(islandGroup), itemsPerJob(perJob), itemWork(work)
    {
    }
    virtual int32_t GetItemCount() const = 0;
    int32_t PrepareJobs() override;
    void RunJob(uint32_t slot) override;

protected:
    virtual void RunRange(const ParallelForRange& range) = 0;

private:
    int32_t m_JobCount = 0;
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

// What the ranges of the step's job forms produce, one array per range, kept by the world from
// step to step so that a settled step allocates nothing. Phases that use the same arrays run one
// after the other.
struct p2StepJobArrays
{
    dynamic_array<p2ProxyPair> pairs[kMaxParallelForJobs];
    dynamic_array<p2NewProxyPair> newPairs[kMaxParallelForJobs];
    // The collide phase and the sensor pass: ordinary, then continuous contacts.
    dynamic_array<p2Contact*> contacts[2][kMaxParallelForJobs];
    // The discrete and the continuous proxy updates.
    dynamic_array<p2ProxyMove> moves[kMaxParallelForJobs];
    // Whether this step's phases may split at all, chosen by whole steps: on one big island the
    // cache lines a split phase leaves on other threads can cost every later phase more than
    // the split saves. Without, every job of the step runs on the stepping thread.
    p2SplitChoice stepPhases{64};
    bool splitPhases = true;
    // The solve of the costliest island group, which the stepping thread runs itself.
    p2SplitChoice heldGroupChain{16};
    // The discrete proxy updates as the island groups record them, in blocks each group claims
    // as it fills them: room for every proxy, in no particular order (they are sorted).
    dynamic_array<p2ProxyMove> groupMoves;
    std::atomic<int32_t> groupMoveCount{0};

    p2StepJobArrays();
};

// Chooses the form of one step's job phases for its lifetime and records how long it took.
class p2StepFormTimer
{
public:
    // inJobs: the step takes its job forms at all.
    p2StepFormTimer(p2StepJobArrays& arrays, bool inJobs);
    ~p2StepFormTimer();
    p2StepFormTimer(const p2StepFormTimer&) = delete;
    p2StepFormTimer& operator=(const p2StepFormTimer&) = delete;

private:
    p2StepJobArrays& m_Arrays;
    bool m_Timed;
    int64_t m_Start;
};

// Empties a range's array and makes room for capacity items (the storage stays).
template<class T>
void p2PrepareJobArray(dynamic_array<T>& array, int64_t capacity)
{
    array.clear();
    array.reserve(size_t(capacity));
}

// The consistency order: every range's array joined behind array 0 and sorted there. Moves by
// proxy id; pairs by both ids, equal pairs next to each other.
void p2JoinAndSortJobArrays(dynamic_array<p2ProxyMove>* arrays, int32_t rangeCount);
void p2JoinAndSortJobArrays(dynamic_array<p2NewProxyPair>* arrays, int32_t rangeCount);

// Work of one body's proxy update (see kP2MinJobWork).
inline constexpr int32_t kP2SweepProxiesWork = 600;
// Bounds of every proxy of a body swept from its sweep start to its transform, stored in the
// proxy; a move is recorded for each that left its fat bounds.
void p2SweepBodyProxies(p2RigidBody& body, const p2ProxyBroadPhase& broadPhase, dynamic_array<p2ProxyMove>& moves);

// Proxy moves a job collects and copies to a shared array in blocks: one atomic add a block.
class p2ProxyMoveBlock
{
public:
    p2ProxyMoveBlock(dynamic_array<p2ProxyMove>& shared, std::atomic<int32_t>& used) : m_Shared(shared), m_Used(used) {}
    ~p2ProxyMoveBlock() { Flush(); }
    p2ProxyMoveBlock(const p2ProxyMoveBlock&) = delete;
    p2ProxyMoveBlock& operator=(const p2ProxyMoveBlock&) = delete;

    void push_back(const p2ProxyMove& move)
    {
        m_Moves[m_Count++] = move;
        if (m_Count == kCapacity)
            Flush();
    }
    void Flush();

private:
    static constexpr int32_t kCapacity = 64;
    dynamic_array<p2ProxyMove>& m_Shared;
    std::atomic<int32_t>& m_Used;
    p2ProxyMove m_Moves[kCapacity];
    int32_t m_Count = 0;
};
void p2SweepBodyProxies(p2RigidBody& body, const p2ProxyBroadPhase& broadPhase, p2ProxyMoveBlock& moves);
// Hands the moves of every range to the broad phase, sorted by proxy id when asked.
void p2ApplyProxyMoves(p2ProxyBroadPhase& broadPhase, dynamic_array<p2ProxyMove>* jobMoves, int32_t rangeCount, bool sorted);
