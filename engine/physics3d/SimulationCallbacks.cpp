#include "engine/physics3d/SimulationCallbacks.h"
#include <algorithm>
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/ModuleInterfaces.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/physics3d/Collider.h"
#include "engine/physics3d/Joint.h"
#include "engine/physics3d/Rigidbody.h"

MessageId kOnTriggerEnter("OnTriggerEnter", kMessageSendToScripts, &Collider::s_TypeRecord);
MessageId kOnTriggerExit("OnTriggerExit", kMessageSendToScripts, &Collider::s_TypeRecord);
MessageId kOnTriggerStay("OnTriggerStay", kMessageSendToScripts | kMessageInComponentMask, &Collider::s_TypeRecord);
MessageId kForceRecreateCollider("ForceRecreateCollider", 0);

using namespace physx;

namespace
{
InstanceID IdOf(const void* userData)
{
    return userData != nullptr ? static_cast<const Object*>(userData)->GetInstanceID() : 0;
}

Joint* FindJoint(InstanceID id)
{
    return dynamic_cast<Joint*>(FindRegisteredObject(id));
}

bool IsOnActiveGameObject(const Joint& joint)
{
    return joint.GetGameObjectPtr() != nullptr && joint.GetGameObject().IsActive();
}

Collider* FindCollider(InstanceID id)
{
    return id != 0 ? dynamic_cast<Collider*>(FindRegisteredObject(id)) : nullptr;
}

Vector3f DynamicVelocity(const PxRigidActor* actor)
{
    if (actor == nullptr || actor->getType() != PxActorType::eRIGID_DYNAMIC)
        return Vector3f(0, 0, 0);
    return FromPx(static_cast<const PxRigidDynamic*>(actor)->getLinearVelocity());
}

bool CanReceiveStay(const GameObject* gameObject)
{
    const int32_t bit = kOnTriggerStay.GetIndex();
    return gameObject != nullptr && bit >= 0 && bit < 32 && (gameObject->GetSupportedMessageMask() & (1u << bit)) != 0;
}

GameObject* BodyOrOwnGameObject(Collider& collider)
{
    Rigidbody* body = collider.GetRigidbody();
    return body != nullptr ? body->GetGameObjectPtr() : collider.GetGameObjectPtr();
}

void SendToGameObject(GameObject* gameObject, const MessageId& message, Collider& argument)
{
    if (gameObject != nullptr)
        gameObject->SendMessage(message, MessageData{&Collider::s_TypeRecord, &argument});
}

// Side s's body, or its collider when the side is static.
GameObject* SideReceiver(const CollisionRecord& record, int side)
{
    if (Object* body = record.rigidbody[side] != 0 ? FindRegisteredObject(record.rigidbody[side]) : nullptr)
        if (Reder::Component* component = dynamic_cast<Reder::Component*>(body))
            return component->GetGameObjectPtr();
    Collider* collider = FindCollider(record.collider[side]);
    return collider != nullptr ? collider->GetGameObjectPtr() : nullptr;
}
} // namespace

void SendTriggerMessage(const MessageId& message, Collider& trigger, Collider& other)
{
    GameObject* triggerObject = trigger.GetGameObjectPtr();
    SendToGameObject(triggerObject, message, other);
    GameObject* otherReceiver = BodyOrOwnGameObject(other);
    SendToGameObject(otherReceiver, message, trigger);
    if (otherReceiver != other.GetGameObjectPtr() && other.GetIsTrigger())
        SendToGameObject(other.GetGameObjectPtr(), message, trigger);
    if (Rigidbody* body = trigger.GetRigidbody(); body != nullptr && body->GetGameObjectPtr() != triggerObject)
        SendToGameObject(body->GetGameObjectPtr(), message, other);
}

bool SimulationCallbackReceiver::TriggerTable::Remove(const PairKey& key, InstanceID& trigger, InstanceID& other)
{
    auto it = entries.find(key);
    if (it == entries.end() || it->second.removed)
        return false;
    it->second.removed = true;
    removals.push_back(key);
    trigger = it->second.trigger;
    other = it->second.other;
    return true;
}

void SimulationCallbackReceiver::TriggerTable::Insert(const PairKey& key, const TriggerEntry& entry)
{
    entries[key] = entry;
    for (InstanceID collider : {entry.trigger, entry.other})
    {
        std::vector<PairKey>& keys = index[collider];
        if (std::find(keys.begin(), keys.end(), key) == keys.end())
            keys.push_back(key);
    }
}

void SimulationCallbackReceiver::TriggerTable::Forget(InstanceID collider)
{
    auto found = index.find(collider);
    if (found == index.end())
        return;
    for (const PairKey& key : found->second)
        if (auto it = entries.find(key); it != entries.end() && !it->second.removed)
        {
            it->second.removed = true;
            removals.push_back(key);
        }
    index.erase(found);
}

