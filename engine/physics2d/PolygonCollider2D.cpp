#include "engine/physics2d/PolygonCollider2D.h"
#include <algorithm>
#include <cmath>
#include <polyclipping/clipper.hpp>
#include "engine/core/geometry/Polygon2D.h"
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/tessellator/Tessellator.h"
#include "engine/core/text/StringFormat.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/MessageHandler.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/ColliderTilingHooks.h"
#include "engine/physics2d/PhysicsMaterial2D.h"
#include "engine/physics2d/PhysicsScene2D.h"
#include "engine/physics2d/solver/PhysicsWorld.h"
#include "engine/physics2d/solver/PolygonShape.h"
#include "engine/physics2d/solver/SolverTuning.h"
#include "engine/serialize/TransferImplement.h"

REDER_IMPLEMENT_CLASS_WITH_CALLBACKS(PolygonCollider2D, "PolygonCollider2D", "", 60, kTypeSealed, PolygonCollider2D::InitializeClass, nullptr,
                                     nullptr)
REDER_IMPLEMENT_TRANSFER(PolygonCollider2D)

namespace
{
constexpr float kPolygonWeldDistance2D = 0.0025f;
// Clipper works on integers: coordinates are scaled up and truncated.
constexpr double kPolygonClipperScale2D = 10000000.0;

float PolygonCross2D(const Vector2f& a, const Vector2f& b)
{
    return a.x * b.y - a.y * b.x;
}

// Resolving the crossings of the paths costs about half a millisecond each: 20,000 scattered
// points cross millions of times and took minutes and gigabytes. A real outline crosses itself
// seldom if ever.
constexpr size_t kMaxPathCrossings2D = 1000;

struct CrossingEdge2D
{
    double x0, y0, x1, y1;
    double minX, maxX, minY, maxY;
};

double Orientation2D(double ax, double ay, double bx, double by, double cx, double cy)
{
    return (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
}

// The crossings of the contours' edges with each other, counted up to limit + 1: the edges sorted
// by their left ends, each tested against those whose horizontal ranges overlap it. Edges that
// only touch (neighbours sharing a point) do not count.
size_t CountContourCrossings2D(const dynamic_array<Vector2f>& points, const dynamic_array<size_t>& contourEnds, size_t limit)
{
    dynamic_array<CrossingEdge2D> edges(kMemTempAlloc);
    edges.reserve(points.size());
    size_t first = 0;
    for (size_t end : contourEnds)
    {
        for (size_t i = first; i < end; ++i)
        {
            const Vector2f& a = points[i];
            const Vector2f& b = points[i + 1 < end ? i + 1 : first];
            edges.push_back(CrossingEdge2D{a.x, a.y, b.x, b.y, std::min<double>(a.x, b.x), std::max<double>(a.x, b.x), std::min<double>(a.y, b.y),
                                           std::max<double>(a.y, b.y)});
        }
        first = end;
    }
    std::sort(edges.begin(), edges.end(), [](const CrossingEdge2D& a, const CrossingEdge2D& b) { return a.minX < b.minX; });
    size_t crossings = 0;
    for (size_t i = 0; i < edges.size(); ++i)
    {
        const CrossingEdge2D& e = edges[i];
        for (size_t j = i + 1; j < edges.size() && edges[j].minX <= e.maxX; ++j)
        {
            const CrossingEdge2D& f = edges[j];
            if (f.minY > e.maxY || f.maxY < e.minY)
                continue;
            const double o1 = Orientation2D(e.x0, e.y0, e.x1, e.y1, f.x0, f.y0);
            const double o2 = Orientation2D(e.x0, e.y0, e.x1, e.y1, f.x1, f.y1);
            const double o3 = Orientation2D(f.x0, f.y0, f.x1, f.y1, e.x0, e.y0);
            const double o4 = Orientation2D(f.x0, f.y0, f.x1, f.y1, e.x1, e.y1);
            if (((o1 < 0.0 && o2 > 0.0) || (o1 > 0.0 && o2 < 0.0)) && ((o3 < 0.0 && o4 > 0.0) || (o3 > 0.0 && o4 < 0.0)) && ++crossings > limit)
                return crossings;
        }
    }
    return crossings;
}
} // namespace

void PolygonCollider2D::InitializeClass()
{
    RegisterMessageMethod<PolygonCollider2D, &PolygonCollider2D::OnTilingMessage>(kOnSpriteTilingPropertyChange);
    RegisterMessageMethod<PolygonCollider2D, &PolygonCollider2D::OnSetPolygonMessage>(kOnSetPolygon2D, &MessageParameterType::Polygon2D);
}

PolygonCollider2D::PolygonCollider2D(MemLabelId label) : Collider2D(label)
{
}

void PolygonCollider2D::ResetToDefaults()
{
    Super::ResetToDefaults();
    ResetTiling();
    m_Points.polygon.Clear();
}

void PolygonCollider2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Points.polygon.ZeroNonFinitePoints();
}

