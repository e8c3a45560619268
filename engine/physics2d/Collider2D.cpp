#include "engine/physics2d/Collider2D.h"
#include <cmath>
#include "engine/core/logging/LogAssert.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/MessageHandler.h"
#include "engine/objects/Transform.h"
#include "engine/physics2d/ColliderTilingHooks.h"
#include "engine/physics2d/Physics2DSettings.h"
#include "engine/physics2d/PhysicsContacts2D.h"
#include "engine/physics2d/PhysicsManager2D.h"
#include "engine/physics2d/PhysicsMaterial2D.h"
#include "engine/physics2d/PhysicsScene2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/physics2d/solver/Contact.h"
#include "engine/physics2d/solver/PhysicsWorld.h"
#include "engine/serialize/TransferImplement.h"

REDER_IMPLEMENT_CLASS_WITH_CALLBACKS(Collider2D, "Collider2D", "", 53, kTypeAbstract, Collider2D::InitializeClass, nullptr, nullptr)
REDER_IMPLEMENT_TRANSFER(Collider2D)

namespace
{
// Wakes a body; a static one keeps still and asleep.
void WakeOrStill2D(p2RigidBody& body)
{
    body.Wake();
    if (body.IsStatic())
    {
        body.linearVelocity = {0.0f, 0.0f};
        body.angularVelocity = 0.0f;
        body.force = {0.0f, 0.0f};
        body.torque = 0.0f;
    }
    body.sleepTime = 0.0f;
}

// The rotation about z through angle (radians), as a quaternion.
Quaternionf RotationZ2D(float angle)
{
    return Quaternionf(0.0f, 0.0f, std::sin(0.5f * angle), std::cos(0.5f * angle));
}
} // namespace

void Collider2D::InitializeClass()
{
    RegisterMessageMethod<Collider2D, &Collider2D::OnLayersChanged>(kOnLayersChanged);
}

Collider2D::Collider2D(MemLabelId label)
    : Behaviour(label), m_Density(1.0f), m_IsTrigger(false), m_UsedByEffector(false), m_UsedByComposite(false), m_Shapes(kMemPhysics2D),
      m_BodyScale(0.0f, 0.0f, 0.0f)
{
}

void Collider2D::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_Density = 1.0f;
    m_Material = PPtr<PhysicsMaterial2D>();
    m_Offset = Vector2f(0.0f, 0.0f);
    m_IsTrigger = false;
    m_UsedByEffector = false;
    m_UsedByComposite = false;
}

void Collider2D::CheckConsistency()
{
    Super::CheckConsistency();
    if (!(m_Density >= 0.0f))
        m_Density = 0.0f;
    else if (m_Density > 1000000.0f)
        m_Density = 1000000.0f;
    if (!std::isfinite(m_Offset.x) || !std::isfinite(m_Offset.y))
        m_Offset = Vector2f(0.0f, 0.0f);
    if (m_UsedByComposite && GetCompositeCapability() == 0)
        m_UsedByComposite = false;
}

bool Collider2D::IsActiveEnabledAndAdded() const
{
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr && gameObject->IsActive() && GetEnabled() && IsAddedToManager();
}

void Collider2D::AddToManager()
{
    PhysicsManager2D* manager = GetPhysicsManager2DInstance();
    if (manager == nullptr)
        return;
    m_Scene = manager->GetPhysicsScene(GetGameObject());
    manager->AddColliderInterest(*this);
}

void Collider2D::RemoveFromManager()
{
    if (PhysicsManager2D* manager = GetPhysicsManager2DInstance())
        manager->RemoveColliderInterest(*this);
}

void Collider2D::AwakeAfterLoad(AwakeMode mode)
{
    Super::AwakeAfterLoad(mode);
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActive())
        return;
    if ((mode & (1 | 2 | 4 | 8)) != 0)
    {
        if (!m_Shapes.empty())
            DestroyShapes(kColliderRebuild, true);
        CreateShapes(nullptr);
    }
    else if (mode == 0 || (mode & 16) != 0)
    {
        if (GetEnabled())
            Recreate(nullptr);
        else
            DestroyShapes(kColliderDisable, true);
    }
}

