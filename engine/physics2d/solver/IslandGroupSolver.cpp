// The discrete solve as jobs: the island search on the stepping thread, islands pooled into
// groups by cost, each group's solver phases chained on its own job batch.
#include "engine/physics2d/solver/IslandGroupSolver.h"
#include <algorithm>
#include <atomic>
#include <cmath>
#include <iterator>
#include <new>
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/memory/Memory.h"
#include "engine/physics2d/solver/Contact.h"
#include "engine/physics2d/solver/Island.h"
#include "engine/physics2d/solver/Joint.h"
#include "engine/physics2d/solver/SolverTasks.h"
#include "engine/physics2d/solver/SolverTuning.h"

namespace
{
// A static body can sit in several groups solved at once while the search marks it, and the
// search reads the flags of bodies whose groups are being solved: flag words are changed
// atomically during the solve, and group jobs write nothing else of a static body.
std::atomic_ref<uint16_t> SharedBodyFlags(p2RigidBody& body)
{
    return std::atomic_ref<uint16_t>(body.flags);
}

bool SharedBodyHas(p2RigidBody& body, uint16_t flag)
{
    return (SharedBodyFlags(body).load(std::memory_order_relaxed) & flag) != 0;
}

// Put to sleep with writes only where a value changes.
void PutSharedBodyToSleep(p2RigidBody& body)
{
    if (SharedBodyHas(body, p2RigidBody::Awake))
        SharedBodyFlags(body).fetch_and(uint16_t(~p2RigidBody::Awake), std::memory_order_relaxed);
    if (body.sleepTime != 0.0f)
        body.sleepTime = 0.0f;
    if (body.linearVelocity.x != 0.0f || body.linearVelocity.y != 0.0f)
        body.linearVelocity = {0.0f, 0.0f};
    if (body.angularVelocity != 0.0f)
        body.angularVelocity = 0.0f;
    if (body.force.x != 0.0f || body.force.y != 0.0f)
        body.force = {0.0f, 0.0f};
    if (body.torque != 0.0f)
        body.torque = 0.0f;
}
}

// Island group jobs the search collects before it hands them to the workers.
const int kGroupJobsPerKick = 4;

// Whether every ranged phase of a group of this size takes one job: the group can then be built
// and solved by the thread that runs it, as a single job.
bool p2SurelyOneJob(int32_t bodyCount, int32_t contactCount)
{
    const PhysicsJobOptions2D& options = GetSolverTuning().jobOptions;
    return GetJobQueueWorkerCount() == 0 ||
           (bodyCount <= options.m_IslandSolverBodiesPerJob && contactCount <= options.m_IslandSolverContactsPerJob);
}

namespace
{
// A job's task, from the pointer its kind scheduled.
template<class Kind>
Kind& RangedTaskOf(void* userData)
{
    return static_cast<Kind&>(*static_cast<p2BatchRangedTask*>(userData));
}

template<class Kind>
Kind& SingleTaskOf(void* userData)
{
    return static_cast<Kind&>(*static_cast<p2BatchTask*>(userData));
}
}

// Batch kinds: the phases of the island solver over the whole group, in chain order.

// Copy poses, integrate velocities.
class p2SolveDiscreteIslandVelocitiesTask : public p2BatchRangedTask
{
public:
    p2IslandGroupSolver* group;

    p2SolveDiscreteIslandVelocitiesTask(p2IslandGroupSolver& g, int32_t perJob) : p2BatchRangedTask(&g.batch, g.world, perJob), group(&g) {}
    int32_t GetItemCount() const override { return group->bodyCount; }
    JobFence& Schedule(JobFence& dependsOn) override { return ScheduleRanges(&Job, dependsOn); }
    void RunInline() override { RunRangesInline(&Job); }

private:
    static void Job(void* userData, uint32_t index)
    {
        auto& task = RangedTaskOf<p2SolveDiscreteIslandVelocitiesTask>(userData);
        const ParallelForRange& range = task.ranges[index];
        p2IslandGroupSolver& g = *task.group;
        const float h = g.constraintContext.step.dt;
        for (int64_t i = range.first; i < range.first + range.count; ++i)
        {
            p2RigidBody& b = *g.bodies[i];
            p2Vector2 v = b.linearVelocity;
            float w = b.angularVelocity;
            // A static body's sweep start was set by the search, which keeps its own marks: the
            // island mark of the group's own bodies is set here, on the thread that solves them.
            if (!b.IsStatic())
            {
                b.sweep.c0 = b.sweep.c;
                b.sweep.a0 = b.sweep.a;
                if (!SharedBodyHas(b, p2RigidBody::Island))
                    SharedBodyFlags(b).fetch_or(p2RigidBody::Island, std::memory_order_relaxed);
            }
            if (b.type == kP2DynamicBody)
            {
                v += h * (b.gravityScale * *g.gravity + b.inverseMass * b.force);
                w += h * b.inverseInertia * b.torque;
                v *= 1.0f / (1.0f + h * b.linearDamping);
                w *= 1.0f / (1.0f + h * b.angularDamping);
            }
            g.constraintContext.positions[i] = {b.sweep.c, b.sweep.a};
            g.constraintContext.velocities[i] = {v, w};
            g.rotations[i] = p2BodyRotation::Of(b.sweep.a);
        }
    }
};