void PolygonCollider2D::ResetFromSurroundings()
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    Polygon2D generated(kMemPhysics2D);
    const ColliderTilingHooks& hooks = GetColliderTilingHooks();
    if (hooks.spritePaths == nullptr || !hooks.spritePaths(*gameObject, generated) || generated.GetPathCount() == 0)
    {
        Vector2f center(0.0f, 0.0f);
        float size = 1.0f;
        AABB bounds;
        if (GetRendererLocalBounds(bounds))
        {
            center = Vector2f(bounds.GetCenter().x, bounds.GetCenter().y);
            size = std::max(bounds.GetExtent().x, bounds.GetExtent().y);
            if (!(size > 0.0f))
                size = 1.0f;
        }
        generated.GenerateEllipse(5, Vector2f(size, size), center);
    }
    m_Points.polygon.SetPathCount(int32_t(generated.GetPathCount()));
    for (size_t i = 0; i < generated.GetPathCount(); ++i)
        m_Points.polygon.SetPath(int32_t(i), generated.GetPath(i).data(), generated.GetPath(i).size());
    RefreshTilingProperty(*gameObject);
}

PolygonCollider2D::Path PolygonCollider2D::GetPoints() const
{
    return m_Points.polygon.GetPathCount() == 0 ? Path() : m_Points.polygon.GetPath(0);
}

void PolygonCollider2D::SetPoints(const Vector2f* points, size_t count)
{
    if (count == 0)
        return;
    m_Points.polygon.SetPoints(points, count);
    m_Points.polygon.ZeroNonFinitePoints();
    Recreate(nullptr);
}

void PolygonCollider2D::SetPathCount(int32_t count)
{
    if (count < 0)
    {
        ErrorStringObject("Path count cannot be negative.", GetInstanceID());
        return;
    }
    m_Points.polygon.SetPathCount(count);
    Recreate(nullptr);
}

void PolygonCollider2D::SetPath(int32_t index, const Vector2f* points, size_t count)
{
    if (count == 0)
        return;
    if (!m_Points.polygon.SetPath(index, points, count))
        return;
    m_Points.polygon.ZeroNonFinitePoints();
    Recreate(nullptr);
}

void PolygonCollider2D::SetPolygon(const Polygon2D& polygon)
{
    if (polygon.GetPathCount() == 0)
        return;
    const Polygon2D::Path& source = polygon.GetPath(0);
    m_Points.polygon.SetPath(0, source.data(), source.size());
    m_Points.polygon.ZeroNonFinitePoints();
    Recreate(nullptr);
}

void PolygonCollider2D::OnTilingMessage(const MessageData& data)
{
    OnTilingPropertyChange(static_cast<const SpriteTilingProperty*>(data.value));
}

void PolygonCollider2D::OnSetPolygonMessage(const MessageData& data)
{
    if (data.value != nullptr)
        SetPolygon(*static_cast<const Polygon2D*>(data.value));
}

