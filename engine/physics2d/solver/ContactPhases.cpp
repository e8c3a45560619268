// The contact phases as jobs: the pair search, the collide phase, force clearing and the sensor
// pass. Jobs compute; contacts are created, destroyed and reported, and bodies woken, by the
// stepping thread afterwards.
#include <algorithm>
#include "engine/core/containers/HashMap.h"
#include "engine/core/jobs/JobQueue.h"
#include "engine/physics2d/solver/Contact.h"
#include "engine/physics2d/solver/PhysicsWorld.h"
#include "engine/physics2d/solver/SolverTasks.h"
#include "engine/physics2d/solver/SolverTuning.h"

namespace
{
bool IsActiveContactBody(const p2RigidBody& body)
{
    return body.IsAwake() && !body.IsStatic();
}

bool PairIsKnown(const p2RigidBody& bodyA, const p2RigidBody& bodyB, const p2AttachmentProxy& a, const p2AttachmentProxy& b)
{
    for (p2ContactLink* link = bodyB.contactList; link != nullptr; link = link->next)
    {
        if (link->other != &bodyA)
            continue;
        const p2Contact& c = *link->contact;
        if (c.attachmentA == a.attachment && c.attachmentB == b.attachment && c.childIndexA == a.childIndex && c.childIndexB == b.childIndex)
            return true;
        if (c.attachmentA == b.attachment && c.attachmentB == a.attachment && c.childIndexA == b.childIndex && c.childIndexB == a.childIndex)
            return true;
    }
    return false;
}

uint64_t NewPairKey(const p2ProxyPair& pair)
{
    return (uint64_t(uint32_t(pair.proxyA->proxyId)) << 32) | uint32_t(pair.proxyB->proxyId);
}

}

class p2FindNewContactsTask : public p2RangedTask
{
public:
    p2ContactRegistry* registry;
    dynamic_array<p2ProxyIdPair> jobPairs[kMaxParallelForJobs];
    dynamic_array<p2ProxyPair> jobNewPairs[kMaxParallelForJobs];

    p2FindNewContactsTask(p2PhysicsWorld* owner, p2ContactRegistry& contacts)
        : p2RangedTask(owner, GetSolverTuning().jobOptions.m_NewContactsPerJob), registry(&contacts)
    {
    }

    int32_t GetItemCount() const override { return int32_t(registry->broadPhase.moveBuffer.size()); }

    void Execute() override
    {
        if (GetItemCount() == 0)
            return;
        Run(&Job, this, true);
        Merge();
        registry->broadPhase.moveBuffer.clear();
    }

private:
    static void Job(void* userData, uint32_t index)
    {
        auto& task = *static_cast<p2FindNewContactsTask*>(userData);
        const ParallelForRange& range = task.ranges[index];
        const p2ProxyBroadPhase& broadPhase = task.registry->broadPhase;
        const p2AabbTree& tree = broadPhase.tree;
        dynamic_array<p2ProxyIdPair>& pairs = task.jobPairs[index];
        p2PrepareJobArray(pairs, range.count);
        for (int64_t i = range.first; i < range.first + range.count; ++i)
        {
            const int32_t queryId = broadPhase.moveBuffer[size_t(i)];
            if (queryId == p2NullNode)
                continue;
            tree.Query(
                [&](int32_t proxyId) {
                    if (proxyId != queryId)
                        pairs.push_back({std::min(proxyId, queryId), std::max(proxyId, queryId)});
                    return true;
                },
                tree.GetFatBounds(queryId));
        }
        std::sort(pairs.begin(), pairs.end(), [](const p2ProxyIdPair& a, const p2ProxyIdPair& b) {
            return a.proxyIdA < b.proxyIdA || (a.proxyIdA == b.proxyIdA && a.proxyIdB < b.proxyIdB);
        });

        dynamic_array<p2ProxyPair>& newPairs = task.jobNewPairs[index];
        p2PrepareJobArray(newPairs, int64_t(pairs.size()));
        p2ContactFilter* filter = task.registry->filter;
        for (size_t i = 0; i < pairs.size(); ++i)
        {
            if (i > 0 && pairs[i].proxyIdA == pairs[i - 1].proxyIdA && pairs[i].proxyIdB == pairs[i - 1].proxyIdB)
                continue;
            auto* proxyA = static_cast<p2AttachmentProxy*>(tree.GetUserData(pairs[i].proxyIdA));
            auto* proxyB = static_cast<p2AttachmentProxy*>(tree.GetUserData(pairs[i].proxyIdB));
            p2RigidBody* bodyA = proxyA->attachment->body;
            p2RigidBody* bodyB = proxyB->attachment->body;
            if (bodyA == bodyB || PairIsKnown(*bodyA, *bodyB, *proxyA, *proxyB) || !bodyB->ShouldCollideWith(*bodyA))
                continue;
            if (filter != nullptr && !filter->AllowCollision(proxyA->attachment, proxyB->attachment))
                continue;
            newPairs.push_back({proxyA, proxyB});
        }
    }