// Constraint records from the contacts.
class p2InitializeContactSolverTask : public p2BatchRangedTask
{
public:
    p2IslandGroupSolver* group;

    p2InitializeContactSolverTask(p2IslandGroupSolver& g, int32_t perJob) : p2BatchRangedTask(&g.batch, g.world, perJob), group(&g) {}
    int32_t GetItemCount() const override { return group->contactCount; }
    JobFence& Schedule(JobFence& dependsOn) override { return ScheduleRanges(&Job, dependsOn); }
    void RunInline() override { RunRangesInline(&Job); }

private:
    static void Job(void* userData, uint32_t index)
    {
        auto& task = RangedTaskOf<p2InitializeContactSolverTask>(userData);
        const ParallelForRange& range = task.ranges[index];
        // The search only reads the contacts; their island mark is set here, on the thread that
        // solves them, for the continuous pass after the solve.
        for (int64_t i = range.first; i < range.first + range.count; ++i)
            task.group->contacts[i]->flags |= p2Contact::Island;
        task.group->contactSolver.InitializeConstraints(int32_t(range.first), int32_t(range.first + range.count));
    }
};

// Effective masses and restitution bias.
class p2InitializeVelocityConstraintsTask : public p2BatchRangedTask
{
public:
    p2IslandGroupSolver* group;

    p2InitializeVelocityConstraintsTask(p2IslandGroupSolver& g, int32_t perJob) : p2BatchRangedTask(&g.batch, g.world, perJob), group(&g) {}
    int32_t GetItemCount() const override { return group->contactCount; }
    JobFence& Schedule(JobFence& dependsOn) override { return ScheduleRanges(&Job, dependsOn); }
    void RunInline() override { RunRangesInline(&Job); }

private:
    static void Job(void* userData, uint32_t index)
    {
        auto& task = RangedTaskOf<p2InitializeVelocityConstraintsTask>(userData);
        const ParallelForRange& range = task.ranges[index];
        task.group->contactSolver.InitializeVelocityConstraints(int32_t(range.first), int32_t(range.first + range.count));
    }
};

// Every constraint may touch any body of the group: the single-job phases.
class p2WarmStartContactSolverTask : public p2BatchTask
{
public:
    p2IslandGroupSolver* group;

    explicit p2WarmStartContactSolverTask(p2IslandGroupSolver& g) : p2BatchTask(&g.batch, g.world), group(&g) {}
    JobFence& Schedule(JobFence& dependsOn) override { return ScheduleJob(Guard(), &Job, dependsOn); }
    void RunInline() override
    {
        if (Guard())
            Job(static_cast<p2BatchTask*>(this));
    }

private:
    bool Guard() const { return group->constraintContext.step.warmStarting && group->contactCount > 0; }
    static void Job(void* userData) { SingleTaskOf<p2WarmStartContactSolverTask>(userData).group->contactSolver.WarmStart(); }
};

class p2InitializeVelocityJointConstraintsTask : public p2BatchTask
{
public:
    p2IslandGroupSolver* group;

    explicit p2InitializeVelocityJointConstraintsTask(p2IslandGroupSolver& g) : p2BatchTask(&g.batch, g.world), group(&g) {}
    JobFence& Schedule(JobFence& dependsOn) override { return ScheduleJob(true, &Job, dependsOn); }
    void RunInline() override { Job(static_cast<p2BatchTask*>(this)); }

private:
    static void Job(void* userData)
    {
        p2IslandGroupSolver& g = *SingleTaskOf<p2InitializeVelocityJointConstraintsTask>(userData).group;
        for (int32_t i = 0; i < g.jointCount; ++i)
            g.joints[i]->PrepareVelocity(g.constraintContext);
    }
};

class p2SolveVelocityConstraintsTask : public p2BatchTask
{
public:
    p2IslandGroupSolver* group;

    explicit p2SolveVelocityConstraintsTask(p2IslandGroupSolver& g) : p2BatchTask(&g.batch, g.world), group(&g) {}
    JobFence& Schedule(JobFence& dependsOn) override { return ScheduleJob(true, &Job, dependsOn); }
    void RunInline() override { Job(static_cast<p2BatchTask*>(this)); }

private:
    static void Job(void* userData)
    {
        p2IslandGroupSolver& g = *SingleTaskOf<p2SolveVelocityConstraintsTask>(userData).group;
        for (int32_t iteration = 0; iteration < g.constraintContext.step.velocityIterations; ++iteration)
        {
            for (int32_t i = 0; i < g.jointCount; ++i)
                g.joints[i]->SolveVelocity(g.constraintContext);
            g.contactSolver.SolveVelocityConstraints();
        }
    }
};

class p2StoreConstraintImpulsesTask : public p2BatchRangedTask
{
public:
    p2IslandGroupSolver* group;

    p2StoreConstraintImpulsesTask(p2IslandGroupSolver& g, int32_t perJob) : p2BatchRangedTask(&g.batch, g.world, perJob), group(&g) {}
    int32_t GetItemCount() const override { return group->contactCount; }
    JobFence& Schedule(JobFence& dependsOn) override { return ScheduleRanges(&Job, dependsOn); }
    void RunInline() override { RunRangesInline(&Job); }

private:
    static void Job(void* userData, uint32_t index)
    {
        auto& task = RangedTaskOf<p2StoreConstraintImpulsesTask>(userData);
        const ParallelForRange& range = task.ranges[index];
        task.group->contactSolver.StoreConstraintImpulses(int32_t(range.first), int32_t(range.first + range.count));
    }
};

