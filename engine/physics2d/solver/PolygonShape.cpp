#include "engine/physics2d/solver/PolygonShape.h"
#include <new>
#include "engine/physics2d/solver/Allocators.h"
#include "engine/physics2d/solver/SolverLanes.h"
#include "engine/physics2d/solver/SolverTuning.h"

namespace
{
// Points nearer than half the linear slop to an earlier one are one point.
const float kWeldDistanceSquared = 6.25e-6f;

p2Vector2 Average(const p2Vector2* points, int32_t count)
{
    p2Vector2 s{0.0f, 0.0f};
    for (int32_t i = 0; i < count; ++i)
        s += points[i];
    return {s.x / float(count), s.y / float(count)};
}
}

p2PolygonShape::p2PolygonShape() : p2Shape(kPolygon, GetSolverTuning().polygonRadius), centroid{0.0f, 0.0f}, count(0)
{
    for (int i = 0; i < p2MaxPolygonVertices; ++i)
    {
        vertices[i] = {0.0f, 0.0f};
        normals[i] = {0.0f, 0.0f};
    }
}

bool p2PolygonShape::IsRounded() const
{
    return radius > GetSolverTuning().polygonRadius;
}

void p2PolygonShape::SetFallbackBox()
{
    count = 4;
    vertices[0] = {-1.0f, -1.0f};
    vertices[1] = {1.0f, -1.0f};
    vertices[2] = {1.0f, 1.0f};
    vertices[3] = {-1.0f, 1.0f};
    normals[0] = {0.0f, -1.0f};
    normals[1] = {1.0f, 0.0f};
    normals[2] = {0.0f, 1.0f};
    normals[3] = {-1.0f, 0.0f};
    centroid = {0.0f, 0.0f};
}

void p2PolygonShape::SetSegment(p2Vector2 a, p2Vector2 b)
{
    count = 2;
    vertices[0] = a;
    vertices[1] = b;
    centroid = 0.5f * (a + b);
    normals[0] = Normalized({(b - a).y, -(b - a).x});
    normals[1] = -normals[0];
}

void p2PolygonShape::BuildFromPoints(const p2Vector2* points, int32_t pointCount)
{
    if (pointCount < 3)
    {
        SetFallbackBox();
        return;
    }

    int32_t n = pointCount < p2MaxPolygonVertices ? pointCount : p2MaxPolygonVertices;
    p2Vector2 kept[p2MaxPolygonVertices];
    int32_t keptCount = 0;
    for (int32_t i = 0; i < n; ++i)
    {
        bool unique = true;
        for (int32_t j = 0; j < keptCount; ++j)
        {
            if (DistanceSquared(points[i], kept[j]) < kWeldDistanceSquared)
            {
                unique = false;
                break;
            }
        }
        if (unique)
            kept[keptCount++] = points[i];
    }
    if (keptCount < 3)
    {
        SetFallbackBox();
        return;
    }

    // Gift wrapping from the rightmost, then lowest, point.
    int32_t first = 0;
    for (int32_t i = 1; i < keptCount; ++i)
    {
        if (kept[i].x > kept[first].x || (kept[i].x == kept[first].x && kept[i].y < kept[first].y))
            first = i;
    }
    int32_t hull[p2MaxPolygonVertices];
    int32_t hullCount = 0;
    int32_t h = first;
    for (;;)
    {
        hull[hullCount++] = h;
        int32_t ie = 0;
        for (int32_t j = 1; j < keptCount; ++j)
        {
            if (ie == h)
            {
                ie = j;
                continue;
            }
            p2Vector2 r = kept[ie] - kept[h];
            p2Vector2 v = kept[j] - kept[h];
            float c = Cross(r, v);
            if (c < 0.0f || (c == 0.0f && v.LengthSquared() > r.LengthSquared()))
                ie = j;
        }
        h = ie;
        // Every kept point used once at most, so rounding can never wrap forever.
        if (ie == first || hullCount == keptCount)
            break;
    }

    count = hullCount;
    for (int32_t i = 0; i < count; ++i)
        vertices[i] = kept[hull[i]];
    for (int32_t i = 0; i < count; ++i)
    {
        p2Vector2 e = vertices[i + 1 < count ? i + 1 : 0] - vertices[i];
        normals[i] = Normalized({e.y, -e.x});
    }

    p2Vector2 s = Average(vertices, count);
    p2Vector2 c{0.0f, 0.0f};
    float area = 0.0f;
    for (int32_t i = 0; i < count; ++i)
    {
        p2Vector2 e1 = vertices[i] - s;
        p2Vector2 e2 = vertices[i + 1 < count ? i + 1 : 0] - s;
        float triangleArea = 0.5f * Cross(e1, e2);
        area += triangleArea;
        c += (triangleArea * (1.0f / 3.0f)) * (e1 + e2);
    }
    area = std::fabs(area);
    // A flat hull has no area to weigh by: its centre is the average of its vertices.
    centroid = area > p2Epsilon ? s + p2Vector2{c.x / area, c.y / area} : s;
}

p2Shape* p2PolygonShape::Clone(p2SmallBlockAllocator& allocator) const
{
    return new (allocator.Allocate(int32_t(sizeof(p2PolygonShape)))) p2PolygonShape(*this);
}

bool p2PolygonShape::ContainsPoint(const p2Pose& pose, p2Vector2 worldPoint) const
{
    p2Vector2 local = InvApply(pose, worldPoint);
    for (int32_t i = 0; i < count; ++i)
    {
        if (Dot(normals[i], local - vertices[i]) > 0.0f)
        {
            if (!IsRounded())
                return false;
            float rounding = radius - GetSolverTuning().polygonRadius;
            p2Vector2 closest = p2ClosestPointOnSegment(local, vertices[i], vertices[i + 1 < count ? i + 1 : 0]);
            return DistanceSquared(local, closest) <= rounding * rounding;
        }
    }
    return true;
}

