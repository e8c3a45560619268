#include "engine/physics2d/solver/Shape.h"
#include <cstring>
#include <new>
#include "engine/physics2d/solver/Allocators.h"
#include "engine/physics2d/solver/PolygonShape.h"
#include "engine/physics2d/solver/SolverTuning.h"

namespace
{
template<class T>
p2Shape* CloneInto(const T& shape, p2SmallBlockAllocator& allocator)
{
    return new (allocator.Allocate(int32_t(sizeof(T)))) T(shape);
}

void SegmentBounds(p2Bounds& bounds, p2Vector2 a, p2Vector2 b, float r)
{
    bounds.lowerBound = {p2MinNumber(a.x, b.x) - r, p2MinNumber(a.y, b.y) - r};
    bounds.upperBound = {p2MaxNumber(a.x, b.x) + r, p2MaxNumber(a.y, b.y) + r};
}

bool SegmentContains(p2Vector2 local, p2Vector2 a, p2Vector2 b, float r)
{
    return DistanceSquared(local, p2ClosestPointOnSegment(local, a, b)) <= r * r;
}

// Ray against a disc; misses when it starts inside.
bool RayHitsDisc(p2RayHit& hit, const p2RayInput& input, p2Vector2 centre, float radius)
{
    p2Vector2 s = input.p1 - centre;
    p2Vector2 r = input.p2 - input.p1;
    float rr = r.LengthSquared();
    float b = Dot(s, r);
    float sigma = b * b - rr * (s.LengthSquared() - radius * radius);
    if (sigma < 0.0f)
        return false;
    float a = -(b + std::sqrt(sigma));
    if (a < 0.0f || a > input.maxFraction * rr)
        return false;
    hit.fraction = a / rr;
    hit.normal = Normalized(s + hit.fraction * r);
    return true;
}
}

size_t p2ShapeSize(int32_t type)
{
    switch (type)
    {
    case p2Shape::kCircle: return sizeof(p2CircleShape);
    case p2Shape::kEdge: return sizeof(p2EdgeShape);
    case p2Shape::kPolygon: return sizeof(p2PolygonShape);
    case p2Shape::kChain: return sizeof(p2ChainShape);
    case p2Shape::kCapsule: return sizeof(p2CapsuleShape);
    default: return 0;
    }
}

void p2ReleaseShape(p2Shape* shape, p2SmallBlockAllocator& allocator)
{
    if (shape == nullptr)
        return;
    if (shape->type == p2Shape::kChain)
    {
        p2ChainShape* chain = static_cast<p2ChainShape*>(shape);
        if (chain->ownsVertices)
            allocator.Free(const_cast<p2Vector2*>(chain->vertices), int32_t(sizeof(p2Vector2)) * chain->count);
    }
    int32_t size = int32_t(p2ShapeSize(shape->type));
    shape->~p2Shape();
    allocator.Free(shape, size);
}

p2PoseBounds p2PoseBoundsOf(const p2Shape& shape, int32_t childIndex, const p2Pose& pose)
{
    p2PoseBounds result{pose, {}, GetSolverTuning().polygonRadius};
    shape.ComputeBounds(result.bounds, pose, childIndex, true);
    return result;
}

p2Bounds p2SweptBounds(const p2Shape& shape, int32_t childIndex, const p2Pose& pose1, const p2Pose& pose2, p2PoseBounds& end)
{
    // Bit-equal poses give bit-equal boxes; a pose that differs in any bit gets its box anew.
    const float polygonRadius = GetSolverTuning().polygonRadius;
    p2Bounds bounds1;
    if (std::memcmp(&end.pose, &pose1, sizeof(p2Pose)) == 0 && end.polygonRadius == polygonRadius)
        bounds1 = end.bounds;
    else
        shape.ComputeBounds(bounds1, pose1, childIndex, true);
    shape.ComputeBounds(end.bounds, pose2, childIndex, true);
    end.pose = pose2;
    end.polygonRadius = polygonRadius;
    return bounds1.Combine(end.bounds);
}

float p2SkinBoundsRadius(float radius)
{
    float polygonRadius = GetSolverTuning().polygonRadius;
    return radius <= polygonRadius ? radius : radius - polygonRadius;
}

p2Vector2 p2ClosestPointOnSegment(p2Vector2 point, p2Vector2 a, p2Vector2 b)
{
    p2Vector2 d = b - a;
    float dd = d.LengthSquared();
    if (dd < p2EpsilonSquared)
        return a;
    float t = Dot(point - a, d) / dd;
    if (t > 1.0f)
        t = 1.0f;
    if (t < 0.0f)
        t = 0.0f;
    return a + t * d;
}

bool p2RayHitsSegmentOneSided(p2RayHit& hit, const p2RayInput& input, p2Vector2 s1, p2Vector2 s2)
{
    const float kSlop = 1.1920929e-5f;
    p2Vector2 r = input.p2 - input.p1;
    p2Vector2 e = s2 - s1;
    float denom = -Cross(r, e);
    if (!(denom > kSlop))
        return false;
    float a = Cross(input.p1 - s1, e);
    if (a < 0.0f || a > input.maxFraction * denom)
        return false;
    float mu = r.y * (input.p1.x - s1.x) - r.x * (input.p1.y - s1.y);
    if (mu < -kSlop * denom || mu > 1.0000119f * denom)
        return false;
    hit.fraction = a / denom;
    hit.normal = Normalized({e.y, -e.x});
    return true;
}