class p2SolveDiscreteIslandIntegratePosesTask : public p2BatchTask
{
public:
    p2IslandGroupSolver* group;

    explicit p2SolveDiscreteIslandIntegratePosesTask(p2IslandGroupSolver& g) : p2BatchTask(&g.batch, g.world), group(&g) {}
    JobFence& Schedule(JobFence& dependsOn) override { return ScheduleJob(group->bodyCount > 0, &Job, dependsOn); }
    void RunInline() override
    {
        if (group->bodyCount > 0)
            Job(static_cast<p2BatchTask*>(this));
    }

private:
    static void Job(void* userData)
    {
        p2IslandGroupSolver& g = *SingleTaskOf<p2SolveDiscreteIslandIntegratePosesTask>(userData).group;
        p2IntegrateBodyPositions(g.constraintContext.positions, g.constraintContext.velocities, 0, g.bodyCount, g.constraintContext.step.dt);
    }
};

class p2SolvePositionConstraintsTask : public p2BatchTask
{
public:
    p2IslandGroupSolver* group;

    explicit p2SolvePositionConstraintsTask(p2IslandGroupSolver& g) : p2BatchTask(&g.batch, g.world), group(&g) {}
    JobFence& Schedule(JobFence& dependsOn) override { return ScheduleJob(true, &Job, dependsOn); }
    void RunInline() override { Job(static_cast<p2BatchTask*>(this)); }

private:
    static void Job(void* userData)
    {
        p2IslandGroupSolver& g = *SingleTaskOf<p2SolvePositionConstraintsTask>(userData).group;
        g.positionSolved = false;
        for (int32_t iteration = 0; iteration < g.constraintContext.step.positionIterations; ++iteration)
        {
            bool contactsOkay = g.contactSolver.SolvePositionConstraints();
            bool jointsOkay = true;
            for (int32_t i = 0; i < g.jointCount; ++i)
                jointsOkay = g.joints[i]->SolvePosition(g.constraintContext) && jointsOkay;
            if (contactsOkay && jointsOkay)
            {
                g.positionSolved = true;
                break;
            }
        }
    }
};

class p2SolveDiscreteIslandWritePosesTask : public p2BatchRangedTask
{
public:
    p2IslandGroupSolver* group;

    p2SolveDiscreteIslandWritePosesTask(p2IslandGroupSolver& g, int32_t perJob) : p2BatchRangedTask(&g.batch, g.world, perJob), group(&g) {}
    int32_t GetItemCount() const override { return group->bodyCount; }
    JobFence& Schedule(JobFence& dependsOn) override { return ScheduleRanges(&Job, dependsOn); }
    void RunInline() override { RunRangesInline(&Job); }

private:
    static void Job(void* userData, uint32_t index)
    {
        auto& task = RangedTaskOf<p2SolveDiscreteIslandWritePosesTask>(userData);
        const ParallelForRange& range = task.ranges[index];
        p2IslandGroupSolver& g = *task.group;
        for (int64_t i = range.first; i < range.first + range.count; ++i)
        {
            if (!g.bodies[i]->IsStatic())
                p2WriteBackBody(*g.bodies[i], g.constraintContext.positions[i], g.constraintContext.velocities[i]);
        }
    }
};

class p2ReportPostSolveTask : public p2BatchRangedTask
{
public:
    p2IslandGroupSolver* group;

    p2ReportPostSolveTask(p2IslandGroupSolver& g, int32_t perJob) : p2BatchRangedTask(&g.batch, g.world, perJob), group(&g) {}
    // The records are for the listener alone.
    int32_t GetItemCount() const override { return world->contacts.EventListener() != nullptr ? group->contactCount : 0; }
    JobFence& Schedule(JobFence& dependsOn) override { return ScheduleRanges(&Job, dependsOn); }
    void RunInline() override { RunRangesInline(&Job); }

private:
    static void Job(void* userData, uint32_t index)
    {
        auto& task = RangedTaskOf<p2ReportPostSolveTask>(userData);
        const ParallelForRange& range = task.ranges[index];
        p2IslandGroupSolver& g = *task.group;
        for (int64_t i = range.first; i < range.first + range.count; ++i)
        {
            const p2ContactVelocityData& vc = g.velocityConstraints[i];
            p2PostSolveRecord& record = g.postSolveRecords[i];
            record.contact = g.contacts[i];
            record.impulses = {};
            record.impulses.count = vc.pointCount;
            for (int32_t j = 0; j < vc.pointCount; ++j)
            {
                record.impulses.normalImpulses[j] = vc.points[j].normalImpulse;
                record.impulses.tangentImpulses[j] = vc.points[j].tangentImpulse;
            }
        }
    }
};

// Sleep is decided per range: a range sleeps when all its moving bodies have rested long enough
// and the group's position iterations converged.
class p2SolveDiscreteIslandBodySleepTask : public p2BatchRangedTask
{
public:
    p2IslandGroupSolver* group;