bool p2PolygonShape::CastRay(p2RayHit& hit, const p2RayInput& input, const p2Pose& pose, int32_t) const
{
    if (IsRounded())
    {
        float rounding = radius - GetSolverTuning().polygonRadius;
        bool any = false;
        for (int32_t i = 0; i < count; ++i)
        {
            p2RayHit side;
            p2Vector2 a = Apply(pose, vertices[i]);
            p2Vector2 b = Apply(pose, vertices[i + 1 < count ? i + 1 : 0]);
            if (p2CastRayCapsule(side, input, a, b, rounding) && (!any || side.fraction < hit.fraction))
            {
                hit = side;
                any = true;
            }
        }
        return any;
    }

    p2Vector2 p1 = InvApply(pose, input.p1);
    p2Vector2 d = InvApply(pose, input.p2) - p1;
    float lower = 0.0f;
    float upper = input.maxFraction;
    int32_t index = -1;
    for (int32_t i = 0; i < count; ++i)
    {
        float numerator = Dot(normals[i], vertices[i] - p1);
        float denominator = Dot(normals[i], d);
        if (denominator == 0.0f)
        {
            if (numerator < 0.0f)
                return false;
        }
        else if (denominator < 0.0f && numerator < lower * denominator)
        {
            lower = numerator / denominator;
            index = i;
        }
        else if (denominator > 0.0f && numerator < upper * denominator)
        {
            upper = numerator / denominator;
        }
        if (upper < lower)
            return false;
    }
    if (index < 0)
        return false;
    hit.fraction = lower;
    hit.normal = Rotate(pose.q, normals[index]);
    return true;
}

namespace
{
// A column of vertices past the count repeats vertex 0, which cannot move a bound; Apply(pose, v)
// lane by lane.
void WorldColumn(p2Float4& x, p2Float4& y, const p2PolygonShape& polygon, const p2Pose& pose, int32_t first)
{
    const p2Int4 lane = {0, 1, 2, 3};
    const p2PointColumns column(polygon.vertices, first);
    const p2Int4 inside = lane + first < polygon.count;
    const p2Float4 localX = inside ? column.x : p2Float4{} + polygon.vertices[0].x;
    const p2Float4 localY = inside ? column.y : p2Float4{} + polygon.vertices[0].y;
    x = pose.q.c * localX - pose.q.s * localY + pose.p.x;
    y = pose.q.s * localX + pose.q.c * localY + pose.p.y;
}

float LowestLane(p2Float4 v)
{
    v = p2MinNumber4(v, __builtin_shufflevector(v, v, 2, 3, 0, 1));
    return p2MinNumber4(v, __builtin_shufflevector(v, v, 1, 0, 3, 2))[0];
}

float HighestLane(p2Float4 v)
{
    v = p2MaxNumber4(v, __builtin_shufflevector(v, v, 2, 3, 0, 1));
    return p2MaxNumber4(v, __builtin_shufflevector(v, v, 1, 0, 3, 2))[0];
}
}

// Four vertices at a time. The minimum and maximum of the same values as the vertex loop (a NaN
// gives way); only which of two equal zeros is kept may differ, which no comparison sees.
void p2PolygonShape::ComputeBounds(p2Bounds& bounds, const p2Pose& pose, int32_t, bool includeRadius) const
{
    p2Float4 lowerX, lowerY;
    WorldColumn(lowerX, lowerY, *this, pose, 0);
    p2Float4 upperX = lowerX, upperY = lowerY;
    if (count > p2Lanes)
    {
        p2Float4 x, y;
        WorldColumn(x, y, *this, pose, p2Lanes);
        lowerX = p2MinNumber4(lowerX, x);
        lowerY = p2MinNumber4(lowerY, y);
        upperX = p2MaxNumber4(upperX, x);
        upperY = p2MaxNumber4(upperY, y);
    }
    float r = includeRadius ? GetBoundsRadius() : 0.0f;
    bounds.lowerBound = {LowestLane(lowerX) - r, LowestLane(lowerY) - r};
    bounds.upperBound = {HighestLane(upperX) + r, HighestLane(upperY) + r};
}

void p2PolygonShape::ComputeMassProperties(p2MassProperties& mass, float density) const
{
    p2Vector2 s = Average(vertices, count);
    p2Vector2 c{0.0f, 0.0f};
    float area = 0.0f;
    float I = 0.0f;
    for (int32_t i = 0; i < count; ++i)
    {
        p2Vector2 e1 = vertices[i] - s;
        p2Vector2 e2 = vertices[i + 1 < count ? i + 1 : 0] - s;
        float D = Cross(e1, e2);
        float triangleArea = 0.5f * D;
        area += triangleArea;
        c += (triangleArea * (1.0f / 3.0f)) * (e1 + e2);
        float intx2 = e1.x * e1.x + e2.x * e1.x + e2.x * e2.x;
        float inty2 = e1.y * e1.y + e2.y * e1.y + e2.y * e2.y;
        I += (D / 12.0f) * (intx2 + inty2);
    }
    area = std::fabs(area);
    if (!(area > p2Epsilon))
    {
        // A flat hull weighs nothing; its centre is the average of its vertices.
        mass = {0.0f, s, 0.0f, 0.0f};
        return;
    }
    mass.area = area;
    mass.mass = density * area;
    c = {c.x / area, c.y / area};
    mass.center = s + c;
    mass.I = density * I + mass.mass * (Dot(mass.center, mass.center) - Dot(c, c));
}
