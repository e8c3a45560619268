#include "engine/physics2d/Rigidbody2D.h"
#include <algorithm>
#include <cmath>
#include "engine/core/logging/LogAssert.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/MessageHandler.h"
#include "engine/objects/ModuleInterfaces.h"
#include "engine/objects/Transform.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Joint2D.h"
#include "engine/physics2d/PhysicsContacts2D.h"
#include "engine/physics2d/PhysicsManager2D.h"
#include "engine/physics2d/PhysicsMaterial2D.h"
#include "engine/physics2d/PhysicsScene2D.h"
#include "engine/physics2d/solver/Joints.h"
#include "engine/physics2d/solver/PhysicsWorld.h"
#include "engine/serialize/TransferImplement.h"

REDER_IMPLEMENT_CLASS_WITH_CALLBACKS(Rigidbody2D, "Rigidbody2D", "", 50, kTypeSealed, Rigidbody2D::InitializeClass, nullptr, nullptr)
REDER_IMPLEMENT_TRANSFER(Rigidbody2D)

namespace
{
constexpr float kMaxBodyValue2D = 1000000.0f;

float ClampMass2D(float mass)
{
    if (!(mass >= 0.0001f))
        return 0.0001f;
    return mass > kMaxBodyValue2D ? kMaxBodyValue2D : mass;
}

float ClampDrag2D(float drag)
{
    if (!(drag >= 0.0f))
        return 0.0f;
    return drag > kMaxBodyValue2D ? kMaxBodyValue2D : drag;
}

float ClampGravityScale2D(float scale)
{
    if (std::isnan(scale))
        return 0.0f;
    return std::clamp(scale, -kMaxBodyValue2D, kMaxBodyValue2D);
}

void ZeroMotion2D(p2RigidBody& body)
{
    body.linearVelocity = {0.0f, 0.0f};
    body.angularVelocity = 0.0f;
    body.force = {0.0f, 0.0f};
    body.torque = 0.0f;
}

void CollectColliders2D(Transform& transform, dynamic_array<Collider2D*>& out)
{
    GameObject* gameObject = transform.GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActive())
        return;
    for (int32_t i = 0; i < gameObject->GetComponentCount(); ++i)
        if (Collider2D* collider = ObjectCast<Collider2D>(&gameObject->GetComponentAtIndex(i)))
            if (collider->IsAddedToManager())
                out.push_back(collider);
    for (int32_t i = 0; i < transform.GetChildrenCount(); ++i)
        CollectColliders2D(transform.GetChild(i), out);
}
} // namespace

void Rigidbody2DInterpolation::ResetPoses()
{
    previousPoseValid = false;
    previousPosition = currentPosition = transformPosition;
    previousRotation = currentRotation = transformRotation;
}

void Rigidbody2DInterpolation::EndMovePosition()
{
    if (!linearVelocitySaved)
        return;
    linearVelocitySaved = false;
    p2RigidBody* body = owner->GetBody();
    if (body == nullptr)
        return;
    body->linearDamping = owner->GetDrag();
    if (body->IsStatic())
        return;
    body->linearVelocity = p2Vector2{savedLinearVelocity.x, savedLinearVelocity.y};
    if (savedLinearVelocity.x != 0.0f || savedLinearVelocity.y != 0.0f)
        body->Wake();
}

void Rigidbody2DInterpolation::EndMoveRotation()
{
    if (!angularVelocitySaved)
        return;
    angularVelocitySaved = false;
    p2RigidBody* body = owner->GetBody();
    if (body == nullptr)
        return;
    body->angularDamping = owner->GetAngularDrag();
    if (body->IsStatic() || body->Has(p2RigidBody::FixedRotation))
        return;
    body->angularVelocity = savedAngularVelocity;
    if (savedAngularVelocity != 0.0f)
        body->Wake();
}

Rigidbody2D::Rigidbody2D(MemLabelId label)
    : Reder::Component(label), m_BodyType(kRigidbodyDynamic), m_Simulated(true), m_UseFullKinematicContacts(false), m_LinearDrag(0.0f),
      m_AngularDrag(0.05f), m_GravityScale(1.0f), m_Interpolate(kInterpolateNone), m_SleepingMode(1), m_CollisionDetection(0), m_Constraints(0)
{
    m_Interpolation.owner = this;
}

