// The component that makes a GameObject a body of the 2D world. It owns one solver body in its
// GameObject's 2D physics scene while the GameObject is active, keeps the body's settings in step
// with its serialized fields, and ties colliders, joints and the manager's write-back to it.
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Vector2.h"
#include "engine/core/math/Vector3.h"
#include "engine/objects/Component.h"
#include "engine/objects/PPtr.h"
#include "engine/objects/Serialize.h"
#include "engine/physics2d/solver/RigidBody.h"

class Collider2D;
class PhysicsMaterial2D;
class Rigidbody2D;
class PhysicsScene2D;
struct p2Joint;

// Rigidbody2D numbers body types unlike the solver (0 static, 1 kinematic, 2 dynamic).
enum RigidbodyType2D : int32_t
{
    kRigidbodyDynamic = 0,
    kRigidbodyKinematic = 1,
    kRigidbodyStatic = 2,
};

enum RigidbodyInterpolation2D : int32_t
{
    kInterpolateNone = 0,
    kInterpolateInterpolate = 1,
    kInterpolateExtrapolate = 2,
};

enum RigidbodyConstraints2D : int32_t
{
    kFreezePositionX = 1,
    kFreezePositionY = 2,
    kFreezeRotation = 4,
};

// The poses the manager keeps per body for write-back and interpolation.
enum ForceMode2D : int32_t
{
    kForceMode2DForce = 0,
    kForceMode2DImpulse = 1,
};

struct RootMotionData;

struct Rigidbody2DInterpolation
{
    int32_t index = -1;
    Rigidbody2D* owner = nullptr;
    Vector3f previousPosition;
    Quaternionf previousRotation;
    Vector3f transformPosition;
    Quaternionf transformRotation;
    Vector3f currentPosition;
    Quaternionf currentRotation;
    Vector2f savedLinearVelocity;
    float savedAngularVelocity = 0.0f;
    bool previousPoseValid = false;
    bool linearVelocitySaved = false;
    bool angularVelocitySaved = false;

    // Previous pose invalid; previous and current become the transform pose.
    void ResetPoses();
    // End a pending move request: the saved velocity and drag go back into the solver body.
    void EndMovePosition();
    void EndMoveRotation();
    // Velocity towards the target for one step; the replaced velocity and drag are kept.
    void MovePosition(const Vector2f& target);
    void MoveRotation(float radians);
};

class Rigidbody2D : public Reder::Component
{
    REDER_DECLARE_CLASS(Rigidbody2D, Reder::Component)
    REDER_DECLARE_TRANSFER()
public:
    explicit Rigidbody2D(MemLabelId label);

    void AwakeAfterLoad(AwakeMode mode) override;
    void CheckConsistency() override;
    void ResetToDefaults() override;
    void Deactivate(DeactivateMode mode) override;
    // A component destroyed without deactivation must not leave its body in the world.
    void CleanupBeforeDestroy() override;

    void CreateBody();
    // The world is going away with the body in it: forget the body, its joints and the scene.
    void ForgetWorld();
    p2RigidBody* GetBody() const { return m_Body; }
    PhysicsScene2D* GetScene() const { return m_Scene; }
    Rigidbody2D* GetParentBody() const { return m_ParentBody; }
    Rigidbody2DInterpolation& GetInterpolation() { return m_Interpolation; }
    p2BodyMassSettings& GetMassSettings() { return m_MassSettings; }

    // Distinct colliders with shapes on the body, sorted by address.
    int32_t GetAttachedColliders(dynamic_array<Collider2D*>& out) const;
    void RefilterColliders();
    void UpdateConstraintJoints(bool removeOnly);
    void FindParentBody(const Rigidbody2D* skip);
    void ResortDepthList();
    void ResetInvalidPose();
    // Every Joint2D on the body's joint edges builds its solver joint again.
    void RecreateAttachedJoints();
    bool IsSleeping() const;
    bool IsAwake() const { return m_Body != nullptr && m_Body->IsAwake(); }
    void WakeBody();

    void SetBodyType(int32_t type, bool force);
    int32_t GetBodyType() const { return m_BodyType; }
    void SetSimulated(bool simulated, bool syncPose);
    bool GetSimulated() const { return m_Simulated; }
    void SetMass(float mass);
    float GetMass() const { return m_MassSettings.mass; }
    void SetUseAutoMass(bool on);
    bool GetUseAutoMass() const { return m_MassSettings.useAutoMass; }
    void SetUseFullKinematicContacts(bool on) { m_UseFullKinematicContacts = on; }
    bool GetUseFullKinematicContacts() const { return m_UseFullKinematicContacts; }
    void SetDrag(float drag);
    float GetDrag() const { return m_LinearDrag; }
    void SetAngularDrag(float drag);
    float GetAngularDrag() const { return m_AngularDrag; }
    void SetGravityScale(float scale);
    float GetGravityScale() const { return m_GravityScale; }
    void SetInterpolation(int32_t mode);
    int32_t GetInterpolationMode() const { return m_Interpolate; }
    void SetSleepMode(int32_t mode);
    int32_t GetSleepMode() const { return m_SleepingMode; }
    void SetSleepState(bool asleep);
    void SetCollisionDetection(int32_t mode);
    void SetConstraints(int32_t bits);
    int32_t GetConstraints() const { return m_Constraints; }
    void SetFreezeRotation(bool on);
    void SetMaterial(PPtr<PhysicsMaterial2D> material);
    PPtr<PhysicsMaterial2D> GetMaterial() const { return m_Material; }
    void SetCenterOfMass(const Vector2f& center);
    p2Joint* GetConstraintJoint(int32_t axis) const { return m_ConstraintJoints[axis]; }

