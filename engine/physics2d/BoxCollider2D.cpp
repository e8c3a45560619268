#include "engine/physics2d/BoxCollider2D.h"
#include <algorithm>
#include <cmath>
#include "engine/core/geometry/Polygon2D.h"
#include "engine/core/jobs/JobQueue.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/MessageHandler.h"
#include "engine/physics2d/ColliderTilingHooks.h"
#include "engine/physics2d/PhysicsMaterial2D.h"
#include "engine/physics2d/PhysicsScene2D.h"
#include "engine/physics2d/PolygonCollider2D.h"
#include "engine/physics2d/solver/PhysicsWorld.h"
#include "engine/physics2d/solver/PolygonShape.h"
#include "engine/physics2d/solver/SolverTuning.h"
#include "engine/serialize/TransferImplement.h"

REDER_IMPLEMENT_CLASS_WITH_CALLBACKS(BoxCollider2D, "BoxCollider2D", "", 61, kTypeSealed, BoxCollider2D::InitializeClass, nullptr, nullptr)
REDER_IMPLEMENT_TRANSFER(BoxCollider2D)

// Sent by the sprite renderer with its SpriteTilingProperty, and by outline tools with a Polygon2D.
MessageId kOnSpriteTilingPropertyChange("OnSpriteTilingPropertyChange", 0);
MessageId kOnSetPolygon2D("OnSetPolygon2D", 0, &MessageParameterType::Polygon2D);

namespace
{
constexpr float kTiledBoxTolerance2D = 0.0025f;
} // namespace

void BoxCollider2D::InitializeClass()
{
    RegisterMessageMethod<BoxCollider2D, &BoxCollider2D::OnTilingMessage>(kOnSpriteTilingPropertyChange);
    RegisterMessageMethod<BoxCollider2D, &BoxCollider2D::OnSetPolygonMessage>(kOnSetPolygon2D, &MessageParameterType::Polygon2D);
}

BoxCollider2D::BoxCollider2D(MemLabelId label) : Collider2D(label), m_Size(1.0f, 1.0f), m_EdgeRadius(0.0f)
{
}

void BoxCollider2D::ResetToDefaults()
{
    Super::ResetToDefaults();
    ResetTiling();
    m_Size = Vector2f(1.0f, 1.0f);
    m_EdgeRadius = 0.0f;
}

void BoxCollider2D::CheckConsistency()
{
    Super::CheckConsistency();
    if (!std::isfinite(m_Size.x) || !std::isfinite(m_Size.y))
        m_Size = Vector2f(1.0f, 1.0f);
    m_Size.x = m_Size.x < 0.0001f ? 0.0001f : m_Size.x;
    m_Size.y = m_Size.y < 0.0001f ? 0.0001f : m_Size.y;
    if (!std::isfinite(m_EdgeRadius) || m_EdgeRadius < 0.0f)
        m_EdgeRadius = 0.0f;
    else if (m_EdgeRadius > 1000000.0f)
        m_EdgeRadius = 1000000.0f;
}

void BoxCollider2D::SmartReset()
{
    if (GetGameObjectPtr() != nullptr)
        RefreshTilingProperty(GetGameObject());
    AABB bounds;
    if (!GetRendererLocalBounds(bounds))
        return;
    const Vector3f& extent = bounds.GetExtent();
    if (extent.x == 0.0f && extent.y == 0.0f && extent.z == 0.0f)
        return;
    m_Size = Vector2f(2.0f * extent.x, 2.0f * extent.y);
    m_Offset = Vector2f(bounds.GetCenter().x, bounds.GetCenter().y);
}

void BoxCollider2D::SetSize(const Vector2f& size)
{
    if (SqrMagnitude(size - m_Size) <= 9.9999994e-11f)
        return;
    // NaN fails the comparison and becomes the minimum too.
    m_Size.x = size.x >= 0.0001f ? size.x : 0.0001f;
    m_Size.y = size.y >= 0.0001f ? size.y : 0.0001f;
    Recreate(nullptr);
}

