// What the kit reports during a step is buffered by the scene's receiver and sent to the game
// objects afterwards as OnCollision… and OnTrigger… messages, in the order it was reported.
#pragma once
#include <cstdint>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>
#include "engine/core/math/Vector3.h"
#include "engine/objects/MessageHandler.h"
#include "engine/objects/Object.h"
#include "engine/physics3d/PhysXIntegration.h"

class Collider;
class Rigidbody;
class GameObject;

extern MessageId kOnTriggerEnter;
extern MessageId kOnTriggerExit;
extern MessageId kOnTriggerStay;
extern MessageId kForceRecreateCollider;

// One contact point as the kit reported it: the normal points towards side 0's collider.
struct ContactNode3D
{
    InstanceID collider0 = 0; // 0 when the collider's shape was removed
    InstanceID collider1 = 0;
    Vector3f point;
    Vector3f normal;
    float separation = 0;
};

// The native collision record a receiver gets with an OnCollision… message; `side` names the
// receiving side while the message is sent.
struct CollisionRecord
{
    uint32_t events = 0; // the kit's pair flags: touch found 4, persists 8, lost 16
    uint8_t side = 0;
    InstanceID rigidbody[2] = {0, 0}; // 0 for a static actor
    InstanceID collider[2] = {0, 0};  // 0 for a removed shape
    Vector3f impulse;                 // summed over the points, the same for both receivers
    Vector3f relativeVelocity;        // side 0's velocity minus side 1's
    std::vector<ContactNode3D> contacts;
};

class SimulationCallbackReceiver final : public physx::PxSimulationEventCallback
{
public:
    void onConstraintBreak(physx::PxConstraintInfo* constraints, physx::PxU32 count) override;
    void onWake(physx::PxRigidActor**, physx::PxU32) override {}
    void onSleep(physx::PxRigidActor**, physx::PxU32) override {}
    void onContact(const physx::PxContactPairHeader& header, const physx::PxContactPair* pairs, physx::PxU32 count) override;
    void onTrigger(physx::PxTriggerPair* pairs, physx::PxU32 count) override;

    // Sends the buffered reports with immediate destruction refused; a receiver destroyed
    // meanwhile is skipped.
    void DispatchSimulationEvents();
    // Marks the collider's remembered trigger pairs removed, so it gets no Exit either.
    void ForgetColliderPairs(const Collider& collider);
    // Pairs kept for exit only also get stay messages from now on.
    void PromoteColliderPairs(const Collider& collider);
    // The same for every collider on the body's actor.
    void ForgetRigidbodyPairs(const Rigidbody& body);
    void PromoteRigidbodyPairs(const Rigidbody& body);
    size_t GetRememberedTriggerPairCount() const { return m_StayPairs.entries.size() + m_ExitOnlyPairs.entries.size(); }
    // Empties every buffer and table (the kit scene goes away).
    void Clear();

private:
    using PairKey = std::pair<const physx::PxShape*, const physx::PxShape*>;
    struct TriggerEntry
    {
        bool removed = false;
        InstanceID trigger = 0, other = 0;
    };
    struct TriggerTable
    {
        std::map<PairKey, TriggerEntry> entries;
        std::vector<PairKey> removals;
        // The keys each collider takes part in, so a collider's pairs are found without a walk.
        std::unordered_map<InstanceID, std::vector<PairKey>> index;
        // Enters or revives the pair under both colliders.
        void Insert(const PairKey& key, const TriggerEntry& entry);
        // Colliders of the live entry, which is then marked removed; false without one.
        bool Remove(const PairKey& key, InstanceID& trigger, InstanceID& other);
        void Forget(InstanceID collider);
        void EraseRemoved();
        void Unindex(InstanceID collider, const PairKey& key);
    };
    struct TriggerEvent
    {
        uint32_t status;
        InstanceID trigger, other;
    };

    void DispatchTriggerEvents();
    void DispatchStays();
    void DispatchCollisions();
    // OnJointBreak with the joint's force, then the joint is destroyed.
    void DispatchJointBreaks();

    std::vector<TriggerEvent> m_TriggerEvents;
    std::vector<CollisionRecord> m_Collisions;
    std::vector<InstanceID> m_BrokenJoints;
    TriggerTable m_StayPairs;
    TriggerTable m_ExitOnlyPairs;
};

// The message to T's game object, the other side's body or game object, and the game objects of
// a trigger other side and of the trigger's own body when they differ.
void SendTriggerMessage(const MessageId& message, Collider& trigger, Collider& other);