    // Motion; angles in degrees. Without a solver body reads give zeros and writes do nothing.
    Vector2f GetPosition() const;
    void SetPosition(const Vector2f& position);
    float GetRotation() const;
    void SetRotation(float degrees);
    // The body reaches the target during the next step.
    void MovePosition(const Vector2f& target);
    void MoveRotation(float degrees);
    Vector2f GetVelocity() const;
    void SetVelocity(const Vector2f& velocity);
    float GetAngularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);
    // mode: kForceMode2DForce or kForceMode2DImpulse; dynamic bodies only.
    void AddForce(const Vector2f& force, int32_t mode);
    void AddForceAtPosition(const Vector2f& force, const Vector2f& position, int32_t mode);
    void AddTorque(float torque, int32_t mode);
    Vector2f GetPoint(const Vector2f& point) const;
    Vector2f GetRelativePoint(const Vector2f& point) const;
    Vector2f GetVector(const Vector2f& vector) const;
    Vector2f GetRelativeVector(const Vector2f& vector) const;
    Vector2f GetPointVelocity(const Vector2f& point) const;
    Vector2f GetRelativePointVelocity(const Vector2f& point) const;
    Vector2f GetWorldCenterOfMass() const;
    bool IsTouching(const Collider2D* collider) const;
    void OnAnimatorMove(RootMotionData& motion);

    static void InitializeClass();

    // Solver type for a body type: 3 and unknown values build a static body.
    static int32_t ToSolverBodyType(int32_t type);

    // Intrusive depth-list links, owned by the scene's lists.
    Rigidbody2D* m_DepthPrev = nullptr;
    Rigidbody2D* m_DepthNext = nullptr;
    int32_t m_Depth = -1;

private:
    void ApplySettings(AwakeMode mode);
    void OnLayersChanged(const MessageData&) { WakeBody(); }
    void OnAnimatorMoveMessage(const MessageData& data);
    void AttachCollidersInHierarchy();
    void RefreshChildParents(const Rigidbody2D* skip);
    void DestroyConstraintJoints();

    int32_t m_BodyType;
    bool m_Simulated;
    bool m_UseFullKinematicContacts;
    float m_LinearDrag;
    float m_AngularDrag;
    float m_GravityScale;
    PPtr<PhysicsMaterial2D> m_Material;
    int32_t m_Interpolate;
    int32_t m_SleepingMode;
    int32_t m_CollisionDetection;
    int32_t m_Constraints;

    // m_Mass, m_UseAutoMass and the centre-of-mass override, where the solver reads them.
    p2BodyMassSettings m_MassSettings;
    p2RigidBody* m_Body = nullptr;
    p2Joint* m_ConstraintJoints[2] = {nullptr, nullptr};
    Rigidbody2DInterpolation m_Interpolation;
    Rigidbody2D* m_ParentBody = nullptr;
    PhysicsScene2D* m_Scene = nullptr;
};

// The GameObject's own Rigidbody2D when active and not skip, else the nearest such ancestor's.
Rigidbody2D* FindRigidbody2DInParents(GameObject& gameObject, const Rigidbody2D* skip);
// The solver body's component, null for ground bodies.
inline Rigidbody2D* GetRigidbody2D(const p2RigidBody* body) { return body != nullptr ? static_cast<Rigidbody2D*>(body->userData) : nullptr; }

inline constexpr uint32_t kMetaBodyType2D = 0x800000;
inline constexpr uint32_t kMetaConstraints2D = 0xC00000;

template<class TransferFunction>
void Rigidbody2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(4);
    transfer.Transfer(m_BodyType, "m_BodyType", kMetaBodyType2D);
    transfer.Transfer(m_Simulated, "m_Simulated");
    transfer.Transfer(m_UseFullKinematicContacts, "m_UseFullKinematicContacts");
    transfer.Transfer(m_MassSettings.useAutoMass, "m_UseAutoMass");
    transfer.Align();
    transfer.Transfer(m_MassSettings.mass, "m_Mass");
    transfer.Transfer(m_LinearDrag, "m_LinearDrag");
    transfer.Transfer(m_AngularDrag, "m_AngularDrag");
    transfer.Transfer(m_GravityScale, "m_GravityScale");
    transfer.Transfer(m_Material, "m_Material");
    transfer.Transfer(m_Interpolate, "m_Interpolate");
    transfer.Transfer(m_SleepingMode, "m_SleepingMode");
    transfer.Transfer(m_CollisionDetection, "m_CollisionDetection");
    transfer.Transfer(m_Constraints, "m_Constraints", kMetaConstraints2D);
    if constexpr (TransferFunction::kIsReading)
    {
        // Older data: a fixed-angle flag (version 1) and a kinematic flag (version 3), read as
        // numbers so that an absent flag is told apart and keeps what was read.
        if (transfer.IsVersionSmallerOrEqual(1))
        {
            int32_t fixedAngle = -1;
            transfer.Transfer(fixedAngle, "m_FixedAngle");
            if (fixedAngle != -1)
                m_Constraints = fixedAngle != 0 ? (m_Constraints | kFreezeRotation) : (m_Constraints & ~kFreezeRotation);
        }
        if (transfer.IsVersionSmallerOrEqual(3))
        {
            int32_t isKinematic = -1;
            transfer.Transfer(isKinematic, "m_IsKinematic");
            if (isKinematic != -1)
                m_BodyType = isKinematic != 0 ? kRigidbodyKinematic : kRigidbodyDynamic;
        }
    }
}
