#include "engine/physics2d/PhysicsContacts2D.h"
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/jobs/ParallelFor.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/MessageHandler.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Physics2DSettings.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/physics2d/solver/Contact.h"
#include "engine/physics2d/solver/PhysicsWorld.h"

MessageId kOnCollisionEnter2D("OnCollisionEnter2D", 9, &MessageParameterType::Collision2D);
MessageId kOnCollisionExit2D("OnCollisionExit2D", 9, &MessageParameterType::Collision2D);
MessageId kOnCollisionStay2D("OnCollisionStay2D", 9, &MessageParameterType::Collision2D);
MessageId kOnTriggerEnter2D("OnTriggerEnter2D", 1, &Collider2D::s_TypeRecord);
MessageId kOnTriggerExit2D("OnTriggerExit2D", 1, &Collider2D::s_TypeRecord);
MessageId kOnTriggerStay2D("OnTriggerStay2D", 1, &Collider2D::s_TypeRecord);

namespace
{
constexpr int32_t kMinPairsPerReportJob2D = 100;

Collider2D* ColliderOf2D(const p2ShapeAttachment* attachment)
{
    return static_cast<Collider2D*>(attachment->userData);
}

// Left out when it sits on its collider's own GameObject, which gets the message anyway.
Rigidbody2D* MessageRigidbody2D(Rigidbody2D* body, const Collider2D* collider)
{
    return body != nullptr && body->GetGameObjectPtr() == collider->GetGameObjectPtr() ? nullptr : body;
}

Vector2f ContactVector2D(p2Vector2 v)
{
    return Vector2f(v.x, v.y);
}

} // namespace

PhysicsContacts2D::PhysicsContacts2D(MemLabelId label) : m_PairIndices(label), m_Pairs(label), m_Pool(label)
{
}

PhysicsContacts2D::~PhysicsContacts2D()
{
    // The pool frees every record; contacts that outlive the bookkeeping must not point into it.
    for (ContactPair2D* pair : m_Pairs)
        for (int32_t i = 0; i < pair->slotCount; ++i)
            if (pair->slots[i].contact != nullptr)
            {
                pair->slots[i].contact->componentIndex = -1;
                pair->slots[i].contact->componentData = nullptr;
            }
}

bool AreCollidersTouching2D(const Collider2D* a, const Collider2D* b)
{
    if (a == nullptr || b == nullptr || a == b || a->GetScene() == nullptr || a->GetScene() != b->GetScene() || a->GetScene()->GetWorld() == nullptr)
        return false;
    const ContactPair2D* pair = a->GetScene()->GetContacts().FindPair(a, b);
    return pair != nullptr && pair->enabled && (pair->state == kContactEnter || pair->state == kContactStay);
}

ContactPair2D* PhysicsContacts2D::FindPair(const Collider2D* a, const Collider2D* b) const
{
    auto it = m_PairIndices.find(MakeColliderPairKey(a, b));
    return it != m_PairIndices.end() ? m_Pairs[size_t(it->second)] : nullptr;
}

int32_t PhysicsContacts2D::IndexOfPair(const ContactPair2D* pair) const
{
    auto it = m_PairIndices.find(pair->key);
    return it != m_PairIndices.end() ? it->second : -1;
}

