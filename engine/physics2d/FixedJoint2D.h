// A weld that holds two bodies at the relative angle it was first built with, optionally soft.
#pragma once
#include "engine/physics2d/Joint2D.h"

class FixedJoint2D : public AnchoredJoint2D
{
    REDER_DECLARE_CLASS(FixedJoint2D, AnchoredJoint2D)
    REDER_DECLARE_TRANSFER()
public:
    explicit FixedJoint2D(MemLabelId label);

    void AwakeAfterLoad(AwakeMode mode) override;
    void CheckConsistency() override;
    void ResetToDefaults() override;
    void CreateJoint() override;
    // Without reset the built angle is kept for the next build; a reset measures it again.
    void DestroyJoint(bool reset) override;

    float GetDampingRatio() const { return m_DampingRatio; }
    float GetFrequency() const { return m_Frequency; }

private:
    float m_DampingRatio;
    float m_Frequency;
    bool m_HasSavedReferenceAngle = false;
    float m_SavedReferenceAngle = 0.0f; // radians
};

template<class TransferFunction>
void FixedJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_DampingRatio, "m_DampingRatio");
    transfer.Transfer(m_Frequency, "m_Frequency");
}