    void CreateContact(const p2ProxyPair& pair)
    {
        p2Contact* contact = p2Contact::Create(pair.proxyA->attachment, pair.proxyA->childIndex, pair.proxyB->attachment,
                                               pair.proxyB->childIndex, world->blockAllocator);
        if (contact != nullptr)
            registry->InsertContact(contact);
    }

    void Merge()
    {
        if (GetSolverTuning().jobOptions.useConsistencySorting)
        {
            p2JoinAndSortJobArrays(jobNewPairs, jobCount);
            const dynamic_array<p2ProxyPair>& sorted = jobNewPairs[0];
            for (size_t i = 0; i < sorted.size(); ++i)
            {
                if (i > 0 && NewPairKey(sorted[i]) == NewPairKey(sorted[i - 1]))
                    continue;
                CreateContact(sorted[i]);
            }
            return;
        }
        // Two ranges whose moved proxies overlap each other both find their pair.
        core::hash_set<uint64_t> taken;
        for (int32_t range = 0; range < jobCount; ++range)
        {
            for (const p2ProxyPair& pair : jobNewPairs[range])
            {
                if (jobCount > 1 && !taken.insert(NewPairKey(pair)).second)
                    continue;
                CreateContact(pair);
            }
        }
    }
};

class p2ContactsCollideTask : public p2RangedTask
{
public:
    p2ContactRegistry* registry;
    p2Contact** contacts;
    int32_t count;
    dynamic_array<p2Contact*> jobContacts[kMaxParallelForJobs];

    p2ContactsCollideTask(p2PhysicsWorld* owner, p2ContactRegistry& registryOfWorld, dynamic_array<p2Contact*>& array)
        : p2RangedTask(owner, GetSolverTuning().jobOptions.m_CollideContactsPerJob), registry(&registryOfWorld),
          contacts(array.data()), count(int32_t(array.size()))
    {
    }

    int32_t GetItemCount() const override { return count; }
    // Started without waiting: the driver waits for both arrays' tasks before either replay.
    void Execute() override { Run(&Job, this, false); }

    void Replay()
    {
        SyncFence(fence);
        p2ContactListener* listener = registry->EventListener();
        for (int32_t range = 0; range < jobCount; ++range)
        {
            for (p2Contact* c : jobContacts[range])
            {
                const uint32_t actions = c->flags;
                if ((actions & p2Contact::DeferDestroy) != 0)
                {
                    registry->DestroyContact(c);
                    continue;
                }
                c->flags &= ~uint32_t(p2Contact::AllDeferredActions);
                if ((actions & p2Contact::DeferWake) != 0)
                {
                    c->BodyB()->Wake();
                    c->BodyA()->Wake();
                }
                if (listener == nullptr)
                    continue;
                if ((actions & p2Contact::DeferBegan) != 0)
                    listener->ContactBegan(c);
                if ((actions & p2Contact::DeferBeforeSolve) != 0)
                    listener->BeforeContactSolve(c, &c->savedManifold);
                if ((actions & p2Contact::DeferEnded) != 0)
                    listener->ContactEnded(c);
            }
        }
    }

private:
    static void Job(void* userData, uint32_t index)
    {
        auto& task = *static_cast<p2ContactsCollideTask*>(userData);
        const ParallelForRange& range = task.ranges[index];
        dynamic_array<p2Contact*>& out = task.jobContacts[index];
        p2PrepareJobArray(out, range.count);
        const p2AabbTree& tree = task.registry->broadPhase.tree;
        p2ContactFilter* filter = task.registry->filter;
        const bool hasListener = task.registry->EventListener() != nullptr;
        for (int64_t i = range.first; i < range.first + range.count; ++i)
        {
            p2PrefetchContacts(task.contacts, size_t(range.first + range.count), size_t(i), tree);
            p2Contact* c = task.contacts[i];
            p2ShapeAttachment* a = c->attachmentA;
            p2ShapeAttachment* b = c->attachmentB;
            if (c->Has(p2Contact::Filter))
            {
                if (!b->body->ShouldCollideWith(*a->body) || (filter != nullptr && !filter->AllowCollision(a, b)))
                {
                    c->flags |= p2Contact::DeferDestroy;
                    out.push_back(c);
                    continue;
                }
                c->flags &= ~uint32_t(p2Contact::Filter);
            }
            if (!IsActiveContactBody(*c->BodyA()) && !IsActiveContactBody(*c->BodyB()))
                continue;
            const p2Bounds& fatA = tree.GetFatBounds(c->proxyIdA);
            const p2Bounds& fatB = tree.GetFatBounds(c->proxyIdB);
            if (!fatA.Overlaps(fatB))
            {
                c->flags |= p2Contact::DeferDestroy;
                out.push_back(c);
                continue;
            }
            c->UpdateDeferred(hasListener);
            if ((c->flags & p2Contact::AllDeferredActions) != 0)
                out.push_back(c);
        }
    }
};