bool p2RayCrossesSegment(p2RayHit& hit, p2Vector2 p1, p2Vector2 p2, p2Vector2 a, p2Vector2 b)
{
    if (Cross(p1 - b, p2 - b) * Cross(p1 - a, p2 - a) > 0.0f)
        return false;
    float a1 = Cross(a - p1, b - p1);
    float a2 = Cross(a - p2, b - p2);
    if (!(a1 * a2 < 0.0f))
        return false;
    hit.fraction = a1 / (a1 - a2);
    p2Vector2 e = b - a;
    hit.normal = Normalized({e.y, -e.x});
    if (Dot(hit.normal, a - p1) > 0.0f)
        hit.normal = -hit.normal;
    return true;
}

bool p2CastRayCapsule(p2RayHit& hit, const p2RayInput& input, p2Vector2 e1, p2Vector2 e2, float radius)
{
    const p2Vector2 p1 = input.p1;
    if (SegmentContains(p1, e1, e2, radius))
        return false;

    p2Vector2 d = e2 - e1;
    float c = d.x * (e1.y - p1.y) - d.y * (e1.x - p1.x);
    float dd = d.LengthSquared();
    if (c * c > dd * radius * radius)
    {
        float w = radius / std::sqrt(dd);
        p2Vector2 s1, s2;
        if (c < 0.0f)
        {
            p2Vector2 offset = w * p2Vector2{-d.y, d.x};
            s1 = e2 + offset;
            s2 = e1 + offset;
        }
        else
        {
            p2Vector2 offset = w * p2Vector2{d.y, -d.x};
            s1 = e1 + offset;
            s2 = e2 + offset;
        }
        if (p2RayHitsSegmentOneSided(hit, input, s1, s2))
            return true;
    }

    if ((input.p2 - p1).LengthSquared() < p2Epsilon)
        return false;
    bool endFirst = DistanceSquared(p1, e2) < DistanceSquared(p1, e1);
    p2Vector2 nearer = endFirst ? e2 : e1;
    p2Vector2 farther = endFirst ? e1 : e2;
    return RayHitsDisc(hit, input, nearer, radius) || RayHitsDisc(hit, input, farther, radius);
}

p2Shape* p2CircleShape::Clone(p2SmallBlockAllocator& allocator) const
{
    return CloneInto(*this, allocator);
}

bool p2CircleShape::ContainsPoint(const p2Pose& pose, p2Vector2 worldPoint) const
{
    return DistanceSquared(worldPoint, Apply(pose, center)) <= radius * radius;
}

bool p2CircleShape::CastRay(p2RayHit& hit, const p2RayInput& input, const p2Pose& pose, int32_t) const
{
    p2Vector2 s = input.p1 - Apply(pose, center);
    p2Vector2 d = input.p2 - input.p1;
    float rr = d.LengthSquared();
    if (rr < p2Epsilon)
        return false;
    float c = Dot(s, d);
    float sigma = c * c - rr * (s.LengthSquared() - radius * radius);
    if (sigma < 0.0f)
        return false;
    float a = -(c + std::sqrt(sigma));
    if (a < 0.0f || a > input.maxFraction * rr)
        return false;
    hit.fraction = a / rr;
    hit.normal = Normalized(s + hit.fraction * d);
    return true;
}

void p2CircleShape::ComputeBounds(p2Bounds& bounds, const p2Pose& pose, int32_t, bool) const
{
    p2Vector2 p = Apply(pose, center);
    bounds.lowerBound = {p.x - radius, p.y - radius};
    bounds.upperBound = {p.x + radius, p.y + radius};
}

void p2CircleShape::ComputeMassProperties(p2MassProperties& mass, float density) const
{
    mass.area = p2Pi * radius * radius;
    mass.mass = density * mass.area;
    mass.center = center;
    mass.I = mass.mass * (0.5f * radius * radius + Dot(center, center));
}

p2EdgeShape::p2EdgeShape()
    : p2Shape(kEdge, GetSolverTuning().polygonRadius), start{0.0f, 0.0f}, end{0.0f, 0.0f}, previous{0.0f, 0.0f},
      next{0.0f, 0.0f}, hasPrevious(false), hasNext(false)
{
}

void p2EdgeShape::SetEnds(p2Vector2 a, p2Vector2 b)
{
    start = a;
    end = b;
    hasPrevious = false;
    hasNext = false;
}

p2Shape* p2EdgeShape::Clone(p2SmallBlockAllocator& allocator) const
{
    return CloneInto(*this, allocator);
}

bool p2EdgeShape::ContainsPoint(const p2Pose& pose, p2Vector2 worldPoint) const
{
    return SegmentContains(InvApply(pose, worldPoint), start, end, radius);
}

