#include "engine/physics2d/Joint2D.h"
#include <algorithm>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/text/StringFormat.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/MessageHandler.h"
#include "engine/objects/Transform.h"
#include "engine/objects/TypeRegistry.h"
#include "engine/physics2d/PhysicsManager2D.h"
#include "engine/physics2d/PhysicsMaterial2D.h"
#include "engine/physics2d/PhysicsScene2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/physics2d/solver/Joint.h"
#include "engine/physics2d/solver/PhysicsWorld.h"
#include "engine/serialize/TransferImplement.h"

REDER_IMPLEMENT_CLASS(Joint2D, "Joint2D", "", 230, kTypeAbstract)
REDER_IMPLEMENT_TRANSFER(Joint2D)
REDER_IMPLEMENT_CLASS(AnchoredJoint2D, "AnchoredJoint2D", "", 229, kTypeAbstract)
REDER_IMPLEMENT_TRANSFER(AnchoredJoint2D)

MessageId kOnJointBreak2D("OnJointBreak2D", kMessageSendToScripts, &Joint2D::s_TypeRecord);

namespace
{
Vector2f LossyScale2D(GameObject& gameObject)
{
    Transform* transform = gameObject.GetTransform();
    Vector3f scale = transform != nullptr ? transform->GetLossyScale() : Vector3f(1.0f, 1.0f, 1.0f);
    return Vector2f(scale.x, scale.y);
}

Vector2f WorldPointOnBody2D(const p2RigidBody* body, const Vector2f& local)
{
    p2Vector2 world = Apply(body->transform, p2Vector2{local.x, local.y});
    return Vector2f(world.x, world.y);
}

bool IsFiniteAnchor2D(const Vector2f& anchor)
{
    return std::isfinite(anchor.x) && std::isfinite(anchor.y);
}
} // namespace

void DestroyJoint2DsOfBody(p2RigidBody& body, bool reset)
{
    // Destroying a joint edits the body's joint list: collect first.
    dynamic_array<Joint2D*> joints(kMemTempAlloc);
    for (p2JointLink* link = body.jointList; link != nullptr; link = link->next)
        if (link->joint->userData != nullptr)
            joints.push_back(static_cast<Joint2D*>(link->joint->userData));
    for (Joint2D* joint : joints)
        joint->DestroyJoint(reset);
}

Joint2D::Joint2D(MemLabelId label) : Behaviour(label), m_EnableCollision(false), m_BreakForce(INFINITY), m_BreakTorque(INFINITY)
{
}

void Joint2D::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_EnableCollision = false;
    m_ConnectedRigidBody = PPtr<Rigidbody2D>();
    m_BreakForce = INFINITY;
    m_BreakTorque = INFINITY;
}

void Joint2D::CheckConsistency()
{
    Super::CheckConsistency();
    // NaN limits would never break and never leave the break list: treat them as no limit.
    m_BreakForce = std::isnan(m_BreakForce) ? INFINITY : std::max(m_BreakForce, 0.0f);
    m_BreakTorque = std::isnan(m_BreakTorque) ? INFINITY : std::max(m_BreakTorque, 0.0f);
}

void Joint2D::AwakeAfterLoad(AwakeMode mode)
{
    Super::AwakeAfterLoad(mode);
    InstanceID connected = m_ConnectedRigidBody.GetInstanceID();
    if (mode != 0 && (mode & kAwakeAfterCreation) == 0)
    {
        m_LastConnectedBody = connected;
        return;
    }
    m_AnchorsConfigured = false;
    Recreate(connected != m_LastConnectedBody);
    m_LastConnectedBody = connected;
    if (mode == 0)
    {
        if (GameObject* gameObject = GetGameObjectPtr())
            if (Rigidbody2D* own = gameObject->QueryComponent<Rigidbody2D>())
                own->RefilterColliders();
        if (Rigidbody2D* other = GetConnectedBody())
            other->RefilterColliders();
    }
}