    p2SolveDiscreteIslandBodySleepTask(p2IslandGroupSolver& g, int32_t perJob) : p2BatchRangedTask(&g.batch, g.world, perJob), group(&g) {}
    int32_t GetItemCount() const override { return world->allowSleep ? group->bodyCount : 0; }
    JobFence& Schedule(JobFence& dependsOn) override { return ScheduleRanges(&Job, dependsOn); }
    void RunInline() override { RunRangesInline(&Job); }

private:
    static void Job(void* userData, uint32_t index)
    {
        auto& task = RangedTaskOf<p2SolveDiscreteIslandBodySleepTask>(userData);
        const ParallelForRange& range = task.ranges[index];
        p2IslandGroupSolver& g = *task.group;
        if (range.count == 0)
            return;
        const p2SolverTuning& tuning = GetSolverTuning();
        const float linearTolerance = tuning.linearSleepTolerance * tuning.linearSleepTolerance;
        const float angularTolerance = tuning.angularSleepTolerance * tuning.angularSleepTolerance;
        const float h = g.constraintContext.step.dt;
        float minSleep = p2MaxFloat;
        for (int64_t i = range.first; i < range.first + range.count; ++i)
        {
            p2RigidBody& b = *g.bodies[i];
            if (b.IsStatic())
                continue;
            if (!b.Has(p2RigidBody::AutoSleep) || b.angularVelocity * b.angularVelocity > angularTolerance ||
                Dot(b.linearVelocity, b.linearVelocity) > linearTolerance)
            {
                b.sleepTime = 0.0f;
                minSleep = 0.0f;
            }
            else
            {
                b.sleepTime += h;
                minSleep = p2MinNumber(minSleep, b.sleepTime);
            }
        }
        if (minSleep < tuning.timeToSleep || !g.positionSolved)
            return;
        for (int64_t i = range.first; i < range.first + range.count; ++i)
            PutSharedBodyToSleep(*g.bodies[i]);
    }
};

// A group and its chain, in one temporary job block for one step.
struct p2IslandGroupBlock
{
    p2IslandGroupSolver group;
    p2SolveDiscreteIslandVelocitiesTask velocities;
    p2InitializeContactSolverTask initializeContacts;
    p2InitializeVelocityConstraintsTask initializeVelocities;
    p2WarmStartContactSolverTask warmStart;
    p2InitializeVelocityJointConstraintsTask initializeJoints;
    p2SolveVelocityConstraintsTask solveVelocities;
    p2StoreConstraintImpulsesTask storeImpulses;
    p2SolveDiscreteIslandIntegratePosesTask integratePoses;
    p2SolvePositionConstraintsTask solvePositions;
    p2SolveDiscreteIslandWritePosesTask writePoses;
    p2ReportPostSolveTask reportPostSolve;
    p2SolveDiscreteIslandBodySleepTask bodySleep;

    p2IslandGroupBlock(p2PhysicsWorld& owner, const p2StepInfo& step, const p2IslandGroupSlices& slices,
                       const PhysicsJobOptions2D& options)
        : group(owner, step, slices), velocities(group, options.m_IslandSolverBodiesPerJob),
          initializeContacts(group, options.m_IslandSolverContactsPerJob),
          initializeVelocities(group, options.m_IslandSolverContactsPerJob), warmStart(group), initializeJoints(group),
          solveVelocities(group), storeImpulses(group, options.m_IslandSolverContactsPerJob), integratePoses(group),
          solvePositions(group), writePoses(group, options.m_IslandSolverBodiesPerJob),
          reportPostSolve(group, options.m_IslandSolverContactsPerJob), bodySleep(group, options.m_IslandSolverBodiesPerJob)
    {
        p2BatchTask* chain[p2IslandGroupTaskCount] = {&velocities,       &initializeContacts, &initializeVelocities, &warmStart,
                                                      &initializeJoints, &solveVelocities,    &storeImpulses,        &integratePoses,
                                                      &solvePositions,   &writePoses,         &reportPostSolve,      &bodySleep};
        std::copy(std::begin(chain), std::end(chain), std::begin(group.tasks));
    }
};

p2IslandGroupSolver::p2IslandGroupSolver(p2PhysicsWorld& owner, const p2StepInfo& step, const p2IslandGroupSlices& slices)
    : gravity(&owner.gravity), positionSolved(false), bodies(slices.bodies), contacts(slices.contacts), joints(slices.joints),
      constraintContext{step, slices.positions, slices.velocities}, rotations(slices.rotations),
      positionConstraints(slices.positionConstraints),
      velocityConstraints(slices.velocityConstraints), postSolveRecords(slices.postSolveRecords), bodyCount(slices.bodyCount),
      jointCount(slices.jointCount), contactCount(slices.contactCount), world(&owner), batch(0, -1),
      contactSolver(step, slices.contacts, slices.contactCount, slices.positions, slices.velocities, positionConstraints,
                    velocityConstraints, slices.rotations, slices.contactBodyIndices)
{
}

void p2IslandGroupSolver::Start()
{
    JobFence* last = &fence;
    for (p2BatchTask* task : tasks)
        last = &task->Schedule(*last);
    fence = *last;
    batch.KickJobs();
}

void p2IslandGroupSolver::RunInline()
{
    for (p2BatchTask* task : tasks)
        task->RunInline();
}