void PhysicsContacts2D::BeginContact(p2Contact* contact)
{
    if (contact->Has(p2Contact::UserDisabled))
        contact->flags &= ~uint32_t(p2Contact::Enabled);
    bool enabled = contact->Has(p2Contact::Enabled);
    p2ShapeAttachment* first = contact->attachmentA;
    p2ShapeAttachment* second = contact->attachmentB;
    Collider2D* colliderFirst = ColliderOf2D(first);
    Collider2D* colliderSecond = ColliderOf2D(second);
    if (colliderFirst == nullptr || colliderSecond == nullptr)
        return;
    bool swapped = colliderFirst->GetInstanceID() > colliderSecond->GetInstanceID();
    Collider2D* colliderA = swapped ? colliderSecond : colliderFirst;
    Collider2D* colliderB = swapped ? colliderFirst : colliderSecond;
    p2ShapeAttachment* shapeA = swapped ? second : first;
    p2ShapeAttachment* shapeB = swapped ? first : second;
    int32_t childA = swapped ? contact->childIndexB : contact->childIndexA;
    int32_t childB = swapped ? contact->childIndexA : contact->childIndexB;
    bool isTrigger = first->isSensor || second->isSensor;

    auto fillSlot = [&](ContactPair2D& pair) {
        ContactSlot2D& slot = pair.slots[pair.slotCount];
        slot = ContactSlot2D{};
        slot.enabled = enabled;
        slot.contact = contact;
        slot.shapeA = shapeA;
        slot.shapeB = shapeB;
        slot.childA = childA;
        slot.childB = childB;
        contact->componentIndex = pair.slotCount;
        ++pair.slotCount;
    };

    ColliderPairKey key(colliderA, colliderB);
    auto it = m_PairIndices.find(key);
    if (it != m_PairIndices.end())
    {
        ContactPair2D& pair = *m_Pairs[size_t(it->second)];
        if (isTrigger)
        {
            pair.isTrigger = true;
            ++pair.touchingCount;
        }
        else if (pair.slotCount >= kMaxContactSlots2D)
        {
            // A full pair ignores the contact for its whole life.
            contact->componentIndex = kContactSlotIgnored;
            return;
        }
        else
        {
            pair.isTrigger = false;
            ++pair.touchingCount;
            fillSlot(pair);
        }
        contact->componentData = &pair;
        if (pair.recreating)
        {
            if (pair.enabled)
                contact->flags = (contact->flags | p2Contact::Enabled) & ~uint32_t(p2Contact::UserDisabled);
            else
                contact->flags = (contact->flags & ~uint32_t(p2Contact::Enabled)) | p2Contact::UserDisabled;
        }
        else
        {
            pair.enabled = enabled;
            if (pair.state == kContactExit)
                pair.state = kContactStay;
            else if (pair.state == kContactEnterExit)
                pair.state = kContactEnter;
        }
        return;
    }

    ContactPair2D* pair = m_Pool.Allocate();
    pair->slotCount = 0;
    pair->state = kContactEnter;
    pair->touchingCount = 1;
    pair->colliderA = colliderA;
    pair->colliderB = colliderB;
    pair->rigidbodyA = GetRigidbody2D(colliderA->GetShapeBody());
    pair->rigidbodyB = GetRigidbody2D(colliderB->GetShapeBody());
    pair->receiver = nullptr;
    pair->key = key;
    pair->enabled = enabled;
    pair->isTrigger = isTrigger;
    pair->recreating = false;
    pair->swapped = swapped;
    m_PairIndices.insert(key, int32_t(m_Pairs.size()));
    m_Pairs.push_back(pair);
    contact->componentData = pair;
    if (!isTrigger)
        fillSlot(*pair);
}

void PhysicsContacts2D::EndContact(p2Contact* contact)
{
    contact->flags = (contact->flags | p2Contact::Enabled) & ~uint32_t(p2Contact::UserDisabled);
    int32_t slotIndex = contact->componentIndex;
    ContactPair2D* pair = static_cast<ContactPair2D*>(contact->componentData);
    if (slotIndex == kContactSlotIgnored || pair == nullptr)
        return;
    --pair->touchingCount;
    if (!pair->isTrigger && slotIndex >= 0 && slotIndex < pair->slotCount)
    {
        if (pair->state == kContactEnter || pair->state == kContactEnterExit)
            pair->slots[slotIndex].contact = nullptr;
        else
        {
            int32_t last = pair->slotCount - 1;
            if (slotIndex != last)
            {
                pair->slots[slotIndex] = pair->slots[last];
                if (pair->slots[slotIndex].contact != nullptr)
                    pair->slots[slotIndex].contact->componentIndex = slotIndex;
            }
            --pair->slotCount;
        }
    }
    contact->componentIndex = -1;
    contact->componentData = nullptr;
    if (pair->touchingCount <= 0 && !pair->recreating)
    {
        if (pair->state == kContactStay)
            pair->state = kContactExit;
        else if (pair->state == kContactEnter)
            pair->state = kContactEnterExit;
    }
}