void SimulationCallbackReceiver::TriggerTable::Unindex(InstanceID collider, const PairKey& key)
{
    auto found = index.find(collider);
    if (found == index.end())
        return;
    std::vector<PairKey>& keys = found->second;
    keys.erase(std::remove(keys.begin(), keys.end(), key), keys.end());
    if (keys.empty())
        index.erase(found);
}

void SimulationCallbackReceiver::TriggerTable::EraseRemoved()
{
    for (const PairKey& key : removals)
        if (auto it = entries.find(key); it != entries.end() && it->second.removed)
        {
            Unindex(it->second.trigger, key);
            Unindex(it->second.other, key);
            entries.erase(it);
        }
    removals.clear();
}

void SimulationCallbackReceiver::onConstraintBreak(PxConstraintInfo* constraints, PxU32 count)
{
    for (PxU32 i = 0; i < count; ++i)
    {
        const auto* joint = static_cast<const PxJoint*>(constraints[i].externalReference);
        const InstanceID id = joint != nullptr ? IdOf(joint->userData) : 0;
        if (id != 0 && FindRegisteredObject(id) != nullptr)
            m_BrokenJoints.push_back(id);
    }
}

void SimulationCallbackReceiver::DispatchJointBreaks()
{
    std::vector<InstanceID> broken;
    broken.swap(m_BrokenJoints);
    std::vector<float> forces(broken.size(), 0.0f);
    for (size_t i = 0; i < broken.size(); ++i)
        if (Joint* joint = FindJoint(broken[i]); joint != nullptr && IsOnActiveGameObject(*joint))
        {
            Vector3f linear, angular;
            joint->GetConstraintForce(linear, angular);
            forces[i] = Magnitude(linear);
        }
    for (size_t i = 0; i < broken.size(); ++i)
    {
        if (Joint* joint = FindJoint(broken[i]); joint != nullptr && IsOnActiveGameObject(*joint))
        {
            // The handlers may only queue destruction; the broken joint itself goes right after.
            const uint32_t previous = SetExecutionRestrictions(GetExecutionRestrictions() | kRestrictImmediateDestroy);
            joint->GetGameObject().SendMessage(kOnJointBreak, MessageData{&MessageParameterType::Float, &forces[i]});
            SetExecutionRestrictions(previous);
        }
        if (Joint* joint = FindJoint(broken[i]); joint != nullptr && joint->GetGameObjectPtr() != nullptr)
            DestroyObjectHighLevel(joint);
    }
}

void SimulationCallbackReceiver::onContact(const PxContactPairHeader& header, const PxContactPair* pairs, PxU32 count)
{
    if (header.flags & (PxContactPairHeaderFlag::eREMOVED_ACTOR_0 | PxContactPairHeaderFlag::eREMOVED_ACTOR_1))
        return;
    for (PxU32 i = 0; i < count; ++i)
    {
        const PxContactPair& pair = pairs[i];
        if (pair.flags & (PxContactPairFlag::eREMOVED_SHAPE_0 | PxContactPairFlag::eREMOVED_SHAPE_1))
            continue;
        CollisionRecord record;
        record.events = pair.events.bits;
        for (int side = 0; side < 2; ++side)
        {
            record.rigidbody[side] = header.actors[side] != nullptr ? IdOf(header.actors[side]->userData) : 0;
            record.collider[side] = IdOf(pair.shapes[side]->userData);
        }
        std::vector<PxContactPairPoint> points(pair.contactCount);
        pair.extractContacts(points.data(), pair.contactCount);
        for (const PxContactPairPoint& p : points)
        {
            record.contacts.push_back({record.collider[0], record.collider[1], FromPx(p.position), FromPx(p.normal), p.separation});
            record.impulse = record.impulse + FromPx(p.impulse);
        }
        record.relativeVelocity = DynamicVelocity(header.actors[0]) - DynamicVelocity(header.actors[1]);
        m_Collisions.push_back(std::move(record));
    }
}

void SimulationCallbackReceiver::onTrigger(PxTriggerPair* pairs, PxU32 count)
{
    for (PxU32 i = 0; i < count; ++i)
    {
        const PxTriggerPair& pair = pairs[i];
        TriggerEvent event{static_cast<uint32_t>(pair.status), 0, 0};
        if (pair.flags & (PxTriggerPairFlag::eREMOVED_SHAPE_TRIGGER | PxTriggerPairFlag::eREMOVED_SHAPE_OTHER))
        {
            // A removed shape is known only by its address: the remembered pair names the colliders.
            const PairKey key(pair.triggerShape, pair.otherShape);
            const bool inStay = m_StayPairs.Remove(key, event.trigger, event.other);
            const bool inExitOnly = m_ExitOnlyPairs.Remove(key, event.trigger, event.other);
            if (!inStay && !inExitOnly)
                continue;
        }
        else
        {
            event.trigger = IdOf(pair.triggerShape->userData);
            event.other = IdOf(pair.otherShape->userData);
        }
        m_TriggerEvents.push_back(event);
    }
}

void SimulationCallbackReceiver::ForgetColliderPairs(const Collider& collider)
{
    m_StayPairs.Forget(collider.GetInstanceID());
    m_ExitOnlyPairs.Forget(collider.GetInstanceID());
}

