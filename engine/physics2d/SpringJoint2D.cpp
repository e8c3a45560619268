#include "engine/physics2d/SpringJoint2D.h"
#include <algorithm>
#include "engine/objects/GameObject.h"
#include "engine/physics2d/PhysicsMaterial2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/physics2d/solver/Joints.h"
#include "engine/serialize/TransferImplement.h"

REDER_IMPLEMENT_CLASS(SpringJoint2D, "SpringJoint2D", "", 231, kTypeSealed)
REDER_IMPLEMENT_TRANSFER(SpringJoint2D)

namespace
{
// NaN becomes the low end.
float ClampSpringValue2D(float value, float low, float high)
{
    return !(value >= low) ? low : (value > high ? high : value);
}
} // namespace

SpringJoint2D::SpringJoint2D(MemLabelId label)
    : AnchoredJoint2D(label), m_AutoConfigureDistance(true), m_Distance(1.0f), m_DampingRatio(0.0f), m_Frequency(1.0f)
{
    m_AutoConfigureConnectedAnchor = false;
}

void SpringJoint2D::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_AutoConfigureConnectedAnchor = false;
    m_AutoConfigureDistance = true;
    m_Distance = 1.0f;
    m_DampingRatio = 0.0f;
    m_Frequency = 1.0f;
}

void SpringJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Distance = ClampSpringValue2D(m_Distance, 0.005f, 1e6f);
    m_DampingRatio = ClampSpringValue2D(m_DampingRatio, 0.0f, 1.0f);
    m_Frequency = ClampSpringValue2D(m_Frequency, 0.0f, 1e6f);
}

void SpringJoint2D::AwakeAfterLoad(AwakeMode mode)
{
    Super::AwakeAfterLoad(mode);
    if ((mode & 16) == 0)
        return;
    CheckConsistency();
    PushSettings();
}

void SpringJoint2D::CreateJoint()
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActive() || !ConnectedBodyUsable())
        return;
    p2DistanceJointSpec definition;
    Vector2f anchorA, anchorB;
    ComputeSolverAnchors(anchorA, anchorB);
    definition.localAnchorA = p2Vector2{anchorA.x, anchorA.y};
    definition.localAnchorB = p2Vector2{anchorB.x, anchorB.y};
    if (m_AutoConfigureDistance && !m_AnchorsConfigured)
        m_Distance = ClampSpringValue2D(GetAnchorDistance(anchorA, anchorB), 0.005f, 1e6f);
    definition.length = m_Distance;
    definition.frequencyHz = m_Frequency;
    definition.dampingRatio = m_DampingRatio;
    FinishCreateJoint(definition);
}

void SpringJoint2D::PushSettings()
{
    if (p2DistanceJoint* joint = static_cast<p2DistanceJoint*>(m_Joint))
    {
        joint->length = m_Distance;
        joint->dampingRatio = m_DampingRatio;
        joint->frequencyHz = m_Frequency;
    }
}

void SpringJoint2D::SetDistance(float distance)
{
    m_Distance = ClampSpringValue2D(distance, 0.005f, 1e6f);
    PushSettings();
}

void SpringJoint2D::SetDampingRatio(float ratio)
{
    m_DampingRatio = ClampSpringValue2D(ratio, 0.0f, 1.0f);
    PushSettings();
}

void SpringJoint2D::SetFrequency(float frequency)
{
    m_Frequency = ClampSpringValue2D(frequency, 0.0f, 1e6f);
    PushSettings();
}
