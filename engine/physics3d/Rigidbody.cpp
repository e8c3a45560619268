#include "engine/physics3d/Rigidbody.h"
#include <algorithm>
#include <cmath>
#include <limits>
#include "engine/core/logging/LogAssert.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/ModuleInterfaces.h"
#include "engine/objects/TimeManager.h"
#include "engine/objects/Transform.h"
#include "engine/physics2d/RootMotionData.h"
#include "engine/physics3d/Collider.h"
#include "engine/physics3d/PhysicsManager.h"
#include "engine/physics3d/SimulationCallbacks.h"
#include "engine/serialize/TransferImplement.h"

REDER_IMPLEMENT_CLASS_WITH_CALLBACKS(Rigidbody, "Rigidbody", "", 54, kTypeConcrete, Rigidbody::InitializeClass, nullptr, nullptr)
REDER_IMPLEMENT_TRANSFER(Rigidbody)

using namespace physx;

namespace
{

bool IsUnitQuaternion(const Quaternionf& q)
{
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    return std::isfinite(length) && std::fabs(length - 1.0f) < 0.01f;
}

void SendToHierarchy(GameObject& gameObject, const MessageId& message)
{
    gameObject.SendMessage(message);
    Transform* transform = gameObject.GetTransform();
    for (int32_t i = 0; transform && i < transform->GetChildrenCount(); ++i)
        SendToHierarchy(transform->GetChild(i).GetGameObject(), message);
}
} // namespace

void Rigidbody::InitializeClass()
{
    RegisterMessageMethod<Rigidbody, &Rigidbody::OnAnimatorMoveMessage>(kOnAnimatorMoveBuiltin, &MessageParameterType::RootMotionData);
}

Rigidbody::Rigidbody(MemLabelId label)
    : Reder::Component(label), m_Mass(1.0f), m_Drag(0.0f), m_AngularDrag(0.05f), m_UseGravity(true), m_IsKinematic(false), m_Interpolate(0), m_Constraints(0),
      m_CollisionDetection(0)
{
}

void Rigidbody::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_Drag = 0.0f;
    m_AngularDrag = 0.05f;
    m_Interpolate = 0;
    if (m_Actor)
    {
        // A live body changes as any change would: a kinematic one turning dynamic rebuilds its
        // shapes and drops the follow flag, and freed axes or gravity wake it.
        SetMass(1.0f);
        m_Actor->setAngularDamping(m_AngularDrag);
        m_Actor->setLinearDamping(m_Drag);
        SetConstraints(0);
        SetIsKinematic(false);
        SetUseGravity(true);
        SetCollisionDetectionMode(0);
        UpdateInterpolationRecord();
        return;
    }
    m_Mass = 1.0f;
    m_UseGravity = true;
    m_IsKinematic = false;
    m_Constraints = 0;
    m_CollisionDetection = 0;
    m_AppliedCollisionDetection = 0;
    m_DetectCollisions = true;
    m_AppliedDetectCollisions = true;
}

void Rigidbody::CheckConsistency()
{
    Super::CheckConsistency();
    m_Mass = std::max(m_Mass, 1e-7f);
}

void Rigidbody::AwakeAfterLoad(AwakeMode mode)
{
    Super::AwakeAfterLoad(mode);
    const bool active = GetGameObjectPtr() != nullptr && GetGameObject().IsActive();
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->SetRigidbodyInterest(*this, active);
    Create(active);
    if ((mode & 1) == 0)
    {
        ApplySettings();
        SetCollisionDetectionMode(m_CollisionDetection);
    }
    UpdateInterpolationRecord();
    if (active)
        SyncFromTransform();
    if (!m_IsKinematic)
        m_KinematicFollowsTransform = false;
    // Colliders that woke before this body sit on a static actor: an activation moves them over.
    if ((mode & kAwakeAfterActivation) != 0 && active && GetGameObjectPtr() != nullptr)
        SendToHierarchy(GetGameObject(), kForceRecreateCollider);
    if (active && m_ParentBody == nullptr)
        UpdateParentBody();
    // A body added under others' bodies becomes their nearest body above.
    if ((mode & kAwakeAfterCreation) != 0)
        RelinkChildBodies(nullptr);
    RefileInDepthList();
}

void Rigidbody::Deactivate(DeactivateMode mode)
{
    Super::Deactivate(mode);
    if (m_Scene != nullptr && m_Scene->callbackReceiver != nullptr)
        m_Scene->callbackReceiver->ForgetRigidbodyPairs(*this);
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->SetRigidbodyInterest(*this, false);
    m_ParentBody = nullptr;
    if (mode == kDeactivateToDestroyGameObject)
        return;
    // The bodies below must not keep pointing at this one.
    RelinkChildBodies(this);
    if (m_Actor && m_AddedToScene)
        Create(false);
}

void Rigidbody::CleanupBeforeDestroy()
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->SetRigidbodyInterest(*this, false);
    ReleaseActor();
    Super::CleanupBeforeDestroy();
}