void SimulationCallbackReceiver::PromoteColliderPairs(const Collider& collider)
{
    auto found = m_ExitOnlyPairs.index.find(collider.GetInstanceID());
    if (found == m_ExitOnlyPairs.index.end())
        return;
    const std::vector<PairKey> keys = found->second;
    for (const PairKey& key : keys)
        if (auto it = m_ExitOnlyPairs.entries.find(key); it != m_ExitOnlyPairs.entries.end() && !it->second.removed)
            m_StayPairs.Insert(key, it->second);
}

void SimulationCallbackReceiver::ForgetRigidbodyPairs(const Rigidbody& body)
{
    for (Collider* collider : body.AttachedColliders())
        ForgetColliderPairs(*collider);
}

void SimulationCallbackReceiver::PromoteRigidbodyPairs(const Rigidbody& body)
{
    for (Collider* collider : body.AttachedColliders())
        PromoteColliderPairs(*collider);
}

void SimulationCallbackReceiver::Clear()
{
    m_TriggerEvents.clear();
    m_Collisions.clear();
    m_StayPairs = TriggerTable();
    m_ExitOnlyPairs = TriggerTable();
}

void SimulationCallbackReceiver::DispatchSimulationEvents()
{
    const uint32_t previous = SetExecutionRestrictions(GetExecutionRestrictions() | kRestrictImmediateDestroy);
    DispatchTriggerEvents();
    DispatchStays();
    DispatchCollisions();
    SetExecutionRestrictions(previous);
    DispatchJointBreaks();
    m_StayPairs.EraseRemoved();
    m_ExitOnlyPairs.EraseRemoved();
}

void SimulationCallbackReceiver::DispatchTriggerEvents()
{
    std::vector<TriggerEvent> events;
    events.swap(m_TriggerEvents);
    for (const TriggerEvent& event : events)
    {
        Collider* trigger = FindCollider(event.trigger);
        Collider* other = FindCollider(event.other);
        if (trigger == nullptr || other == nullptr || trigger->GetShape() == nullptr || other->GetShape() == nullptr)
            continue;
        const PairKey key(trigger->GetShape(), other->GetShape());
        if (event.status == PxPairFlag::eNOTIFY_TOUCH_LOST)
        {
            InstanceID ignoredTrigger, ignoredOther;
            m_StayPairs.Remove(key, ignoredTrigger, ignoredOther);
            m_ExitOnlyPairs.Remove(key, ignoredTrigger, ignoredOther);
            SendTriggerMessage(kOnTriggerExit, *trigger, *other);
        }
        else if (event.status == PxPairFlag::eNOTIFY_TOUCH_FOUND)
        {
            const bool stay = CanReceiveStay(trigger->GetGameObjectPtr()) || CanReceiveStay(other->GetGameObjectPtr()) ||
                              CanReceiveStay(BodyOrOwnGameObject(*other)) || CanReceiveStay(BodyOrOwnGameObject(*trigger));
            TriggerTable& table = stay ? m_StayPairs : m_ExitOnlyPairs;
            table.Insert(key, TriggerEntry{false, event.trigger, event.other});
            SendTriggerMessage(kOnTriggerEnter, *trigger, *other);
        }
    }
}

void SimulationCallbackReceiver::DispatchStays()
{
    std::vector<std::pair<PairKey, TriggerEntry>> staying;
    for (const auto& [key, entry] : m_StayPairs.entries)
        if (!entry.removed)
            staying.emplace_back(key, entry);
    for (const auto& [key, entry] : staying)
    {
        Collider* trigger = FindCollider(entry.trigger);
        Collider* other = FindCollider(entry.other);
        if (trigger != nullptr && other != nullptr && trigger->GetShape() == key.first && other->GetShape() == key.second)
            SendTriggerMessage(kOnTriggerStay, *trigger, *other);
        else
        {
            InstanceID ignoredTrigger, ignoredOther;
            m_StayPairs.Remove(key, ignoredTrigger, ignoredOther);
        }
    }
}

void SimulationCallbackReceiver::DispatchCollisions()
{
    std::vector<CollisionRecord> records;
    records.swap(m_Collisions);
    for (CollisionRecord& record : records)
    {
        for (const MessageId* message : {&kOnCollisionEnter, &kOnCollisionExit, &kOnCollisionStay})
        {
            const uint32_t event = message == &kOnCollisionEnter  ? PxPairFlag::eNOTIFY_TOUCH_FOUND
                                   : message == &kOnCollisionExit ? PxPairFlag::eNOTIFY_TOUCH_LOST
                                                                  : PxPairFlag::eNOTIFY_TOUCH_PERSISTS;
            if ((record.events & event) == 0)
                continue;
            for (uint8_t side = 0; side < 2; ++side)
            {
                record.side = side;
                if (GameObject* receiver = SideReceiver(record, side))
                    receiver->SendMessage(*message, MessageData{&MessageParameterType::Collision, &record});
            }
        }
    }
}
