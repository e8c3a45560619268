#include "engine/physics2d/PhysicsMaterial2D.h"
#include <algorithm>
#include "engine/serialize/TransferImplement.h"

REDER_IMPLEMENT_CLASS(PhysicsMaterial2D, "PhysicsMaterial2D", "", 62, kTypeConcrete)
REDER_IMPLEMENT_TRANSFER(PhysicsMaterial2D)

void PhysicsMaterial2D::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_Friction = 0.4f;
    m_Bounciness = 0.0f;
}

void PhysicsMaterial2D::CheckConsistency()
{
    Super::CheckConsistency();
    // NaN fails the first test and becomes 0 as well.
    m_Friction = !(m_Friction >= 0.0f) ? 0.0f : std::min(m_Friction, 100000.0f);
    m_Bounciness = !(m_Bounciness >= 0.0f) ? 0.0f : std::min(m_Bounciness, 100000.0f);
}