bool p2EdgeShape::CastRay(p2RayHit& hit, const p2RayInput& input, const p2Pose& pose, int32_t) const
{
    float polygonRadius = GetSolverTuning().polygonRadius;
    if (radius > polygonRadius)
        return p2CastRayCapsule(hit, input, Apply(pose, start), Apply(pose, end), radius - polygonRadius);

    p2Vector2 p1 = InvApply(pose, input.p1);
    p2Vector2 p2 = InvApply(pose, input.p2);
    if (!p2RayCrossesSegment(hit, p1, p2, start, end) || hit.fraction > input.maxFraction)
        return false;
    hit.normal = Rotate(pose.q, hit.normal);
    return true;
}

void p2EdgeShape::ComputeBounds(p2Bounds& bounds, const p2Pose& pose, int32_t, bool includeRadius) const
{
    SegmentBounds(bounds, Apply(pose, start), Apply(pose, end), includeRadius ? GetBoundsRadius() : 0.0f);
}

void p2EdgeShape::ComputeMassProperties(p2MassProperties& mass, float) const
{
    mass.mass = 0.0f;
    mass.center = 0.5f * (start + end);
    mass.I = 0.0f;
    mass.area = 0.0f;
}

p2Shape* p2CapsuleShape::Clone(p2SmallBlockAllocator& allocator) const
{
    return CloneInto(*this, allocator);
}

bool p2CapsuleShape::ContainsPoint(const p2Pose& pose, p2Vector2 worldPoint) const
{
    return SegmentContains(InvApply(pose, worldPoint), start, end, radius);
}

bool p2CapsuleShape::CastRay(p2RayHit& hit, const p2RayInput& input, const p2Pose& pose, int32_t) const
{
    return p2CastRayCapsule(hit, input, Apply(pose, start), Apply(pose, end), radius);
}

void p2CapsuleShape::ComputeBounds(p2Bounds& bounds, const p2Pose& pose, int32_t, bool) const
{
    SegmentBounds(bounds, Apply(pose, start), Apply(pose, end), radius);
}

void p2CapsuleShape::ComputeMassProperties(p2MassProperties& mass, float density) const
{
    float length = (end - start).Length();
    float rectangleArea = 2.0f * length * radius;
    float discArea = p2Pi * radius * radius;
    mass.mass = density * (rectangleArea + discArea);
    mass.center = 0.5f * (start + end);
    mass.area = rectangleArea + discArea;
    // radius squared, not the full width squared: tuned content depends on this inertia
    float rectangleI = density * rectangleArea * (length * length + radius * radius) / 12.0f;
    float discI = density * discArea * (length * length / 4.0f + radius * radius / 2.0f);
    mass.I = rectangleI + discI + mass.mass * Dot(mass.center, mass.center);
}

p2ChainShape::p2ChainShape()
    : p2Shape(kChain, GetSolverTuning().polygonRadius), vertices(nullptr), count(0), previous{0.0f, 0.0f},
      next{0.0f, 0.0f}, hasPrevious(false), hasNext(false), ownsVertices(false)
{
}

p2Shape* p2ChainShape::Clone(p2SmallBlockAllocator& allocator) const
{
    p2ChainShape* clone = static_cast<p2ChainShape*>(CloneInto(*this, allocator));
    auto* copy = static_cast<p2Vector2*>(allocator.Allocate(int32_t(sizeof(p2Vector2)) * count));
    for (int32_t i = 0; i < count; ++i)
        copy[i] = vertices[i];
    clone->vertices = copy;
    clone->ownsVertices = copy != nullptr;
    return clone;
}

bool p2ChainShape::CastRay(p2RayHit& hit, const p2RayInput& input, const p2Pose& pose, int32_t childIndex) const
{
    p2EdgeShape edge;
    p2ChainChildEdge(*this, edge, childIndex);
    return edge.CastRay(hit, input, pose, 0);
}

void p2ChainShape::ComputeBounds(p2Bounds& bounds, const p2Pose& pose, int32_t childIndex, bool includeRadius) const
{
    p2EdgeShape edge;
    p2ChainChildEdge(*this, edge, childIndex);
    edge.ComputeBounds(bounds, pose, 0, includeRadius);
}

void p2ChainShape::ComputeMassProperties(p2MassProperties& mass, float) const
{
    mass = {0.0f, {0.0f, 0.0f}, 0.0f, 0.0f};
}

void p2ChainChildEdge(const p2ChainShape& chain, p2EdgeShape& edge, int32_t childIndex)
{
    edge.type = p2Shape::kEdge;
    edge.radius = chain.radius;
    edge.start = chain.vertices[childIndex];
    edge.end = chain.vertices[childIndex + 1];
    if (childIndex > 0)
    {
        edge.previous = chain.vertices[childIndex - 1];
        edge.hasPrevious = true;
    }
    else
    {
        edge.previous = chain.previous;
        edge.hasPrevious = chain.hasPrevious;
    }
    if (childIndex < chain.count - 2)
    {
        edge.next = chain.vertices[childIndex + 2];
        edge.hasNext = true;
    }
    else
    {
        edge.next = chain.next;
        edge.hasNext = chain.hasNext;
    }
}