class p2ClearBodyIslandFlagsTask : public p2ClearFlagsTask
{
public:
    p2ClearBodyIslandFlagsTask(p2PhysicsWorld* owner, dynamic_array<p2RigidBody*>& bodies)
        : p2ClearFlagsTask(owner, bodies.data(), bodies.size())
    {
    }
    void Execute() override { Run(&Job, this, false); }

private:
    static void Job(void* userData, uint32_t index)
    {
        auto& task = *static_cast<p2ClearBodyIslandFlagsTask*>(userData);
        const ParallelForRange& range = task.ranges[index];
        for (int64_t i = range.first; i < range.first + range.count; ++i)
            static_cast<p2RigidBody**>(task.items)[i]->Clear(p2RigidBody::Island | p2RigidBody::HoldAsleep);
    }
};

class p2ClearContactIslandFlagsTask : public p2ClearFlagsTask
{
public:
    p2ClearContactIslandFlagsTask(p2PhysicsWorld* owner, dynamic_array<p2Contact*>& contacts)
        : p2ClearFlagsTask(owner, contacts.data(), contacts.size())
    {
    }
    void Execute() override { Run(&Job, this, false); }

private:
    static void Job(void* userData, uint32_t index)
    {
        auto& task = *static_cast<p2ClearContactIslandFlagsTask*>(userData);
        const ParallelForRange& range = task.ranges[index];
        for (int64_t i = range.first; i < range.first + range.count; ++i)
            static_cast<p2Contact**>(task.items)[i]->flags &= ~uint32_t(p2Contact::Island);
    }
};

// Proxies of the bodies the discrete solve moved.
class p2SynchronizeFixturesTask : public p2RangedTask
{
public:
    p2RigidBody** bodies;
    int32_t count;
    dynamic_array<p2ProxyMove> jobMoves[kMaxParallelForJobs];
    p2ProxyBroadPhase* broadPhase;

    p2SynchronizeFixturesTask(p2PhysicsWorld* owner, dynamic_array<p2RigidBody*>& moving, p2ProxyBroadPhase& phase)
        : p2RangedTask(owner, GetSolverTuning().jobOptions.m_SyncDiscreteFixturesPerJob), bodies(moving.data()),
          count(int32_t(moving.size())), broadPhase(&phase)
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
        auto& task = *static_cast<p2SynchronizeFixturesTask*>(userData);
        const ParallelForRange& range = task.ranges[index];
        dynamic_array<p2ProxyMove>& moves = task.jobMoves[index];
        p2PrepareJobArray(moves, range.count);
        for (int64_t i = range.first; i < range.first + range.count; ++i)
        {
            if (task.bodies[i]->Has(p2RigidBody::Island))
                p2SweepBodyProxies(*task.bodies[i], *task.broadPhase, moves);
        }
    }
};

void p2PhysicsWorld::ClearIslandFlagsParallel()
{
    p2ClearBodyIslandFlagsTask moving(this, movingBodies);
    p2ClearBodyIslandFlagsTask statics(this, staticBodies);
    p2ClearContactIslandFlagsTask ordinary(this, contacts.ordinaryContacts);
    p2ClearContactIslandFlagsTask continuous(this, contacts.continuousContacts);
    moving.Execute();
    statics.Execute();
    ordinary.Execute();
    continuous.Execute();
    for (p2Joint* j = jointList; j != nullptr; j = j->next)
        j->islandFlag = false;
    SyncFence(moving.fence);
    SyncFence(statics.fence);
    SyncFence(ordinary.fence);
    SyncFence(continuous.fence);
}

void p2PhysicsWorld::SynchronizeAttachmentsParallel()
{
    if (movingBodies.empty())
        return;
    p2SynchronizeFixturesTask task(this, movingBodies, contacts.broadPhase);
    task.Execute();
}

// A closed group of the search. Its solver is built by the thread that runs it when the group
// surely takes one job, so the block's lines start out on that thread.
struct p2IslandGroupOrder
{
    p2PhysicsWorld& world;
    const p2StepInfo& step;
    p2IslandGroupSlices slices;
    void* memory; // for its p2IslandGroupBlock
    JobFence fence;
    // Set while a block built by the stepping thread lives; one built by the job that ran it
    // is gone when the job ends.
    p2IslandGroupBlock* built = nullptr;

    p2IslandGroupSolver& Build()
    {
        built = MakeBlock();
        return built->group;
    }

    p2IslandGroupBlock* MakeBlock() const
    {
        return new (memory) p2IslandGroupBlock(world, step, slices, GetSolverTuning().jobOptions);
    }

    // Job function of a group of one job: built here and solved here.
    static void BuildAndRun(void* data)
    {
        p2IslandGroupBlock* block = static_cast<p2IslandGroupOrder*>(data)->MakeBlock();
        block->group.RunInline();
        block->~p2IslandGroupBlock();
    }
};

namespace
{
// What the search knows of a body, kept apart from the body so that the search writes none of
// the bodies' cache lines (the threads that solve them have them): whether it was pushed, and
// its index in the open group (-1 outside it).
struct p2SearchPlace
{
    int32_t index;
    bool pushed;
};

// By body array index: moving bodies, then static ones.
struct p2SearchPlaces
{
    p2SearchPlace* moving;
    p2SearchPlace* statics;