void Joint2D::Deactivate(DeactivateMode mode)
{
    m_AnchorsConfigured = false;
    DestroyJoint(mode == kDeactivateToDestroyComponent || mode == kDeactivateToDestroyGameObject);
    Super::Deactivate(mode);
}

void Joint2D::CleanupBeforeDestroy()
{
    DestroyJoint(true);
    if (m_Scene != nullptr)
        m_Scene->RemoveBreakableJoint(this);
    Super::CleanupBeforeDestroy();
}

void Joint2D::AddToManager()
{
    PhysicsManager2D* manager = GetPhysicsManager2DInstance();
    if (manager == nullptr)
        return;
    m_Scene = manager->GetPhysicsScene(GetGameObject());
    Recreate(false);
}

void Joint2D::RemoveFromManager()
{
    DestroyJoint(false);
    if (m_Scene != nullptr)
        m_Scene->RemoveBreakableJoint(this);
    m_Scene = nullptr;
}

void Joint2D::DestroyJoint(bool)
{
    if (m_Joint == nullptr)
        return;
    m_AnchorsConfigured = false;
    if (m_Scene != nullptr && m_Scene->GetWorld() != nullptr)
        m_Scene->GetWorld()->DestroyJoint(m_Joint);
    m_Joint = nullptr;
    if (PhysicsManager2D* manager = GetPhysicsManager2DInstance())
        manager->FlushPendingChanges();
}

void Joint2D::Recreate(bool reset)
{
    // A rebuild is a build: removing the old joint wakes both its bodies, but a body that starts
    // asleep and has not woken since keeps sleeping, as the build itself leaves it.
    Rigidbody2D* heldAsleep[2] = {};
    if (m_Joint != nullptr)
    {
        p2RigidBody* const bodies[2] = {m_Joint->bodyA, m_Joint->bodyB};
        for (int i = 0; i < 2; ++i)
            if (bodies[i]->Has(p2RigidBody::HoldAsleep) && !bodies[i]->IsAwake())
                heldAsleep[i] = static_cast<Rigidbody2D*>(bodies[i]->userData);
    }
    DestroyJoint(reset);
    for (Rigidbody2D* rigidbody : heldAsleep)
        if (rigidbody != nullptr && rigidbody->GetBody() != nullptr && rigidbody->GetBody()->Has(p2RigidBody::HoldAsleep))
            rigidbody->GetBody()->PutToSleep();
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject != nullptr && gameObject->IsActive() && GetEnabled() && m_Scene != nullptr)
        CreateJoint();
}

Rigidbody2D* Joint2D::GetConnectedBody() const
{
    return m_ConnectedRigidBody.Resolve();
}

void Joint2D::SetConnectedBody(InstanceID body)
{
    PPtr<Rigidbody2D> connected = PPtr<Rigidbody2D>::FromInstanceID(body);
    if (Rigidbody2D* rigidbody = connected.Resolve())
    {
        PhysicsManager2D* manager = GetPhysicsManager2DInstance();
        if (manager != nullptr && manager->GetPhysicsScene(rigidbody->GetGameObject()) != manager->GetPhysicsScene(GetGameObject()))
        {
            core::string message = FormatString(
                "Cannot set the connected rigidbody for the '%s' type because it connects to a rigidbody in a different physics scene.\n",
                GetType()->className);
            WarningStringObject(message.c_str(), GetInstanceID());
            return;
        }
    }
    m_LastConnectedBody = body;
    m_ConnectedRigidBody = connected;
    if (PhysicsManager2D* manager = GetPhysicsManager2DInstance())
        manager->AutoSyncTransforms();
    Recreate(true);
}

void Joint2D::SetEnableCollision(bool on)
{
    m_EnableCollision = on;
    Recreate(false);
}

void Joint2D::SetBreakForce(float force)
{
    m_BreakForce = std::isnan(force) ? INFINITY : std::max(force, 0.0f);
    UpdateBreakableState();
}