void Rigidbody2D::InitializeClass()
{
    RegisterMessageMethod<Rigidbody2D, &Rigidbody2D::OnLayersChanged>(kOnLayersChanged);
    RegisterMessageMethod<Rigidbody2D, &Rigidbody2D::OnAnimatorMoveMessage>(kOnAnimatorMoveBuiltin, &MessageParameterType::RootMotionData);
}

int32_t Rigidbody2D::ToSolverBodyType(int32_t type)
{
    if (type == kRigidbodyDynamic)
        return kP2DynamicBody;
    return type == kRigidbodyKinematic ? kP2KinematicBody : kP2StaticBody;
}

void Rigidbody2D::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_BodyType = kRigidbodyDynamic;
    m_Simulated = true;
    m_UseFullKinematicContacts = false;
    m_MassSettings.useAutoMass = false;
    m_MassSettings.mass = 1.0f;
    m_LinearDrag = 0.0f;
    m_AngularDrag = 0.05f;
    m_GravityScale = 1.0f;
    m_Material = PPtr<PhysicsMaterial2D>();
    m_Interpolate = kInterpolateNone;
    m_SleepingMode = 1;
    m_CollisionDetection = 0;
    m_Constraints = 0;
}

void Rigidbody2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_MassSettings.mass = ClampMass2D(m_MassSettings.mass);
    m_LinearDrag = ClampDrag2D(m_LinearDrag);
    m_AngularDrag = ClampDrag2D(m_AngularDrag);
    m_GravityScale = ClampGravityScale2D(m_GravityScale);
    if (m_Interpolate < 0 || m_Interpolate > 2)
        m_Interpolate = kInterpolateNone;
    if (m_SleepingMode < 0 || m_SleepingMode > 2)
        m_SleepingMode = 1;
    if (m_CollisionDetection < 0 || m_CollisionDetection > 1)
        m_CollisionDetection = 0;
    if (m_BodyType < 0 || m_BodyType > 3)
        m_BodyType = kRigidbodyDynamic;
}

void Rigidbody2D::CreateBody()
{
    if (m_Body != nullptr)
        return;
    PhysicsManager2D* manager = GetPhysicsManager2DInstance();
    GameObject* gameObject = GetGameObjectPtr();
    if (manager == nullptr || gameObject == nullptr)
        return;
    PhysicsScene2D* scene = manager->GetPhysicsScene(*gameObject);
    if (scene == nullptr || scene->GetWorld() == nullptr)
        return;

    p2RigidBodySpec record;
    record.type = ToSolverBodyType(m_BodyType);
    record.linearDamping = m_LinearDrag;
    record.angularDamping = m_AngularDrag;
    record.gravityScale = m_GravityScale;
    record.continuousDetection = m_CollisionDetection == 1;
    record.fixedRotation = (m_Constraints & kFreezeRotation) != 0;
    record.active = m_Simulated;
    record.userData = this;
    if (record.type == kP2StaticBody)
    {
        record.allowSleep = true;
        record.awake = false;
    }
    else
    {
        record.allowSleep = m_SleepingMode != 0;
        record.awake = m_SleepingMode != 2;
    }
    Transform* transform = gameObject->GetTransform();
    if (gameObject->IsActive() && transform != nullptr)
    {
        transform->GetPositionAndRotation(m_Interpolation.transformPosition, m_Interpolation.transformRotation);
        record.position = p2Vector2{m_Interpolation.transformPosition.x, m_Interpolation.transformPosition.y};
        record.angle = AngleAboutZ(m_Interpolation.transformRotation);
    }
    m_Body = scene->GetWorld()->CreateBody(record);
    if (m_Body == nullptr)
        return;
    m_Scene = scene;
    m_Body->RecomputeMass();
    m_Interpolation.ResetPoses();
    scene->AddToDepthList(*this);
    manager->AddRigidbodyInterest(*this);
    FindParentBody(nullptr);
}

