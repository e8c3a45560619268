// The continuous pass as jobs: resetting the continuous state, the time of impact of every
// continuous contact, the integration of large impact islands and their proxies. The choice of
// the earliest impact, the advance and the island solve stay on the stepping thread.
#include <algorithm>
#include <atomic>
#include "engine/core/jobs/JobQueue.h"
#include "engine/physics2d/solver/Contact.h"
#include "engine/physics2d/solver/Island.h"
#include "engine/physics2d/solver/PhysicsWorld.h"
#include "engine/physics2d/solver/SolverTasks.h"
#include "engine/physics2d/solver/SolverTuning.h"
#include "engine/physics2d/solver/TimeOfImpact.h"

namespace
{
const int32_t kParallelMaxToiEventsPerContact = 8;
const float kParallelLatestImpact = 1.0f - 10.0f * p2Epsilon;
const int32_t kParallelToiIslandBodies = 64;
const int32_t kParallelToiIslandContacts = 32;


bool IsActiveToiBody(const p2RigidBody& body)
{
    return body.IsAwake() && !body.IsStatic();
}

// Time of impact of one contact as a fraction of the step, from copies of both sweeps brought
// to a common start: contacts that share a body are handled by several jobs at once.
float ComputeContactImpact(const p2Contact& c)
{
    p2SweptPose sweepA = c.BodyA()->sweep;
    p2SweptPose sweepB = c.BodyB()->sweep;
    float alpha0 = sweepA.alpha0;
    if (sweepA.alpha0 < sweepB.alpha0)
    {
        alpha0 = sweepB.alpha0;
        sweepA.AdvanceTo(alpha0);
    }
    else if (sweepB.alpha0 < sweepA.alpha0)
    {
        sweepB.AdvanceTo(alpha0);
    }

    p2ToiQuery query;
    query.proxyA.FromShape(*c.attachmentA->shape, c.childIndexA);
    query.proxyA.radius = c.radiusA;
    query.proxyB.FromShape(*c.attachmentB->shape, c.childIndexB);
    query.proxyB.radius = c.radiusB;
    query.sweepA = sweepA;
    query.sweepB = sweepB;
    query.tMax = 1.0f;
    p2ToiResult result;
    p2ComputeTimeOfImpact(result, query);
    if (result.state == p2ToiResult::Touching)
        return std::min(alpha0 + (1.0f - alpha0) * result.t, 1.0f);
    return 1.0f;
}
}

class p2ClearContinuousBodyIslandFlagsTask : public p2ClearContinuousFlagsTask
{
public:
    p2ClearContinuousBodyIslandFlagsTask(p2PhysicsWorld* owner, dynamic_array<p2RigidBody*>& bodies)
        : p2ClearContinuousFlagsTask(owner, bodies.data(), bodies.size())
    {
    }
    void Execute() override { Run(&Job, this, false); }

private:
    static void Job(void* userData, uint32_t index)
    {
        auto& task = *static_cast<p2ClearContinuousBodyIslandFlagsTask*>(userData);
        const ParallelForRange& range = task.ranges[index];
        for (int64_t i = range.first; i < range.first + range.count; ++i)
        {
            auto* b = static_cast<p2RigidBody**>(task.items)[i];
            b->Clear(p2RigidBody::Island | p2RigidBody::HoldAsleep);
            b->sweep.alpha0 = 0.0f;
            b->islandIndex = -1;
        }
    }
};

class p2ClearContinuousContactIslandFlagsTask : public p2ClearContinuousFlagsTask
{
public:
    p2ClearContinuousContactIslandFlagsTask(p2PhysicsWorld* owner, dynamic_array<p2Contact*>& contacts)
        : p2ClearContinuousFlagsTask(owner, contacts.data(), contacts.size())
    {
    }
    void Execute() override { Run(&Job, this, false); }

private:
    static void Job(void* userData, uint32_t index)
    {
        auto& task = *static_cast<p2ClearContinuousContactIslandFlagsTask*>(userData);
        const ParallelForRange& range = task.ranges[index];
        for (int64_t i = range.first; i < range.first + range.count; ++i)
        {
            auto* c = static_cast<p2Contact**>(task.items)[i];
            c->islandIndexA = c->islandIndexB = -1;
            c->flags &= ~uint32_t(p2Contact::Island | p2Contact::TimeOfImpact);
            c->toiCount = 0;
            c->toi = 1.0f;
        }
    }
};

