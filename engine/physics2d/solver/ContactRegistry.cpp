#include "engine/physics2d/solver/ContactRegistry.h"
#include "engine/physics2d/solver/Contact.h"
#include "engine/physics2d/solver/PhysicsWorld.h"

namespace
{
const size_t kInitialContactCapacity = 1024;

p2ContactFilter& DefaultFilter()
{
    static p2ContactFilter filter;
    return filter;
}

p2ContactListener& DefaultListener()
{
    static p2ContactListener listener;
    return listener;
}

void LinkFront(p2ContactLink& link, p2ContactLink*& head)
{
    link.prev = nullptr;
    link.next = head;
    if (head != nullptr)
        head->prev = &link;
    head = &link;
}

void Unlink(p2ContactLink& link, p2ContactLink*& head)
{
    if (link.prev != nullptr)
        link.prev->next = link.next;
    if (link.next != nullptr)
        link.next->prev = link.prev;
    if (head == &link)
        head = link.next;
}

bool BothAttachmentsMatch(const p2Contact& c, const p2AttachmentProxy& a, const p2AttachmentProxy& b)
{
    return c.attachmentA == a.attachment && c.attachmentB == b.attachment && c.childIndexA == a.childIndex &&
           c.childIndexB == b.childIndex;
}
}

bool p2ContactFilter::AllowCollision(p2ShapeAttachment* a, p2ShapeAttachment* b)
{
    if (a->groupIndex == b->groupIndex && a->groupIndex != 0)
        return a->groupIndex > 0;
    return (a->maskBits & b->categoryBits) != 0 && (a->categoryBits & b->maskBits) != 0;
}

p2ContactRegistry::p2ContactRegistry()
    : contactList(nullptr), filter(&DefaultFilter()), listener(&DefaultListener()), world(nullptr),
      ordinaryContacts(kMemPhysics2D), continuousContacts(kMemPhysics2D), sensorContactCount(0)
{
    ordinaryContacts.reserve(kInitialContactCapacity);
    continuousContacts.reserve(kInitialContactCapacity);
}

p2ContactListener* p2ContactRegistry::EventListener() const
{
    return listener == &DefaultListener() ? nullptr : listener;
}

dynamic_array<p2Contact*>& p2ContactRegistry::ArrayOf(const p2Contact* contact)
{
    return contact->Has(p2Contact::Continuous) ? continuousContacts : ordinaryContacts;
}

void p2ContactRegistry::AddPair(p2AttachmentProxy* proxyA, p2AttachmentProxy* proxyB)
{
    p2ShapeAttachment* a = proxyA->attachment;
    p2ShapeAttachment* b = proxyB->attachment;
    p2RigidBody* bodyA = a->body;
    p2RigidBody* bodyB = b->body;
    if (bodyA == bodyB)
        return;
    for (p2ContactLink* link = bodyB->contactList; link != nullptr; link = link->next)
    {
        if (link->other != bodyA)
            continue;
        if (BothAttachmentsMatch(*link->contact, *proxyA, *proxyB) || BothAttachmentsMatch(*link->contact, *proxyB, *proxyA))
            return;
    }
    if (!bodyB->ShouldCollideWith(*bodyA))
        return;
    if (filter != nullptr && !filter->AllowCollision(a, b))
        return;
    p2Contact* contact = p2Contact::Create(a, proxyA->childIndex, b, proxyB->childIndex, world->blockAllocator);
    if (contact == nullptr)
        return;
    InsertContact(contact);
}