void Rigidbody2D::AwakeAfterLoad(AwakeMode mode)
{
    Super::AwakeAfterLoad(mode);
    GameObject* gameObject = GetGameObjectPtr();
    bool created = false;
    if (gameObject != nullptr && gameObject->IsActive() && m_Body == nullptr)
    {
        CreateBody();
        created = m_Body != nullptr;
    }
    if ((mode & (1 | 2 | 4)) == 0)
        ApplySettings(mode);
    // Colliders that woke before this body was made sit on the ground body: move them over.
    if ((mode & 4) != 0 || created)
    {
        AttachCollidersInHierarchy();
        RefreshChildParents(nullptr);
    }
    if (mode == 0 || (mode & (4 | 16)) != 0)
    {
        SetMaterial(m_Material);
        RefilterColliders();
        FindParentBody(nullptr);
    }
}

void Rigidbody2D::ApplySettings(AwakeMode mode)
{
    if (m_Body == nullptr)
        return;
    m_Body->SetActive(m_Simulated);
    SetBodyType(m_BodyType, true);
    if (m_MassSettings.useAutoMass)
        m_Body->RecomputeMass();
    else
        SetMass(m_MassSettings.mass);
    m_LinearDrag = ClampDrag2D(m_LinearDrag);
    m_AngularDrag = ClampDrag2D(m_AngularDrag);
    if (!m_Interpolation.linearVelocitySaved)
        m_Body->linearDamping = m_LinearDrag;
    if (!m_Interpolation.angularVelocitySaved)
        m_Body->angularDamping = m_AngularDrag;
    SetGravityScale(m_GravityScale);
    m_Interpolation.ResetPoses();
    if (m_CollisionDetection == 1)
        m_Body->Set(p2RigidBody::ContinuousDetection);
    else
        m_Body->Clear(p2RigidBody::ContinuousDetection);
    SetSleepMode(m_SleepingMode);
    if (m_SleepingMode != 0 && (mode & 8) != 0)
        SetSleepState(m_SleepingMode == 2);
    if (m_SleepingMode == 0)
        WakeBody();
}

void Rigidbody2D::AttachCollidersInHierarchy()
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || gameObject->GetTransform() == nullptr)
        return;
    dynamic_array<Collider2D*> colliders(kMemTempAlloc);
    CollectColliders2D(*gameObject->GetTransform(), colliders);
    for (Collider2D* collider : colliders)
        collider->RigidbodyAdded();
}

void Rigidbody2D::RefreshChildParents(const Rigidbody2D* skip)
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || gameObject->GetTransform() == nullptr)
        return;
    dynamic_array<Transform*> pending(kMemTempAlloc);
    Transform& root = *gameObject->GetTransform();
    for (int32_t i = 0; i < root.GetChildrenCount(); ++i)
        pending.push_back(&root.GetChild(i));
    while (!pending.empty())
    {
        Transform* transform = pending.back();
        pending.pop_back();
        GameObject* child = transform->GetGameObjectPtr();
        Rigidbody2D* body = child != nullptr ? child->QueryComponent<Rigidbody2D>() : nullptr;
        if (body != nullptr)
        {
            body->FindParentBody(skip);
            continue;
        }
        for (int32_t i = 0; i < transform->GetChildrenCount(); ++i)
            pending.push_back(&transform->GetChild(i));
    }
}

void Rigidbody2D::Deactivate(DeactivateMode mode)
{
    Super::Deactivate(mode);
    if (m_Body == nullptr)
        return;
    if (mode != kDeactivateToDestroyGameObject)
        RefreshChildParents(this);
    if (m_Body->attachmentCount > 0)
    {
        dynamic_array<Collider2D*> colliders(kMemTempAlloc);
        GetAttachedColliders(colliders);
        bool stillActive = GetGameObjectPtr() != nullptr && GetGameObject().IsActive();
        for (Collider2D* collider : colliders)
        {
            if (stillActive)
                collider->Recreate(this);
            else
                collider->DestroyShapes(kColliderDeactivate, mode != kDeactivateToDestroyGameObject);
        }
    }
    UpdateConstraintJoints(true);
    PhysicsManager2D* manager = GetPhysicsManager2DInstance();
    DestroyJoint2DsOfBody(*m_Body, mode == kDeactivateToDestroyComponent || mode == kDeactivateToDestroyGameObject);
    m_Scene->GetWorld()->DestroyBody(m_Body);
    m_Body = nullptr;
    m_Scene->RemoveFromDepthList(*this);
    if (manager != nullptr)
    {
        manager->FlushPendingChanges();
        manager->RemoveRigidbodyInterest(*this);
    }
    m_Scene = nullptr;
    m_ParentBody = nullptr;
}

