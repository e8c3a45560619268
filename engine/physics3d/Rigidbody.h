// A game object's simulated 3D body: one dynamic actor of the physics kit with the body's stored
// settings applied to it at once; colliders on the object or below it put their shapes on it.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>
#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Vector3.h"
#include "engine/objects/Component.h"
#include "engine/objects/Serialize.h"
#include "engine/physics3d/PhysXIntegration.h"

class Collider;
struct MessageData;
struct RootMotionData;

class Rigidbody : public Reder::Component
{
    REDER_DECLARE_CLASS(Rigidbody, Reder::Component)
    REDER_DECLARE_TRANSFER()
public:
    explicit Rigidbody(MemLabelId label);
    static void InitializeClass();

    void AwakeAfterLoad(AwakeMode mode) override;
    void CheckConsistency() override;
    void ResetToDefaults() override;
    void Deactivate(DeactivateMode mode) override;
    void CleanupBeforeDestroy() override;
    void SupportedMessageMaskChanged(uint32_t mask) override { UpdateContactReporting(mask); }
    // The contact-report bits of every shape on the actor follow the game object's receivers.
    void UpdateContactReporting(uint32_t mask);

    // Creates the actor, in the game object's scene when addToScene.
    void Create(bool addToScene);
    void ReleaseActor();

    Vector3f GetVelocity() const;
    void SetVelocity(const Vector3f& velocity);
    Vector3f GetAngularVelocity() const;
    void SetAngularVelocity(const Vector3f& velocity);
    float GetMass() const;
    void SetMass(float mass);
    bool GetIsKinematic() const { return m_IsKinematic; }
    void SetIsKinematic(bool kinematic);
    void SetUseGravity(bool use);
    int32_t GetConstraints() const { return m_Constraints; }
    void SetConstraints(int32_t constraints);
    void SetCollisionDetectionMode(int32_t mode);
    int32_t GetCollisionDetectionMode() const { return m_CollisionDetection; }
    bool GetDetectCollisions() const { return m_DetectCollisions; }
    // Off, the body's shapes take part in no collision and no query.
    void SetDetectCollisions(bool detect);
    // From then on the tensor and its rotation are the body's own: the shapes no longer set them.
    // A tensor with a component not above 1.1920929e-7 is refused with an error.
    void SetInertiaTensor(const Vector3f& tensor);
    void SetInertiaTensorRotation(const Quaternionf& rotation);
    // Fixes the mass centre (local to the body); the shapes no longer move it.
    void SetCenterOfMass(const Vector3f& center);
    void SetSolverIterations(int32_t count);
    void SetSolverVelocityIterations(int32_t count);
    // The actor's position (the Transform's without an actor).
    Vector3f GetPosition() const;
    // The actor's rotation after the automatic transform sync; the Transform's without an actor.
    Quaternionf GetRotation() const;
    // A kinematic body takes it as its target; teleport also moves the actor at once.
    void SetPosition(const Vector3f& position, bool teleport, bool followsTransform);
    // Refused with an error unless the quaternion has unit length (within 0.01).
    void SetRotation(const Quaternionf& rotation, bool teleport, bool followsTransform);
    // The Transform's pose: a kinematic body's target; another body is not interpolated until
    // the next step. Teleport also moves the actor when it is elsewhere.
    void FollowTransform(bool teleport);
    void MovePosition(const Vector3f& position);
    void MoveRotation(const Quaternionf& rotation);
    // Modes: 0 force, 1 impulse, 2 velocity change, 5 acceleration; others act as force.
    void AddForce(const Vector3f& force, int32_t mode);
    void AddForceAtPosition(const Vector3f& force, const Vector3f& position, int32_t mode);
    // Falls off with the distance of the nearest point of the body's shapes; radius 0 is full
    // force at any distance, beyond the radius nothing.
    void AddExplosionForce(float force, const Vector3f& position, float radius, float upwardsModifier, int32_t mode);
    bool IsSleeping() const;
    void SyncFromTransform();
    void UpdateMassDistribution();
    // Frozen axes: the mass centre keeps the Transform's coordinate and that velocity goes to zero;
    // a frozen rotation axis loses its tensor and angular velocity component.
    void ApplyConstraints();
    // An animator's root motion: a kinematic body moves there, a dynamic one gets the velocity
    // that covers the delta in one step, keeping the share of its fall the gravity weight gives.
    void OnAnimatorMove(RootMotionData& motion);
    // After a step: the actor's pose to the Transform (a kinematic body that follows its Transform
    // takes the Transform's pose instead).
    void WriteBack();
    // 0 none, 1 interpolate, 2 extrapolate.
    uint8_t GetInterpolation() const { return m_Interpolate; }
    void SetInterpolation(uint8_t mode);
    RigidbodyInterpolationRecord* GetInterpolationRecord() const { return m_InterpolationRecord.get(); }
    Rigidbody* GetParentBody() const { return m_ParentBody; }
    // The nearest body above this one other than exclude, and this body's place in its scene's depth lists.
    void UpdateParentBody(const Rigidbody* exclude = nullptr);
    void RefileInDepthList();

