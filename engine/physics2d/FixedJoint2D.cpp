#include "engine/physics2d/FixedJoint2D.h"
#include "engine/objects/GameObject.h"
#include "engine/physics2d/PhysicsMaterial2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/physics2d/solver/Joints.h"
#include "engine/serialize/TransferImplement.h"

REDER_IMPLEMENT_CLASS(FixedJoint2D, "FixedJoint2D", "", 255, kTypeSealed)
REDER_IMPLEMENT_TRANSFER(FixedJoint2D)

namespace
{
// NaN becomes the low end.
float ClampFixedValue2D(float value, float low, float high)
{
    return !(value >= low) ? low : (value > high ? high : value);
}
} // namespace

FixedJoint2D::FixedJoint2D(MemLabelId label) : AnchoredJoint2D(label), m_DampingRatio(0.0f), m_Frequency(0.0f)
{
}

void FixedJoint2D::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_DampingRatio = 0.0f;
    m_Frequency = 0.0f;
}

void FixedJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_DampingRatio = ClampFixedValue2D(m_DampingRatio, 0.0f, 1.0f);
    m_Frequency = ClampFixedValue2D(m_Frequency, 0.0f, 1e6f);
}

void FixedJoint2D::AwakeAfterLoad(AwakeMode mode)
{
    Super::AwakeAfterLoad(mode);
    if ((mode & 16) == 0)
        return;
    CheckConsistency();
    if (p2WeldJoint* joint = static_cast<p2WeldJoint*>(m_Joint))
    {
        joint->dampingRatio = m_DampingRatio;
        joint->frequencyHz = m_Frequency;
    }
}

void FixedJoint2D::CreateJoint()
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActive() || !ConnectedBodyUsable())
        return;
    p2WeldJointSpec definition;
    Vector2f anchorA, anchorB;
    ComputeSolverAnchors(anchorA, anchorB);
    definition.localAnchorA = p2Vector2{anchorA.x, anchorA.y};
    definition.localAnchorB = p2Vector2{anchorB.x, anchorB.y};
    if (m_HasSavedReferenceAngle)
        definition.referenceAngle = m_SavedReferenceAngle;
    else
    {
        p2RigidBody* own = GetOwnSolverBody();
        p2RigidBody* other = GetConnectedSolverBody();
        if (own != nullptr && other != nullptr)
            definition.referenceAngle = other->GetAngle() - own->GetAngle();
    }
    definition.frequencyHz = m_Frequency;
    definition.dampingRatio = m_DampingRatio;
    FinishCreateJoint(definition);
}

void FixedJoint2D::DestroyJoint(bool reset)
{
    if (reset)
        m_HasSavedReferenceAngle = false;
    else if (m_Joint != nullptr)
    {
        m_SavedReferenceAngle = static_cast<p2WeldJoint*>(m_Joint)->referenceAngle;
        m_HasSavedReferenceAngle = true;
    }
    Super::DestroyJoint(reset);
}
