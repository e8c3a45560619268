// A hinge about the joint's axis with an optional spring, motor and angle limits: the kit's
// revolute joint, or its six-axis joint when a spring must be driven without a motor.
#pragma once
#include "engine/physics3d/Joint.h"

// Spring and damper strength; the target angle in degrees.
struct JointSpring
{
    float spring = 0, damper = 0, targetPosition = 0;

    static const char* GetTypeString() { return "JointSpring"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(spring, "spring");
        transfer.Transfer(damper, "damper");
        transfer.Transfer(targetPosition, "targetPosition");
    }
};

// Degrees per second, the force limit, and free spin (an integer shown as a bool).
struct JointMotor
{
    float targetVelocity = 0, force = 0;
    int32_t freeSpin = 0;

    static const char* GetTypeString() { return "JointMotor"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(targetVelocity, "targetVelocity");
        transfer.Transfer(force, "force");
        transfer.Transfer(freeSpin, "freeSpin", 0x800100);
    }
};

// Degrees, restitution, bounce threshold and contact distance in degrees.
struct JointLimits
{
    float min = 0, max = 0, bounciness = 0, bounceMinVelocity = 0.2f, contactDistance = 0;

    static const char* GetTypeString() { return "JointLimits"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// Bounds clamped, min and max swapped when out of order, the rest kept non-negative.
JointLimits SanitizeJointLimits(const JointLimits& limits);

class HingeJoint : public Joint
{
    REDER_DECLARE_CLASS(HingeJoint, Joint)
    REDER_DECLARE_TRANSFER()
public:
    explicit HingeJoint(MemLabelId label) : Joint(label) {}

    void CheckConsistency() override;
    void Create() override;
    void UpdateFrames(int flags) override;

    void SetLimits(const JointLimits& limits);
    const JointLimits& GetLimits() const { return m_Limits; }
    void SetUseLimits(bool on);
    bool GetUseLimits() const { return m_UseLimits; }
    // Spring and motor take effect at the next Create.
    void SetSpring(const JointSpring& spring) { m_Spring = spring; }
    const JointSpring& GetSpring() const { return m_Spring; }
    void SetUseSpring(bool on) { m_UseSpring = on; }
    void SetMotor(const JointMotor& motor) { m_Motor = motor; }
    const JointMotor& GetMotor() const { return m_Motor; }
    void SetUseMotor(bool on) { m_UseMotor = on; }
    bool UsesSixAxisJoint() const { return m_UsesD6; }

private:
    physx::PxJointAngularLimitPair KitLimits() const;
    void ApplyLimits();
    void ApplyUseLimits();
    void ApplyMotor();
    void ApplySpring();

    bool m_UseSpring = false;
    JointSpring m_Spring;
    bool m_UseMotor = false;
    JointMotor m_Motor;
    bool m_UseLimits = false;
    JointLimits m_Limits;
    bool m_UsesD6 = false;
};

template<class TransferFunction>
void JointLimits::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(min, "min");
    transfer.Transfer(max, "max");
    if constexpr (TransferFunction::kIsReading)
    {
        // Older data kept two bounce values instead of one: the larger one wins.
        constexpr float kMissing = -1.0f;
        bounciness = kMissing;
        transfer.Transfer(bounciness, "bounciness");
        if (bounciness == kMissing)
        {
            float minBounce = 0, maxBounce = 0;
            transfer.Transfer(minBounce, "minBounce");
            transfer.Transfer(maxBounce, "maxBounce");
            bounciness = minBounce > maxBounce ? minBounce : maxBounce;
        }
    }
    else
        transfer.Transfer(bounciness, "bounciness");
    transfer.Transfer(bounceMinVelocity, "bounceMinVelocity");
    transfer.Transfer(contactDistance, "contactDistance");
}

template<class TransferFunction>
void HingeJoint::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TransferConnection(transfer);
    transfer.Transfer(m_UseSpring, "m_UseSpring");
    transfer.Align();
    transfer.Transfer(m_Spring, "m_Spring");
    transfer.Transfer(m_UseMotor, "m_UseMotor");
    transfer.Align();
    transfer.Transfer(m_Motor, "m_Motor");
    transfer.Transfer(m_UseLimits, "m_UseLimits");
    transfer.Align();
    transfer.Transfer(m_Limits, "m_Limits");
    TransferSettings(transfer);
}