void PhysicsContacts2D::UpdateSlotManifold(ContactPair2D& pair, ContactSlot2D& slot, p2Contact* contact, bool withPoints)
{
    p2WorldContactManifold world;
    world.Compute(contact->manifold, contact->BodyA()->transform, contact->radiusA, contact->BodyB()->transform, contact->radiusB);
    Vector2f normal = ContactVector2D(world.normal);
    slot.normal = pair.swapped ? normal : -normal;
    slot.pointCount = contact->manifold.pointCount;
    if (!withPoints)
        return;
    for (int32_t i = 0; i < slot.pointCount; ++i)
    {
        slot.points[i] = ContactVector2D(world.points[i]);
        slot.separations[i] = world.separations[i];
    }
}

void PhysicsContacts2D::PreSolve(p2Contact* contact)
{
    int32_t slotIndex = contact->componentIndex;
    ContactPair2D* pair = static_cast<ContactPair2D*>(contact->componentData);
    if (slotIndex == kContactSlotIgnored || pair == nullptr)
        return;
    pair->enabled = contact->Has(p2Contact::Enabled);
    if (slotIndex < 0 || slotIndex >= pair->slotCount)
        return;
    ContactSlot2D& slot = pair->slots[slotIndex];
    UpdateSlotManifold(*pair, slot, contact, true);
    if (slot.stamp == m_StepStamp)
        return;
    const p2RigidBody* bodyA = slot.shapeA->body;
    const p2RigidBody* bodyB = slot.shapeB->body;
    for (int32_t i = 0; i < slot.pointCount; ++i)
    {
        p2Vector2 p{slot.points[i].x, slot.points[i].y};
        p2Vector2 velocityB = bodyB->linearVelocity + Cross(bodyB->angularVelocity, p - bodyB->sweep.c);
        p2Vector2 velocityA = bodyA->linearVelocity + Cross(bodyA->angularVelocity, p - bodyA->sweep.c);
        slot.relativeVelocities[i] = ContactVector2D(velocityB - velocityA);
        slot.normalImpulses[i] = 0.0f;
        slot.tangentImpulses[i] = 0.0f;
    }
    slot.stamp = m_StepStamp;
}

void PhysicsContacts2D::PostSolve(p2Contact* contact, const p2PostSolveImpulses* impulses)
{
    int32_t slotIndex = contact->componentIndex;
    ContactPair2D* pair = static_cast<ContactPair2D*>(contact->componentData);
    if (pair == nullptr || slotIndex < 0 || slotIndex >= pair->slotCount)
        return;
    ContactSlot2D& slot = pair->slots[slotIndex];
    UpdateSlotManifold(*pair, slot, contact, false);
    for (int32_t i = 0; i < slot.pointCount && i < impulses->count; ++i)
    {
        slot.normalImpulses[i] += impulses->normalImpulses[i];
        slot.tangentImpulses[i] += impulses->tangentImpulses[i];
    }
}

void PhysicsContacts2D::MarkColliderRecreating(const Collider2D* collider)
{
    for (ContactPair2D* pair : m_Pairs)
    {
        if (pair->colliderA != collider && pair->colliderB != collider)
            continue;
        pair->recreating = true;
        pair->state = kContactStay;
    }
}

void PhysicsContacts2D::CompactSlots(ContactPair2D& pair)
{
    for (int32_t i = 0; i < pair.slotCount;)
    {
        if (pair.slots[i].contact != nullptr)
        {
            ++i;
            continue;
        }
        int32_t last = pair.slotCount - 1;
        if (i != last)
        {
            pair.slots[i] = pair.slots[last];
            if (pair.slots[i].contact != nullptr)
                pair.slots[i].contact->componentIndex = i;
        }
        --pair.slotCount;
    }
}

void PhysicsContacts2D::RemovePairAt(int32_t index)
{
    ContactPair2D* pair = m_Pairs[size_t(index)];
    for (int32_t i = 0; i < pair->slotCount; ++i)
    {
        if (p2Contact* contact = pair->slots[i].contact)
        {
            contact->componentIndex = -1;
            contact->componentData = nullptr;
        }
    }
    m_PairIndices.erase(pair->key);
    int32_t last = int32_t(m_Pairs.size()) - 1;
    if (index != last)
    {
        m_Pairs[size_t(index)] = m_Pairs[size_t(last)];
        m_PairIndices[m_Pairs[size_t(index)]->key] = index;
    }
    m_Pairs.pop_back();
    m_Pool.Free(pair);
}

