#include "engine/physics2d/CircleCollider2D.h"
#include <algorithm>
#include "engine/objects/GameObject.h"
#include "engine/objects/Transform.h"
#include "engine/physics2d/PhysicsMaterial2D.h"
#include "engine/physics2d/PhysicsScene2D.h"
#include "engine/physics2d/solver/PhysicsWorld.h"
#include "engine/physics2d/solver/Shape.h"
#include "engine/serialize/TransferImplement.h"

REDER_IMPLEMENT_CLASS(CircleCollider2D, "CircleCollider2D", "", 58, kTypeSealed)
REDER_IMPLEMENT_TRANSFER(CircleCollider2D)

namespace
{
float ClampCircleRadius2D(float radius)
{
    // NaN fails the comparison and becomes the minimum.
    if (!(radius >= 0.0001f))
        return 0.0001f;
    return radius > 1000000.0f ? 1000000.0f : radius;
}
} // namespace

CircleCollider2D::CircleCollider2D(MemLabelId label) : Collider2D(label), m_Radius(0.5f)
{
}

void CircleCollider2D::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_Radius = 0.5f;
}

void CircleCollider2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Radius = ClampCircleRadius2D(m_Radius);
}

void CircleCollider2D::ResetFromSurroundings()
{
    AABB bounds;
    if (!GetRendererLocalBounds(bounds))
        return;
    const Vector3f& extent = bounds.GetExtent();
    const Vector3f& center = bounds.GetCenter();
    m_Radius = ClampCircleRadius2D(std::max(extent.x, extent.y));
    m_Offset = Vector2f(center.x, center.y);
}

void CircleCollider2D::SetRadius(float radius)
{
    if (std::fabs(radius - m_Radius) <= 0.000001f)
        return;
    m_Radius = ClampCircleRadius2D(radius);
    if (!GetShapes().empty())
        Recreate(nullptr);
}

bool CircleCollider2D::GenerateShapes(dynamic_array<p2Shape*>& shapes, const Matrix4x4f& matrix)
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActive() || GetScene() == nullptr || GetScene()->GetWorld() == nullptr)
        return false;
    Transform* transform = gameObject->GetTransform();
    Vector3f scale = transform != nullptr ? transform->GetLossyScale() : Vector3f(1.0f, 1.0f, 1.0f);
    float largest = std::max(std::fabs(scale.x), std::fabs(scale.y));
    p2SmallBlockAllocator& allocator = GetScene()->GetWorld()->blockAllocator;
    p2CircleShape* shape = new (allocator.Allocate(int32_t(sizeof(p2CircleShape)))) p2CircleShape();
    shape->center = p2Vector2{matrix[12] + m_Offset.x * matrix[0] + m_Offset.y * matrix[4], matrix[13] + m_Offset.x * matrix[1] + m_Offset.y * matrix[5]};
    shape->radius = ClampCircleRadius2D(m_Radius * largest);
    shapes.push_back(shape);
    return true;
}