void Rigidbody2D::CleanupBeforeDestroy()
{
    if (m_Body != nullptr)
        Deactivate(kDeactivateToDestroyComponent);
    Super::CleanupBeforeDestroy();
}

void Rigidbody2D::ForgetWorld()
{
    if (m_Scene != nullptr)
        m_Scene->RemoveFromDepthList(*this);
    if (PhysicsManager2D* manager = GetPhysicsManager2DInstance(); manager != nullptr && m_Body != nullptr)
        manager->RemoveRigidbodyInterest(*this);
    m_Body = nullptr;
    m_ConstraintJoints[0] = m_ConstraintJoints[1] = nullptr;
    m_Scene = nullptr;
    m_ParentBody = nullptr;
}

int32_t Rigidbody2D::GetAttachedColliders(dynamic_array<Collider2D*>& out) const
{
    if (m_Body == nullptr)
        return 0;
    size_t first = out.size();
    for (p2ShapeAttachment* attachment = m_Body->attachmentList; attachment != nullptr; attachment = attachment->next)
        if (attachment->userData != nullptr)
            out.push_back(static_cast<Collider2D*>(attachment->userData));
    std::sort(out.begin() + first, out.end());
    out.resize_initialized(size_t(std::unique(out.begin() + first, out.end()) - out.begin()));
    return int32_t(out.size() - first);
}

void Rigidbody2D::WakeBody()
{
    if (m_Body == nullptr)
        return;
    m_Body->Wake();
    if (m_Body->IsStatic())
        ZeroMotion2D(*m_Body);
}

bool Rigidbody2D::IsSleeping() const
{
    return m_Body != nullptr && !m_Body->IsAwake();
}

void Rigidbody2D::RefilterColliders()
{
    if (m_Body == nullptr)
        return;
    dynamic_array<Collider2D*> colliders(kMemTempAlloc);
    GetAttachedColliders(colliders);
    for (Collider2D* collider : colliders)
    {
        if (!collider->GetEnabled() || collider->GetUsedByEffector() || collider->GetShapes().empty())
            continue;
        collider->RefreshShapes();
        if (m_Body->IsStatic())
            collider->WakeTouchingBodies();
    }
    WakeBody();
}

void Rigidbody2D::RecreateAttachedJoints()
{
    if (m_Body == nullptr)
        return;
    // Rebuilding edits the edge list: collect first.
    dynamic_array<Joint2D*> joints(kMemTempAlloc);
    for (p2JointLink* link = m_Body->jointList; link != nullptr; link = link->next)
        if (link->joint->userData != nullptr)
            joints.push_back(static_cast<Joint2D*>(link->joint->userData));
    for (Joint2D* joint : joints)
        joint->Recreate(false);
}

void Rigidbody2D::DestroyConstraintJoints()
{
    for (p2Joint*& joint : m_ConstraintJoints)
    {
        if (joint != nullptr && m_Scene != nullptr)
            m_Scene->GetWorld()->DestroyJoint(joint);
        joint = nullptr;
    }
}

void Rigidbody2D::UpdateConstraintJoints(bool removeOnly)
{
    if (m_Body == nullptr || m_Scene == nullptr)
        return;
    // The solver asks for this after every mass recomputation, which fixed rotation causes.
    static bool s_Updating = false;
    if (s_Updating)
        return;
    s_Updating = true;
    m_Body->SetFixedRotation((m_Constraints & kFreezeRotation) != 0);
    DestroyConstraintJoints();
    if (PhysicsManager2D* manager = GetPhysicsManager2DInstance())
        manager->FlushPendingChanges();
    if (!removeOnly && m_BodyType != kRigidbodyStatic && ToSolverBodyType(m_BodyType) != kP2StaticBody)
    {
        const p2Vector2 axes[2] = {{0.0f, 1.0f}, {1.0f, 0.0f}};
        const int32_t bits[2] = {kFreezePositionX, kFreezePositionY};
        for (int32_t i = 0; i < 2; ++i)
        {
            if ((m_Constraints & bits[i]) == 0)
                continue;
            p2WheelJointSpec record;
            p2WheelJointSpec::FromWorldAnchor(record, m_Scene->GetGroundBody(), m_Body, m_Body->GetWorldCenter(), axes[i]);
            record.collideConnected = true;
            record.enableMotor = false;
            record.maxMotorTorque = 0.0f;
            record.motorSpeed = 0.0f;
            record.frequencyHz = 0.0f;
            record.dampingRatio = 0.7f;
            m_ConstraintJoints[i] = m_Scene->GetWorld()->CreateJoint(record);
        }
    }
    s_Updating = false;
}

