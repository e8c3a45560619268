#include "engine/physics2d/solver/SolverTasks.h"
#include <algorithm>
#include <chrono>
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

int32_t p2JobsWorthScheduling(int64_t itemCount, int32_t itemWork, int32_t rangeCount, int64_t minJobWork)
{
    const int64_t jobs = itemCount * itemWork / minJobWork;
    if (jobs < 2 || rangeCount < 2)
        return 1;
    return jobs < rangeCount ? int32_t(jobs) : rangeCount;
}

void p2RangesOfJob(int32_t slot, int32_t jobCount, int32_t rangeCount, int32_t& first, int32_t& end)
{
    first = int32_t(int64_t(slot) * rangeCount / jobCount);
    end = int32_t(int64_t(slot + 1) * rangeCount / jobCount);
}

namespace
{
// The first runs take both forms in turn, so that neither is judged by a first run alone (it
// also warms the caches, or builds the contacts of a new scene).
constexpr uint32_t kSplitChoiceWarmUpRuns = 8;
}

bool p2SplitChoice::ShouldSplit() const
{
    if (m_Runs < kSplitChoiceWarmUpRuns)
        return m_Runs % 2 == 0;
    return m_Runs >= m_NextProbe ? !m_Split : m_Split;
}

void p2SplitChoice::Record(bool split, int64_t nanoseconds)
{
    int64_t& smoothed = m_Nanoseconds[split ? 1 : 0];
    if (m_Runs < kSplitChoiceWarmUpRuns)
    {
        smoothed = nanoseconds;
        if (++m_Runs == kSplitChoiceWarmUpRuns)
        {
            m_Split = m_Nanoseconds[1] < m_Nanoseconds[0];
            m_NextProbe = m_Runs + m_ProbeInterval;
        }
        return;
    }
    if (split == m_Split)
    {
        // A run the thread lost its processor in counts as twice the usual time at most.
        smoothed += (std::min(nanoseconds, 2 * smoothed) - smoothed) / 8;
        ++m_Runs;
        return;
    }
    // The choice changes only here, from a probe's fresh time against the chosen form's recent
    // ones: the step's cost drifts as a scene settles, and an old time would decide for it. A
    // change is checked again soon, in case the probe was lucky.
    smoothed = nanoseconds;
    const bool splitIsFaster = m_Nanoseconds[1] < m_Nanoseconds[0];
    const uint32_t recheck = m_ProbeInterval / 8 > 0 ? m_ProbeInterval / 8 : 1;
    m_NextProbe = m_Runs + (splitIsFaster != m_Split ? recheck : m_ProbeInterval);
    m_Split = splitIsFaster;
    ++m_Runs;
}

p2StepFormTimer::p2StepFormTimer(p2StepJobArrays& arrays, bool inJobs)
    : m_Arrays(arrays), m_Timed(inJobs && GetJobQueueWorkerCount() > 0), m_Start(0)
{
    m_Arrays.splitPhases = !m_Timed || m_Arrays.stepPhases.ShouldSplit();
    if (m_Timed)
        m_Start = p2SplitChoice::Now();
}

p2StepFormTimer::~p2StepFormTimer()
{
    if (m_Timed)
        m_Arrays.stepPhases.Record(m_Arrays.splitPhases, p2SplitChoice::Now() - m_Start);
    m_Arrays.splitPhases = true;
}

int64_t p2SplitChoice::Now()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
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
    const bool split = world == nullptr || world->jobArrays.splitPhases;
    m_JobCount = split ? p2JobsWorthScheduling(itemCount, itemWork, rangeCount, kP2MinJobWork) : 1;
    if (m_JobCount == 1)
    {
        for (int32_t i = 0; i < rangeCount; ++i)
            rangeFunction(userData, uint32_t(i));
        return;
    }
    m_RangeFunction = rangeFunction;
    m_RangeData = userData;
    ScheduleJobForEach(fence, &RunJob, this, uint32_t(m_JobCount), nullptr, kJobFlagReleaseNow);
    if (wait)
        SyncFence(fence);
}

void p2RangedTask::RunJob(void* task, uint32_t slot)
{
    auto& self = *static_cast<p2RangedTask*>(task);
    int32_t first, end;
    p2RangesOfJob(int32_t(slot), self.m_JobCount, self.rangeCount, first, end);
    for (int32_t i = first; i < end; ++i)
        self.m_RangeFunction(self.m_RangeData, uint32_t(i));
}

int32_t p2BatchRangedTask::PrepareJobs()
{
    const int32_t itemCount = GetItemCount();
    rangeCount = itemCount < 1 ? 0 : SetupParallelForJobCount(ranges, itemCount, itemsPerJob);
    m_JobCount = rangeCount == 0 ? 0 : p2JobsWorthScheduling(itemCount, itemWork, rangeCount, kP2MinChainJobWork);
    return m_JobCount;
}

void p2BatchRangedTask::RunJob(uint32_t slot)
{
    int32_t first, end;
    p2RangesOfJob(int32_t(slot), m_JobCount, rangeCount, first, end);
    for (int32_t i = first; i < end; ++i)
        RunRange(ranges[i]);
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

p2ClearFlagsTask::p2ClearFlagsTask(p2PhysicsWorld* owner, void* array, size_t size, int32_t work)
    : p2RangedTask(owner, GetSolverTuning().jobOptions.m_ClearFlagsPerJob, work), items(array), count(int32_t(size))
{
}
