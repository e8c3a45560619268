// RederEngine.Joint and RederEngine.HingeJoint: thin wrappers over the internal calls of the native
// joints, with the limits record scripts fill in.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/math/Vector3.h"

namespace RederEngine
{
class Rigidbody;

// Degrees, restitution, bounce threshold and contact distance in degrees.
struct JointLimits
{
    float m_Min = 0, m_Max = 0, m_Bounciness = 0, m_BounceMinVelocity = 0, m_ContactDistance = 0;

    float get_min() const { return m_Min; }
    void set_min(float value) { m_Min = value; }
    float get_max() const { return m_Max; }
    void set_max(float value) { m_Max = value; }
};

class Joint : public Component
{
    REDER_CLASS(Joint, Component);

    // Null is the world.
    Ref<Rigidbody> get_connectedBody();
    void set_connectedBody(Rigidbody* value);
    void set_axis(Vector3 value);
    Vector3 get_connectedAnchor();
    void set_connectedAnchor(Vector3 value);
    void set_enableCollision(bool value);
};

class HingeJoint final : public Joint
{
    REDER_CLASS(HingeJoint, Joint);

    void set_limits(JointLimits value);
    void set_useLimits(bool value);
};
} // namespace RederEngine

REDER_VALUE_TYPE(RederEngine::JointLimits);