void Joint2D::SetBreakTorque(float torque)
{
    m_BreakTorque = std::isnan(torque) ? INFINITY : std::max(torque, 0.0f);
    UpdateBreakableState();
}

Vector2f Joint2D::GetReactionForce(float timeStep) const
{
    if (timeStep < 0.0001f || m_Joint == nullptr)
        return Vector2f(0.0f, 0.0f);
    p2Vector2 force = m_Joint->ReactionForce(1.0f / timeStep);
    return Vector2f(force.x, force.y);
}

float Joint2D::GetReactionTorque(float timeStep) const
{
    if (timeStep < 0.0001f || m_Joint == nullptr)
        return 0.0f;
    return m_Joint->ReactionTorque(1.0f / timeStep);
}

bool Joint2D::ShouldBreak(float inverseStep) const
{
    if (m_Joint == nullptr)
        return false;
    if (std::isfinite(m_BreakForce))
    {
        p2Vector2 force = m_Joint->ReactionForce(inverseStep);
        if (std::sqrt(force.x * force.x + force.y * force.y) > m_BreakForce)
            return true;
    }
    return std::isfinite(m_BreakTorque) && m_Joint->ReactionTorque(inverseStep) > m_BreakTorque;
}

void Joint2D::UpdateBreakableState()
{
    if (m_Scene == nullptr)
        return;
    if (std::isfinite(m_BreakForce) || std::isfinite(m_BreakTorque))
        m_Scene->AddBreakableJoint(this);
    else
        m_Scene->RemoveBreakableJoint(this);
}

p2RigidBody* Joint2D::GetOwnSolverBody() const
{
    Rigidbody2D* own = GetGameObject().QueryComponent<Rigidbody2D>();
    if (own == nullptr)
        return nullptr;
    own->CreateBody();
    return own->GetBody();
}

p2RigidBody* Joint2D::GetConnectedSolverBody() const
{
    if (Rigidbody2D* connected = GetConnectedBody())
    {
        connected->CreateBody();
        return connected->GetBody();
    }
    return m_Scene != nullptr ? m_Scene->GetGroundBody() : nullptr;
}

bool Joint2D::ConnectedBodyUsable() const
{
    if (m_ConnectedRigidBody.GetInstanceID() == 0)
        return true;
    Rigidbody2D* connected = GetConnectedBody();
    if (connected == nullptr)
        return true; // a dead reference means the ground
    GameObject* gameObject = connected->GetGameObjectPtr();
    return gameObject != nullptr && gameObject->IsActive();
}

void Joint2D::FinishCreateJoint(p2JointSpec& definition)
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActive() || m_Scene == nullptr || m_Scene->GetWorld() == nullptr)
        return;
    p2RigidBody* own = GetOwnSolverBody();
    if (own == nullptr)
    {
        core::string message =
            FormatString("Cannot create 2D joint on '%s' because somehow the Joint2D is on a GameObject with no Rigidbody2D.\n", gameObject->GetName());
        WarningStringObject(message.c_str(), GetInstanceID());
        return;
    }
    p2RigidBody* other = GetConnectedSolverBody();
    if (own == other)
    {
        core::string message = FormatString("Cannot create the 2D joint on '%s' because it connects to itself.\n", gameObject->GetName());
        WarningStringObject(message.c_str(), GetInstanceID());
        return;
    }
    if (other == nullptr || own->world != other->world)
    {
        core::string message = FormatString(
            "Cannot create the 2D joint on '%s' because it connects to a Rigidbody2D in a different physics scene. This is not supported.\n",
            gameObject->GetName());
        WarningStringObject(message.c_str(), GetInstanceID());
        return;
    }
    definition.userData = this;
    definition.bodyA = own;
    definition.bodyB = other;
    definition.collideConnected = m_EnableCollision;
    m_Joint = m_Scene->GetWorld()->CreateJoint(definition);
    if (m_Joint == nullptr)
        return;
    if (!own->Has(p2RigidBody::HoldAsleep))
        own->Wake();
    if (!other->Has(p2RigidBody::HoldAsleep))
        other->Wake();
    UpdateBreakableState();
    m_AnchorsConfigured = true;
}

