#include "engine/physics3d/Joint.h"
#include <cmath>
#include <limits>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/text/StringFormat.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/Transform.h"
#include "engine/physics3d/PhysXIntegration.h"
#include "engine/physics3d/PhysicsManager.h"
#include "engine/physics3d/RenderQueries.h"
#include "engine/physics3d/Rigidbody.h"

REDER_IMPLEMENT_CLASS(Joint, "Joint", "", 57, kTypeAbstract)

using namespace physx;

namespace
{
constexpr float kJointLargestFloat = std::numeric_limits<float>::max();

PxVec3 JointVecToKit(const Vector3f& v) { return {v.x, v.y, v.z}; }
Vector3f JointVecFromKit(const PxVec3& v) { return {v.x, v.y, v.z}; }

// The rotation whose columns are the orthonormal axes x, y and z.
PxQuat JointRotationFromAxes(const Vector3f& x, const Vector3f& y, const Vector3f& z)
{
    const float trace = x.x + y.y + z.z;
    PxQuat q;
    if (trace > 0)
    {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = PxQuat((y.z - z.y) / s, (z.x - x.z) / s, (x.y - y.x) / s, 0.25f * s);
    }
    else if (x.x > y.y && x.x > z.z)
    {
        const float s = std::sqrt(1.0f + x.x - y.y - z.z) * 2.0f;
        q = PxQuat(0.25f * s, (y.x + x.y) / s, (z.x + x.z) / s, (y.z - z.y) / s);
    }
    else if (y.y > z.z)
    {
        const float s = std::sqrt(1.0f + y.y - x.x - z.z) * 2.0f;
        q = PxQuat((y.x + x.y) / s, 0.25f * s, (z.y + y.z) / s, (z.x - x.z) / s);
    }
    else
    {
        const float s = std::sqrt(1.0f + z.z - x.x - y.y) * 2.0f;
        q = PxQuat((z.x + x.z) / s, (z.y + y.z) / s, 0.25f * s, (x.y - y.x) / s);
    }
    return q.getNormalized();
}

// The local pose of one side: the world anchor and axes taken into the Transform's space.
PxTransform JointLocalFrame(PxTransform pose, Transform& transform, const Vector3f& worldAnchor, const Vector3f& axis, const Vector3f& normal, int flags)
{
    if (flags & 2)
        pose.p = JointVecToKit(transform.InverseTransformDirection(worldAnchor - transform.GetPosition()));
    if (flags & 1)
    {
        const Vector3f x = transform.InverseTransformDirection(axis);
        const Vector3f y = transform.InverseTransformDirection(normal);
        pose.q = JointRotationFromAxes(x, y, Cross(x, y));
    }
    return pose;
}
} // namespace

Joint::Joint(MemLabelId label)
    : Reder::Component(label), m_Anchor(0, 0, 0), m_Axis(1, 0, 0), m_AutoConfigureConnectedAnchor(true), m_ConnectedAnchor(0, 0, 0),
      m_BreakForce(std::numeric_limits<float>::infinity()), m_BreakTorque(std::numeric_limits<float>::infinity()), m_EnableCollision(false),
      m_EnablePreprocessing(true), m_MassScale(1.0f), m_ConnectedMassScale(1.0f)
{
}

void Joint::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_Anchor = Vector3f(0, ResetAnchorHeight(), 0);
    m_ConnectedAnchor = Vector3f(0, 0, 0);
    m_AutoConfigureConnectedAnchor = true;
    m_Axis = Vector3f(1, 0, 0);
    m_MassScale = 1.0f;
    m_ConnectedMassScale = 1.0f;
}

float Joint::ResetAnchorHeight() const
{
    // The top of the object's renderer bounds; the Transform's origin without bounds to measure.
    GameObject* gameObject = GetGameObjectPtr();
    const PhysicsRenderQueries& render = GetPhysicsRenderQueries();
    AABB bounds;
    if (gameObject == nullptr || render.rendererLocalBounds == nullptr || !render.rendererLocalBounds(*gameObject, bounds))
        return 0.0f;
    if (bounds.GetExtent() == Vector3f(0, 0, 0))
        return 0.0f;
    return bounds.GetCenter().y + bounds.GetExtent().y;
}

void Joint::CheckConsistency()
{
    Super::CheckConsistency();
    if (Rigidbody* own = OwnBody(); own != nullptr && m_ConnectedBody.GetInstanceID() == own->GetInstanceID())
        m_ConnectedBody = PPtr<Rigidbody>();
    for (float* scale : {&m_MassScale, &m_ConnectedMassScale})
        if (!(*scale > 0.0f && *scale <= kJointLargestFloat))
            *scale = 0.0f;
}

