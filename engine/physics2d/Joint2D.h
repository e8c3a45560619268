// The base of the 2D joints: it ties its GameObject's Rigidbody2D to a connected Rigidbody2D, or
// to the scene's ground body, through one solver joint, rebuilt whenever a setting it was built
// from changes. AnchoredJoint2D adds a point on each end and can place the connected one itself.
#pragma once
#include <cmath>
#include <cstdint>
#include "engine/core/math/Vector2.h"
#include "engine/objects/Behaviour.h"
#include "engine/objects/PPtr.h"
#include "engine/objects/Serialize.h"

class PhysicsScene2D;
class Rigidbody2D;
struct p2Joint;
struct p2JointSpec;
struct p2RigidBody;

extern MessageId kOnJointBreak2D;

class Joint2D : public Behaviour
{
    REDER_DECLARE_CLASS(Joint2D, Behaviour)
    REDER_DECLARE_TRANSFER()
public:
    explicit Joint2D(MemLabelId label);

    void AwakeAfterLoad(AwakeMode mode) override;
    void CheckConsistency() override;
    void ResetToDefaults() override;
    void Deactivate(DeactivateMode mode) override;
    void CleanupBeforeDestroy() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    virtual void CreateJoint() = 0;
    virtual void DestroyJoint(bool reset);
    void Recreate(bool reset);

    // Refused with a warning for a body of another physics scene.
    void SetConnectedBody(InstanceID body);
    Rigidbody2D* GetConnectedBody() const;
    void SetEnableCollision(bool on);
    bool GetEnableCollision() const { return m_EnableCollision; }
    void SetBreakForce(float force);
    float GetBreakForce() const { return m_BreakForce; }
    void SetBreakTorque(float torque);
    float GetBreakTorque() const { return m_BreakTorque; }
    // Zero for steps below 0.0001 and without a solver joint.
    Vector2f GetReactionForce(float timeStep) const;
    float GetReactionTorque(float timeStep) const;
    // The last step's reaction force (by length) or torque (signed) beyond a finite limit.
    bool ShouldBreak(float inverseStep) const;

    p2Joint* GetSolverJoint() const { return m_Joint; }
    PhysicsScene2D* GetScene() const { return m_Scene; }
    // The body (or its world) is going away and takes the solver joint with it.
    void ForgetSolverJoint() { m_Joint = nullptr; m_AnchorsConfigured = false; }
    // The whole world is going away: forget its scene as well.
    void ForgetWorld() { ForgetSolverJoint(); m_Scene = nullptr; }

protected:
    // Checks the two bodies, then builds the solver joint from the kind's definition.
    void FinishCreateJoint(p2JointSpec& definition);
    p2RigidBody* GetOwnSolverBody() const;
    p2RigidBody* GetConnectedSolverBody() const;
    // False when the connected body's GameObject is missing or inactive: nothing is built.
    bool ConnectedBodyUsable() const;
    void UpdateBreakableState();

    bool m_EnableCollision;
    PPtr<Rigidbody2D> m_ConnectedRigidBody;
    float m_BreakForce;
    float m_BreakTorque;
    bool m_AnchorsConfigured = false;
    InstanceID m_LastConnectedBody = 0;
    p2Joint* m_Joint = nullptr;
    PhysicsScene2D* m_Scene = nullptr;
};

class AnchoredJoint2D : public Joint2D
{
    REDER_DECLARE_CLASS(AnchoredJoint2D, Joint2D)
    REDER_DECLARE_TRANSFER()
public:
    explicit AnchoredJoint2D(MemLabelId label);

    void CheckConsistency() override;
    void ResetToDefaults() override;

    void SetAnchor(const Vector2f& anchor);
    const Vector2f& GetAnchor() const { return m_Anchor; }
    void SetConnectedAnchor(const Vector2f& anchor);
    const Vector2f& GetConnectedAnchor() const { return m_ConnectedAnchor; }
    void SetAutoConfigureConnectedAnchor(bool on);
    bool GetAutoConfigureConnectedAnchor() const { return m_AutoConfigureConnectedAnchor; }

protected:
    // Both anchors in their bodies' scaled local spaces; auto-configuration stores the connected one.
    void ComputeSolverAnchors(Vector2f& anchorA, Vector2f& anchorB);
    float GetAnchorDistance(const Vector2f& anchorA, const Vector2f& anchorB) const;
    // The two anchors as world points on their solver bodies; false while either body is missing.
    bool GetWorldAnchors(const Vector2f& anchorA, const Vector2f& anchorB, Vector2f& worldA, Vector2f& worldB) const;

    bool m_AutoConfigureConnectedAnchor;
    Vector2f m_Anchor;
    Vector2f m_ConnectedAnchor;
};

// A body going away: every Joint2D on it destroys its solver joint (reset: the joint or its
// GameObject is about to be destroyed too).
void DestroyJoint2DsOfBody(p2RigidBody& body, bool reset);

template<class TransferFunction>
void Joint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(4);
    transfer.Transfer(m_EnableCollision, "m_EnableCollision");
    transfer.Align();
    transfer.Transfer(m_ConnectedRigidBody, "m_ConnectedRigidBody");
    transfer.Transfer(m_BreakForce, "m_BreakForce");
    transfer.Transfer(m_BreakTorque, "m_BreakTorque");
}

template<class TransferFunction>
void AnchoredJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_AutoConfigureConnectedAnchor, "m_AutoConfigureConnectedAnchor");
    transfer.Align();
    transfer.Transfer(m_Anchor, "m_Anchor");
    transfer.Transfer(m_ConnectedAnchor, "m_ConnectedAnchor", 0x800000);
    if constexpr (TransferFunction::kIsReading)
    {
        if (transfer.IsVersionSmallerOrEqual(3))
            m_AutoConfigureConnectedAnchor = false;
    }
}
