// One step of the world: new contacts, collide, the discrete island solve, the continuous
// pass, force clearing and the sensor pass, in this order.
#include <algorithm>
#include "engine/core/jobs/JobQueue.h"
#include "engine/physics2d/solver/Contact.h"
#include "engine/physics2d/solver/Island.h"
#include "engine/physics2d/solver/Joint.h"
#include "engine/physics2d/solver/PhysicsWorld.h"
#include "engine/physics2d/solver/SolverTasks.h"
#include "engine/physics2d/solver/SolverTuning.h"
#include "engine/physics2d/solver/TimeOfImpact.h"

namespace
{
const int32_t kMaxToiEventsPerContact = 8;
const float kLatestImpact = 1.0f - 10.0f * p2Epsilon;
const int32_t kToiIslandBodies = 64;
const int32_t kToiIslandContacts = 32;
const int32_t kToiPositionIterations = 20;

bool IsActiveMover(const p2RigidBody& body)
{
    return body.IsAwake() && !body.IsStatic();
}
}

namespace
{
// Each phase takes its job form when the option is set as the phase starts; without a job
// queue (a tool or test that never started one) the serial form runs.
bool PhaseRunsInJobs()
{
    return GetSolverTuning().jobOptions.useMultithreading && GetJobQueue() != nullptr;
}
}

void p2PhysicsWorld::Step(float dt, int32_t velocityIterations, int32_t positionIterations)
{
    if ((flags & NewAttachment) != 0)
    {
        if (PhaseRunsInJobs())
            FindNewContactsParallel();
        else
            FindNewContacts();
        flags &= ~uint32_t(NewAttachment);
    }
    flags |= Locked;

    p2StepInfo step;
    step.dt = dt;
    step.velocityIterations = velocityIterations;
    step.positionIterations = positionIterations;
    step.inverseDt = dt > 0.0f ? 1.0f / dt : 0.0f;
    step.dtRatio = inverseDtPrevious * dt;
    step.warmStarting = warmStarting;

    if (PhaseRunsInJobs())
    {
        CollideParallel();
    }
    else
    {
        CollideContacts(contacts.ordinaryContacts);
        CollideContacts(contacts.continuousContacts);
    }

    if (dt > 0.0f)
    {
        if (PhaseRunsInJobs())
            SolveIslandsParallel(step);
        else
            SolveIslands(step);
    }
    if (continuousPhysics && dt > 0.0f)
    {
        if (PhaseRunsInJobs())
            SolveTimeOfImpactParallel(step);
        else
            SolveTimeOfImpact(step);
    }
    if (dt > 0.0f)
        inverseDtPrevious = step.inverseDt;

    if ((flags & ClearForces) != 0)
    {
        if (PhaseRunsInJobs())
        {
            ClearForcesParallel();
        }
        else
        {
            for (p2RigidBody* body = bodyList; body != nullptr; body = body->next)
            {
                body->force = {0.0f, 0.0f};
                body->torque = 0.0f;
            }
        }
    }

    // Sensors see the poses just solved, so they begin and end in this step.
    if (PhaseRunsInJobs())
    {
        UpdateTriggerContactsParallel();
    }
    else if (contacts.sensorContactCount > 0)
    {
        for (p2Contact* c = contacts.contactList; c != nullptr; c = c->next)
        {
            if (!c->Has(p2Contact::Enabled) || !c->IsSensor())
                continue;
            if (!IsActiveMover(*c->BodyA()) && !IsActiveMover(*c->BodyB()))
                continue;
            c->Update(contacts.EventListener());
        }
    }
    flags &= ~uint32_t(Locked);
}

