#include "engine/physics2d/solver/Island.h"
#include <cmath>
#include "engine/core/jobs/JobQueue.h"
#include "engine/physics2d/solver/Contact.h"
#include "engine/physics2d/solver/ContactSolver.h"
#include "engine/physics2d/solver/Joint.h"
#include "engine/physics2d/solver/PhysicsWorld.h"
#include "engine/physics2d/solver/SolverTuning.h"

p2SolverIsland::p2SolverIsland(int32_t maxBodies, int32_t maxContacts, int32_t maxJoints, p2ScratchStack& stack,
                               p2ContactListener* contactListener, p2PhysicsWorld* owner)
    : scratch(&stack), listener(contactListener), world(owner), bodyCount(0), jointCount(0), contactCount(0),
      bodyCapacity(maxBodies), contactCapacity(maxContacts), jointCapacity(maxJoints)
{
    bodies = static_cast<p2RigidBody**>(scratch->Allocate(int32_t(sizeof(p2RigidBody*)) * bodyCapacity));
    contacts = static_cast<p2Contact**>(scratch->Allocate(int32_t(sizeof(p2Contact*)) * contactCapacity));
    joints = static_cast<p2Joint**>(scratch->Allocate(int32_t(sizeof(p2Joint*)) * jointCapacity));
    velocities = static_cast<p2BodyVelocity*>(scratch->Allocate(int32_t(sizeof(p2BodyVelocity)) * bodyCapacity));
    positions = static_cast<p2BodyPosition*>(scratch->Allocate(int32_t(sizeof(p2BodyPosition)) * bodyCapacity));
}

p2SolverIsland::~p2SolverIsland()
{
    scratch->Free(positions);
    scratch->Free(velocities);
    scratch->Free(joints);
    scratch->Free(contacts);
    scratch->Free(bodies);
}

void p2SolverIsland::Add(p2RigidBody* body)
{
    body->islandIndex = bodyCount;
    bodies[bodyCount++] = body;
}

void p2SolverIsland::AssignConstraintIndices()
{
    for (int32_t i = 0; i < contactCount; ++i)
    {
        contacts[i]->islandIndexA = contacts[i]->BodyA()->islandIndex;
        contacts[i]->islandIndexB = contacts[i]->BodyB()->islandIndex;
    }
    for (int32_t i = 0; i < jointCount; ++i)
    {
        joints[i]->indexA = joints[i]->bodyA->islandIndex;
        joints[i]->indexB = joints[i]->bodyB->islandIndex;
    }
    for (int32_t i = 0; i < bodyCount; ++i)
        bodies[i]->islandIndex = -1;
}

void p2IntegrateBodyPositions(p2BodyPosition* positions, p2BodyVelocity* velocities, int32_t first, int32_t end, float h)
{
    const p2SolverTuning& tuning = GetSolverTuning();
    for (int32_t i = first; i < end; ++i)
    {
        p2Vector2 c = positions[i].c;
        float a = positions[i].a;
        p2Vector2 v = velocities[i].v;
        float w = velocities[i].w;
        p2Vector2 translation = h * v;
        if (Dot(translation, translation) > tuning.maxTranslationSquared)
            v *= tuning.maxTranslation / translation.Length();
        float rotation = h * w;
        if (rotation * rotation > tuning.maxRotationSquared)
            w *= tuning.maxRotation / std::fabs(rotation);
        c += h * v;
        a += h * w;
        positions[i] = {c, a};
        velocities[i] = {v, w};
    }
}

void p2WriteBackBody(p2RigidBody& body, const p2BodyPosition& position, const p2BodyVelocity& velocity,
                     const p2BodyRotation* hint)
{
    body.sweep.c = position.c;
    body.sweep.a = position.a;
    body.linearVelocity = velocity.v;
    body.angularVelocity = velocity.w;
    if (hint != nullptr)
        body.UpdateTransformFromSweep(*hint);
    else
        body.UpdateTransformFromSweep();
}

void p2SolverIsland::IntegratePositions(float h)
{
    p2IntegrateBodyPositions(positions, velocities, 0, bodyCount, h);
}

void p2SolverIsland::WriteBack(bool skipStatic, const p2ContactConstraintSolver& solver)
{
    for (int32_t i = 0; i < bodyCount; ++i)
    {
        if (skipStatic && bodies[i]->IsStatic())
            continue;
        p2WriteBackBody(*bodies[i], positions[i], velocities[i], i < solver.rotationCount ? &solver.rotations[i] : nullptr);
    }
}

bool p2SolverIsland::IntegratesInJobs() const
{
    const PhysicsJobOptions2D& options = GetSolverTuning().jobOptions;
    return options.useMultithreading && GetJobQueue() != nullptr && bodyCount > options.m_IslandSolverBodiesPerJob;
}