void BoxCollider2D::SetEdgeRadius(float radius)
{
    m_EdgeRadius = std::isfinite(radius) && radius > 0.0f ? (radius > 1000000.0f ? 1000000.0f : radius) : 0.0f;
    Recreate(nullptr);
}

void BoxCollider2D::GetBoxPaths(dynamic_array<dynamic_array<Vector2f>>& paths) const
{
    Vector2f half = m_Size * 0.5f;
    Vector2f min = m_Offset - half;
    Vector2f max = m_Offset + half;
    const ColliderTilingHooks& tiling = GetColliderTilingHooks();
    if (UsesTiling() && tiling.generateBox != nullptr)
    {
        const Vector2f corners[2] = {min, max};
        Vector2f laid[2];
        JobFence fence;
        tiling.generateBox(fence, m_SpriteTilingProperty, corners, laid, kTiledBoxTolerance2D);
        SyncFence(fence);
        // A mirrored renderer (negative size) swaps the corners.
        min = Vector2f(std::min(laid[0].x, laid[1].x), std::min(laid[0].y, laid[1].y));
        max = Vector2f(std::max(laid[0].x, laid[1].x), std::max(laid[0].y, laid[1].y));
    }
    paths.clear();
    dynamic_array<Vector2f> corners(kMemTempAlloc);
    corners.push_back(Vector2f(min.x, min.y));
    corners.push_back(Vector2f(max.x, min.y));
    corners.push_back(Vector2f(max.x, max.y));
    corners.push_back(Vector2f(min.x, max.y));
    paths.push_back(std::move(corners));
}

bool BoxCollider2D::GenerateShapes(dynamic_array<p2Shape*>& shapes, const Matrix4x4f& matrix)
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActive() || GetScene() == nullptr || GetScene()->GetWorld() == nullptr)
        return false;
    dynamic_array<dynamic_array<Vector2f>> paths(kMemTempAlloc);
    GetBoxPaths(paths);
    const float radius = m_EdgeRadius + GetSolverTuning().polygonRadius;
    p2SmallBlockAllocator& allocator = GetScene()->GetWorld()->blockAllocator;
    for (const dynamic_array<Vector2f>& path : paths)
    {
        if (path.size() < 4)
            continue;
        Vector2f corners[4];
        p2Vector2 points[4];
        for (int32_t i = 0; i < 4; ++i)
        {
            const Vector2f& p = path[size_t(i)];
            corners[i] = Vector2f(matrix[12] + p.x * matrix[0] + p.y * matrix[4], matrix[13] + p.x * matrix[1] + p.y * matrix[5]);
            points[i] = p2Vector2{corners[i].x, corners[i].y};
        }
        if (!PolygonCollider2D::IsValidConvexPolygon(corners, 4, 6.25e-6f))
            continue;
        p2PolygonShape* shape = new (allocator.Allocate(int32_t(sizeof(p2PolygonShape)))) p2PolygonShape();
        shape->BuildFromPoints(points, 4);
        shape->radius = radius;
        shapes.push_back(shape);
    }
    if (shapes.empty())
    {
        SetShapeStatus(1);
        return false;
    }
    return true;
}

void BoxCollider2D::FitToPolygon(const Polygon2D& polygon)
{
    if (polygon.GetTotalPointCount() == 0)
        return;
    Vector2f min(INFINITY, INFINITY), max(-INFINITY, -INFINITY);
    for (size_t p = 0; p < polygon.GetPathCount(); ++p)
    {
        for (const Vector2f& point : polygon.GetPath(p))
        {
            min = Min(min, point);
            max = Max(max, point);
        }
    }
    SetOffset((min + max) * 0.5f);
    SetSize(max - min);
}

void BoxCollider2D::OnTilingMessage(const MessageData& data)
{
    OnTilingPropertyChange(static_cast<const SpriteTilingProperty*>(data.value));
}

void BoxCollider2D::OnSetPolygonMessage(const MessageData& data)
{
    if (data.value != nullptr)
        FitToPolygon(*static_cast<const Polygon2D*>(data.value));
}
