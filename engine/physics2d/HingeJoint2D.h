// A pin between two bodies, with an optional motor and optional angle limits.
#pragma once
#include "engine/physics2d/Joint2D.h"

// Speed in degrees per second (a slider's in units per second) and the largest force or torque.
struct JointMotor2D
{
    float m_MotorSpeed = 0.0f;
    float m_MaximumMotorForce = 10000.0f;

    static const char* GetTypeString() { return "JointMotor2D"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_MotorSpeed, "m_MotorSpeed");
        transfer.Transfer(m_MaximumMotorForce, "m_MaximumMotorForce");
    }
};

// Stored joint values are clamped to [low, high]; NaN becomes 0 within the range.
float ClampJointValue2D(float value, float low, float high);
// Speed within +-1e6, force within 0..1e6.
JointMotor2D ClampJointMotor2D(const JointMotor2D& motor);

// Degrees, kept in the order given.
struct JointAngleLimits2D
{
    float m_LowerAngle = 0.0f;
    float m_UpperAngle = 359.0f;

    static const char* GetTypeString() { return "JointAngleLimits2D"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_LowerAngle, "m_LowerAngle");
        transfer.Transfer(m_UpperAngle, "m_UpperAngle");
    }
};

class HingeJoint2D : public AnchoredJoint2D
{
    REDER_DECLARE_CLASS(HingeJoint2D, AnchoredJoint2D)
    REDER_DECLARE_TRANSFER()
public:
    explicit HingeJoint2D(MemLabelId label);

    void AwakeAfterLoad(AwakeMode mode) override;
    void CheckConsistency() override;
    void ResetToDefaults() override;
    void CreateJoint() override;
    void DestroyJoint(bool reset) override;

    void SetMotor(const JointMotor2D& motor);
    const JointMotor2D& GetMotor() const { return m_Motor; }
    void SetLimits(const JointAngleLimits2D& limits);
    const JointAngleLimits2D& GetLimits() const { return m_AngleLimits; }
    void SetUseMotor(bool on);
    bool GetUseMotor() const { return m_UseMotor; }
    void SetUseLimits(bool on);
    bool GetUseLimits() const { return m_UseLimits; }
    // Degrees and degrees per second; 0 without a solver joint.
    float GetJointAngle() const;
    float GetJointSpeed() const;

private:
    bool m_UseMotor;
    JointMotor2D m_Motor;
    bool m_UseLimits;
    JointAngleLimits2D m_AngleLimits;
    float m_ReferenceAngle = 0.0f; // radians, kept across rebuilds
};

template<class TransferFunction>
void HingeJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_UseMotor, "m_UseMotor");
    transfer.Align();
    transfer.Transfer(m_Motor, "m_Motor");
    transfer.Transfer(m_UseLimits, "m_UseLimits");
    transfer.Align();
    transfer.Transfer(m_AngleLimits, "m_AngleLimits");
}