bool PolygonCollider2D::BuildTiledPaths(Paths& out) const
{
    Paths outline(kMemTempAlloc);
    JobFence fence;
    GetColliderTilingHooks().generatePaths(fence, m_SpriteTilingProperty, 3, m_Points.polygon.GetPaths(), outline, kPolygonWeldDistance2D);
    SyncFence(fence);

    ClipperLib::Paths subject;
    subject.reserve(outline.size());
    for (const Path& path : outline)
    {
        ClipperLib::Path scaled;
        scaled.reserve(path.size());
        for (const Vector2f& point : path)
            scaled.emplace_back(ClipperLib::cInt(double(point.x) * kPolygonClipperScale2D), ClipperLib::cInt(double(point.y) * kPolygonClipperScale2D));
        subject.push_back(std::move(scaled));
    }
    ClipperLib::Paths merged;
    ClipperLib::Clipper clipper;
    // Clipper throws on coordinates beyond its range; such an outline is unusable anyway.
    try
    {
        clipper.AddPaths(subject, ClipperLib::ptSubject, true);
        clipper.Execute(ClipperLib::ctUnion, merged, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    }
    catch (const ClipperLib::clipperException&)
    {
        return false;
    }
    ClipperLib::CleanPolygons(merged, 1.415);

    out.clear();
    for (const ClipperLib::Path& path : merged)
    {
        if (path.empty())
            continue;
        Path converted(kMemTempAlloc);
        converted.reserve(path.size());
        for (const ClipperLib::IntPoint& point : path)
            converted.push_back(Vector2f(float(double(point.X) * 0.0000001), float(double(point.Y) * 0.0000001)));
        out.push_back(std::move(converted));
    }
    return !out.empty();
}

bool PolygonCollider2D::GenerateShapes(dynamic_array<p2Shape*>& shapes, const Matrix4x4f& matrix)
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActive() || GetScene() == nullptr || GetScene()->GetWorld() == nullptr)
        return false;
    if (m_Points.polygon.GetPathCount() == 0 || m_Points.polygon.GetPath(0).size() < 3)
    {
        SetShapeStatus(1);
        return false;
    }
    if (!UsesTiling() || GetColliderTilingHooks().generatePaths == nullptr)
        return ConvertPathsToShapes(m_Points.polygon.GetPaths(), matrix, m_Offset, kPolygonWeldDistance2D, shapes);
    Paths tiled(kMemTempAlloc);
    if (!BuildTiledPaths(tiled))
    {
        SetShapeStatus(1);
        return false;
    }
    return ConvertPathsToShapes(tiled, matrix, m_Offset, kPolygonWeldDistance2D, shapes);
}

size_t PolygonCollider2D::TransformPathPoints(const Path& path, const Matrix4x4f& matrix, const Vector2f& offset, float weldSquared,
                                              dynamic_array<Vector2f>& out)
{
    out.clear();
    for (const Vector2f& point : path)
    {
        Vector3f q = matrix.MultiplyPoint3(Vector3f(point.x + offset.x, point.y + offset.y, 0.0f));
        if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z) || q.x * q.x + q.y * q.y + q.z * q.z > 1e12f)
        {
            out.clear();
            return 0;
        }
        Vector2f p(std::fabs(q.x) < 0.0000011920929f ? 0.0f : q.x, std::fabs(q.y) < 0.0000011920929f ? 0.0f : q.y);
        if (!out.empty() && SqrMagnitude(p - out.back()) <= weldSquared)
            continue;
        out.push_back(p);
    }
    return out.size();
}