void Rigidbody::Create(bool addToScene)
{
    if ((m_Actor && m_AddedToScene == addToScene) || m_Creating)
        return;
    PxPhysics* sdk = GetPhysXSDK();
    if (sdk == nullptr)
        return;
    PhysicsManager* manager = GetPhysicsManagerPtr();
    PxVec3 velocity, angular;
    PxVec3 tensor(1, 1, 1);
    PxTransform massFrame;
    // A re-created actor keeps what scripts set on the old one.
    const bool recreated = m_Actor != nullptr;
    PxU32 positionIterations = 0, velocityIterations = 0;
    PxReal sleepThreshold = 0, maxAngularVelocity = 0, maxDepenetrationVelocity = 0;
    std::vector<Collider*> colliders;
    if (m_Actor)
    {
        colliders = AttachedColliders();
        velocity = m_Actor->getLinearVelocity();
        angular = m_Actor->getAngularVelocity();
        tensor = m_Actor->getMassSpaceInertiaTensor();
        massFrame = m_Actor->getCMassLocalPose();
        m_Actor->getSolverIterationCounts(positionIterations, velocityIterations);
        sleepThreshold = m_Actor->getSleepThreshold();
        maxAngularVelocity = m_Actor->getMaxAngularVelocity();
        maxDepenetrationVelocity = m_Actor->getMaxDepenetrationVelocity();
        ReleaseActor();
    }
    m_Actor = sdk->createRigidDynamic(PxTransform());
    m_Actor->userData = this;
    m_AppliedCollisionDetection = m_CollisionDetection;
    m_AppliedDetectCollisions = m_DetectCollisions;
    if (recreated)
    {
        m_Actor->setSolverIterationCounts(positionIterations, velocityIterations);
        m_Actor->setSleepThreshold(sleepThreshold);
    }
    else if (manager)
    {
        m_Actor->setSolverIterationCounts(static_cast<PxU32>(manager->GetDefaultSolverIterations()),
                                          static_cast<PxU32>(manager->GetDefaultSolverVelocityIterations()));
        m_Actor->setSleepThreshold(manager->GetSleepThreshold());
    }
    m_Actor->setMassSpaceInertiaTensor(m_ImplicitTensor ? PxVec3(1, 1, 1) : tensor);
    m_Actor->setCMassLocalPose(PxTransform(m_ImplicitCenterOfMass ? PxVec3(0, 0, 0) : massFrame.p, m_ImplicitTensor ? PxQuat() : massFrame.q));
    ApplySettings();
    m_Actor->setLinearVelocity(velocity, false);
    m_Actor->setAngularVelocity(angular, false);
    if (recreated)
    {
        m_Actor->setMaxAngularVelocity(maxAngularVelocity);
        m_Actor->setMaxDepenetrationVelocity(maxDepenetrationVelocity);
    }
    m_AddedToScene = addToScene;
    if (addToScene)
    {
        m_Scene = manager != nullptr && GetGameObjectPtr() != nullptr ? PhysicsManager::GetPhysicsSceneForGameObject(GetGameObject()) : nullptr;
        if (m_Scene && m_Scene->scene)
            m_Scene->scene->addActor(*m_Actor);
        else
            m_AddedToScene = false;
    }
    UpdateInterpolationRecord();
    RefileInDepthList();
    // The shapes come back on the new actor; a body leaving its scene lets them go to the body
    // above or to static actors of their own.
    m_Creating = true;
    ReattachColliders(colliders, addToScene ? nullptr : this);
    m_Creating = false;
}

void Rigidbody::ReattachColliders(const std::vector<Collider*>& colliders, Rigidbody* ignored)
{
    for (Collider* collider : colliders)
        if (collider->GetGameObjectPtr() != nullptr && collider->GetGameObject().IsActive() && collider->GetEnabled())
            collider->CreateShape(ignored);
}