    physx::PxRigidDynamic* GetActor() const { return m_Actor; }
    bool IsAddedToScene() const { return m_AddedToScene; }
    // A dynamic body in a scene that sleeps is woken; anything else is left as it is.
    void WakeActor();
    // The colliders whose shapes sit on the actor.
    std::vector<Collider*> AttachedColliders() const;

private:
    void OnAnimatorMoveMessage(const MessageData& data);
    // Each collider still active and enabled builds its shape again, on the nearest body other than ignored.
    void ReattachColliders(const std::vector<Collider*>& colliders, Rigidbody* ignored);
    void UpdateInterpolationRecord();
    // Another body's interpolation restarts; with teleport the actor takes the pose at once.
    void TakePose(const physx::PxTransform& pose, bool teleport);
    // A kinematic body in a scene: the pending target (else the actor's pose) with one part replaced,
    // so that a position and a rotation set in one step both reach it.
    void SetKinematicTargetPosition(const Vector3f& position);
    void SetKinematicTargetRotation(const Quaternionf& rotation);
    physx::PxTransform KinematicTargetOrPose() const;
    physx::PxTransform PendingKinematicTarget();
    // The bodies below that have this one as their nearest body above look again, skipping exclude.
    void RelinkChildBodies(const Rigidbody* exclude);
    // The actor's pose turned to the rotation; false (with an error for a non-unit one) otherwise.
    bool PoseWithRotation(const Quaternionf& rotation, physx::PxTransform& pose) const;
    // The kit's mode and force for one of ours: 2 and 5 scale by the mass, 3, 4 and others are forces.
    physx::PxForceMode::Enum ConvertForceMode(int32_t mode, physx::PxVec3& force) const;
    // The nearest point of the shapes' world boxes and its squared distance (the centre of mass without shapes).
    Vector3f ClosestPointOnBounds(const Vector3f& position, float& squaredDistance) const;
    Vector3f GetWorldCenterOfMass() const;
    void UnlinkFromScene();
    void ApplySettings();
    void ApplyCCDFlags();

    float m_Mass;
    float m_Drag;
    float m_AngularDrag;
    bool m_UseGravity;
    bool m_IsKinematic;
    uint8_t m_Interpolate;
    int32_t m_Constraints;
    int32_t m_CollisionDetection;

    physx::PxRigidDynamic* m_Actor = nullptr;
    bool m_AddedToScene = false;
    // Set while Create runs: a collider it rebuilds that finds this body asks for no second actor.
    bool m_Creating = false;
    PhysicsScene* m_Scene = nullptr;
    bool m_KinematicFollowsTransform = false;
    bool m_ImplicitTensor = true;
    bool m_ImplicitCenterOfMass = true;
    bool m_DetectCollisions = true;
    // What the actor and its shapes were last given; a setter with the same value does nothing.
    int32_t m_AppliedCollisionDetection = 0;
    bool m_AppliedDetectCollisions = true;
    std::unique_ptr<RigidbodyInterpolationRecord> m_InterpolationRecord;
    Rigidbody* m_ParentBody = nullptr;
    int32_t m_DepthLink = -1;
};

template<class TransferFunction>
void Rigidbody::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Mass, "m_Mass");
    transfer.Transfer(m_Drag, "m_Drag");
    transfer.Transfer(m_AngularDrag, "m_AngularDrag");
    transfer.Transfer(m_UseGravity, "m_UseGravity");
    transfer.Transfer(m_IsKinematic, "m_IsKinematic");
    transfer.Transfer(m_Interpolate, "m_Interpolate");
    transfer.Align();
    if constexpr (TransferFunction::kIsReading)
    {
        // Version 1 stored only a rotation lock.
        if (transfer.IsVersionSmallerOrEqual(1))
        {
            bool freezeRotation = false;
            transfer.Transfer(freezeRotation, "m_FreezeRotation");
            m_Constraints = freezeRotation ? 112 : 0;
        }
    }
    transfer.Transfer(m_Constraints, "m_Constraints", 0xC00001);
    transfer.Transfer(m_CollisionDetection, "m_CollisionDetection", 0x800000);
}