bool PhysicsContacts2D::ReportPair(ContactPair2D& pair, bool recordMessages, ReportLists& lists)
{
    if (pair.recreating)
    {
        pair.recreating = false;
        if (pair.touchingCount <= 0)
            pair.state = kContactExit;
    }
    ContactMessage2D* recorded = nullptr;
    dynamic_array<ContactMessage2D>& list = pair.isTrigger ? lists.triggers : lists.collisions;
    if (recordMessages)
    {
        bool qualifies = pair.state != kContactStay || (pair.rigidbodyA != nullptr && !pair.rigidbodyA->IsSleeping()) ||
                         (pair.rigidbodyB != nullptr && !pair.rigidbodyB->IsSleeping());
        if (qualifies)
        {
            const MessageId* message;
            if (pair.state == kContactEnter || pair.state == kContactEnterExit)
                message = pair.isTrigger ? &kOnTriggerEnter2D : &kOnCollisionEnter2D;
            else if (pair.state == kContactExit)
                message = pair.isTrigger ? &kOnTriggerExit2D : &kOnCollisionExit2D;
            else
                message = pair.isTrigger ? &kOnTriggerStay2D : &kOnCollisionStay2D;
            ContactMessage2D record{message, pair.colliderA, pair.colliderB, MessageRigidbody2D(pair.rigidbodyA, pair.colliderA),
                                    MessageRigidbody2D(pair.rigidbodyB, pair.colliderB), nullptr};
            if (!pair.isTrigger)
            {
                record.pair = lists.pool.Allocate();
                *record.pair = pair;
            }
            list.push_back(record);
            recorded = &list.back();
        }
    }
    if (pair.touchingCount != pair.slotCount && pair.slotCount > 0)
        lists.compact.push_back(&pair);
    if (pair.state == kContactEnter)
    {
        pair.state = kContactStay;
        return false;
    }
    if (pair.state == kContactStay)
        return false;
    if (pair.state == kContactEnterExit && recorded != nullptr)
    {
        ContactMessage2D exit = *recorded;
        exit.message = pair.isTrigger ? &kOnTriggerExit2D : &kOnCollisionExit2D;
        if (!pair.isTrigger)
        {
            recorded->pair->state = kContactEnter;
            exit.pair = lists.pool.Allocate();
            *exit.pair = pair;
            exit.pair->slotCount = 0;
            exit.pair->state = kContactExit;
            exit.pair->touchingCount = 0;
        }
        list.push_back(exit);
    }
    return true;
}

void PhysicsContacts2D::ReportContacts(const Collider2D* collider, bool sendMessages)
{
    if (m_Pairs.empty())
        return;
    Physics2DSettings* settings = GetPhysics2DSettings();
    bool parallel = collider == nullptr && settings != nullptr && settings->GetJobOptions().useMultithreading;
    if (parallel)
        ReportParallel(sendMessages);
    else
        ReportSerial(collider, sendMessages);
}

void PhysicsContacts2D::ReportSerial(const Collider2D* collider, bool sendMessages)
{
    bool recordMessages = sendMessages && !m_Sending;
    ReportLists lists(kMemTempAlloc);
    for (int32_t i = 0; i < int32_t(m_Pairs.size());)
    {
        ContactPair2D& pair = *m_Pairs[size_t(i)];
        if (collider != nullptr && pair.colliderA != collider && pair.colliderB != collider)
        {
            ++i;
            continue;
        }
        bool remove = ReportPair(pair, recordMessages, lists);
        for (ContactPair2D* compact : lists.compact)
            CompactSlots(*compact);
        lists.compact.clear();
        if (remove)
            RemovePairAt(i);
        else
            ++i;
    }
    if (recordMessages)
        SendMessages(lists.triggers, lists.collisions);
}

struct PhysicsContacts2D::ReportJobs
{
    PhysicsContacts2D* owner;
    bool recordMessages;
    int32_t count;
    ParallelForRange ranges[kMaxParallelForJobs];
    ReportLists* lists[kMaxParallelForJobs];
};