void Collider2D::SetEnabled(bool enabled)
{
    if (enabled == GetEnabled())
        return;
    if (enabled)
    {
        Super::SetEnabled(true);
        if (GetGameObjectPtr() != nullptr && GetGameObject().IsActive())
            CreateShapes(nullptr);
    }
    else
    {
        DestroyShapes(kColliderDisable, true);
        Super::SetEnabled(false);
    }
}

void Collider2D::Deactivate(DeactivateMode mode)
{
    if (m_Scene != nullptr)
        m_Scene->RemoveIgnoredCollisions(this);
    DestroyShapes(kColliderDeactivate, true);
    Super::Deactivate(mode);
    if (mode != kDeactivateNormal)
        m_Scene = nullptr;
}

p2RigidBody* Collider2D::GetShapeBody() const
{
    return m_Shapes.empty() ? nullptr : m_Shapes[0]->body;
}

p2RigidBody* Collider2D::FindAttachedBody(Rigidbody2D* excludedBody, Matrix4x4f& matrix) const
{
    Transform& transform = *GetGameObject().GetTransform();
    Matrix4x4f local = transform.GetLocalToWorldMatrix();
    Rigidbody2D* own = GetGameObject().QueryComponent<Rigidbody2D>();
    if (own != nullptr && own != excludedBody && GetGameObject().IsActive() && own->GetBody() != nullptr)
    {
        local.SetPosition(Vector3f(0.0f, 0.0f, 0.0f));
        matrix.SetTR(Vector3f(0.0f, 0.0f, 0.0f), RotationZ2D(-AngleAboutZ(transform.GetRotation())));
        matrix *= local;
        return own->GetBody();
    }
    for (Transform* parent = transform.GetParent(); parent != nullptr; parent = parent->GetParent())
    {
        GameObject* owner = parent->GetGameObjectPtr();
        Rigidbody2D* body = owner != nullptr ? owner->QueryComponent<Rigidbody2D>() : nullptr;
        if (body == nullptr || body == excludedBody || !owner->IsActive() || body->GetBody() == nullptr)
            continue;
        Vector3f position;
        Quaternionf rotation;
        parent->GetPositionAndRotation(position, rotation);
        matrix.SetTRInverse(position, RotationZ2D(AngleAboutZ(rotation)));
        matrix *= local;
        return body->GetBody();
    }
    matrix = local;
    return m_Scene != nullptr ? m_Scene->GetGroundBody() : nullptr;
}

void Collider2D::ResolveMaterial(float& friction, float& bounciness) const
{
    const PhysicsMaterial2D* material = m_Material.Resolve();
    if (material == nullptr)
        if (Rigidbody2D* body = GetAttachedRigidbody(true))
            material = body->GetMaterial().Resolve();
    if (material == nullptr)
        if (Physics2DSettings* settings = GetPhysics2DSettings())
            material = settings->GetDefaultMaterial().Resolve();
    friction = material != nullptr ? material->GetFriction() : 0.4f;
    bounciness = material != nullptr ? material->GetBounciness() : 0.0f;
}