void Rigidbody::UnlinkFromScene()
{
    if (m_Scene != nullptr && m_DepthLink >= 0)
    {
        std::vector<Rigidbody*>& list = m_Scene->bodiesByDepth[m_DepthLink];
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    m_DepthLink = -1;
    if (m_Scene != nullptr && m_InterpolationRecord)
    {
        std::vector<RigidbodyInterpolationRecord*>& records = m_Scene->interpolation;
        records.erase(std::remove(records.begin(), records.end(), m_InterpolationRecord.get()), records.end());
    }
    m_InterpolationRecord.reset();
}

void Rigidbody::RefileInDepthList()
{
    if (m_Scene != nullptr && m_DepthLink >= 0)
    {
        std::vector<Rigidbody*>& list = m_Scene->bodiesByDepth[m_DepthLink];
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    m_DepthLink = -1;
    if (!m_AddedToScene || m_Scene == nullptr || GetGameObjectPtr() == nullptr)
        return;
    m_DepthLink = std::min(GetGameObject().GetTransform()->GetDepth(), kPhysicsDepthListCount - 1);
    std::vector<Rigidbody*>& list = m_Scene->bodiesByDepth[m_DepthLink];
    list.insert(list.begin(), this);
}

void Rigidbody::UpdateInterpolationRecord()
{
    if (m_Interpolate != 0 && m_AddedToScene && m_Scene != nullptr)
    {
        if (m_InterpolationRecord)
            return;
        m_InterpolationRecord = std::make_unique<RigidbodyInterpolationRecord>();
        m_InterpolationRecord->body = this;
        m_Scene->interpolation.insert(m_Scene->interpolation.begin(), m_InterpolationRecord.get());
        return;
    }
    if (m_Scene != nullptr && m_InterpolationRecord)
    {
        std::vector<RigidbodyInterpolationRecord*>& records = m_Scene->interpolation;
        records.erase(std::remove(records.begin(), records.end(), m_InterpolationRecord.get()), records.end());
    }
    m_InterpolationRecord.reset();
}

void Rigidbody::SetInterpolation(uint8_t mode)
{
    m_Interpolate = mode;
    UpdateInterpolationRecord();
}

void Rigidbody::UpdateParentBody(const Rigidbody* exclude)
{
    m_ParentBody = nullptr;
    if (GetGameObjectPtr() == nullptr)
        return;
    for (Transform* t = GetGameObject().GetTransform()->GetParent(); t != nullptr; t = t->GetParent())
        if (Rigidbody* body = t->GetGameObject().QueryComponent<Rigidbody>(); body != nullptr && body != exclude)
        {
            m_ParentBody = body;
            return;
        }
}

void Rigidbody::RelinkChildBodies(const Rigidbody* exclude)
{
    if (GetGameObjectPtr() == nullptr)
        return;
    // The search stops at each body: the ones below it keep that body as theirs.
    std::vector<Transform*> pending{GetGameObject().GetTransform()};
    while (!pending.empty())
    {
        Transform* transform = pending.back();
        pending.pop_back();
        for (int32_t i = 0; i < transform->GetChildrenCount(); ++i)
        {
            Transform& child = transform->GetChild(i);
            if (Rigidbody* body = child.GetGameObject().QueryComponent<Rigidbody>())
            {
                if (child.GetGameObject().IsActive())
                    body->UpdateParentBody(exclude);
            }
            else
                pending.push_back(&child);
        }
    }
}

void Rigidbody::ReleaseActor()
{
    if (m_Actor == nullptr)
        return;
    // Shapes on this actor go back to their colliders; Create rebuilds them on the new actor.
    for (Collider* collider : AttachedColliders())
        collider->Cleanup();
    UnlinkFromScene();
    // Bodies resting on this one wake rather than float where it was.
    if (PxScene* scene = m_Actor->getScene())
        scene->removeActor(*m_Actor, true);
    m_Actor->release();
    m_Actor = nullptr;
    m_AddedToScene = false;
    m_Scene = nullptr;
    m_AppliedCollisionDetection = m_CollisionDetection;
    m_AppliedDetectCollisions = m_DetectCollisions;
}

void Rigidbody::ApplySettings()
{
    if (m_Actor == nullptr)
        return;
    m_Actor->setRigidBodyFlag(PxRigidBodyFlag::eKINEMATIC, m_IsKinematic);
    m_Actor->setLinearDamping(m_Drag);
    m_Actor->setAngularDamping(m_AngularDrag);
    m_Actor->setActorFlag(PxActorFlag::eDISABLE_GRAVITY, !m_UseGravity);
    ApplyCCDFlags();
    UpdateMassDistribution();
}

void Rigidbody::ApplyCCDFlags()
{
    m_Actor->setRigidBodyFlag(PxRigidBodyFlag::eENABLE_CCD, false);
    m_Actor->setRigidBodyFlag(PxRigidBodyFlag::eENABLE_SPECULATIVE_CCD, false);
    if (m_CollisionDetection == 1 || m_CollisionDetection == 2)
        m_Actor->setRigidBodyFlag(m_IsKinematic ? PxRigidBodyFlag::eENABLE_SPECULATIVE_CCD : PxRigidBodyFlag::eENABLE_CCD, true);
    else if (m_CollisionDetection == 3)
        m_Actor->setRigidBodyFlag(PxRigidBodyFlag::eENABLE_SPECULATIVE_CCD, true);
}

void Rigidbody::UpdateMassDistribution()
{
    if (m_Actor == nullptr)
        return;
    if (m_IsKinematic)
    {
        m_Actor->setMass(m_Mass);
        return;
    }
    if (!m_ImplicitTensor && !m_ImplicitCenterOfMass)
    {
        m_Actor->setMass(m_Mass);
        return;
    }
    bool solid = false;
    std::vector<PxShape*> shapes(m_Actor->getNbShapes());
    const PxU32 count = m_Actor->getShapes(shapes.data(), static_cast<PxU32>(shapes.size()));
    for (PxU32 i = 0; i < count; ++i)
        solid |= !shapes[i]->getFlags().isSet(PxShapeFlag::eTRIGGER_SHAPE);
    const PxTransform massFrame = m_Actor->getCMassLocalPose();
    const PxVec3 tensor = m_Actor->getMassSpaceInertiaTensor();
    if (solid)
    {
        PxRigidBodyExt::setMassAndUpdateInertia(*m_Actor, m_Mass, m_ImplicitCenterOfMass ? nullptr : &massFrame.p);
        if (!m_ImplicitTensor)
        {
            m_Actor->setCMassLocalPose(PxTransform(m_Actor->getCMassLocalPose().p, massFrame.q));
            m_Actor->setMassSpaceInertiaTensor(tensor);
        }
        if (m_Constraints != 0)
            ApplyConstraints();
        return;
    }
    m_Actor->setMass(m_Mass);
    m_Actor->setCMassLocalPose(PxTransform(m_ImplicitCenterOfMass ? PxVec3(0, 0, 0) : massFrame.p, m_ImplicitTensor ? PxQuat() : massFrame.q));
    if (m_ImplicitTensor)
    {
        m_Actor->setMassSpaceInertiaTensor({1, 1, 1});
        if (m_Constraints != 0)
            ApplyConstraints();
    }
}

void Rigidbody::ApplyConstraints()
{
    if (m_Actor == nullptr || GetGameObjectPtr() == nullptr)
        return;
    Vector3f position;
    Quaternionf rotation;
    GetGameObject().GetTransform()->GetPositionAndRotation(position, rotation);
    const PxTransform massFrame = m_Actor->getCMassLocalPose();
    const PxTransform pose = m_Actor->getGlobalPose();
    const Vector3f pinnedCentre = position + RotateVectorByQuat(rotation, FromPx(massFrame.p));
    Vector3f centre = FromPx(pose.transform(massFrame.p));
    Vector3f velocity = FromPx(m_Actor->getLinearVelocity());
    for (int i = 0; i < 3; ++i)
        if (m_Constraints & (2 << i))
        {
            centre[i] = pinnedCentre[i];
            velocity[i] = 0.0f;
        }
    if (!m_IsKinematic)
        m_Actor->setLinearVelocity(ToPx(velocity), false);
    if (m_Constraints & (16 | 32 | 64))
    {
        const PxQuat frame = pose.q * massFrame.q;
        PxVec3 spin = frame.rotateInv(m_Actor->getAngularVelocity());
        PxVec3 tensor = m_Actor->getMassSpaceInertiaTensor();
        bool changed = false;
        for (int i = 0; i < 3; ++i)
            if ((m_Constraints & (16 << i)) && tensor[i] > 0.0f)
            {
                tensor[i] = 0.0f;
                spin[i] = 0.0f;
                changed = true;
            }
        if (changed)
        {
            m_Actor->setMassSpaceInertiaTensor(tensor);
            if (!m_IsKinematic)
                m_Actor->setAngularVelocity(frame.rotate(spin), true);
        }
    }
    m_Actor->setGlobalPose(PxTransform(ToPx(centre) - pose.q.rotate(massFrame.p), pose.q), false);
}

void Rigidbody::OnAnimatorMoveMessage(const MessageData& data)
{
    // The animator owns the record and reads the applied flag back after sending it.
    if (data.value != nullptr)
        OnAnimatorMove(*const_cast<RootMotionData*>(static_cast<const RootMotionData*>(data.value)));
}

void Rigidbody::OnAnimatorMove(RootMotionData& motion)
{
    if (m_Actor == nullptr || motion.didApply)
        return;
    WaitForPhysicsJobs();
    if (m_IsKinematic)
    {
        SetPosition(GetPosition() + motion.deltaPosition, true, false);
        SetRotation(motion.targetRotation, true, false);
    }
    else
    {
        const Quaternionf rotation = GetRotation();
        const TimeManager* time = FindTimeManager();
        const Vector3f wanted = motion.deltaPosition * (time != nullptr ? time->GetInverseDeltaTime() : 0.0f);
        const Quaternionf inverse = Inverse(rotation);
        const Vector3f w = RotateVectorByQuat(inverse, wanted);
        const Vector3f v = RotateVectorByQuat(inverse, FromPx(m_Actor->getLinearVelocity()));
        const float g = motion.gravityWeight;
        const Vector3f local(w.x, g * v.y + (1.0f - g) * w.y, w.z);
        if (!m_Actor->getActorFlag(PxActorFlag::eDISABLE_GRAVITY))
            if (PhysicsManager* manager = GetPhysicsManagerPtr())
                AddForce(manager->GetGravity() * -(1.0f - g), 0);
        SetVelocity(RotateVectorByQuat(rotation, local));
        MoveRotation(motion.targetRotation);
    }
    motion.didApply = 1;
}

void Rigidbody::SetInertiaTensor(const Vector3f& tensor)
{
    WaitForPhysicsJobs();
    m_ImplicitTensor = false;
    if (!(tensor.x > 1.1920929e-7f && tensor.y > 1.1920929e-7f && tensor.z > 1.1920929e-7f))
    {
        ErrorStringObject("Inertia tensor must be larger then zero in all coordinates.", GetInstanceID());
        return;
    }
    if (m_Actor)
        m_Actor->setMassSpaceInertiaTensor(ToPx(tensor));
}

void Rigidbody::SetInertiaTensorRotation(const Quaternionf& rotation)
{
    WaitForPhysicsJobs();
    m_ImplicitTensor = false;
    if (m_Actor)
        m_Actor->setCMassLocalPose(PxTransform(m_Actor->getCMassLocalPose().p, ToPx(rotation)));
}

void Rigidbody::SetCenterOfMass(const Vector3f& center)
{
    WaitForPhysicsJobs();
    m_ImplicitCenterOfMass = false;
    if (m_Actor)
        m_Actor->setCMassLocalPose(PxTransform(ToPx(center), m_Actor->getCMassLocalPose().q));
    UpdateMassDistribution();
}

Vector3f Rigidbody::GetVelocity() const
{
    return m_Actor ? FromPx(m_Actor->getLinearVelocity()) : Vector3f(0, 0, 0);
}

void Rigidbody::SetVelocity(const Vector3f& velocity)
{
    WaitForPhysicsJobs();
    Vector3f v = velocity;
    for (int i = 0; i < 3; ++i)
        if (m_Constraints & (2 << i))
            v[i] = 0.0f;
    if (m_Actor)
        m_Actor->setLinearVelocity(ToPx(v));
}

Vector3f Rigidbody::GetAngularVelocity() const
{
    return m_Actor ? FromPx(m_Actor->getAngularVelocity()) : Vector3f(0, 0, 0);
}

void Rigidbody::SetAngularVelocity(const Vector3f& velocity)
{
    WaitForPhysicsJobs();
    Vector3f v = velocity;
    for (int i = 0; i < 3; ++i)
        if (m_Constraints & (16 << i))
            v[i] = 0.0f;
    if (m_Actor)
        m_Actor->setAngularVelocity(ToPx(v));
}

float Rigidbody::GetMass() const
{
    return m_Actor ? m_Actor->getMass() : m_Mass;
}

void Rigidbody::SetMass(float mass)
{
    WaitForPhysicsJobs();
    m_Mass = mass < 1e-7f ? 1e-7f : std::min(mass, 1e9f);
    if (m_ImplicitTensor)
        UpdateMassDistribution();
    else if (m_Actor)
        m_Actor->setMass(m_Mass);
}

void Rigidbody::SetIsKinematic(bool kinematic)
{
    WaitForPhysicsJobs();
    const bool changed = m_IsKinematic != kinematic || (m_Actor && m_Actor->getRigidBodyFlag(PxRigidBodyFlag::eKINEMATIC) != kinematic);
    m_IsKinematic = kinematic;
    if (!changed || m_Actor == nullptr)
        return;
    if (kinematic && (m_CollisionDetection == 1 || m_CollisionDetection == 2))
        WarningStringObject("Kinematic body only supports Speculative Continuous collision detection", GetInstanceID());
    // The shapes are rebuilt on the dynamic side of the switch, so their pairs start afresh.
    const std::vector<Collider*> colliders = m_AddedToScene ? AttachedColliders() : std::vector<Collider*>();
    if (!kinematic)
        ReattachColliders(colliders, nullptr);
    m_Actor->setRigidBodyFlag(PxRigidBodyFlag::eKINEMATIC, kinematic);
    if (kinematic)
        ReattachColliders(colliders, nullptr);
    // Back to dynamic the body takes its own continuous mode again rather than the kinematic one.
    ApplyCCDFlags();
    UpdateInterpolationRecord();
    UpdateMassDistribution();
    m_KinematicFollowsTransform = kinematic;
    WakeActor();
}

void Rigidbody::WakeActor()
{
    if (m_Actor && m_AddedToScene && !m_Actor->getRigidBodyFlag(PxRigidBodyFlag::eKINEMATIC) && m_Actor->isSleeping())
        m_Actor->wakeUp();
}

void Rigidbody::SetUseGravity(bool use)
{
    WaitForPhysicsJobs();
    if (use && !m_UseGravity)
        WakeActor();
    m_UseGravity = use;
    if (m_Actor)
        m_Actor->setActorFlag(PxActorFlag::eDISABLE_GRAVITY, !use);
}

void Rigidbody::SetConstraints(int32_t constraints)
{
    WaitForPhysicsJobs();
    if (constraints == m_Constraints)
        return;
    if ((m_Constraints & ~constraints) != 0)
        WakeActor();
    m_Constraints = constraints;
    UpdateMassDistribution();
}

void Rigidbody::SetCollisionDetectionMode(int32_t mode)
{
    WaitForPhysicsJobs();
    if (m_IsKinematic && (mode == 1 || mode == 2))
    {
        WarningStringObject("Kinematic body only supports Speculative Continuous collision detection", GetInstanceID());
        mode = 3;
    }
    if (mode == m_AppliedCollisionDetection)
        return;
    m_CollisionDetection = mode;
    m_AppliedCollisionDetection = mode;
    if (m_Actor == nullptr)
        return;
    ApplyCCDFlags();
    for (Collider* collider : AttachedColliders())
        collider->SetCollisionDetectionMode(mode);
}

void Rigidbody::SetDetectCollisions(bool detect)
{
    WaitForPhysicsJobs();
    if (detect == m_AppliedDetectCollisions)
        return;
    m_DetectCollisions = detect;
    m_AppliedDetectCollisions = detect;
    for (Collider* collider : AttachedColliders())
        collider->SetCollisionsDisabled(!detect);
}

void Rigidbody::SetSolverIterations(int32_t count)
{
    WaitForPhysicsJobs();
    if (m_Actor == nullptr)
        return;
    PxU32 position, velocity;
    m_Actor->getSolverIterationCounts(position, velocity);
    m_Actor->setSolverIterationCounts(static_cast<PxU32>(std::clamp(count, 1, 255)), velocity);
}

void Rigidbody::SetSolverVelocityIterations(int32_t count)
{
    WaitForPhysicsJobs();
    if (m_Actor == nullptr)
        return;
    PxU32 position, velocity;
    m_Actor->getSolverIterationCounts(position, velocity);
    m_Actor->setSolverIterationCounts(position, static_cast<PxU32>(std::clamp(count, 1, 255)));
}

Quaternionf Rigidbody::GetRotation() const
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr(); manager != nullptr && m_Actor != nullptr)
        manager->AutoSyncTransforms();
    if (m_Actor != nullptr)
        return FromPx(m_Actor->getGlobalPose().q);
    return GetGameObjectPtr() != nullptr ? GetGameObject().GetTransform()->GetRotation() : Quaternionf(0, 0, 0, 1);
}

