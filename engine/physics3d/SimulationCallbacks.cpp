#include "engine/physics3d/SimulationCallbacks.h"
#include <algorithm>
#include "engine/objects/GameObject.h"
#include "engine/objects/ModuleInterfaces.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/physics3d/Collider.h"
#include "engine/physics3d/Rigidbody.h"

MessageId kOnTriggerEnter("OnTriggerEnter", kMessageSendToScripts | kMessageInComponentMask, &Collider::s_TypeRecord);
MessageId kOnTriggerExit("OnTriggerExit", kMessageSendToScripts | kMessageInComponentMask, &Collider::s_TypeRecord);
MessageId kOnTriggerStay("OnTriggerStay", kMessageSendToScripts | kMessageInComponentMask, &Collider::s_TypeRecord);

using namespace physx;

namespace
{
Collider* ColliderOf(PxShape* shape)
{
    return shape ? static_cast<Collider*>(shape->userData) : nullptr;
}

Vector3f VelocityOf(Collider* collider)
{
    Rigidbody* body = collider ? collider->GetAttachedRigidbody() : nullptr;
    return body ? body->GetVelocity() : Vector3f(0, 0, 0);
}

void Describe(Collider* other, CollisionRecord& record)
{
    if (other == nullptr)
        return;
    record.collider = other->GetInstanceID();
    if (Rigidbody* body = other->GetAttachedRigidbody())
        record.rigidbody = body->GetInstanceID();
    record.gameObject = other->GetGameObjectPtr() ? other->GetGameObject().GetInstanceID() : 0;
}

// The record as the other side sees it: normals and relative velocity flip, the impulse does not.
CollisionRecord Mirror(const CollisionRecord& record, Collider* receiver)
{
    CollisionRecord mirrored = record;
    mirrored.collider = 0;
    mirrored.rigidbody = 0;
    mirrored.gameObject = 0;
    Describe(receiver, mirrored);
    mirrored.relativeVelocity = -record.relativeVelocity;
    for (ContactPoint3D& c : mirrored.contacts)
    {
        c.normal = -c.normal;
        std::swap(c.thisCollider, c.otherCollider);
    }
    return mirrored;
}

void Send(InstanceID colliderID, const MessageId& message, const MessageData& data)
{
    Collider* collider = static_cast<Collider*>(FindRegisteredObject(colliderID));
    if (collider == nullptr || collider->GetGameObjectPtr() == nullptr)
        return;
    collider->GetGameObject().SendMessage(message, data);
}
} // namespace

void SimulationCallbackReceiver::onConstraintBreak(PxConstraintInfo*, PxU32 count)
{
    m_BrokenJoints += static_cast<int32_t>(count);
}

void SimulationCallbackReceiver::onContact(const PxContactPairHeader&, const PxContactPair* pairs, PxU32 count)
{
    for (PxU32 i = 0; i < count; ++i)
    {
        const PxContactPair& pair = pairs[i];
        Collider* a = (pair.flags & PxContactPairFlag::eREMOVED_SHAPE_0) ? nullptr : ColliderOf(pair.shapes[0]);
        Collider* b = (pair.flags & PxContactPairFlag::eREMOVED_SHAPE_1) ? nullptr : ColliderOf(pair.shapes[1]);
        const MessageId* message = pair.events.isSet(PxPairFlag::eNOTIFY_TOUCH_FOUND)   ? &kOnCollisionEnter
                                   : pair.events.isSet(PxPairFlag::eNOTIFY_TOUCH_LOST) ? &kOnCollisionExit
                                                                                        : &kOnCollisionStay;
        Event event{message, a ? a->GetInstanceID() : 0, b ? b->GetInstanceID() : 0, CollisionRecord(), true};
        // Seen from a: the other is b.
        Describe(b, event.record);
        event.record.relativeVelocity = VelocityOf(b) - VelocityOf(a);
        std::vector<PxContactPairPoint> points(pair.contactCount);
        pair.extractContacts(points.data(), pair.contactCount);
        for (const PxContactPairPoint& p : points)
        {
            // The kit's normals point from the second shape to the first: towards a.
            event.record.contacts.push_back({FromPx(p.position), FromPx(p.normal), event.receiver, event.other, p.separation});
            event.record.impulse = event.record.impulse + FromPx(p.impulse);
        }
        m_Events.push_back(std::move(event));
    }
}