void Rigidbody2D::FindParentBody(const Rigidbody2D* skip)
{
    m_ParentBody = nullptr;
    if (m_Body == nullptr || m_Body->IsStatic() || GetGameObjectPtr() == nullptr)
        return;
    for (Transform* parent = GetGameObject().GetTransform()->GetParent(); parent != nullptr; parent = parent->GetParent())
    {
        GameObject* gameObject = parent->GetGameObjectPtr();
        Rigidbody2D* body = gameObject != nullptr ? gameObject->QueryComponent<Rigidbody2D>() : nullptr;
        if (body != nullptr && body != skip)
        {
            m_ParentBody = body;
            return;
        }
    }
}

void Rigidbody2D::ResortDepthList()
{
    if (m_Scene == nullptr)
        return;
    m_Scene->RemoveFromDepthList(*this);
    m_Scene->AddToDepthList(*this);
}

void Rigidbody2D::ResetInvalidPose()
{
    if (m_Body == nullptr)
        return;
    m_Body->SetPositionAndAngle(p2Vector2{0.0f, 0.0f}, 0.0f);
    if (!m_Body->IsStatic())
    {
        m_Body->linearVelocity = {0.0f, 0.0f};
        if ((m_Constraints & kFreezeRotation) == 0)
            m_Body->angularVelocity = 0.0f;
    }
    RecreateAttachedJoints();
}

void Rigidbody2D::SetBodyType(int32_t type, bool force)
{
    bool changed = type != m_BodyType;
    m_BodyType = type;
    if ((!changed && !force) || m_Body == nullptr)
        return;
    dynamic_array<Collider2D*> colliders(kMemTempAlloc);
    GetAttachedColliders(colliders);
    for (Collider2D* collider : colliders)
        m_Scene->GetContacts().MarkColliderRecreating(collider);
    for (Collider2D* collider : colliders)
        collider->Recreate(nullptr);
    m_Body->SetType(ToSolverBodyType(type));
    m_Interpolation.ResetPoses();
    m_Interpolation.EndMovePosition();
    m_Interpolation.EndMoveRotation();
    UpdateConstraintJoints(false);
    RefilterColliders();
    FindParentBody(nullptr);
}

void Rigidbody2D::SetSimulated(bool simulated, bool syncPose)
{
    m_Simulated = simulated;
    if (m_Body == nullptr)
        return;
    if (simulated && syncPose)
    {
        m_Interpolation.ResetPoses();
        m_Interpolation.EndMovePosition();
        m_Interpolation.EndMoveRotation();
        Vector3f position;
        Quaternionf rotation;
        GetGameObject().GetTransform()->GetPositionAndRotation(position, rotation);
        m_Body->SetPositionAndAngle(p2Vector2{position.x, position.y}, AngleAboutZ(rotation));
    }
    m_Body->SetActive(simulated);
}

void Rigidbody2D::SetMass(float mass)
{
    if (m_MassSettings.useAutoMass)
    {
        WarningStringObject("Mass cannot be set on the rigid-body when it is using auto-mass.", GetInstanceID());
        return;
    }
    m_MassSettings.mass = ClampMass2D(mass);
    if (m_Body != nullptr)
        m_Body->RecomputeMass();
}

void Rigidbody2D::SetUseAutoMass(bool on)
{
    const bool changed = on != m_MassSettings.useAutoMass;
    m_MassSettings.useAutoMass = on;
    if (m_Body == nullptr)
        return;
    // The shapes' density depends on the flag: rebuild them so their mass follows.
    if (changed)
    {
        dynamic_array<Collider2D*> colliders(kMemTempAlloc);
        GetAttachedColliders(colliders);
        for (Collider2D* collider : colliders)
            m_Scene->GetContacts().MarkColliderRecreating(collider);
        for (Collider2D* collider : colliders)
            collider->Recreate(nullptr);
    }
    m_Body->RecomputeMass();
}

