// The world's contacts: the broad phase that finds them, the list and the two arrays that hold
// them, and the filter and listener the world hands them.
#pragma once
#include "engine/core/containers/DynamicArray.h"
#include "engine/physics2d/solver/BroadPhase.h"

class p2PhysicsWorld;
class p2ContactFilter;
class p2ContactListener;
struct p2Contact;
struct p2AttachmentProxy;

struct p2ContactRegistry
{
    p2ProxyBroadPhase broadPhase;
    p2Contact* contactList;
    p2ContactFilter* filter;
    p2ContactListener* listener;
    p2PhysicsWorld* world;
    dynamic_array<p2Contact*> ordinaryContacts;
    dynamic_array<p2Contact*> continuousContacts;
    // Contacts with a sensor among them, so that the sensor pass costs nothing without any.
    int32_t sensorContactCount;

    p2ContactRegistry();

    void AddPair(p2AttachmentProxy* proxyA, p2AttachmentProxy* proxyB);
    void InsertContact(p2Contact* contact);
    void DestroyContact(p2Contact* contact);
    void DestroyAllContacts();

    dynamic_array<p2Contact*>& ArrayOf(const p2Contact* contact);
    // The listener contact events go to: none while only the default one, which ignores them
    // all, is set, so that no pass prepares or makes calls that do nothing.
    p2ContactListener* EventListener() const;
};