void p2PhysicsWorld::SolveIslands(const p2StepInfo& step)
{
    int32_t contactCapacity = int32_t(contacts.ordinaryContacts.size() + contacts.continuousContacts.size());
    p2SolverIsland island(bodyCount, contactCapacity, jointCount, scratchStack, contacts.EventListener(), this);
    discreteIslandCount = 0;

    for (p2RigidBody* b = bodyList; b != nullptr; b = b->next)
        b->Clear(p2RigidBody::Island | p2RigidBody::HoldAsleep);
    // Through the arrays rather than the list: the next contacts load while this one clears.
    for (dynamic_array<p2Contact*>* array : {&contacts.ordinaryContacts, &contacts.continuousContacts})
    {
        for (size_t i = 0; i < array->size(); ++i)
        {
            if (i + 8 < array->size())
                __builtin_prefetch((*array)[i + 8]);
            (*array)[i]->flags &= ~uint32_t(p2Contact::Island);
        }
    }
    for (p2Joint* j = jointList; j != nullptr; j = j->next)
        j->islandFlag = false;

    auto** stack = static_cast<p2RigidBody**>(scratchStack.Allocate(int32_t(sizeof(p2RigidBody*)) * bodyCount));
    const uint16_t seedMask = p2RigidBody::Island | p2RigidBody::Awake | p2RigidBody::Active;
    for (size_t seedIndex = 0; seedIndex < movingBodies.size(); ++seedIndex)
    {
        p2RigidBody* seed = movingBodies[seedIndex];
        if ((seed->flags & seedMask) != (p2RigidBody::Awake | p2RigidBody::Active))
            continue;

        island.Clear();
        int32_t stackCount = 0;
        stack[stackCount++] = seed;
        seed->Set(p2RigidBody::Island);
        while (stackCount > 0)
        {
            p2RigidBody* b = stack[--stackCount];
            island.Add(b);
            // Static bodies join islands but never connect them.
            if (b->IsStatic())
                continue;
            b->Set(p2RigidBody::Awake);

            for (p2ContactLink* link = b->contactList; link != nullptr; link = link->next)
            {
                // The list runs through the contacts themselves: start on the next one now.
                if (link->next != nullptr)
                    __builtin_prefetch(link->next->contact);
                p2Contact* c = link->contact;
                if (c->Has(p2Contact::Island) || !c->Has(p2Contact::Touching) || !c->Has(p2Contact::Enabled) || c->IsSensor())
                    continue;
                if (c->BodyA()->type != kP2DynamicBody && c->BodyB()->type != kP2DynamicBody)
                    continue;
                island.Add(c);
                c->flags |= p2Contact::Island;
                p2RigidBody* other = link->other;
                if (!other->Has(p2RigidBody::Island))
                {
                    stack[stackCount++] = other;
                    other->Set(p2RigidBody::Island);
                }
            }
            for (p2JointLink* link = b->jointList; link != nullptr; link = link->next)
            {
                p2Joint* j = link->joint;
                if (j->islandFlag || !link->other->Has(p2RigidBody::Active))
                    continue;
                island.Add(j);
                j->islandFlag = true;
                p2RigidBody* other = link->other;
                if (!other->Has(p2RigidBody::Island))
                {
                    stack[stackCount++] = other;
                    other->Set(p2RigidBody::Island);
                }
            }
        }

        island.AssignConstraintIndices();
        island.Solve(step, gravity, allowSleep);
        ++discreteIslandCount;
        for (int32_t i = 0; i < island.bodyCount; ++i)
        {
            p2RigidBody* b = island.bodies[i];
            b->islandIndex = -1;
            if (b->IsStatic())
                b->Clear(p2RigidBody::Island);
        }
    }
    scratchStack.Free(stack);

    for (p2RigidBody* b : movingBodies)
    {
        if (b->Has(p2RigidBody::Island))
            b->SynchronizeAttachments();
    }
    FindNewContacts();
}

void p2PhysicsWorld::SolveTimeOfImpact(const p2StepInfo& step)
{
    p2SolverIsland island(kToiIslandBodies, kToiIslandContacts, 0, scratchStack, contacts.EventListener(), this);
    continuousIslandCount = 0;

    for (p2RigidBody* b = bodyList; b != nullptr; b = b->next)
    {
        b->Clear(p2RigidBody::Island);
        b->sweep.alpha0 = 0.0f;
        b->islandIndex = -1;
    }
    for (p2Contact* c : contacts.continuousContacts)
    {
        c->islandIndexA = c->islandIndexB = -1;
        c->flags &= ~uint32_t(p2Contact::TimeOfImpact | p2Contact::Island);
        c->toiCount = 0;
        c->toi = 1.0f;
    }

    for (;;)
    {
        p2Contact* minContact = nullptr;
        float minAlpha = 1.0f;
        for (size_t i = 0; i < contacts.continuousContacts.size(); ++i)
        {
            p2Contact* c = contacts.continuousContacts[i];
            c->islandIndexA = c->islandIndexB = -1;
            if (!c->Has(p2Contact::Enabled) || c->toiCount > kMaxToiEventsPerContact)
                continue;

            float alpha = 1.0f;
            if (c->Has(p2Contact::TimeOfImpact))
            {
                alpha = c->toi;
            }
            else
            {
                if (c->IsSensor())
                    continue;
                p2RigidBody* bA = c->BodyA();
                p2RigidBody* bB = c->BodyB();
                if (!IsActiveMover(*bA) && !IsActiveMover(*bB))
                    continue;
                if (!bA->Has(p2RigidBody::ContinuousDetection) && !bB->Has(p2RigidBody::ContinuousDetection))
                    continue;

                float alpha0 = bA->sweep.alpha0;
                if (bA->sweep.alpha0 < bB->sweep.alpha0)
                {
                    alpha0 = bB->sweep.alpha0;
                    bA->sweep.AdvanceTo(alpha0);
                }
                else if (bB->sweep.alpha0 < bA->sweep.alpha0)
                {
                    alpha0 = bA->sweep.alpha0;
                    bB->sweep.AdvanceTo(alpha0);
                }

                p2ToiQuery query;
                query.proxyA.FromShape(*c->attachmentA->shape, c->childIndexA);
                query.proxyA.radius = c->radiusA;
                query.proxyB.FromShape(*c->attachmentB->shape, c->childIndexB);
                query.proxyB.radius = c->radiusB;
                query.sweepA = bA->sweep;
                query.sweepB = bB->sweep;
                query.tMax = 1.0f;
                p2ToiResult result;
                p2ComputeTimeOfImpact(result, query);
                if (result.state == p2ToiResult::Touching)
                    alpha = std::min(alpha0 + (1.0f - alpha0) * result.t, 1.0f);
                c->toi = alpha;
                c->flags |= p2Contact::TimeOfImpact;
            }
            if (alpha < minAlpha)
            {
                minContact = c;
                minAlpha = alpha;
            }
        }

        if (minContact == nullptr || minAlpha > kLatestImpact)
            break;

        if (!SolveImpactEvent(minContact, minAlpha, step, island))
            continue;

        for (int32_t i = 0; i < island.bodyCount; ++i)
        {
            p2RigidBody* body = island.bodies[i];
            body->Clear(p2RigidBody::Island);
            if (body->type != kP2DynamicBody)
                continue;
            body->SynchronizeAttachments();
            for (p2ContactLink* link = body->contactList; link != nullptr; link = link->next)
                link->contact->flags &= ~uint32_t(p2Contact::TimeOfImpact | p2Contact::Island);
        }
        FindNewContacts();
    }
    // The serial pass always runs to the end of the step.
    stepComplete = true;
}