bool PolygonCollider2D::ConvertPathsToShapes(const Paths& paths, const Matrix4x4f& matrix, const Vector2f& offset, float weldDistance,
                                             dynamic_array<p2Shape*>& shapes)
{
    const float weldSquared = weldDistance * weldDistance;
    dynamic_array<Vector2f> points(kMemTempAlloc);
    dynamic_array<Vector2f> contours(kMemTempAlloc);
    dynamic_array<size_t> contourEnds(kMemTempAlloc);
    for (const Path& path : paths)
    {
        if (path.size() < 3 || TransformPathPoints(path, matrix, offset, weldSquared, points) < 3)
            continue;
        contours.insert(contours.end(), points.begin(), points.end());
        contourEnds.push_back(contours.size());
    }
    if (contourEnds.empty())
        return false;
    if (CountContourCrossings2D(contours, contourEnds, kMaxPathCrossings2D) > kMaxPathCrossings2D)
    {
        ErrorStringObject(FormatString("PolygonCollider2D: the paths cross each other more than %d times; no shapes were made", int(kMaxPathCrossings2D)).c_str(),
                          GetInstanceID());
        SetShapeStatus(1);
        return false;
    }
    Tessellator tessellator(kMemTempAlloc);
    size_t first = 0;
    for (size_t end : contourEnds)
    {
        tessellator.AddContour(2, contours.data() + first, int32_t(sizeof(Vector2f)), int32_t(end - first));
        first = end;
    }
    if (!tessellator.Tessellate(kTessWindingOdd, 0, 8, 2) || tessellator.GetElementCount() == 0)
        return false;

    const float* vertices = tessellator.GetVertices();
    const int32_t* elements = tessellator.GetElements();
    p2SmallBlockAllocator& allocator = GetScene()->GetWorld()->blockAllocator;
    const float radius = GetSolverTuning().polygonRadius;
    const size_t before = shapes.size();
    for (int32_t element = 0; element < tessellator.GetElementCount(); ++element)
    {
        Vector2f kept[8];
        int32_t count = 0;
        for (int32_t slot = 0; slot < 8; ++slot)
        {
            int32_t index = elements[element * 8 + slot];
            if (index < 0)
                break;
            Vector2f vertex(vertices[index * 2], vertices[index * 2 + 1]);
            if (count > 0 && SqrMagnitude(vertex - kept[count - 1]) <= weldSquared)
                continue;
            kept[count++] = vertex;
        }
        if (count < 3 || !IsValidConvexPolygon(kept, count, weldSquared))
        {
            SetShapeStatus(2);
            continue;
        }
        p2Vector2 solverPoints[8];
        for (int32_t i = 0; i < count; ++i)
            solverPoints[i] = p2Vector2{kept[i].x, kept[i].y};
        p2PolygonShape* shape = new (allocator.Allocate(int32_t(sizeof(p2PolygonShape)))) p2PolygonShape();
        shape->BuildFromPoints(solverPoints, count);
        shape->radius = radius;
        shapes.push_back(shape);
    }
    return shapes.size() > before;
}

bool PolygonCollider2D::IsValidConvexPolygon(const Vector2f* points, int32_t count, float weldSquared)
{
    if (count < 3 || count > 8)
        return false;
    Vector2f welded[8];
    int32_t weldedCount = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        bool farEnough = true;
        for (int32_t k = 0; k < weldedCount && farEnough; ++k)
            farEnough = SqrMagnitude(points[i] - welded[k]) >= weldSquared;
        if (farEnough)
            welded[weldedCount++] = points[i];
    }
    if (weldedCount < 3)
        return false;

    // Gift wrapping from the rightmost point (lowest on ties).
    int32_t start = 0;
    for (int32_t i = 1; i < weldedCount; ++i)
        if (welded[i].x > welded[start].x || (welded[i].x == welded[start].x && welded[i].y < welded[start].y))
            start = i;
    Vector2f hull[8];
    int32_t hullCount = 0;
    int32_t current = start;
    for (;;)
    {
        if (hullCount == 8)
            return false;
        hull[hullCount++] = welded[current];
        int32_t next = -1;
        for (int32_t j = 0; j < weldedCount; ++j)
        {
            if (j == current)
                continue;
            if (next < 0)
            {
                next = j;
                continue;
            }
            Vector2f e = welded[next] - welded[current];
            Vector2f v = welded[j] - welded[current];
            float cross = PolygonCross2D(e, v);
            if (cross < 0.0f || (cross == 0.0f && SqrMagnitude(v) > SqrMagnitude(e)))
                next = j;
        }
        current = next;
        if (current == start)
            break;
    }
    if (hullCount < 3)
        return false;

    Vector2f mean(0.0f, 0.0f);
    for (int32_t i = 0; i < hullCount; ++i)
    {
        if (SqrMagnitude(hull[(i + 1) % hullCount] - hull[i]) <= 1.4210855e-14f)
            return false;
        mean += hull[i];
    }
    mean *= 1.0f / float(hullCount);
    float area = 0.0f;
    for (int32_t i = 0; i < hullCount; ++i)
        area += 0.5f * PolygonCross2D(hull[i] - mean, hull[(i + 1) % hullCount] - mean);
    return std::isfinite(area) && area > 0.00000011920929f;
}