class p2FindMinimumContactTask : public p2RangedTask
{
public:
    p2Contact** contacts;
    int32_t count;
    p2Contact* jobMinimumContact[kMaxParallelForJobs];
    float jobMinimumTime[kMaxParallelForJobs];
    p2Contact* minimumContact = nullptr;
    float minimumTime = 1.0f;

    p2FindMinimumContactTask(p2PhysicsWorld* owner, dynamic_array<p2Contact*>& continuous)
        : p2RangedTask(owner, GetSolverTuning().jobOptions.m_FindNearestContactsPerJob), contacts(continuous.data()),
          count(int32_t(continuous.size()))
    {
        std::fill(jobMinimumContact, jobMinimumContact + kMaxParallelForJobs, nullptr);
        std::fill(jobMinimumTime, jobMinimumTime + kMaxParallelForJobs, 1.0f);
    }

    int32_t GetItemCount() const override { return count; }

    // Ranges ascend and each keeps the first of equal minima, so the earliest contact of
    // lowest index wins whatever the number of jobs.
    void Execute() override
    {
        Run(&Job, this, true);
        for (int32_t range = 0; range < jobCount; ++range)
        {
            if (jobMinimumTime[range] < minimumTime)
            {
                minimumContact = jobMinimumContact[range];
                minimumTime = jobMinimumTime[range];
            }
        }
    }

private:
    static void Job(void* userData, uint32_t index)
    {
        auto& task = *static_cast<p2FindMinimumContactTask*>(userData);
        const ParallelForRange& range = task.ranges[index];
        p2Contact* minContact = nullptr;
        float minTime = 1.0f;
        for (int64_t i = range.first; i < range.first + range.count; ++i)
        {
            p2Contact* c = task.contacts[i];
            c->islandIndexA = c->islandIndexB = -1;
            if (!c->Has(p2Contact::Enabled) || c->toiCount > kParallelMaxToiEventsPerContact)
                continue;
            float alpha = 1.0f;
            if (c->Has(p2Contact::TimeOfImpact))
            {
                alpha = c->toi;
            }
            else
            {
                const p2RigidBody& bA = *c->BodyA();
                const p2RigidBody& bB = *c->BodyB();
                if (c->IsSensor() || (!IsActiveToiBody(bA) && !IsActiveToiBody(bB)))
                    continue;
                if (!bA.Has(p2RigidBody::ContinuousDetection) && !bB.Has(p2RigidBody::ContinuousDetection))
                    continue;
                alpha = ComputeContactImpact(*c);
                c->toi = alpha;
                c->flags |= p2Contact::TimeOfImpact;
            }
            if (alpha < minTime)
            {
                minContact = c;
                minTime = alpha;
            }
        }
        task.jobMinimumContact[index] = minContact;
        task.jobMinimumTime[index] = minTime;
    }
};

class p2SolveContinuousIslandIntegrationPositionsTask : public p2RangedTask
{
public:
    p2SolverIsland* island;
    float dt;

    p2SolveContinuousIslandIntegrationPositionsTask(p2PhysicsWorld* owner, p2SolverIsland& toiIsland, float h)
        : p2RangedTask(owner, GetSolverTuning().jobOptions.m_IslandSolverBodiesPerJob), island(&toiIsland), dt(h)
    {
    }
    int32_t GetItemCount() const override { return island->bodyCount; }
    void Execute() override { Run(&Job, this, true); }

private:
    static void Job(void* userData, uint32_t index)
    {
        auto& task = *static_cast<p2SolveContinuousIslandIntegrationPositionsTask*>(userData);
        p2SolverIsland& island = *task.island;
        const ParallelForRange& range = task.ranges[index];
        const int32_t first = int32_t(range.first);
        const int32_t end = int32_t(range.first + range.count);
        p2IntegrateBodyPositions(island.positions, island.velocities, first, end, task.dt);
        for (int32_t i = first; i < end; ++i)
            p2WriteBackBody(*island.bodies[i], island.positions[i], island.velocities[i]);
    }
};