// Forces of one body array.
class p2ClearBodyForcesTask : public p2RangedTask
{
public:
    p2RigidBody** items;
    int32_t count;

    p2ClearBodyForcesTask(p2PhysicsWorld* owner, dynamic_array<p2RigidBody*>& bodies)
        : p2RangedTask(owner, GetSolverTuning().jobOptions.m_ClearBodyForcesPerJob), items(bodies.data()),
          count(int32_t(bodies.size()))
    {
    }

    int32_t GetItemCount() const override { return count; }
    void Execute() override { Run(&Job, this, false); }
    void Wait() { SyncFence(fence); }

private:
    static void Job(void* userData, uint32_t index)
    {
        auto& task = *static_cast<p2ClearBodyForcesTask*>(userData);
        const ParallelForRange& range = task.ranges[index];
        for (int64_t i = range.first; i < range.first + range.count; ++i)
        {
            task.items[i]->force = {0.0f, 0.0f};
            task.items[i]->torque = 0.0f;
        }
    }
};

// Selects the sensor contacts whose touching state the sensor pass brings up to date.
class p2UpdateTriggerContactsTask : public p2RangedTask
{
public:
    p2ContactRegistry* registry;
    p2Contact** contacts;
    int32_t count;
    dynamic_array<p2Contact*> jobContacts[kMaxParallelForJobs];

    p2UpdateTriggerContactsTask(p2PhysicsWorld* owner, p2ContactRegistry& registryOfWorld, dynamic_array<p2Contact*>& array)
        : p2RangedTask(owner, GetSolverTuning().jobOptions.m_UpdateTriggerContactsPerJob),
          registry(&registryOfWorld), contacts(array.data()), count(int32_t(array.size()))
    {
    }

    int32_t GetItemCount() const override { return count; }
    void Execute() override { Run(&Job, this, false); }

    void UpdateSelected()
    {
        SyncFence(fence);
        for (int32_t range = 0; range < jobCount; ++range)
        {
            for (p2Contact* c : jobContacts[range])
                c->Update(registry->EventListener());
        }
    }

private:
    static void Job(void* userData, uint32_t index)
    {
        auto& task = *static_cast<p2UpdateTriggerContactsTask*>(userData);
        const ParallelForRange& range = task.ranges[index];
        dynamic_array<p2Contact*>& out = task.jobContacts[index];
        p2PrepareJobArray(out, range.count);
        for (int64_t i = range.first; i < range.first + range.count; ++i)
        {
            p2Contact* c = task.contacts[i];
            if (!c->Has(p2Contact::Enabled) || !c->IsSensor())
                continue;
            if (IsActiveContactBody(*c->BodyA()) || IsActiveContactBody(*c->BodyB()))
                out.push_back(c);
        }
    }
};

void p2PhysicsWorld::FindNewContactsParallel()
{
    p2FindNewContactsTask task(this, contacts);
    task.Execute();
}

void p2PhysicsWorld::CollideParallel()
{
    if (contacts.ordinaryContacts.empty() && contacts.continuousContacts.empty())
        return;
    p2ContactsCollideTask ordinary(this, contacts, contacts.ordinaryContacts);
    p2ContactsCollideTask continuous(this, contacts, contacts.continuousContacts);
    ordinary.Execute();
    continuous.Execute();
    SyncFence(ordinary.fence);
    SyncFence(continuous.fence);
    // The replay destroys contacts, which reorders the arrays the tasks walked; the tasks hold
    // their own lists, so nothing is skipped or seen twice.
    ordinary.Replay();
    continuous.Replay();
}

void p2PhysicsWorld::ClearForcesParallel()
{
    p2ClearBodyForcesTask moving(this, movingBodies);
    p2ClearBodyForcesTask statics(this, staticBodies);
    moving.Execute();
    statics.Execute();
    moving.Wait();
    statics.Wait();
}

void p2PhysicsWorld::UpdateTriggerContactsParallel()
{
    if (contacts.sensorContactCount == 0)
        return;
    p2UpdateTriggerContactsTask ordinary(this, contacts, contacts.ordinaryContacts);
    p2UpdateTriggerContactsTask continuous(this, contacts, contacts.continuousContacts);
    ordinary.Execute();
    continuous.Execute();
    SyncFence(ordinary.fence);
    SyncFence(continuous.fence);
    ordinary.UpdateSelected();
    continuous.UpdateSelected();
}
