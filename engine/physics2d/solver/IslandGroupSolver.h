// A run of consecutive islands solved together as one chain of jobs, so that small islands do
// not each pay for a chain of their own. The stepping thread builds the next group while the
// workers solve the earlier ones, and solves the costliest group itself once the search ends.
#pragma once
#include "engine/core/jobs/JobBatchDispatcher.h"
#include "engine/physics2d/solver/Allocators.h"
#include "engine/physics2d/solver/ContactSolver.h"
#include "engine/physics2d/solver/PhysicsWorld.h"

class p2BatchTask;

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
    int32_t bodyCount, contactCount, jointCount;
};

inline constexpr int p2IslandGroupTaskCount = 12;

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

    // Hands the constraints their bodies' group indices and sets up the phases' jobs.
    void Prepare();
    // Hands the prepared chain to the workers: as one job when every phase of it is a single job.
    void Start();
    // Runs the prepared chain on the calling thread, waiting for the phases of several jobs
    // (and running jobs meanwhile).
    void RunHere();

private:
    // Every job of the phases first .. end - 1, in order.
    void RunTasks(int32_t first, int32_t end);
    static void RunChainHere(void* group);
    static void RunSegment(void* segment);
    static void RunTaskJob(void* task, uint32_t index);
};