Vector3f Rigidbody::GetPosition() const
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr(); manager != nullptr && m_Actor != nullptr)
        manager->AutoSyncTransforms();
    if (m_Actor != nullptr)
        return FromPx(m_Actor->getGlobalPose().p);
    return GetGameObjectPtr() != nullptr ? GetGameObject().GetTransform()->GetPosition() : Vector3f(0, 0, 0);
}

namespace
{
// Within 1e-5 in position and in rotation (either sign of the quaternion).
bool PosesMatch(const PxTransform& a, const PxTransform& b)
{
    const auto squared = [](float x, float y, float z, float w) { return x * x + y * y + z * z + w * w; };
    const PxVec3 d = a.p - b.p;
    return squared(d.x, d.y, d.z, 0.0f) <= 1e-10f &&
           (squared(a.q.x - b.q.x, a.q.y - b.q.y, a.q.z - b.q.z, a.q.w - b.q.w) <= 1e-10f ||
            squared(a.q.x + b.q.x, a.q.y + b.q.y, a.q.z + b.q.z, a.q.w + b.q.w) <= 1e-10f);
}
} // namespace

void Rigidbody::TakePose(const PxTransform& pose, bool teleport)
{
    if (!m_IsKinematic && m_InterpolationRecord)
        m_InterpolationRecord->reset = true;
    if (teleport)
        m_Actor->setGlobalPose(pose);
}