void p2ContactRegistry::InsertContact(p2Contact* contact)
{
    p2ShapeAttachment* a = contact->attachmentA;
    p2ShapeAttachment* b = contact->attachmentB;
    p2RigidBody* bodyA = a->body;
    p2RigidBody* bodyB = b->body;
    if (!a->isSensor && !b->isSensor &&
        (bodyA->Has(p2RigidBody::ContinuousDetection) || bodyB->Has(p2RigidBody::ContinuousDetection)))
        contact->flags |= p2Contact::Continuous;

    dynamic_array<p2Contact*>& array = ArrayOf(contact);
    contact->arrayIndex = int32_t(array.size());
    array.push_back(contact);
    if (contact->IsSensor())
        ++sensorContactCount;

    contact->prev = nullptr;
    contact->next = contactList;
    if (contactList != nullptr)
        contactList->prev = contact;
    contactList = contact;

    contact->linkA.other = bodyB;
    contact->linkA.contact = contact;
    LinkFront(contact->linkA, bodyA->contactList);
    contact->linkB.other = bodyA;
    contact->linkB.contact = contact;
    LinkFront(contact->linkB, bodyB->contactList);

    // A sensor on a moving body does not wake what it touches; one on a static body does.
    bool anySensor = a->isSensor || b->isSensor;
    bool sensorsMove = (!a->isSensor || !bodyA->IsStatic()) && (!b->isSensor || !bodyB->IsStatic());
    if (anySensor && sensorsMove)
        return;
    if (!bodyA->Has(p2RigidBody::HoldAsleep))
        bodyA->Wake();
    if (!bodyB->Has(p2RigidBody::HoldAsleep))
        bodyB->Wake();
}

void p2ContactRegistry::DestroyContact(p2Contact* contact)
{
    if (p2ContactListener* events = EventListener(); events != nullptr && contact->IsTouching())
        events->ContactEnded(contact);

    if (contact->prev != nullptr)
        contact->prev->next = contact->next;
    if (contact->next != nullptr)
        contact->next->prev = contact->prev;
    if (contactList == contact)
        contactList = contact->next;

    if (contact->IsSensor())
        --sensorContactCount;
    dynamic_array<p2Contact*>& array = ArrayOf(contact);
    p2Contact* last = array.back();
    array[size_t(contact->arrayIndex)] = last;
    last->arrayIndex = contact->arrayIndex;
    array.pop_back();

    Unlink(contact->linkA, contact->BodyA()->contactList);
    Unlink(contact->linkB, contact->BodyB()->contactList);
    p2Contact::Destroy(contact, world->blockAllocator);
}

void p2ContactRegistry::DestroyAllContacts()
{
    broadPhase.moveBuffer.clear();
    while (contactList != nullptr)
        DestroyContact(contactList);
}

void p2PhysicsWorld::FindNewContacts()
{
    p2ProxyBroadPhase& broadPhase = contacts.broadPhase;
    broadPhase.CollectPairs();
    for (const p2ProxyIdPair& pair : broadPhase.pairBuffer)
    {
        auto* proxyA = static_cast<p2AttachmentProxy*>(broadPhase.tree.GetUserData(pair.proxyIdA));
        auto* proxyB = static_cast<p2AttachmentProxy*>(broadPhase.tree.GetUserData(pair.proxyIdB));
        contacts.AddPair(proxyA, proxyB);
    }
}

void p2PhysicsWorld::CollideContacts(dynamic_array<p2Contact*>& array)
{
    const p2AabbTree& tree = contacts.broadPhase.tree;
    for (size_t i = 0; i < array.size();)
    {
        p2PrefetchContacts(array.data(), array.size(), i, tree);
        p2Contact* c = array[i];
        p2RigidBody* bodyA = c->BodyA();
        p2RigidBody* bodyB = c->BodyB();
        if (c->Has(p2Contact::Filter))
        {
            p2ShapeAttachment* a = c->attachmentA;
            p2ShapeAttachment* b = c->attachmentB;
            if (!bodyB->ShouldCollideWith(*bodyA) || (contacts.filter != nullptr && !contacts.filter->AllowCollision(a, b)))
            {
                contacts.DestroyContact(c);
                continue;
            }
            c->flags &= ~uint32_t(p2Contact::Filter);
        }
        bool activeA = bodyA->IsAwake() && !bodyA->IsStatic();
        bool activeB = bodyB->IsAwake() && !bodyB->IsStatic();
        if (!activeA && !activeB)
        {
            ++i;
            continue;
        }
        if (!tree.GetFatBounds(c->proxyIdA).Overlaps(tree.GetFatBounds(c->proxyIdB)))
        {
            contacts.DestroyContact(c);
            continue;
        }
        c->Update(contacts.EventListener());
        ++i;
    }
}