class p2SynchronizeContinuousFixturesTask : public p2RangedTask
{
public:
    p2RigidBody** bodies;
    int32_t count;
    dynamic_array<p2ProxyMove> jobMoves[kMaxParallelForJobs];
    p2ProxyBroadPhase* broadPhase;

    p2SynchronizeContinuousFixturesTask(p2PhysicsWorld* owner, p2SolverIsland& island, p2ProxyBroadPhase& phase)
        : p2RangedTask(owner, GetSolverTuning().jobOptions.m_SyncContinuousFixturesPerJob), bodies(island.bodies),
          count(island.bodyCount), broadPhase(&phase)
    {
    }
    int32_t GetItemCount() const override { return count; }
    void Execute() override
    {
        Run(&Job, this, true);
        p2ApplyProxyMoves(*broadPhase, jobMoves, jobCount, GetSolverTuning().jobOptions.useConsistencySorting);
    }

private:
    static void Job(void* userData, uint32_t index)
    {
        auto& task = *static_cast<p2SynchronizeContinuousFixturesTask*>(userData);
        const ParallelForRange& range = task.ranges[index];
        dynamic_array<p2ProxyMove>& moves = task.jobMoves[index];
        p2PrepareJobArray(moves, range.count);
        for (int64_t i = range.first; i < range.first + range.count; ++i)
        {
            p2RigidBody& body = *task.bodies[i];
            body.Clear(p2RigidBody::Island);
            if (body.type != kP2DynamicBody)
                continue;
            p2SweepBodyProxies(body, *task.broadPhase, moves);
            // A contact between two island bodies of different jobs is cleared by both.
            for (p2ContactLink* link = body.contactList; link != nullptr; link = link->next)
                std::atomic_ref<uint32_t>(link->contact->flags).fetch_and(~uint32_t(p2Contact::TimeOfImpact | p2Contact::Island),
                                                                          std::memory_order_relaxed);
        }
    }
};

void p2SolverIsland::IntegrateAndWriteBackInJobs(float h)
{
    p2SolveContinuousIslandIntegrationPositionsTask task(world, *this, h);
    task.Execute();
}

void p2PhysicsWorld::SynchronizeContinuousParallel(p2SolverIsland& island)
{
    if (island.bodyCount == 0)
        return;
    p2SynchronizeContinuousFixturesTask task(this, island, contacts.broadPhase);
    task.Execute();
}

void p2PhysicsWorld::SolveTimeOfImpactParallel(const p2StepInfo& step)
{
    p2SolverIsland island(kParallelToiIslandBodies, kParallelToiIslandContacts, 0, scratchStack, contacts.EventListener(), this);
    continuousIslandCount = 0;

    if (stepComplete)
    {
        p2ClearContinuousBodyIslandFlagsTask moving(this, movingBodies);
        p2ClearContinuousBodyIslandFlagsTask statics(this, staticBodies);
        p2ClearContinuousContactIslandFlagsTask continuous(this, contacts.continuousContacts);
        moving.Execute();
        statics.Execute();
        continuous.Execute();
        SyncFence(moving.fence);
        SyncFence(statics.fence);
        SyncFence(continuous.fence);
    }

    for (;;)
    {
        p2FindMinimumContactTask search(this, contacts.continuousContacts);
        search.Execute();
        p2Contact* minContact = search.minimumContact;
        const float minAlpha = search.minimumTime;
        if (minContact == nullptr || minAlpha > kParallelLatestImpact)
        {
            stepComplete = true;
            break;
        }

        if (!SolveImpactEvent(minContact, minAlpha, step, island))
            continue;

        SynchronizeContinuousParallel(island);
        FindNewContactsParallel();
        if (subStepping)
        {
            stepComplete = false;
            break;
        }
    }
}