PxTransform Rigidbody::KinematicTargetOrPose() const
{
    PxTransform target;
    return m_Actor->getKinematicTarget(target) ? target : m_Actor->getGlobalPose();
}

// A move builds on the target already set this step; the first one starts from the synced pose.
PxTransform Rigidbody::PendingKinematicTarget()
{
    PxTransform target;
    if (m_Actor->getKinematicTarget(target))
        return target;
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->AutoSyncTransforms();
    return m_Actor->getGlobalPose();
}

void Rigidbody::SetKinematicTargetPosition(const Vector3f& position)
{
    if (!m_AddedToScene)
        return;
    PxTransform target = PendingKinematicTarget();
    target.p = ToPx(position);
    m_Actor->setKinematicTarget(target);
}

void Rigidbody::SetKinematicTargetRotation(const Quaternionf& rotation)
{
    if (!m_AddedToScene)
        return;
    PxTransform target = PendingKinematicTarget();
    target.q = ToPx(rotation);
    m_Actor->setKinematicTarget(target);
}

void Rigidbody::SetPosition(const Vector3f& position, bool teleport, bool followsTransform)
{
    if (m_Actor == nullptr)
        return;
    PxTransform pose = m_Actor->getGlobalPose();
    pose.p = ToPx(position);
    if (m_IsKinematic)
    {
        SetKinematicTargetPosition(position);
        m_KinematicFollowsTransform = followsTransform;
    }
    TakePose(pose, teleport);
}