AnchoredJoint2D::AnchoredJoint2D(MemLabelId label) : Joint2D(label), m_AutoConfigureConnectedAnchor(true), m_Anchor(0.0f, 0.0f), m_ConnectedAnchor(0.0f, 0.0f)
{
}

void AnchoredJoint2D::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_AutoConfigureConnectedAnchor = true;
    m_Anchor = Vector2f(0.0f, 0.0f);
    m_ConnectedAnchor = Vector2f(0.0f, 0.0f);
}

void AnchoredJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    if (!IsFiniteAnchor2D(m_Anchor))
        m_Anchor = Vector2f(0.0f, 0.0f);
    if (!IsFiniteAnchor2D(m_ConnectedAnchor))
        m_ConnectedAnchor = Vector2f(0.0f, 0.0f);
}

void AnchoredJoint2D::SetAnchor(const Vector2f& anchor)
{
    m_Anchor = anchor;
    if (m_Joint != nullptr)
        Recreate(false);
}

void AnchoredJoint2D::SetConnectedAnchor(const Vector2f& anchor)
{
    m_ConnectedAnchor = anchor;
    if (m_Joint != nullptr)
        Recreate(false);
}

void AnchoredJoint2D::SetAutoConfigureConnectedAnchor(bool on)
{
    m_AutoConfigureConnectedAnchor = on;
    if (m_Joint != nullptr)
        Recreate(false);
}

void AnchoredJoint2D::ComputeSolverAnchors(Vector2f& anchorA, Vector2f& anchorB)
{
    Vector2f ownScale = LossyScale2D(GetGameObject());
    anchorA = Vector2f(m_Anchor.x * ownScale.x, m_Anchor.y * ownScale.y);
    Rigidbody2D* connected = GetConnectedBody();
    Vector2f otherScale = connected != nullptr ? LossyScale2D(connected->GetGameObject()) : Vector2f(1.0f, 1.0f);
    if (!m_AutoConfigureConnectedAnchor || m_AnchorsConfigured)
    {
        anchorB = Vector2f(m_ConnectedAnchor.x * otherScale.x, m_ConnectedAnchor.y * otherScale.y);
        return;
    }
    p2RigidBody* own = GetOwnSolverBody();
    Vector2f world = own != nullptr ? WorldPointOnBody2D(own, anchorA) : anchorA;
    p2RigidBody* other = connected != nullptr ? GetConnectedSolverBody() : nullptr;
    if (other != nullptr)
    {
        p2Vector2 local = InvApply(other->transform, p2Vector2{world.x, world.y});
        anchorB = Vector2f(local.x, local.y);
        m_ConnectedAnchor = Vector2f(otherScale.x != 0.0f ? anchorB.x / otherScale.x : 0.0f, otherScale.y != 0.0f ? anchorB.y / otherScale.y : 0.0f);
    }
    else
    {
        anchorB = world;
        m_ConnectedAnchor = world;
    }
}

bool AnchoredJoint2D::GetWorldAnchors(const Vector2f& anchorA, const Vector2f& anchorB, Vector2f& worldA, Vector2f& worldB) const
{
    p2RigidBody* own = GetOwnSolverBody();
    p2RigidBody* other = GetConnectedSolverBody();
    if (own == nullptr || other == nullptr)
        return false;
    worldA = WorldPointOnBody2D(own, anchorA);
    worldB = WorldPointOnBody2D(other, anchorB);
    return true;
}

float AnchoredJoint2D::GetAnchorDistance(const Vector2f& anchorA, const Vector2f& anchorB) const
{
    Vector2f worldA, worldB;
    return GetWorldAnchors(anchorA, anchorB, worldA, worldB) ? Magnitude(worldA - worldB) : 0.0f;
}