    p2SearchPlace& Of(const p2RigidBody& body) const { return (body.IsStatic() ? statics : moving)[body.arrayIndex]; }
};

// A closed group's index preparation: its bodies' places in the group (their island indices)
// go to its constraints, then the bodies leave the group, so that static bodies can join later
// groups.
class p2PrepareDiscreteIslandContactIndexTask : public p2RangedTask
{
public:
    p2PrepareDiscreteIslandContactIndexTask(p2PhysicsWorld& owner, const p2SearchPlaces& searchPlaces, p2Contact* const* groupContacts,
                                            p2ContactBodyIndices* groupIndices, int32_t contactCount)
        : p2RangedTask(&owner, GetSolverTuning().jobOptions.m_ClearFlagsPerJob), places(searchPlaces), contacts(groupContacts),
          indices(groupIndices), count(contactCount)
    {
    }
    int32_t GetItemCount() const override { return count; }
    void Execute() override { Run(&Job, this, false); }

private:
    static void Job(void* userData, uint32_t index)
    {
        auto& task = *static_cast<p2PrepareDiscreteIslandContactIndexTask*>(userData);
        const ParallelForRange& range = task.ranges[index];
        for (int64_t i = range.first; i < range.first + range.count; ++i)
        {
            const p2Contact& c = *task.contacts[i];
            task.indices[i] = {task.places.Of(*c.BodyA()).index, task.places.Of(*c.BodyB()).index};
        }
    }

    p2SearchPlaces places;
    p2Contact* const* contacts;
    p2ContactBodyIndices* indices;
    int32_t count;
};

class p2PrepareDiscreteIslandJointIndexTask : public p2RangedTask
{
public:
    p2PrepareDiscreteIslandJointIndexTask(p2PhysicsWorld& owner, const p2SearchPlaces& searchPlaces, p2Joint* const* groupJoints,
                                          int32_t jointCount)
        : p2RangedTask(&owner, GetSolverTuning().jobOptions.m_ClearFlagsPerJob), places(searchPlaces), joints(groupJoints),
          count(jointCount)
    {
    }
    int32_t GetItemCount() const override { return count; }
    void Execute() override { Run(&Job, this, false); }

private:
    static void Job(void* userData, uint32_t index)
    {
        auto& task = *static_cast<p2PrepareDiscreteIslandJointIndexTask*>(userData);
        const ParallelForRange& range = task.ranges[index];
        for (int64_t i = range.first; i < range.first + range.count; ++i)
        {
            p2Joint& j = *task.joints[i];
            j.indexA = task.places.Of(*j.bodyA).index;
            j.indexB = task.places.Of(*j.bodyB).index;
        }
    }

    p2SearchPlaces places;
    p2Joint* const* joints;
    int32_t count;
};

class p2PrepareDiscreteIslandBodyIndexTask : public p2RangedTask
{
public:
    p2PrepareDiscreteIslandBodyIndexTask(p2PhysicsWorld& owner, const p2SearchPlaces& searchPlaces, p2RigidBody* const* groupBodies,
                                         int32_t bodyCount)
        : p2RangedTask(&owner, GetSolverTuning().jobOptions.m_ClearFlagsPerJob), places(searchPlaces), bodies(groupBodies),
          count(bodyCount)
    {
    }
    int32_t GetItemCount() const override { return count; }
    void Execute() override { Run(&Job, this, true); }

private:
    static void Job(void* userData, uint32_t index)
    {
        auto& task = *static_cast<p2PrepareDiscreteIslandBodyIndexTask*>(userData);
        const ParallelForRange& range = task.ranges[index];
        for (int64_t i = range.first; i < range.first + range.count; ++i)
            task.places.Of(*task.bodies[i]).index = -1;
    }

    p2SearchPlaces places;
    p2RigidBody* const* bodies;
    int32_t count;
};

// The open group of the search and the step-wide arrays its slices come from.
struct p2IslandGroupBuilder
{
    p2PhysicsWorld& world;
    const p2StepInfo& step;
    p2RigidBody** bodies;
    p2Contact** contacts;
    p2Joint** joints;
    p2BodyVelocity* velocities;
    p2BodyPosition* positions;
    p2BodyRotation* rotations;
    p2ContactPositionData* positionConstraints;
    p2ContactVelocityData* velocityConstraints;
    p2PostSolveRecord* postSolveRecords;
    p2ContactBodyIndices* contactBodyIndices;
    p2SearchPlaces places;
    int32_t bodyStart = 0, contactStart = 0, jointStart = 0;
    int32_t bodyCount = 0, contactCount = 0, jointCount = 0;
    // The first groupCount blocks of the world's are this step's groups.
    int32_t groupCount = 0;
    // The step's groups in search order; at most one per moving body.
    p2IslandGroupOrder* orders = nullptr;
    // Groups of one job each go to the workers several at a time: each hand-over may wake a
    // sleeping worker, a system call on the stepping thread that costs as much as the search of
    // several islands. The first goes at once, so that the workers start.
    JobFunctionAndData pending[kGroupJobsPerKick] = {};
    p2IslandGroupOrder* pendingGroups[kGroupJobsPerKick] = {};
    int32_t pendingCount = 0;
    bool started = false;

    void StartGroup(p2IslandGroupOrder& order)
    {
        // Without workers every job would run here at once anyway.
        if (GetJobQueueWorkerCount() == 0)
        {
            order.Build().RunInline();
            return;
        }
        if (p2SurelyOneJob(order.slices.bodyCount, order.slices.contactCount))
        {
            Hand(order, &p2IslandGroupOrder::BuildAndRun);
            return;
        }
        p2IslandGroupSolver& group = order.Build();
        group.Start();
        order.fence = group.fence;
    }

