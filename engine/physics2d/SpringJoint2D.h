// A spring between two anchors, with a rest length that can be measured when the joint is built.
#pragma once
#include "engine/physics2d/Joint2D.h"

class SpringJoint2D : public AnchoredJoint2D
{
    REDER_DECLARE_CLASS(SpringJoint2D, AnchoredJoint2D)
    REDER_DECLARE_TRANSFER()
public:
    explicit SpringJoint2D(MemLabelId label);

    void AwakeAfterLoad(AwakeMode mode) override;
    void CheckConsistency() override;
    void ResetToDefaults() override;
    void CreateJoint() override;

    // At least 0.005.
    void SetDistance(float distance);
    float GetDistance() const { return m_Distance; }
    void SetDampingRatio(float ratio);
    float GetDampingRatio() const { return m_DampingRatio; }
    void SetFrequency(float frequency);
    float GetFrequency() const { return m_Frequency; }
    void SetAutoConfigureDistance(bool on) { m_AutoConfigureDistance = on; }
    bool GetAutoConfigureDistance() const { return m_AutoConfigureDistance; }

private:
    void PushSettings();

    bool m_AutoConfigureDistance;
    float m_Distance;
    float m_DampingRatio;
    float m_Frequency;
};

template<class TransferFunction>
void SpringJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_AutoConfigureDistance, "m_AutoConfigureDistance");
    transfer.Align();
    transfer.Transfer(m_Distance, "m_Distance");
    transfer.Transfer(m_DampingRatio, "m_DampingRatio");
    transfer.Transfer(m_Frequency, "m_Frequency");
    if constexpr (TransferFunction::kIsReading)
    {
        if (transfer.IsVersionSmallerOrEqual(3))
            m_AutoConfigureDistance = false;
    }
}