bool Collider2D::CreateShapes(Rigidbody2D* excludedBody)
{
    if (!IsActiveEnabledAndAdded() || m_Scene == nullptr || m_Scene->GetWorld() == nullptr)
        return false;
    Matrix4x4f matrix;
    p2RigidBody* body = FindAttachedBody(excludedBody, matrix);
    if (body == nullptr)
        return false;
    m_ShapeStatus = 0;
    dynamic_array<p2Shape*> generated(kMemTempAlloc);
    if (!GenerateShapes(generated, matrix))
        return false;

    p2ShapeAttachmentSpec record;
    ResolveMaterial(record.friction, record.restitution);
    Rigidbody2D* rigidbody = GetRigidbody2D(body);
    record.density = rigidbody != nullptr && rigidbody->GetUseAutoMass() && rigidbody->GetBodyType() == kRigidbodyDynamic ? m_Density : 1.0f;
    record.isSensor = m_IsTrigger;
    record.userData = this;
    m_Shapes.reserve(generated.size());
    for (p2Shape* shape : generated)
    {
        record.shape = shape;
        if (p2ShapeAttachment* attachment = body->CreateAttachment(record, false))
            m_Shapes.push_back(attachment);
    }
    body->RecomputeMass();
    p2SmallBlockAllocator& allocator = m_Scene->GetWorld()->blockAllocator;
    for (p2Shape* shape : generated)
        p2ReleaseShape(shape, allocator);
    m_ShapeMatrix = matrix;
    m_BodyScale = rigidbody != nullptr ? rigidbody->GetGameObject().GetTransform()->GetLocalScale() : Vector3f(1.0f, 1.0f, 1.0f);
    return !m_Shapes.empty();
}

void Collider2D::DestroyShapes(int32_t mode, bool sendCallbacks)
{
    if (!m_Shapes.empty())
    {
        if (mode == kColliderRebuild && m_Scene != nullptr && m_Scene->GetWorld() != nullptr)
            m_Scene->GetContacts().MarkColliderRecreating(this);
        p2RigidBody* body = m_Shapes[0]->body;
        for (size_t i = m_Shapes.size(); i-- > 0;)
            body->DestroyAttachment(m_Shapes[i], false);
        body->RecomputeMass();
        m_Shapes.clear_and_free();
    }
    m_ShapeStatus = 0;
    m_ShapeMatrix.SetIdentity();
    if (mode == kColliderRebuild || m_Scene == nullptr || m_Scene->GetWorld() == nullptr)
        return;
    if (mode == kColliderDisable)
    {
        Physics2DSettings* settings = GetPhysics2DSettings();
        if (settings != nullptr && settings->GetCallbacksOnDisable())
            m_Scene->GetContacts().ReportContacts(this, sendCallbacks);
    }
    else
        m_Scene->GetContacts().RemoveColliderContacts(this);
}

void Collider2D::Recreate(Rigidbody2D* excludedBody)
{
    WakeTouchingBodies();
    DestroyShapes(excludedBody != nullptr ? kColliderMoveBody : kColliderRebuild, true);
    if (!CreateShapes(excludedBody) && m_Scene != nullptr && m_Scene->GetWorld() != nullptr)
        m_Scene->GetContacts().RemoveColliderContacts(this);
    if (Rigidbody2D* body = GetRigidbody2D(GetShapeBody()))
        body->WakeBody();
}

void Collider2D::SetOffset(const Vector2f& offset)
{
    Vector2f difference = offset - m_Offset;
    if (SqrMagnitude(difference) <= 1e-5f * 1e-5f)
        return;
    m_Offset = offset;
    Recreate(nullptr);
}

void Collider2D::SetIsTrigger(bool trigger)
{
    if (trigger == m_IsTrigger)
        return;
    m_IsTrigger = trigger;
    Recreate(nullptr);
}

void Collider2D::SetMaterial(PPtr<PhysicsMaterial2D> material)
{
    m_Material = material;
    UpdateShapeMaterials();
}

void Collider2D::UpdateShapeMaterials()
{
    if (m_Shapes.empty())
        return;
    float friction, bounciness;
    ResolveMaterial(friction, bounciness);
    for (p2ShapeAttachment* attachment : m_Shapes)
    {
        attachment->friction = friction;
        attachment->restitution = bounciness;
    }
    RefreshShapes();
}