bool Rigidbody::PoseWithRotation(const Quaternionf& rotation, PxTransform& pose) const
{
    if (!IsUnitQuaternion(rotation))
    {
        ErrorStringObject("Rotation quaternions must be unit length.", GetInstanceID());
        return false;
    }
    if (m_Actor == nullptr)
        return false;
    pose = m_Actor->getGlobalPose();
    pose.q = ToPx(rotation);
    return true;
}

void Rigidbody::SetRotation(const Quaternionf& rotation, bool teleport, bool followsTransform)
{
    PxTransform pose;
    if (!PoseWithRotation(rotation, pose))
        return;
    if (m_IsKinematic)
    {
        SetKinematicTargetRotation(rotation);
        m_KinematicFollowsTransform = followsTransform;
    }
    TakePose(pose, teleport);
}

void Rigidbody::FollowTransform(bool teleport)
{
    if (m_Actor == nullptr || GetGameObjectPtr() == nullptr)
        return;
    Vector3f position;
    Quaternionf rotation;
    GetGameObject().GetTransform()->GetPositionAndRotation(position, rotation);
    const PxTransform pose(ToPx(position), ToPx(rotation));
    // An unchanged target would keep a resting kinematic body awake.
    if (m_IsKinematic)
    {
        if (m_AddedToScene && !PosesMatch(pose, KinematicTargetOrPose()))
            m_Actor->setKinematicTarget(pose);
        m_KinematicFollowsTransform = true;
    }
    else if (m_InterpolationRecord)
        m_InterpolationRecord->reset = true;
    if (teleport && !PosesMatch(m_Actor->getGlobalPose(), pose))
        m_Actor->setGlobalPose(pose);
}