// Moves the pair to its time of impact and solves it, with the static, kinematic and continuous
// partners it touches there, for the rest of the step. False when the pair no longer touches at
// that time: both bodies are back where they were.
bool p2PhysicsWorld::SolveImpactEvent(p2Contact* minContact, float minAlpha, const p2StepInfo& step, p2SolverIsland& island)
{
    p2RigidBody* bA = minContact->BodyA();
    p2RigidBody* bB = minContact->BodyB();
    p2SweptPose backupA = bA->sweep;
    p2SweptPose backupB = bB->sweep;
    bA->Advance(minAlpha);
    bB->Advance(minAlpha);
    minContact->Update(contacts.EventListener());
    minContact->flags &= ~uint32_t(p2Contact::TimeOfImpact);
    ++minContact->toiCount;

    if (!minContact->Has(p2Contact::Enabled) || !minContact->Has(p2Contact::Touching))
    {
        minContact->flags &= ~uint32_t(p2Contact::Enabled | p2Contact::TimeOfImpact);
        bA->sweep = backupA;
        bB->sweep = backupB;
        bA->UpdateTransformFromSweep();
        bB->UpdateTransformFromSweep();
        return false;
    }

    bA->Wake();
    bB->Wake();
    island.Clear();
    island.Add(bA);
    island.Add(bB);
    island.Add(minContact);
    bA->Set(p2RigidBody::Island);
    bB->Set(p2RigidBody::Island);
    minContact->flags |= p2Contact::Island;

    for (p2RigidBody* body : {bA, bB})
    {
        if (body->type != kP2DynamicBody)
            continue;
        for (p2ContactLink* link = body->contactList; link != nullptr; link = link->next)
        {
            if (island.bodyCount == island.bodyCapacity || island.contactCount == island.contactCapacity)
                break;
            p2Contact* k = link->contact;
            p2RigidBody* other = link->other;
            if (k->Has(p2Contact::Island))
                continue;
            // Only static, kinematic or continuous partners are pulled into the event.
            if (other->type == kP2DynamicBody && !body->Has(p2RigidBody::ContinuousDetection) &&
                !other->Has(p2RigidBody::ContinuousDetection))
                continue;
            if (k->IsSensor())
                continue;

            p2SweptPose backup = other->sweep;
            if (!other->Has(p2RigidBody::Island))
                other->Advance(minAlpha);
            k->Update(contacts.EventListener());
            if (!k->Has(p2Contact::Enabled) || !k->Has(p2Contact::Touching))
            {
                other->sweep = backup;
                other->UpdateTransformFromSweep();
                continue;
            }
            k->flags |= p2Contact::Island;
            island.Add(k);
            if (other->Has(p2RigidBody::Island))
                continue;
            other->Set(p2RigidBody::Island);
            if (!other->IsStatic())
                other->Wake();
            island.Add(other);
        }
    }

    p2StepInfo subStep;
    subStep.dt = (1.0f - minAlpha) * step.dt;
    subStep.inverseDt = 1.0f / subStep.dt;
    subStep.dtRatio = 1.0f;
    subStep.velocityIterations = step.velocityIterations;
    subStep.positionIterations = kToiPositionIterations;
    subStep.warmStarting = false;
    island.AssignConstraintIndices();
    island.SolveTimeOfImpact(subStep, 0, 1);
    ++continuousIslandCount;
    return true;
}