void Collider2D::RefreshShapes()
{
    if (m_Shapes.empty())
        return;
    for (p2ShapeAttachment* attachment : m_Shapes)
        attachment->Refilter();
    p2RigidBody* body = m_Shapes[0]->body;
    WakeOrStill2D(*body);
    if (body->IsStatic())
        body->PutToSleep();
    for (p2ContactLink* link = body->contactList; link != nullptr; link = link->next)
    {
        p2Contact* contact = link->contact;
        contact->friction = p2MixFriction(contact->attachmentA->friction, contact->attachmentB->friction);
        contact->restitution = p2MixRestitution(contact->attachmentA->restitution, contact->attachmentB->restitution);
    }
}

Rigidbody2D* Collider2D::GetAttachedRigidbody(bool search) const
{
    if (Rigidbody2D* body = GetRigidbody2D(GetShapeBody()))
        return body;
    if (!search || GetGameObjectPtr() == nullptr)
        return nullptr;
    for (Transform* transform = GetGameObject().GetTransform(); transform != nullptr; transform = transform->GetParent())
    {
        GameObject* owner = transform->GetGameObjectPtr();
        if (Rigidbody2D* body = owner != nullptr ? owner->QueryComponent<Rigidbody2D>() : nullptr)
            return body;
    }
    return nullptr;
}

AABB Collider2D::GetBounds()
{
    if (PhysicsManager2D* manager = GetPhysicsManager2DInstance())
        manager->AutoSyncTransforms();
    Vector3f position = GetGameObject().GetTransform()->GetPosition();
    if (m_Shapes.empty())
        return AABB(position, Vector3f(0.0f, 0.0f, 0.0f));
    p2Bounds total{};
    bool first = true;
    for (p2ShapeAttachment* attachment : m_Shapes)
    {
        for (int32_t child = 0; child < attachment->shape->ChildCount(); ++child)
        {
            p2Bounds bounds;
            attachment->shape->ComputeBounds(bounds, attachment->body->transform, child, true);
            if (first)
                total = bounds;
            else
                total = total.Combine(bounds);
            first = false;
        }
    }
    p2Vector2 center = total.GetCenter();
    p2Vector2 extent = total.GetExtents();
    return AABB(Vector3f(center.x, center.y, position.z), Vector3f(extent.x, extent.y, 0.0f));
}

bool Collider2D::OverlapPoint(const Vector2f& point)
{
    if (PhysicsManager2D* manager = GetPhysicsManager2DInstance())
        manager->AutoSyncTransforms();
    for (p2ShapeAttachment* attachment : m_Shapes)
        if (attachment->shape->ContainsPoint(attachment->body->transform, p2Vector2{point.x, point.y}))
            return true;
    return false;
}

void Collider2D::WakeTouchingBodies()
{
    p2RigidBody* body = GetShapeBody();
    if (body == nullptr)
        return;
    for (p2ContactLink* link = body->contactList; link != nullptr; link = link->next)
    {
        if (link->contact->Has(p2Contact::UserDisabled))
            continue;
        WakeOrStill2D(*link->contact->BodyA());
        WakeOrStill2D(*link->contact->BodyB());
    }
}

void Collider2D::CheckRigidbodyChange()
{
    Rigidbody2D* target = FindRigidbody2DInParents(GetGameObject(), nullptr);
    Rigidbody2D* current = GetRigidbody2D(GetShapeBody());
    if (target == current)
        return;
    Recreate(current);
}

void Collider2D::RigidbodyAdded()
{
    if (GetEnabled())
        Recreate(nullptr);
}

void Collider2D::ForgetWorld()
{
    m_Shapes.clear_and_free();
    m_ShapeMatrix.SetIdentity();
    m_Scene = nullptr;
}

bool Collider2D::GetRendererLocalBounds(AABB& bounds) const
{
    GameObject* gameObject = GetGameObjectPtr();
    const ColliderTilingHooks& hooks = GetColliderTilingHooks();
    return gameObject != nullptr && hooks.rendererLocalBounds != nullptr && hooks.rendererLocalBounds(*gameObject, bounds);
}

void Collider2D::OnLayersChanged(const MessageData&)
{
    RefreshShapes();
}