    void Hand(p2IslandGroupOrder& order, JobFunction run)
    {
        pending[pendingCount] = {run, &order};
        pendingGroups[pendingCount++] = &order;
        if (!started || pendingCount == kGroupJobsPerKick)
            KickPending();
        started = true;
    }

    void KickPending()
    {
        if (pendingCount == 0)
            return;
        JobFence fence;
        ScheduleMultipleJobs(fence, pending, pendingCount);
        for (int32_t i = 0; i < pendingCount; ++i)
            pendingGroups[i]->fence = fence;
        pendingCount = 0;
    }

    p2SearchPlace& PlaceOf(const p2RigidBody& body) const { return places.Of(body); }

    void AddBody(p2RigidBody* body, p2SearchPlace& place)
    {
        place.index = bodyCount;
        bodies[bodyStart + bodyCount++] = body;
    }

    // The contacts' and joints' indices at once, then the bodies' reset.
    void IndexConstraints()
    {
        p2PrepareDiscreteIslandContactIndexTask contactIndices(world, places, contacts + contactStart, contactBodyIndices + contactStart,
                                                               contactCount);
        p2PrepareDiscreteIslandJointIndexTask jointIndices(world, places, joints + jointStart, jointCount);
        contactIndices.Execute();
        jointIndices.Execute();
        SyncFence(contactIndices.fence);
        SyncFence(jointIndices.fence);
        p2PrepareDiscreteIslandBodyIndexTask bodyIndices(world, places, bodies + bodyStart, bodyCount);
        bodyIndices.Execute();
    }

    int32_t Cost(const PhysicsJobOptions2D& options) const
    {
        return options.m_IslandSolverBodyCostScale * bodyCount + options.m_IslandSolverContactCostScale * contactCount +
               options.m_IslandSolverJointCostScale * jointCount;
    }

    void CloseGroup()
    {
        p2IslandGroupSlices slices{bodies + bodyStart,
                                   contacts + contactStart,
                                   joints + jointStart,
                                   positions + bodyStart,
                                   velocities + bodyStart,
                                   rotations + bodyStart,
                                   positionConstraints + contactStart,
                                   velocityConstraints + contactStart,
                                   postSolveRecords + contactStart,
                                   contactBodyIndices + contactStart,
                                   bodyCount,
                                   contactCount,
                                   jointCount};
        void* memory = REDER_MALLOC_ALIGNED(kMemTempJobAlloc, sizeof(p2IslandGroupBlock), alignof(p2IslandGroupBlock));
        p2IslandGroupOrder& order = *new (orders + groupCount) p2IslandGroupOrder{world, step, slices, memory, {}, nullptr};
        ++groupCount;
        IndexConstraints();
        StartGroup(order);
        ++world.discreteIslandCount;
        bodyStart += bodyCount;
        contactStart += contactCount;
        jointStart += jointCount;
        bodyCount = contactCount = jointCount = 0;
    }
};
}