void PhysicsContacts2D::ReportJob(void* userData, uint32_t index)
{
    ReportJobs& jobs = *static_cast<ReportJobs*>(userData);
    ReportLists& lists = *jobs.lists[index];
    const ParallelForRange& range = jobs.ranges[index];
    for (int64_t i = range.first; i < range.first + range.count; ++i)
    {
        ContactPair2D* pair = jobs.owner->m_Pairs[size_t(i)];
        if (ReportPair(*pair, jobs.recordMessages, lists))
            lists.remove.push_back(pair);
    }
}

void PhysicsContacts2D::ReportParallel(bool sendMessages)
{
    ReportJobs jobs{};
    jobs.owner = this;
    jobs.recordMessages = sendMessages && !m_Sending;
    jobs.count = SetupParallelForJobCount(jobs.ranges, int64_t(m_Pairs.size()), kMinPairsPerReportJob2D);
    for (int32_t j = 0; j < jobs.count; ++j)
        jobs.lists[j] = REDER_NEW(ReportLists, kMemTempJobAlloc)(kMemTempJobAlloc);
    JobFence fence;
    ScheduleJobForEach(fence, &PhysicsContacts2D::ReportJob, &jobs, uint32_t(jobs.count));
    SyncFence(fence);

    for (int32_t j = 0; j < jobs.count; ++j)
    {
        for (ContactPair2D* pair : jobs.lists[j]->compact)
            if (pair->touchingCount != pair->slotCount && pair->slotCount > 0)
                CompactSlots(*pair);
        for (ContactPair2D* pair : jobs.lists[j]->remove)
        {
            int32_t index = IndexOfPair(pair);
            if (index >= 0 && m_Pairs[size_t(index)] == pair)
                RemovePairAt(index);
        }
    }
    if (jobs.recordMessages)
        for (int32_t j = 0; j < jobs.count; ++j)
            SendMessages(jobs.lists[j]->triggers, jobs.lists[j]->collisions);
    for (int32_t j = 0; j < jobs.count; ++j)
        REDER_DELETE(jobs.lists[j], kMemTempJobAlloc);
}

void PhysicsContacts2D::RemoveColliderContacts(const Collider2D* collider)
{
    for (int32_t i = 0; i < int32_t(m_Pairs.size());)
    {
        const ContactPair2D& pair = *m_Pairs[size_t(i)];
        if (pair.colliderA == collider || pair.colliderB == collider)
            RemovePairAt(i);
        else
            ++i;
    }
}

void PhysicsContacts2D::SendMessages(const dynamic_array<ContactMessage2D>& triggers, const dynamic_array<ContactMessage2D>& collisions)
{
    if ((triggers.empty() && collisions.empty()) || m_Sending)
        return;
    uint32_t previous = SetExecutionRestrictions(GetExecutionRestrictions() | kRestrictImmediateDestroy);
    m_Sending = true;
    auto deliver = [](Reder::Component* component, const MessageId& message, const MessageData& data) {
        if (component != nullptr && component->GetGameObjectPtr() != nullptr)
            component->GetGameObject().SendMessage(message, data);
    };
    for (const ContactMessage2D& record : triggers)
    {
        MessageData otherB{TypeOf<Collider2D>(), record.colliderB};
        MessageData otherA{TypeOf<Collider2D>(), record.colliderA};
        deliver(record.colliderA, *record.message, otherB);
        deliver(record.rigidbodyA, *record.message, otherB);
        deliver(record.colliderB, *record.message, otherA);
        deliver(record.rigidbodyB, *record.message, otherA);
    }
    for (const ContactMessage2D& record : collisions)
    {
        MessageData value{&MessageParameterType::Collision2D, record.pair};
        record.pair->receiver = record.colliderA;
        deliver(record.colliderA, *record.message, value);
        deliver(record.rigidbodyA, *record.message, value);
        record.pair->receiver = record.colliderB;
        deliver(record.colliderB, *record.message, value);
        deliver(record.rigidbodyB, *record.message, value);
    }
    m_Sending = false;
    SetExecutionRestrictions(previous);
}