void Rigidbody::MovePosition(const Vector3f& position)
{
    WaitForPhysicsJobs();
    if (m_Actor == nullptr)
        return;
    if (m_IsKinematic)
    {
        SetKinematicTargetPosition(position);
        m_KinematicFollowsTransform = false;
        return;
    }
    PxTransform pose = m_Actor->getGlobalPose();
    pose.p = ToPx(position);
    m_Actor->setGlobalPose(pose);
}

void Rigidbody::MoveRotation(const Quaternionf& rotation)
{
    WaitForPhysicsJobs();
    PxTransform pose;
    if (!PoseWithRotation(rotation, pose))
        return;
    if (m_IsKinematic)
    {
        SetKinematicTargetRotation(rotation);
        m_KinematicFollowsTransform = false;
        return;
    }
    m_Actor->setGlobalPose(pose);
}

PxForceMode::Enum Rigidbody::ConvertForceMode(int32_t mode, PxVec3& force) const
{
    if (mode == 1)
        return PxForceMode::eIMPULSE;
    if (mode == 2)
    {
        force *= m_Mass;
        return PxForceMode::eIMPULSE;
    }
    if (mode == 5)
        force *= m_Mass;
    return PxForceMode::eFORCE;
}

void Rigidbody::AddForce(const Vector3f& force, int32_t mode)
{
    WaitForPhysicsJobs();
    if (!m_AddedToScene || m_Actor == nullptr || (force.x == 0 && force.y == 0 && force.z == 0) || m_IsKinematic)
        return;
    PxVec3 f = ToPx(force);
    const PxForceMode::Enum kitMode = ConvertForceMode(mode, f);
    m_Actor->addForce(f, kitMode);
}

void Rigidbody::AddForceAtPosition(const Vector3f& force, const Vector3f& position, int32_t mode)
{
    WaitForPhysicsJobs();
    if (!m_AddedToScene || m_Actor == nullptr || (force.x == 0 && force.y == 0 && force.z == 0) || m_IsKinematic)
        return;
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->AutoSyncTransforms();
    PxVec3 f = ToPx(force);
    const PxForceMode::Enum kitMode = ConvertForceMode(mode, f);
    PxRigidBodyExt::addForceAtPos(*m_Actor, f, ToPx(position), kitMode, true);
}

Vector3f Rigidbody::GetWorldCenterOfMass() const
{
    return m_Actor != nullptr ? FromPx(m_Actor->getGlobalPose().transform(m_Actor->getCMassLocalPose().p)) : Vector3f(0, 0, 0);
}

Vector3f Rigidbody::ClosestPointOnBounds(const Vector3f& position, float& squaredDistance) const
{
    squaredDistance = std::numeric_limits<float>::infinity();
    Vector3f closest = GetWorldCenterOfMass();
    std::vector<PxShape*> shapes(m_Actor->getNbShapes());
    m_Actor->getShapes(shapes.data(), PxU32(shapes.size()));
    for (PxShape* shape : shapes)
    {
        const PxTransform pose = m_Actor->getGlobalPose().transform(shape->getLocalPose());
        PxBoxGeometry box;
        PxSphereGeometry sphere;
        PxBounds3 bounds;
        if (shape->getBoxGeometry(box))
            bounds = PxGeometryQuery::getWorldBounds(box, pose, 1.0f);
        else if (shape->getSphereGeometry(sphere))
            bounds = PxGeometryQuery::getWorldBounds(sphere, pose, 1.0f);
        else
            continue;
        Vector3f point;
        for (int i = 0; i < 3; ++i)
            point[i] = std::clamp(position[i], bounds.minimum[i], bounds.maximum[i]);
        const Vector3f d = point - position;
        const float distance = d.x * d.x + d.y * d.y + d.z * d.z;
        if (distance < squaredDistance)
        {
            squaredDistance = distance;
            closest = point;
        }
    }
    if (shapes.empty())
    {
        const Vector3f d = closest - position;
        squaredDistance = d.x * d.x + d.y * d.y + d.z * d.z;
    }
    return closest;
}