void Joint::AwakeAfterLoad(AwakeMode mode)
{
    Super::AwakeAfterLoad(mode);
    if (GetGameObjectPtr() != nullptr && GetGameObject().IsActive())
        Create();
    else
        ReleaseJoint();
}

void Joint::Deactivate(DeactivateMode mode)
{
    Super::Deactivate(mode);
    ReleaseJoint();
}

void Joint::CleanupBeforeDestroy()
{
    ReleaseJoint();
    Super::CleanupBeforeDestroy();
}

Rigidbody* Joint::OwnBody() const
{
    return GetGameObjectPtr() != nullptr ? GetGameObject().QueryComponent<Rigidbody>() : nullptr;
}

Rigidbody* Joint::GetConnectedBody() const
{
    return m_ConnectedBody.Resolve();
}

Rigidbody* Joint::ActiveConnectedBody() const
{
    Rigidbody* body = m_ConnectedBody.Resolve();
    return body != nullptr && body->GetGameObjectPtr() != nullptr && body->GetGameObject().IsActive() ? body : nullptr;
}

bool Joint::IsUsable() const
{
    return m_Joint != nullptr && !m_Joint->getConstraintFlags().isSet(PxConstraintFlag::eBROKEN);
}

void Joint::SetConnectedBody(InstanceID id)
{
    WaitForPhysicsJobs();
    if (id != m_ConnectedBody.GetInstanceID())
    {
        Rigidbody* connected = PPtr<Rigidbody>::FromInstanceID(id).Resolve();
        if (connected != nullptr && connected->GetGameObjectPtr() != nullptr && GetGameObjectPtr() != nullptr &&
            PhysicsManager::GetPhysicsSceneHandle(connected->GetGameObject()) != PhysicsManager::GetPhysicsSceneHandle(GetGameObject()))
        {
            core::string message = FormatString(
                "Cannot set the connected rigidbody for the '%s' type because it connects to a rigidbody in a different physics scene.\n",
                GetType()->className);
            WarningStringObject(message.c_str(), GetInstanceID());
            return;
        }
        Rigidbody* own = OwnBody();
        if (own != nullptr && own->GetInstanceID() == id)
            ErrorStringObject("A joint can't connect the body to itself.", GetInstanceID());
        else
            m_ConnectedBody = PPtr<Rigidbody>::FromInstanceID(id);
    }
    if (GetGameObjectPtr() != nullptr && GetGameObject().IsActive())
        Create();
}

void Joint::SetAxis(const Vector3f& axis)
{
    WaitForPhysicsJobs();
    m_Axis = axis;
    UpdateFrames(1);
}

void Joint::SetAnchor(const Vector3f& anchor)
{
    WaitForPhysicsJobs();
    m_Anchor = anchor;
    UpdateFrames(2);
}

void Joint::SetConnectedAnchor(const Vector3f& anchor)
{
    WaitForPhysicsJobs();
    m_ConnectedAnchor = anchor;
    UpdateFrames(2);
}

void Joint::SetAutoConfigureConnectedAnchor(bool on)
{
    WaitForPhysicsJobs();
    m_AutoConfigureConnectedAnchor = on;
    UpdateFrames(3);
}

void Joint::SetEnableCollision(bool on)
{
    WaitForPhysicsJobs();
    m_EnableCollision = on;
    if (IsUsable())
        m_Joint->setConstraintFlag(PxConstraintFlag::eCOLLISION_ENABLED, on);
}

void Joint::SetEnablePreprocessing(bool on)
{
    WaitForPhysicsJobs();
    m_EnablePreprocessing = on;
    if (!IsUsable())
        return;
    m_Joint->setConstraintFlag(PxConstraintFlag::eDISABLE_PREPROCESSING, !on);
    m_Joint->getConstraint()->setMinResponseThreshold(on ? 0.0f : 1e-8f);
}

void Joint::SetMassScale(float scale)
{
    WaitForPhysicsJobs();
    m_MassScale = scale;
    if (!IsUsable())
        return;
    m_Joint->setInvMassScale0(scale);
    m_Joint->setInvInertiaScale0(scale);
}

void Joint::SetConnectedMassScale(float scale)
{
    WaitForPhysicsJobs();
    m_ConnectedMassScale = scale;
    if (!IsUsable())
        return;
    m_Joint->setInvMassScale1(scale);
    m_Joint->setInvInertiaScale1(scale);
}

void Joint::GetConstraintForce(Vector3f& linear, Vector3f& angular) const
{
    WaitForPhysicsJobs();
    PxVec3 force, torque;
    if (m_Joint != nullptr)
        m_Joint->getConstraint()->getForce(force, torque);
    linear = JointVecFromKit(force);
    angular = JointVecFromKit(torque);
}

