#include "engine/physics3d/HingeJoint.h"
#include <algorithm>
#include <cmath>
#include <limits>
#include "engine/objects/GameObject.h"
#include "engine/physics3d/PhysXIntegration.h"
#include "engine/physics3d/PhysicsManager.h"
#include "engine/physics3d/Rigidbody.h"
#include "engine/serialize/TransferImplement.h"

REDER_IMPLEMENT_CLASS(HingeJoint, "HingeJoint", "", 59, kTypeConcrete)
REDER_IMPLEMENT_TRANSFER(HingeJoint)

using namespace physx;

namespace
{
// One step below the largest float, so that sums of clamped values stay finite.
constexpr float kHingeBelowLargest = 3.4028233e38f;
constexpr float kHingeDegreesToRadians = 3.14159265358979f / 180.0f;

float ClampHingeValue(float value, float low, float high)
{
    return std::isnan(value) ? 0.0f : std::min(std::max(value, low), high);
}
} // namespace

JointLimits SanitizeJointLimits(const JointLimits& limits)
{
    JointLimits result = limits;
    result.min = ClampHingeValue(limits.min, -kHingeBelowLargest, kHingeBelowLargest);
    result.max = ClampHingeValue(limits.max, -kHingeBelowLargest, kHingeBelowLargest);
    if (result.max < result.min)
        std::swap(result.min, result.max);
    result.bounciness = ClampHingeValue(limits.bounciness, 0, kHingeBelowLargest);
    result.bounceMinVelocity = ClampHingeValue(limits.bounceMinVelocity, 0, kHingeBelowLargest);
    result.contactDistance = ClampHingeValue(limits.contactDistance, 0, kHingeBelowLargest);
    return result;
}

void HingeJoint::CheckConsistency()
{
    Super::CheckConsistency();
    m_Motor.targetVelocity = ClampHingeValue(m_Motor.targetVelocity, -kHingeBelowLargest, kHingeBelowLargest);
    m_Motor.force = ClampHingeValue(m_Motor.force, 0, kHingeBelowLargest);
    m_Spring.spring = ClampHingeValue(m_Spring.spring, 0, kHingeBelowLargest);
    m_Spring.damper = ClampHingeValue(m_Spring.damper, 0, kHingeBelowLargest);
    m_Spring.targetPosition = ClampHingeValue(m_Spring.targetPosition, -180, 180);
    m_Limits = SanitizeJointLimits(m_Limits);
}

void HingeJoint::Create()
{
    PxPhysics* sdk = GetPhysXSDK();
    if (sdk == nullptr)
        return;
    m_UsesD6 = m_UseSpring && !m_UseMotor;
    PxTransform pose0, pose1;
    PxRigidActor* previous0 = nullptr;
    PxRigidActor* previous1 = nullptr;
    if (m_Joint != nullptr)
    {
        pose0 = m_Joint->getLocalPose(PxJointActorIndex::eACTOR0);
        pose1 = m_Joint->getLocalPose(PxJointActorIndex::eACTOR1);
        m_Joint->getActors(previous0, previous1);
        m_Joint->release();
        m_Joint = nullptr;
    }
    Rigidbody* own = OwnBody();
    Rigidbody* connected = ActiveConnectedBody();
    if (own != nullptr)
        own->Create(true);
    if (connected != nullptr)
        connected->Create(true);
    PxRigidActor* actor0 = own != nullptr ? own->GetActor() : nullptr;
    PxRigidActor* actor1 = connected != nullptr ? connected->GetActor() : nullptr;
    if (m_UsesD6)
    {
        PxD6Joint* joint = PxD6JointCreate(*sdk, actor0, PxTransform(), actor1, PxTransform());
        for (PxD6Axis::Enum axis : {PxD6Axis::eX, PxD6Axis::eY, PxD6Axis::eZ, PxD6Axis::eSWING1, PxD6Axis::eSWING2})
            joint->setMotion(axis, PxD6Motion::eLOCKED);
        joint->setMotion(PxD6Axis::eTWIST, m_UseLimits ? PxD6Motion::eLIMITED : PxD6Motion::eFREE);
        m_Joint = joint;
    }
    else
        m_Joint = PxRevoluteJointCreate(*sdk, actor0, PxTransform(), actor1, PxTransform());
    if (actor0 != previous0 || actor1 != previous1)
        m_FramesDirty = true;
    WakeBodies();
    ApplyUseLimits();
    if (m_UseLimits)
        ApplyLimits();
    if (m_UsesD6)
        ApplySpring();
    else
    {
        auto* revolute = static_cast<PxRevoluteJoint*>(m_Joint);
        revolute->setRevoluteJointFlag(PxRevoluteJointFlag::eDRIVE_ENABLED, m_UseMotor);
        ApplyMotor();
    }
    m_Joint->setLocalPose(PxJointActorIndex::eACTOR0, pose0);
    m_Joint->setLocalPose(PxJointActorIndex::eACTOR1, pose1);
    WakeBodies();
    FinishCreate();
}