void SimulationCallbackReceiver::onTrigger(PxTriggerPair* pairs, PxU32 count)
{
    for (PxU32 i = 0; i < count; ++i)
    {
        const PxTriggerPair& pair = pairs[i];
        if (pair.flags & (PxTriggerPairFlag::eREMOVED_SHAPE_TRIGGER | PxTriggerPairFlag::eREMOVED_SHAPE_OTHER))
            continue; // a collider that went away gets no Exit
        Collider* trigger = ColliderOf(pair.triggerShape);
        Collider* other = ColliderOf(pair.otherShape);
        if (trigger == nullptr || other == nullptr)
            continue;
        const bool found = pair.status == PxPairFlag::eNOTIFY_TOUCH_FOUND;
        m_Events.push_back({found ? &kOnTriggerEnter : &kOnTriggerExit, trigger->GetInstanceID(), other->GetInstanceID(), CollisionRecord(), false});
        TriggerPair key{trigger->GetInstanceID(), other->GetInstanceID()};
        auto it = std::find_if(m_StayingTriggers.begin(), m_StayingTriggers.end(),
                               [&](const TriggerPair& p) { return p.trigger == key.trigger && p.other == key.other; });
        if (found && it == m_StayingTriggers.end())
            m_StayingTriggers.push_back(key);
        else if (!found && it != m_StayingTriggers.end())
            m_StayingTriggers.erase(it);
    }
}

void SimulationCallbackReceiver::ForgetCollider(InstanceID collider)
{
    m_StayingTriggers.erase(std::remove_if(m_StayingTriggers.begin(), m_StayingTriggers.end(),
                                           [collider](const TriggerPair& p) { return p.trigger == collider || p.other == collider; }),
                            m_StayingTriggers.end());
    for (Event& event : m_Events)
        if (!event.isCollision && (event.receiver == collider || event.other == collider))
            event.message = nullptr;
}

void SimulationCallbackReceiver::Dispatch()
{
    std::vector<Event> events;
    events.swap(m_Events);
    std::vector<InstanceID> enteredThisStep;
    for (Event& event : events)
    {
        if (event.message == nullptr)
            continue;
        if (event.isCollision)
        {
            Collider* a = static_cast<Collider*>(FindRegisteredObject(event.receiver));
            Collider* b = static_cast<Collider*>(FindRegisteredObject(event.other));
            const MessageData first{&MessageParameterType::Collision, &event.record};
            if (a)
                Send(event.receiver, *event.message, first);
            if (b)
            {
                const CollisionRecord mirrored = Mirror(event.record, a);
                Send(event.other, *event.message, MessageData{&MessageParameterType::Collision, &mirrored});
            }
            continue;
        }
        Collider* trigger = static_cast<Collider*>(FindRegisteredObject(event.receiver));
        Collider* other = static_cast<Collider*>(FindRegisteredObject(event.other));
        if (trigger == nullptr || other == nullptr)
            continue;
        Send(event.receiver, *event.message, MessageData{&Collider::s_TypeRecord, other});
        Send(event.other, *event.message, MessageData{&Collider::s_TypeRecord, trigger});
    }
    // Pairs still inside get a stay message each step.
    for (const TriggerPair& pair : std::vector<TriggerPair>(m_StayingTriggers))
    {
        Collider* trigger = static_cast<Collider*>(FindRegisteredObject(pair.trigger));
        Collider* other = static_cast<Collider*>(FindRegisteredObject(pair.other));
        if (trigger == nullptr || other == nullptr)
            continue;
        Send(pair.trigger, kOnTriggerStay, MessageData{&Collider::s_TypeRecord, other});
        Send(pair.other, kOnTriggerStay, MessageData{&Collider::s_TypeRecord, trigger});
    }
}