void Joint::WakeBodies()
{
    if (m_Joint == nullptr)
        return;
    PxRigidActor* actors[2];
    m_Joint->getActors(actors[0], actors[1]);
    // A kinematic body is moved by its owner, never woken by a joint.
    for (PxRigidActor* actor : actors)
        if (actor != nullptr && actor->getType() == PxActorType::eRIGID_DYNAMIC && actor->userData != nullptr)
            static_cast<Rigidbody*>(actor->userData)->WakeActor();
}

void Joint::CalculateGlobalFrame(Vector3f& anchor, Vector3f& axis, Vector3f& normal)
{
    axis = SqrMagnitude(m_Axis) < 1e-5f ? Vector3f(1, 0, 0) : m_Axis;
    normal = Cross(axis, m_Anchor);
    OrthoNormalize(&axis, &normal);
    Transform& transform = *GetGameObject().GetTransform();
    anchor = transform.TransformPoint(m_Anchor);
    axis = transform.TransformDirection(axis);
    normal = transform.TransformDirection(normal);
}

Vector3f Joint::ConnectedAnchorWorld(const Vector3f& worldAnchor, bool autoConfigure)
{
    Rigidbody* connected = ActiveConnectedBody();
    Transform* connectedTransform = connected != nullptr ? connected->GetGameObject().GetTransform() : nullptr;
    if (autoConfigure)
        m_ConnectedAnchor = connectedTransform != nullptr ? connectedTransform->InverseTransformPoint(worldAnchor) : worldAnchor;
    return connectedTransform != nullptr ? connectedTransform->TransformPoint(m_ConnectedAnchor) : m_ConnectedAnchor;
}

void Joint::SetupFrames(int flags)
{
    Vector3f anchor, axis, normal;
    CalculateGlobalFrame(anchor, axis, normal);
    const Vector3f connectedAnchor = ConnectedAnchorWorld(anchor, m_AutoConfigureConnectedAnchor);
    Transform& own = *GetGameObject().GetTransform();
    m_Joint->setLocalPose(PxJointActorIndex::eACTOR0, JointLocalFrame(m_Joint->getLocalPose(PxJointActorIndex::eACTOR0), own, anchor, axis, normal, flags));
    PxTransform frame1 = m_Joint->getLocalPose(PxJointActorIndex::eACTOR1);
    if (Rigidbody* connected = ActiveConnectedBody())
        frame1 = JointLocalFrame(frame1, *connected->GetGameObject().GetTransform(), connectedAnchor, axis, normal, flags);
    else
    {
        if (flags & 2)
            frame1.p = JointVecToKit(connectedAnchor);
        if (flags & 1)
            frame1.q = JointRotationFromAxes(axis, normal, Cross(axis, normal));
    }
    m_Joint->setLocalPose(PxJointActorIndex::eACTOR1, frame1);
}

void Joint::FinishCreate()
{
    if (!IsUsable())
        return;
    const float force = std::isinf(m_BreakForce) ? kJointLargestFloat : m_BreakForce;
    const float torque = std::isinf(m_BreakTorque) ? kJointLargestFloat : m_BreakTorque;
    m_Joint->setBreakForce(force, torque);
    m_Joint->userData = static_cast<Object*>(this); // read back as an Object
    SetEnablePreprocessing(m_EnablePreprocessing);
    SetMassScale(m_MassScale);
    SetConnectedMassScale(m_ConnectedMassScale);
    m_Joint->setConstraintFlag(PxConstraintFlag::eCOLLISION_ENABLED, m_EnableCollision);
    m_Joint->setConstraintFlag(PxConstraintFlag::eREPORTING, true);
    m_Joint->setConstraintFlag(PxConstraintFlag::eVISUALIZATION, true);

    PxRigidActor* actor0 = nullptr;
    PxRigidActor* actor1 = nullptr;
    if (Rigidbody* own = OwnBody())
    {
        own->Create(true);
        own->SyncFromTransform();
        actor0 = own->GetActor();
    }
    if (Rigidbody* connected = ActiveConnectedBody())
    {
        connected->Create(true);
        connected->SyncFromTransform();
        actor1 = connected->GetActor();
    }
    PxRigidActor* current0 = nullptr;
    PxRigidActor* current1 = nullptr;
    m_Joint->getActors(current0, current1);
    if (current0 != actor0 || current1 != actor1)
    {
        m_Joint->setActors(actor0, actor1);
        SetupFrames(3);
    }
    if (m_FramesDirty)
    {
        SetupFrames(3);
        m_FramesDirty = false;
    }
}

void Joint::ReleaseJoint()
{
    if (m_Joint != nullptr)
    {
        m_Joint->release();
        m_Joint = nullptr;
    }
    m_FramesDirty = true;
    if (Rigidbody* connected = m_ConnectedBody.Resolve())
        connected->WakeActor();
    if (Rigidbody* own = OwnBody())
        own->WakeActor();
}
