#include "engine/physics2d/solver/PhysicsWorld.h"
#include <new>
#include "engine/core/memory/Memory.h"
#include "engine/physics2d/solver/Contact.h"
#include "engine/physics2d/solver/Joint.h"

namespace
{
const size_t kInitialMovingBodies = 1024;
const size_t kInitialStaticBodies = 16;

void LinkFront(p2JointLink& link, p2JointLink*& head)
{
    link.prev = nullptr;
    link.next = head;
    if (head != nullptr)
        head->prev = &link;
    head = &link;
}

void Unlink(p2JointLink& link, p2JointLink*& head)
{
    if (link.prev != nullptr)
        link.prev->next = link.next;
    if (link.next != nullptr)
        link.next->prev = link.prev;
    if (head == &link)
        head = link.next;
    link.prev = nullptr;
    link.next = nullptr;
}
}

p2PhysicsWorld::p2PhysicsWorld(p2Vector2 gravityVector)
    : blockAllocator(kMemPhysics2D), scratchStack(kMemPhysics2D), flags(ClearForces), bodyList(nullptr),
      jointList(nullptr), bodyCount(0), jointCount(0), movingBodies(kMemPhysics2D), staticBodies(kMemPhysics2D),
      gravity(gravityVector), allowSleep(true), inverseDtPrevious(0.0f), warmStarting(true), continuousPhysics(true),
      discreteIslandCount(0), continuousIslandCount(0), stepComplete(true), subStepping(false)
{
    contacts.world = this;
    movingBodies.reserve(kInitialMovingBodies);
    staticBodies.reserve(kInitialStaticBodies);
}

p2PhysicsWorld::~p2PhysicsWorld()
{
    // The tree goes whole, so proxies are not removed one by one; the block allocator then
    // returns every body, attachment, contact and joint at once.
    for (p2RigidBody* body = bodyList; body != nullptr; body = body->next)
    {
        for (p2ShapeAttachment* a = body->attachmentList; a != nullptr; a = a->next)
        {
            a->proxyCount = 0;
            a->Release(blockAllocator);
        }
    }
}

p2RigidBody* p2PhysicsWorld::CreateBody(const p2RigidBodySpec& record)
{
    if (IsLocked())
        return nullptr;
    p2RigidBody* body = new (blockAllocator.Allocate(int32_t(sizeof(p2RigidBody)))) p2RigidBody(record, this);
    body->next = bodyList;
    if (bodyList != nullptr)
        bodyList->prev = body;
    bodyList = body;
    ++bodyCount;
    dynamic_array<p2RigidBody*>& array = body->IsStatic() ? staticBodies : movingBodies;
    body->arrayIndex = int32_t(array.size());
    array.push_back(body);
    return body;
}

void p2PhysicsWorld::RemoveFromArray(p2RigidBody* body, dynamic_array<p2RigidBody*>& array)
{
    p2RigidBody* last = array.back();
    array[size_t(body->arrayIndex)] = last;
    last->arrayIndex = body->arrayIndex;
    array.pop_back();
    body->arrayIndex = -1;
}

void p2PhysicsWorld::MoveToArray(p2RigidBody* body, bool toStatic)
{
    RemoveFromArray(body, toStatic ? movingBodies : staticBodies);
    dynamic_array<p2RigidBody*>& array = toStatic ? staticBodies : movingBodies;
    body->arrayIndex = int32_t(array.size());
    array.push_back(body);
}

void p2PhysicsWorld::DestroyBody(p2RigidBody* body)
{
    if (IsLocked())
        return;
    while (body->jointList != nullptr)
        DestroyJoint(body->jointList->joint);
    while (body->contactList != nullptr)
        contacts.DestroyContact(body->contactList->contact);
    while (body->attachmentList != nullptr)
    {
        p2ShapeAttachment* a = body->attachmentList;
        body->attachmentList = a->next;
        a->DestroyProxies(contacts.broadPhase);
        a->Release(blockAllocator);
        a->~p2ShapeAttachment();
        blockAllocator.Free(a, int32_t(sizeof(p2ShapeAttachment)));
        --body->attachmentCount;
    }

    if (body->prev != nullptr)
        body->prev->next = body->next;
    if (body->next != nullptr)
        body->next->prev = body->prev;
    if (bodyList == body)
        bodyList = body->next;
    --bodyCount;
    RemoveFromArray(body, body->IsStatic() ? staticBodies : movingBodies);
    body->~p2RigidBody();
    blockAllocator.Free(body, int32_t(sizeof(p2RigidBody)));
}

void p2PhysicsWorld::RefilterContactsBetween(p2RigidBody* bodyA, p2RigidBody* bodyB)
{
    for (p2ContactLink* link = bodyB->contactList; link != nullptr; link = link->next)
    {
        if (link->other == bodyA)
            link->contact->FlagForFiltering();
    }
}

p2Joint* p2PhysicsWorld::CreateJoint(const p2JointSpec& record)
{
    if (IsLocked() || record.bodyA == nullptr || record.bodyB == nullptr)
        return nullptr;
    p2Joint* joint = p2JointFactory::Build(record, blockAllocator);
    if (joint == nullptr)
        return nullptr;

    joint->prev = nullptr;
    joint->next = jointList;
    if (jointList != nullptr)
        jointList->prev = joint;
    jointList = joint;
    ++jointCount;

    joint->linkA = {joint->bodyB, joint, nullptr, nullptr};
    LinkFront(joint->linkA, joint->bodyA->jointList);
    joint->linkB = {joint->bodyA, joint, nullptr, nullptr};
    LinkFront(joint->linkB, joint->bodyB->jointList);

    if (!record.collideConnected)
        RefilterContactsBetween(record.bodyA, record.bodyB);
    return joint;
}

void p2PhysicsWorld::DestroyJoint(p2Joint* joint)
{
    if (IsLocked() || joint == nullptr)
        return;
    bool collideConnected = joint->collideConnected;
    if (joint->prev != nullptr)
        joint->prev->next = joint->next;
    if (joint->next != nullptr)
        joint->next->prev = joint->prev;
    if (jointList == joint)
        jointList = joint->next;

    p2RigidBody* bodyA = joint->bodyA;
    p2RigidBody* bodyB = joint->bodyB;
    bodyA->Wake();
    bodyB->Wake();
    Unlink(joint->linkA, bodyA->jointList);
    Unlink(joint->linkB, bodyB->jointList);
    p2JointFactory::Release(joint, blockAllocator);
    --jointCount;

    if (!collideConnected)
        RefilterContactsBetween(bodyA, bodyB);
}