void p2PhysicsWorld::SolveIslandsParallel(const p2StepInfo& step)
{
    ClearIslandFlagsParallel();

    // Only the stepping thread takes from the world's stack, and nothing else of the step uses it
    // meanwhile.
    p2ScratchStack* stack = &scratchStack;
    const int32_t contactTotal = int32_t(contacts.ordinaryContacts.size() + contacts.continuousContacts.size());
    const int32_t n = bodyCount + jointCount + contactTotal;
    p2IslandGroupBuilder builder{*this,
                                 step,
                                 static_cast<p2RigidBody**>(stack->Allocate(int32_t(sizeof(p2RigidBody*)) * n)),
                                 static_cast<p2Contact**>(stack->Allocate(int32_t(sizeof(p2Contact*)) * contactTotal)),
                                 static_cast<p2Joint**>(stack->Allocate(int32_t(sizeof(p2Joint*)) * jointCount)),
                                 static_cast<p2BodyVelocity*>(stack->Allocate(int32_t(sizeof(p2BodyVelocity)) * n)),
                                 static_cast<p2BodyPosition*>(stack->Allocate(int32_t(sizeof(p2BodyPosition)) * n)),
                                 static_cast<p2BodyRotation*>(stack->Allocate(int32_t(sizeof(p2BodyRotation)) * n)),
                                 static_cast<p2ContactPositionData*>(stack->Allocate(int32_t(sizeof(p2ContactPositionData)) * contactTotal)),
                                 static_cast<p2ContactVelocityData*>(stack->Allocate(int32_t(sizeof(p2ContactVelocityData)) * contactTotal)),
                                 static_cast<p2PostSolveRecord*>(stack->Allocate(int32_t(sizeof(p2PostSolveRecord)) * contactTotal)),
                                 static_cast<p2ContactBodyIndices*>(stack->Allocate(int32_t(sizeof(p2ContactBodyIndices)) * contactTotal)),
                                 {static_cast<p2SearchPlace*>(stack->Allocate(int32_t(sizeof(p2SearchPlace) * movingBodies.size()))),
                                  static_cast<p2SearchPlace*>(stack->Allocate(int32_t(sizeof(p2SearchPlace) * staticBodies.size())))}};
    builder.orders = static_cast<p2IslandGroupOrder*>(stack->Allocate(int32_t(sizeof(p2IslandGroupOrder) * std::max<size_t>(movingBodies.size(), 1))));
    std::fill_n(builder.places.moving, movingBodies.size(), p2SearchPlace{-1, false});
    std::fill_n(builder.places.statics, staticBodies.size(), p2SearchPlace{-1, false});
    auto** search = static_cast<p2RigidBody**>(stack->Allocate(int32_t(sizeof(p2RigidBody*)) * bodyCount));
    discreteIslandCount = 0;

    const PhysicsJobOptions2D& options = GetSolverTuning().jobOptions;
    const uint16_t seedMask = p2RigidBody::Awake | p2RigidBody::Active;
    auto push = [&](p2RigidBody* body, p2SearchPlace& place, int32_t& count) {
        search[count++] = body;
        place.pushed = true;
    };
    for (size_t s = 0; s < movingBodies.size(); ++s)
    {
        p2RigidBody* seed = movingBodies[s];
        // Bodies of earlier groups may be put to sleep by their jobs meanwhile.
        if (builder.places.moving[s].pushed || (SharedBodyFlags(*seed).load(std::memory_order_relaxed) & seedMask) != seedMask)
            continue;
        int32_t stackCount = 0;
        push(seed, builder.places.moving[s], stackCount);
        while (stackCount > 0)
        {
            p2RigidBody* b = search[--stackCount];
            p2SearchPlace& place = builder.PlaceOf(*b);
            if (b->IsStatic())
            {
                if (place.index != -1)
                    continue;
                builder.AddBody(b, place);
                // Set here, once, so the groups that share the body never write it.
                if (b->sweep.c0.x != b->sweep.c.x || b->sweep.c0.y != b->sweep.c.y || b->sweep.a0 != b->sweep.a)
                {
                    b->sweep.c0 = b->sweep.c;
                    b->sweep.a0 = b->sweep.a;
                }
                continue;
            }
            builder.AddBody(b, place);
            if (!SharedBodyHas(*b, p2RigidBody::Awake))
                SharedBodyFlags(*b).fetch_or(p2RigidBody::Awake, std::memory_order_relaxed);

            for (p2ContactLink* link = b->contactList; link != nullptr; link = link->next)
            {
                // The list runs through the contacts themselves: start on the next one now.
                if (link->next != nullptr)
                    __builtin_prefetch(link->next->contact);
                p2Contact* c = link->contact;
                if ((c->flags & (p2Contact::Touching | p2Contact::Enabled)) != (p2Contact::Touching | p2Contact::Enabled))
                    continue;
                // The contact's bodies are this one and the other of its link.
                p2RigidBody* other = link->other;
                if (c->IsSensor() || (b->type != kP2DynamicBody && other->type != kP2DynamicBody))
                    continue;
                // The first of its two bodies the search walks takes the contact: when the other
                // (which walks its links too, unless static) already has its index, it took it.
                // The contact is only read here, so its lines stay with the thread that
                // collided it.
                p2SearchPlace& otherPlace = builder.PlaceOf(*other);
                if (!other->IsStatic() && otherPlace.index != -1)
                    continue;
                builder.contacts[builder.contactStart + builder.contactCount++] = c;
                if (!otherPlace.pushed)
                    push(other, otherPlace, stackCount);
            }
            for (p2JointLink* link = b->jointList; link != nullptr; link = link->next)
            {
                p2Joint* j = link->joint;
                if (j->islandFlag || !SharedBodyHas(*link->other, p2RigidBody::Active))
                    continue;
                builder.joints[builder.jointStart + builder.jointCount++] = j;
                j->islandFlag = true;
                p2SearchPlace& otherPlace = builder.PlaceOf(*link->other);
                if (!otherPlace.pushed)
                    push(link->other, otherPlace, stackCount);
            }
        }

        // Later islands may reach the group's static bodies again; their index keeps them from
        // joining this group twice.
        for (int32_t i = 0; i < builder.bodyCount; ++i)
        {
            p2RigidBody* b = builder.bodies[builder.bodyStart + i];
            if (b->IsStatic())
                builder.PlaceOf(*b).pushed = false;
        }
        if (builder.Cost(options) >= options.m_IslandSolverCostThreshold)
            builder.CloseGroup();
    }
    if (builder.bodyCount > 0)
        builder.CloseGroup();
    builder.KickPending();

    stack->Free(search);
    for (int32_t k = 0; k < builder.groupCount; ++k)
    {
        p2IslandGroupOrder& order = builder.orders[k];
        SyncFence(order.fence);
        if (order.built != nullptr)
            order.built->~p2IslandGroupBlock();
        if (p2ContactListener* events = contacts.EventListener(); events != nullptr)
        {
            const p2IslandGroupSlices& group = order.slices;
            for (int32_t i = 0; i < group.contactCount; ++i)
                events->AfterContactSolve(group.postSolveRecords[i].contact, &group.postSolveRecords[i].impulses);
        }
        REDER_FREE(kMemTempJobAlloc, order.memory);
        order.~p2IslandGroupOrder();
    }
    stack->Free(builder.orders);
    stack->Free(builder.places.statics);
    stack->Free(builder.places.moving);
    stack->Free(builder.contactBodyIndices);
    stack->Free(builder.postSolveRecords);
    stack->Free(builder.velocityConstraints);
    stack->Free(builder.positionConstraints);
    stack->Free(builder.rotations);
    stack->Free(builder.positions);
    stack->Free(builder.velocities);
    stack->Free(builder.joints);
    stack->Free(builder.contacts);
    stack->Free(builder.bodies);

    SynchronizeAttachmentsParallel();
    FindNewContactsParallel();
}
