// A joint connects the Rigidbody of its game object to a second body, or to a fixed point in the
// world when none is set, through one local frame on each side built from its anchor and axis.
#pragma once
#include "engine/core/math/Vector3.h"
#include "engine/objects/Component.h"
#include "engine/objects/PPtr.h"
#include "engine/objects/Serialize.h"
#include "engine/physics3d/physx/PhysXApi.h"

class Rigidbody;

class Joint : public Reder::Component
{
    REDER_DECLARE_CLASS(Joint, Reder::Component)
public:
    explicit Joint(MemLabelId label);

    void AwakeAfterLoad(AwakeMode mode) override;
    void CheckConsistency() override;
    void ResetToDefaults() override;
    void Deactivate(DeactivateMode mode) override;
    void CleanupBeforeDestroy() override;

    // Instance ID 0 is the world; re-creates the joint on an active game object.
    void SetConnectedBody(InstanceID body);
    Rigidbody* GetConnectedBody() const;
    void SetAxis(const Vector3f& axis);
    const Vector3f& GetAxis() const { return m_Axis; }
    void SetAnchor(const Vector3f& anchor);
    const Vector3f& GetAnchor() const { return m_Anchor; }
    void SetConnectedAnchor(const Vector3f& anchor);
    const Vector3f& GetConnectedAnchor() const { return m_ConnectedAnchor; }
    void SetAutoConfigureConnectedAnchor(bool on);
    void SetEnableCollision(bool on);
    void SetEnablePreprocessing(bool on);
    void SetMassScale(float scale);
    void SetConnectedMassScale(float scale);
    void SetBreakForce(float force) { m_BreakForce = force; }
    void SetBreakTorque(float torque) { m_BreakTorque = torque; }
    // Zero vectors without a kit joint.
    void GetConstraintForce(Vector3f& linear, Vector3f& angular) const;
    void WakeBodies();

    virtual void Create() = 0;
    // Bit 1 rebuilds the rotation of both frames, bit 2 their positions.
    virtual void UpdateFrames(int flags) = 0;

    physx::PxJoint* GetKitJoint() const { return m_Joint; }
    // The kit joint exists and has not broken.
    bool IsUsable() const;

    template<class TransferFunction>
    void TransferConnection(TransferFunction& transfer);
    template<class TransferFunction>
    void TransferSettings(TransferFunction& transfer);

protected:
    // World anchor, axis and normal of the joint (a near-zero axis acts as (1, 0, 0)).
    void CalculateGlobalFrame(Vector3f& anchor, Vector3f& axis, Vector3f& normal);
    // The anchor's height after a reset: the top of the renderer's bounds in the Transform's space.
    float ResetAnchorHeight() const;
    // The connected anchor in world space, first computed from the anchor when autoConfigure.
    Vector3f ConnectedAnchorWorld(const Vector3f& worldAnchor, bool autoConfigure);
    void SetupFrames(int flags);
    void FinishCreate();
    void ReleaseJoint();
    // The connected body when it resolves and its game object is active.
    Rigidbody* ActiveConnectedBody() const;
    Rigidbody* OwnBody() const;

    PPtr<Rigidbody> m_ConnectedBody;
    Vector3f m_Anchor;
    Vector3f m_Axis;
    bool m_AutoConfigureConnectedAnchor;
    Vector3f m_ConnectedAnchor;
    float m_BreakForce;
    float m_BreakTorque;
    bool m_EnableCollision;
    bool m_EnablePreprocessing;
    float m_MassScale;
    float m_ConnectedMassScale;

    physx::PxJoint* m_Joint = nullptr;
    bool m_FramesDirty = true;
};

template<class TransferFunction>
void Joint::TransferConnection(TransferFunction& transfer)
{
    transfer.Transfer(m_ConnectedBody, "m_ConnectedBody");
    transfer.Transfer(m_Anchor, "m_Anchor");
    transfer.Transfer(m_Axis, "m_Axis");
    transfer.Transfer(m_AutoConfigureConnectedAnchor, "m_AutoConfigureConnectedAnchor");
    transfer.Align();
    transfer.Transfer(m_ConnectedAnchor, "m_ConnectedAnchor", 0x800000);
}

template<class TransferFunction>
void Joint::TransferSettings(TransferFunction& transfer)
{
    transfer.Transfer(m_BreakForce, "m_BreakForce");
    transfer.Transfer(m_BreakTorque, "m_BreakTorque");
    transfer.Transfer(m_EnableCollision, "m_EnableCollision");
    transfer.Transfer(m_EnablePreprocessing, "m_EnablePreprocessing");
    transfer.Align();
    transfer.Transfer(m_MassScale, "m_MassScale", 0x800000);
    transfer.Transfer(m_ConnectedMassScale, "m_ConnectedMassScale", 0x800000);
}
