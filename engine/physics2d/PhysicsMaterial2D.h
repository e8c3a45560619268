// The surface response of 2D shapes: friction and bounciness. Colliders copy the values into
// their solver shapes when they make them, so later edits reach only shapes made afterwards.
#pragma once
#include "engine/objects/NamedObject.h"
#include "engine/objects/Serialize.h"

class PhysicsMaterial2D : public NamedObject
{
    REDER_DECLARE_CLASS(PhysicsMaterial2D, NamedObject)
    REDER_DECLARE_TRANSFER()
public:
    explicit PhysicsMaterial2D(MemLabelId label) : NamedObject(label), m_Friction(0.4f), m_Bounciness(0.0f) {}

    void ResetToDefaults() override;
    // Both values into 0 .. 100000.
    void CheckConsistency() override;

    float GetFriction() const { return m_Friction; }
    void SetFriction(float friction) { m_Friction = friction; }
    float GetBounciness() const { return m_Bounciness; }
    void SetBounciness(float bounciness) { m_Bounciness = bounciness; }

private:
    float m_Friction;
    float m_Bounciness;
};

template<class TransferFunction>
void PhysicsMaterial2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Friction, "friction");
    transfer.Transfer(m_Bounciness, "bounciness");
}
