#include "engine/physics2d/WorldContactFilter2D.h"
#include "engine/objects/GameObject.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Physics2DSettings.h"
#include "engine/physics2d/Rigidbody2D.h"

namespace
{
bool UsesFullKinematicContacts2D(const p2RigidBody* body)
{
    const Rigidbody2D* rigidbody = GetRigidbody2D(body);
    return body->type == kP2KinematicBody && rigidbody != nullptr && rigidbody->GetUseFullKinematicContacts();
}
} // namespace

bool WorldContactFilter2D::ShouldCollide(p2ShapeAttachment* attachmentA, p2ShapeAttachment* attachmentB)
{
    const Collider2D* colliderA = static_cast<const Collider2D*>(attachmentA->userData);
    const Collider2D* colliderB = static_cast<const Collider2D*>(attachmentB->userData);
    if (colliderA == nullptr || colliderB == nullptr || !colliderA->GetEnabled() || !colliderB->GetEnabled())
        return false;
    const p2RigidBody* bodyA = attachmentA->body;
    const p2RigidBody* bodyB = attachmentB->body;
    if (bodyA->type != kP2DynamicBody && bodyB->type != kP2DynamicBody)
    {
        if (!UsesFullKinematicContacts2D(bodyA) && !UsesFullKinematicContacts2D(bodyB) && !attachmentA->isSensor && !attachmentB->isSensor)
            return false;
    }
    if (const Physics2DSettings* settings = GetPhysics2DSettings())
    {
        int32_t layerA = int32_t(colliderA->GetGameObject().GetLayer());
        int32_t layerB = int32_t(colliderB->GetGameObject().GetLayer());
        if (settings->GetIgnoreLayerCollision(layerA, layerB))
            return false;
    }
    return !m_Scene.IsIgnoringCollision(colliderA, colliderB);
}
