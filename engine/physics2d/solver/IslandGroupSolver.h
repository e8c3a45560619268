// A run of consecutive islands solved together as one chain of jobs, so that small islands do
// not each pay for a chain of their own. The stepping thread builds the next group while the
// workers solve the earlier ones, and solves the costliest group itself once the search ends.
#pragma once
#include "engine/core/jobs/JobBatchDispatcher.h"
#include "engine/physics2d/solver/Allocators.h"
#include "engine/physics2d/solver/ContactSolver.h"
#include "engine/physics2d/solver/PhysicsWorld.h"
#include "engine/physics2d/solver/SolverTasks.h"

struct p2PostSolveRecord
{
    p2Contact* contact;
    p2PostSolveImpulses impulses;
};

// Where a group's bodies, contacts, joints, body records and constraint records start in the
// step-wide arrays.
struct p2IslandGroupSlices
{
    p2RigidBody** bodies;
    p2Contact** contacts;
    p2Joint** joints;
    p2BodyPosition* positions;
    p2BodyVelocity* velocities;
    p2BodyRotation* rotations;
    p2ContactPositionData* positionConstraints;
    p2ContactVelocityData* velocityConstraints;
    p2PostSolveRecord* postSolveRecords;
    // Filled by the search, which keeps the bodies' indices itself: the contacts stay unwritten
    // until the group's own thread reaches them.
    p2ContactBodyIndices* contactBodyIndices;
    int32_t bodyCount, contactCount, jointCount;
};

inline constexpr int p2IslandGroupTaskCount = 13;

// A run of the chain's phases, first .. end - 1, that runs as one job.
struct p2ChainSegment
{
    p2IslandGroupSolver* group;
    int32_t first, end;
};

struct p2IslandGroupSolver
{
    const p2Vector2* gravity;
    bool positionSolved;
    p2RigidBody** bodies;
    p2Contact** contacts;
    p2Joint** joints;
    p2ConstraintContext constraintContext;
    p2BodyRotation* rotations;
    p2ContactPositionData* positionConstraints;
    p2ContactVelocityData* velocityConstraints;
    p2PostSolveRecord* postSolveRecords;
    int32_t bodyCount, jointCount, contactCount;
    p2PhysicsWorld* world;
    // Whether the chain records the proxies its bodies moved out of their fat bounds, while the
    // bodies are still in the solving thread's cache (in the world's groupMoves); else the step
    // sweeps them afterwards.
    bool sweepsProxies = false;
    JobBatchDispatcher batch;
    JobFence fence;
    p2ContactConstraintSolver contactSolver;
    // The chain, in order; its tasks live beside the group (see p2IslandGroupBlock).
    p2BatchTask* tasks[p2IslandGroupTaskCount];
    int32_t jobCounts[p2IslandGroupTaskCount];
    p2ChainSegment segments[p2IslandGroupTaskCount];

    p2IslandGroupSolver(p2PhysicsWorld& owner, const p2StepInfo& step, const p2IslandGroupSlices& slices);
    p2IslandGroupSolver(const p2IslandGroupSolver&) = delete;
    p2IslandGroupSolver& operator=(const p2IslandGroupSolver&) = delete;

    // Sets up the phases' jobs (the search hands the constraints their bodies' indices).
    void Prepare();
    // Whether every phase of the prepared chain is a single job (or none): the chain is one job.
    bool RunsAsOneJob() const;
    // The chain as one job, for a caller that schedules several groups' at once.
    static void RunChainHere(void* group);
    // Hands the prepared chain of a group that is not one job to the workers.
    void Start();
    // Runs the prepared chain on the calling thread, its phases of several jobs as jobs, waited
    // for (running jobs meanwhile).
    void RunHere();

private:
    // Every job of the phases first .. end - 1, in order.
    void RunTasks(int32_t first, int32_t end);
    static void RunSegment(void* segment);
    static void RunTaskJob(void* task, uint32_t index);
};