void Rigidbody::AddExplosionForce(float force, const Vector3f& position, float radius, float upwardsModifier, int32_t mode)
{
    WaitForPhysicsJobs();
    if (!m_AddedToScene || m_Actor == nullptr)
        return;
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->AutoSyncTransforms();
    const Vector3f explosion = position - Vector3f(0, upwardsModifier, 0);
    float squaredDistance = 0;
    Vector3f closest = ClosestPointOnBounds(position, squaredDistance);
    if (upwardsModifier != 0)
    {
        float ignored = 0;
        closest = ClosestPointOnBounds(explosion, ignored);
    }
    float falloff = 1.0f;
    if (radius > 1e-5f)
    {
        const float r = std::sqrt(squaredDistance) / radius;
        falloff = r < 0 ? 1.0f : 1.0f - std::min(r, 1.0f);
    }
    Vector3f direction = closest - explosion;
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
    if (length > 1e-5f)
        direction = direction * (1.0f / length);
    else
    {
        // At the body's own nearest point: towards the centre of mass, not normalised.
        direction = GetWorldCenterOfMass() - explosion;
        if (std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z) <= 1e-5f)
            direction = Vector3f(0, 1, 0);
    }
    AddForceAtPosition(direction * (falloff * force), closest, mode);
}

bool Rigidbody::IsSleeping() const
{
    return m_Actor == nullptr || m_Actor->isSleeping();
}

void Rigidbody::SyncFromTransform()
{
    if (m_Actor == nullptr || GetGameObjectPtr() == nullptr)
        return;
    Transform& transform = *GetGameObject().GetTransform();
    Vector3f position;
    Quaternionf rotation;
    transform.GetPositionAndRotation(position, rotation);
    const PxTransform pose(ToPx(position), ToPx(rotation));
    if (m_IsKinematic)
    {
        if (m_AddedToScene)
            m_Actor->setKinematicTarget(pose);
        m_KinematicFollowsTransform = true;
    }
    m_Actor->setGlobalPose(pose);
}

void Rigidbody::WriteBack()
{
    if (m_Actor == nullptr || GetGameObjectPtr() == nullptr)
        return;
    // A sleeping child of an awake body still moves with it.
    const bool parentAwake = m_ParentBody != nullptr && m_ParentBody->m_Actor != nullptr && !m_ParentBody->m_Actor->isSleeping();
    if (m_Actor->isSleeping() && !parentAwake)
        return;
    if (m_IsKinematic && m_KinematicFollowsTransform)
    {
        FollowTransform(true);
        return;
    }
    if (m_Constraints != 0)
        ApplyConstraints();
    const PxTransform pose = m_Actor->getGlobalPose();
    GetGameObject().GetTransform()->SetPositionAndRotation(FromPx(pose.p), Quaternionf(pose.q.x, pose.q.y, pose.q.z, pose.q.w));
    const int32_t bit = kOnDidVelocityChange.GetIndex();
    if (bit >= 0 && bit < 32 && (GetGameObject().GetSupportedMessageMask() & (1u << bit)) != 0)
    {
        const Vector3f velocity = FromPx(m_Actor->getLinearVelocity());
        GetGameObject().SendMessage(kOnDidVelocityChange, MessageData{&MessageParameterType::Vector3f, &velocity});
    }
}

void Rigidbody::UpdateContactReporting(uint32_t mask)
{
    if (m_Actor == nullptr)
        return;
    const uint32_t bits = ContactReportBitsForMask(mask);
    if ((mask & (1u << kOnTriggerStay.GetIndex())) != 0 && m_Scene != nullptr && m_Scene->callbackReceiver != nullptr)
        m_Scene->callbackReceiver->PromoteRigidbodyPairs(*this);
    for (Collider* collider : AttachedColliders())
        collider->SetContactReportBits(bits);
}

std::vector<Collider*> Rigidbody::AttachedColliders() const
{
    std::vector<Collider*> colliders;
    if (m_Actor == nullptr)
        return colliders;
    std::vector<PxShape*> shapes(m_Actor->getNbShapes());
    const PxU32 count = m_Actor->getShapes(shapes.data(), static_cast<PxU32>(shapes.size()));
    for (PxU32 i = 0; i < count; ++i)
        if (Collider* collider = static_cast<Collider*>(shapes[i]->userData))
            colliders.push_back(collider);
    return colliders;
}
