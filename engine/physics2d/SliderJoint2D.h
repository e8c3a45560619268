// A straight-line guide between two bodies, with an optional motor and optional translation limits.
#pragma once
#include "engine/physics2d/HingeJoint2D.h"

// World units along the slider's axis; upper is never below lower.
struct JointTranslationLimits2D
{
    float m_LowerTranslation = 0.0f;
    float m_UpperTranslation = 0.0f;

    static const char* GetTypeString() { return "JointTranslationLimits2D"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_LowerTranslation, "m_LowerTranslation");
        transfer.Transfer(m_UpperTranslation, "m_UpperTranslation");
    }
};

class SliderJoint2D : public AnchoredJoint2D
{
    REDER_DECLARE_CLASS(SliderJoint2D, AnchoredJoint2D)
    REDER_DECLARE_TRANSFER()
public:
    explicit SliderJoint2D(MemLabelId label);

    void AwakeAfterLoad(AwakeMode mode) override;
    void CheckConsistency() override;
    void ResetToDefaults() override;
    void CreateJoint() override;
    // Without reset the built angle is kept for the next build; a reset measures it again.
    void DestroyJoint(bool reset) override;

    void SetAutoConfigureAngle(bool on) { m_AutoConfigureAngle = on; }
    bool GetAutoConfigureAngle() const { return m_AutoConfigureAngle; }
    // Degrees, a world direction; a live joint is rebuilt along it.
    void SetAngle(float degrees);
    float GetAngle() const { return m_Angle; }
    // The motor's speed is in world units per second.
    void SetMotor(const JointMotor2D& motor);
    const JointMotor2D& GetMotor() const { return m_Motor; }
    void SetLimits(const JointTranslationLimits2D& limits);
    const JointTranslationLimits2D& GetLimits() const { return m_TranslationLimits; }
    void SetUseMotor(bool on);
    bool GetUseMotor() const { return m_UseMotor; }
    void SetUseLimits(bool on);
    bool GetUseLimits() const { return m_UseLimits; }
    // Along the axis, in world units and units per second; 0 without a solver joint.
    float GetJointTranslation() const;
    float GetJointSpeed() const;

private:
    // The direction from the own anchor to the connected one, in world space.
    void ComputeAutoAngle(const Vector2f& anchorA, const Vector2f& anchorB);

    bool m_AutoConfigureAngle;
    float m_Angle;
    bool m_UseMotor;
    JointMotor2D m_Motor;
    bool m_UseLimits;
    JointTranslationLimits2D m_TranslationLimits;
    bool m_HasSavedReferenceAngle = false;
    float m_SavedReferenceAngle = 0.0f; // radians
};

template<class TransferFunction>
void SliderJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_AutoConfigureAngle, "m_AutoConfigureAngle");
    transfer.Align();
    transfer.Transfer(m_Angle, "m_Angle");
    transfer.Transfer(m_UseMotor, "m_UseMotor");
    transfer.Align();
    transfer.Transfer(m_Motor, "m_Motor");
    transfer.Transfer(m_UseLimits, "m_UseLimits");
    transfer.Align();
    transfer.Transfer(m_TranslationLimits, "m_TranslationLimits");
    if constexpr (TransferFunction::kIsReading)
    {
        // Version 1 measured the angle from the vertical; up to 3 the motor ran in degrees.
        if (transfer.IsVersionSmallerOrEqual(1))
            m_Angle -= 90.0f;
        else if (transfer.IsVersionSmallerOrEqual(3))
        {
            m_AutoConfigureAngle = false;
            m_Motor.m_MotorSpeed *= 0.017453292f;
        }
    }
}
