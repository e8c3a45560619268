// A run of consecutive islands solved together as one chain of jobs, so that small islands do
// not each pay for a chain of their own. The stepping thread builds the next group while the
// workers solve the earlier ones.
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

inline constexpr int p2IslandGroupTaskCount = 12;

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
    // Holds the chain's jobs until Start hands them all to the workers.
    JobBatchDispatcher batch;
    // The last job of the chain scheduled so far.
    JobFence fence;
    p2ContactConstraintSolver contactSolver;
    // The chain, in order; its tasks live beside the group (see p2IslandGroupBlock).
    p2BatchTask* tasks[p2IslandGroupTaskCount];

    p2IslandGroupSolver(p2PhysicsWorld& owner, const p2StepInfo& step, const p2IslandGroupSlices& slices);
    p2IslandGroupSolver(const p2IslandGroupSolver&) = delete;
    p2IslandGroupSolver& operator=(const p2IslandGroupSolver&) = delete;

    // Schedules every phase after the one before it on the batch, then kicks the batch.
    void Start();
    // The whole chain on the calling thread, phase by phase.
    void RunInline();
};
