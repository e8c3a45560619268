// What the kit reports during a step is buffered by the scene's receiver and sent to the game
// objects afterwards as OnCollision… and OnTrigger… messages, in the order it was reported.
#pragma once
#include <cstdint>
#include <vector>
#include "engine/core/math/Vector3.h"
#include "engine/objects/MessageHandler.h"
#include "engine/objects/Object.h"
#include "engine/physics3d/PhysXIntegration.h"

class Collider;

extern MessageId kOnTriggerEnter;
extern MessageId kOnTriggerExit;
extern MessageId kOnTriggerStay;

struct ContactPoint3D
{
    Vector3f point;
    Vector3f normal; // points towards the receiver's collider
    InstanceID thisCollider = 0;
    InstanceID otherCollider = 0;
    float separation = 0;
};

// The native collision record a receiver gets with an OnCollision… message.
struct CollisionRecord
{
    InstanceID collider = 0;      // the other collider; 0 when its shape was removed
    InstanceID rigidbody = 0;     // the other collider's body, if any
    InstanceID gameObject = 0;    // the other collider's game object
    Vector3f impulse;             // total impulse, the same for both receivers
    Vector3f relativeVelocity;    // the other body's velocity relative to the receiver's
    std::vector<ContactPoint3D> contacts;
};

class SimulationCallbackReceiver final : public physx::PxSimulationEventCallback
{
public:
    void onConstraintBreak(physx::PxConstraintInfo* constraints, physx::PxU32 count) override;
    void onWake(physx::PxRigidActor**, physx::PxU32) override {}
    void onSleep(physx::PxRigidActor**, physx::PxU32) override {}
    void onContact(const physx::PxContactPairHeader& header, const physx::PxContactPair* pairs, physx::PxU32 count) override;
    void onTrigger(physx::PxTriggerPair* pairs, physx::PxU32 count) override;

    // Sends the buffered reports; a receiver destroyed meanwhile is skipped.
    void Dispatch();
    // Drops the pending trigger stays of a collider that goes away, so it gets no Exit either.
    void ForgetCollider(InstanceID collider);

private:
    struct Event
    {
        const MessageId* message;
        InstanceID receiver, other; // colliders
        CollisionRecord record;     // as the first receiver sees it
        bool isCollision;
    };
    struct TriggerPair
    {
        InstanceID trigger, other;
    };
    std::vector<Event> m_Events;
    std::vector<TriggerPair> m_StayingTriggers;
    int32_t m_BrokenJoints = 0;
};
