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

// Items split into ranges by the tuning's items per job, one job per range (at most 16, and
// 1 without workers). What a range produces goes to an array of its own, so results depend on
// the ranges only.
class p2RangedTask : public p2Task
{
public:
    JobFence fence;
    p2PhysicsWorld* world;
    int32_t itemsPerJob;
    int32_t rangeCount = 0;
    ParallelForRange ranges[kMaxParallelForJobs];

protected:
    p2RangedTask(p2PhysicsWorld* owner, int32_t perJob) : world(owner), itemsPerJob(perJob) {}
    ~p2RangedTask();

    // Sets up the ranges (none without items) and runs rangeFunction over each as a job and,
    // with wait, waits for them; a single range runs here at once.
    void Run(JobForEachFunction rangeFunction, void* userData, bool wait);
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

// A phase over ranges of the group's bodies or contacts: one job per range.
class p2BatchRangedTask : public p2BatchTask
{
public:
    int32_t itemsPerJob;
    int32_t rangeCount = 0;
    ParallelForRange ranges[kMaxParallelForJobs];

    p2BatchRangedTask(p2IslandGroupSolver* islandGroup, int32_t perJob) : p2BatchTask(islandGroup), itemsPerJob(perJob) {}
    virtual int32_t GetItemCount() const = 0;
    int32_t PrepareJobs() override;
    void RunJob(uint32_t slot) override { RunRange(ranges[slot]); }

protected:
    virtual void RunRange(const ParallelForRange& range) = 0;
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
    // The discrete proxy updates as the island groups record them, in blocks each group claims
    // as it fills them: room for every proxy, in no particular order (they are sorted).
    dynamic_array<p2ProxyMove> groupMoves;
    std::atomic<int32_t> groupMoveCount{0};

    p2StepJobArrays();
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