void Rigidbody2D::SetDrag(float drag)
{
    m_LinearDrag = ClampDrag2D(drag);
    if (m_Body != nullptr && !m_Interpolation.linearVelocitySaved)
        m_Body->linearDamping = m_LinearDrag;
}

void Rigidbody2D::SetAngularDrag(float drag)
{
    m_AngularDrag = ClampDrag2D(drag);
    if (m_Body != nullptr && !m_Interpolation.angularVelocitySaved)
        m_Body->angularDamping = m_AngularDrag;
}

void Rigidbody2D::SetGravityScale(float scale)
{
    m_GravityScale = ClampGravityScale2D(scale);
    if (m_Body == nullptr || std::fabs(m_GravityScale - m_Body->gravityScale) <= 1e-6f)
        return;
    m_Body->gravityScale = m_GravityScale;
    if (m_GravityScale != 0.0f)
        WakeBody();
}

void Rigidbody2D::SetInterpolation(int32_t mode)
{
    m_Interpolate = mode;
    m_Interpolation.ResetPoses();
    // The interpolation list holds only interpolating bodies: have it rebuilt.
    if (m_Scene != nullptr)
        m_Scene->SetInterpolationListDirty(true);
}

void Rigidbody2D::SetSleepMode(int32_t mode)
{
    m_SleepingMode = mode;
    if (m_Body == nullptr)
        return;
    if (mode == 0)
    {
        m_Body->Clear(p2RigidBody::AutoSleep);
        WakeBody();
    }
    else
        m_Body->Set(p2RigidBody::AutoSleep);
    if (mode == 2)
    {
        m_Body->Set(p2RigidBody::HoldAsleep);
        if (m_Body->linearVelocity.LengthSquared() < 1.1920929e-7f && std::fabs(m_Body->angularVelocity) < 1.1920929e-7f)
            m_Body->PutToSleep();
    }
    else
        m_Body->Clear(p2RigidBody::HoldAsleep);
}

void Rigidbody2D::SetSleepState(bool asleep)
{
    if (m_Body == nullptr)
        return;
    if (asleep)
        m_Body->PutToSleep();
    else
        WakeBody();
}

void Rigidbody2D::SetCollisionDetection(int32_t mode)
{
    m_CollisionDetection = mode;
    if (m_Body == nullptr)
        return;
    if (mode == 1)
        m_Body->Set(p2RigidBody::ContinuousDetection);
    else
        m_Body->Clear(p2RigidBody::ContinuousDetection);
}

void Rigidbody2D::SetConstraints(int32_t bits)
{
    if (bits == m_Constraints)
        return;
    m_Constraints = bits;
    if (m_Body != nullptr)
        UpdateConstraintJoints(false);
    if (bits != 0 && m_BodyType == kRigidbodyStatic)
        WarningStringObject("Cannot use 'constraints' on a static body.", GetInstanceID());
}

void Rigidbody2D::SetFreezeRotation(bool on)
{
    SetConstraints(on ? (m_Constraints | kFreezeRotation) : (m_Constraints & ~kFreezeRotation));
}

void Rigidbody2D::SetMaterial(PPtr<PhysicsMaterial2D> material)
{
    m_Material = material;
    dynamic_array<Collider2D*> colliders(kMemTempAlloc);
    GetAttachedColliders(colliders);
    for (Collider2D* collider : colliders)
        collider->UpdateShapeMaterials();
}

void Rigidbody2D::SetCenterOfMass(const Vector2f& center)
{
    if (m_Body == nullptr)
        return;
    m_MassSettings.hasExplicitCenter = true;
    m_MassSettings.explicitCenter = p2Vector2{center.x, center.y};
    m_Body->RecomputeMass();
}

Rigidbody2D* FindRigidbody2DInParents(GameObject& gameObject, const Rigidbody2D* skip)
{
    for (Transform* transform = gameObject.GetTransform(); transform != nullptr; transform = transform->GetParent())
    {
        GameObject* owner = transform->GetGameObjectPtr();
        Rigidbody2D* body = owner != nullptr ? owner->QueryComponent<Rigidbody2D>() : nullptr;
        if (body != nullptr && body != skip && owner->IsActive())
            return body;
    }
    return nullptr;
}