void p2SolverIsland::Solve(const p2StepInfo& step, p2Vector2 gravity, bool allowSleep)
{
    const float h = step.dt;
    for (int32_t i = 0; i < bodyCount; ++i)
    {
        p2RigidBody* b = bodies[i];
        p2Vector2 c = b->sweep.c;
        float a = b->sweep.a;
        p2Vector2 v = b->linearVelocity;
        float w = b->angularVelocity;
        b->BeginSweep();
        if (b->type == kP2DynamicBody)
        {
            v += h * (b->gravityScale * gravity + b->inverseMass * b->force);
            w += h * b->inverseInertia * b->torque;
            v *= 1.0f / (1.0f + h * b->linearDamping);
            w *= 1.0f / (1.0f + h * b->angularDamping);
        }
        positions[i] = {c, a};
        velocities[i] = {v, w};
    }

    p2ContactConstraintSolver solver(step, contacts, contactCount, positions, velocities, *scratch, bodies);
    solver.InitializeVelocityConstraints();
    if (step.warmStarting)
        solver.WarmStart();
    p2ConstraintContext context{step, positions, velocities};
    for (int32_t i = 0; i < jointCount; ++i)
        joints[i]->PrepareVelocity(context);

    for (int32_t iteration = 0; iteration < step.velocityIterations; ++iteration)
    {
        for (int32_t i = 0; i < jointCount; ++i)
            joints[i]->SolveVelocity(context);
        solver.SolveVelocityConstraints();
    }
    solver.StoreConstraintImpulses();

    IntegratePositions(h);

    bool positionSolved = false;
    for (int32_t iteration = 0; iteration < step.positionIterations; ++iteration)
    {
        bool contactsOkay = solver.SolvePositionConstraints();
        bool jointsOkay = true;
        for (int32_t i = 0; i < jointCount; ++i)
            jointsOkay = joints[i]->SolvePosition(context) && jointsOkay;
        if (contactsOkay && jointsOkay)
        {
            positionSolved = true;
            break;
        }
    }

    WriteBack(true, solver);
    ReportImpulses(solver.velocityData);

    if (!allowSleep)
        return;
    const p2SolverTuning& tuning = GetSolverTuning();
    float linearTolerance = tuning.linearSleepTolerance * tuning.linearSleepTolerance;
    float angularTolerance = tuning.angularSleepTolerance * tuning.angularSleepTolerance;
    float minSleep = p2MaxFloat;
    for (int32_t i = 0; i < bodyCount; ++i)
    {
        p2RigidBody* b = bodies[i];
        if (b->IsStatic())
            continue;
        if (!b->Has(p2RigidBody::AutoSleep) || b->angularVelocity * b->angularVelocity > angularTolerance ||
            Dot(b->linearVelocity, b->linearVelocity) > linearTolerance)
        {
            b->sleepTime = 0.0f;
            minSleep = 0.0f;
        }
        else
        {
            b->sleepTime += h;
            minSleep = p2MinNumber(minSleep, b->sleepTime);
        }
    }
    if (bodyCount > 0 && minSleep >= tuning.timeToSleep && positionSolved)
    {
        for (int32_t i = 0; i < bodyCount; ++i)
            bodies[i]->PutToSleep();
    }
}

void p2SolverIsland::SolveTimeOfImpact(const p2StepInfo& subStep, int32_t toiIndexA, int32_t toiIndexB)
{
    for (int32_t i = 0; i < bodyCount; ++i)
    {
        p2RigidBody* b = bodies[i];
        positions[i] = {b->sweep.c, b->sweep.a};
        velocities[i] = {b->linearVelocity, b->angularVelocity};
    }

    p2ContactConstraintSolver solver(subStep, contacts, contactCount, positions, velocities, *scratch, bodies);
    for (int32_t i = 0; i < subStep.positionIterations; ++i)
    {
        if (solver.SolveTimeOfImpactPositionConstraints(toiIndexA, toiIndexB))
            break;
    }
    // The corrected poses of the two impact bodies become the start of their remaining motion.
    bodies[toiIndexA]->sweep.c0 = positions[toiIndexA].c;
    bodies[toiIndexA]->sweep.a0 = positions[toiIndexA].a;
    bodies[toiIndexB]->sweep.c0 = positions[toiIndexB].c;
    bodies[toiIndexB]->sweep.a0 = positions[toiIndexB].a;

    solver.InitializeVelocityConstraints();
    for (int32_t i = 0; i < subStep.velocityIterations; ++i)
        solver.SolveVelocityConstraints();

    if (IntegratesInJobs())
    {
        IntegrateAndWriteBackInJobs(subStep.dt);
    }
    else
    {
        IntegratePositions(subStep.dt);
        WriteBack(false, solver);
    }
    ReportImpulses(solver.velocityData);
}

void p2SolverIsland::ReportImpulses(const p2ContactVelocityData* velocityData)
{
    if (listener == nullptr)
        return;
    for (int32_t i = 0; i < contactCount; ++i)
    {
        const p2ContactVelocityData& vc = velocityData[i];
        p2PostSolveImpulses impulses{};
        impulses.count = vc.pointCount;
        for (int32_t j = 0; j < vc.pointCount; ++j)
        {
            impulses.normalImpulses[j] = vc.points[j].normalImpulse;
            impulses.tangentImpulses[j] = vc.points[j].tangentImpulse;
        }
        listener->AfterContactSolve(contacts[i], &impulses);
    }
}