void HingeJoint::UpdateFrames(int flags)
{
    if (GetGameObjectPtr() != nullptr && GetGameObject().IsActive() && IsUsable())
        SetupFrames(flags);
}

PxJointAngularLimitPair HingeJoint::KitLimits() const
{
    PxJointAngularLimitPair pair;
    pair.upper = ClampHingeValue(-m_Limits.min, -177, 177) * kHingeDegreesToRadians;
    pair.lower = ClampHingeValue(-m_Limits.max, -177, 177) * kHingeDegreesToRadians;
    const float span = pair.upper - pair.lower;
    if (m_Limits.bounciness > 0)
        pair.contactDistance = 1e-5f;
    else if (m_Limits.contactDistance > 0)
        pair.contactDistance = ClampHingeValue(m_Limits.contactDistance * kHingeDegreesToRadians, 0, span);
    else
        pair.contactDistance = std::min(0.49f * span, 0.1f);
    pair.restitution = m_Limits.bounciness;
    pair.bounceThreshold = m_Limits.bounceMinVelocity;
    return pair;
}

void HingeJoint::ApplyLimits()
{
    const PxJointAngularLimitPair pair = KitLimits();
    if (m_UsesD6)
    {
        auto* joint = static_cast<PxD6Joint*>(m_Joint);
        joint->setMotion(PxD6Axis::eTWIST, pair.upper != pair.lower ? PxD6Motion::eLIMITED : PxD6Motion::eLOCKED);
        joint->setTwistLimit(pair);
    }
    else
        static_cast<PxRevoluteJoint*>(m_Joint)->setLimit(pair);
    WakeBodies();
}

void HingeJoint::ApplyUseLimits()
{
    if (m_UsesD6)
    {
        const PxJointAngularLimitPair pair = KitLimits();
        const PxD6Motion::Enum limited = pair.upper != pair.lower ? PxD6Motion::eLIMITED : PxD6Motion::eLOCKED;
        static_cast<PxD6Joint*>(m_Joint)->setMotion(PxD6Axis::eTWIST, m_UseLimits ? limited : PxD6Motion::eFREE);
    }
    else
        static_cast<PxRevoluteJoint*>(m_Joint)->setRevoluteJointFlag(PxRevoluteJointFlag::eLIMIT_ENABLED, m_UseLimits);
    WakeBodies();
}

void HingeJoint::ApplyMotor()
{
    auto* joint = static_cast<PxRevoluteJoint*>(m_Joint);
    joint->setDriveVelocity(-m_Motor.targetVelocity * kHingeDegreesToRadians);
    joint->setDriveForceLimit(m_Motor.force);
    joint->setRevoluteJointFlag(PxRevoluteJointFlag::eDRIVE_FREESPIN, m_Motor.freeSpin != 0);
    WakeBodies();
}

void HingeJoint::ApplySpring()
{
    auto* joint = static_cast<PxD6Joint*>(m_Joint);
    PxD6JointDrive drive;
    drive.stiffness = m_Spring.spring;
    drive.damping = m_Spring.damper;
    drive.forceLimit = std::numeric_limits<float>::max();
    joint->setDrive(PxD6Drive::eTWIST, drive);
    const float half = -m_Spring.targetPosition * kHingeDegreesToRadians * 0.5f;
    joint->setDrivePosition(PxTransform(PxVec3(), PxQuat(std::sin(half), 0, 0, std::cos(half))));
    WakeBodies();
}

void HingeJoint::SetLimits(const JointLimits& limits)
{
    WaitForPhysicsJobs();
    m_Limits = SanitizeJointLimits(limits);
    if (!IsUsable())
        return;
    ApplyLimits();
    ApplyUseLimits();
}

void HingeJoint::SetUseLimits(bool on)
{
    WaitForPhysicsJobs();
    m_UseLimits = on;
    if (IsUsable())
        ApplyUseLimits();
}
