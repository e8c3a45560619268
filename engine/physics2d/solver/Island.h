// A group of bodies connected by touching contacts and joints, solved on its own.
#pragma once
#include "engine/physics2d/solver/StepInfo.h"

struct p2RigidBody;
struct p2Contact;
struct p2Joint;
struct p2ScratchStack;
struct p2ContactVelocityData;
struct p2ContactConstraintSolver;
class p2ContactListener;
class p2PhysicsWorld;

struct p2SolverIsland
{
    p2ScratchStack* scratch;
    p2ContactListener* listener;
    p2PhysicsWorld* world;
    p2RigidBody** bodies;
    p2Contact** contacts;
    p2Joint** joints;
    p2BodyPosition* positions;
    p2BodyVelocity* velocities;
    int32_t bodyCount, jointCount, contactCount;
    int32_t bodyCapacity, contactCapacity, jointCapacity;

    p2SolverIsland(int32_t maxBodies, int32_t maxContacts, int32_t maxJoints, p2ScratchStack& stack,
                   p2ContactListener* contactListener, p2PhysicsWorld* owner);
    ~p2SolverIsland();
    p2SolverIsland(const p2SolverIsland&) = delete;
    p2SolverIsland& operator=(const p2SolverIsland&) = delete;

    void Clear() { bodyCount = contactCount = jointCount = 0; }
    void Add(p2RigidBody* body);
    void Add(p2Contact* contact) { contacts[contactCount++] = contact; }
    void Add(p2Joint* joint) { joints[jointCount++] = joint; }

    // Copies the bodies' island indices into the contacts and joints, then resets the bodies'.
    void AssignConstraintIndices();
    void Solve(const p2StepInfo& step, p2Vector2 gravity, bool allowSleep);
    void SolveTimeOfImpact(const p2StepInfo& subStep, int32_t toiIndexA, int32_t toiIndexB);
    void ReportImpulses(const p2ContactVelocityData* velocityData);
    // Whether the time-of-impact solve integrates this island's poses in jobs: with
    // multithreading, for islands of more bodies than one job takes.
    bool IntegratesInJobs() const;

private:
    // Moves every body by its velocity within the speed limits.
    void IntegratePositions(float h);
    // The solver's rotations save a sine and cosine for every body the position passes left unturned.
    void WriteBack(bool skipStatic, const p2ContactConstraintSolver& solver);
    // Integration and write-back of the time-of-impact solve as jobs (the parallel continuous pass).
    void IntegrateAndWriteBackInJobs(float h);
};

// Moves positions first .. end - 1 by their velocities over h; a velocity that would move or
// turn a body further than the tuning's limits in one step is scaled down.
void p2IntegrateBodyPositions(p2BodyPosition* positions, p2BodyVelocity* velocities, int32_t first, int32_t end, float h);
// Sweep, velocities and transform of a body from its island records; the rotation comes from the
// hint when one is given and was taken from the body's new angle.
void p2WriteBackBody(p2RigidBody& body, const p2BodyPosition& position, const p2BodyVelocity& velocity,
                     const p2BodyRotation* hint = nullptr);
