// Convex polygon of up to eight counter-clockwise vertices.
#pragma once
#include "engine/physics2d/solver/Shape.h"

struct p2PolygonShape : p2Shape
{
    p2Vector2 centroid;
    p2Vector2 vertices[p2MaxPolygonVertices];
    p2Vector2 normals[p2MaxPolygonVertices]; // outward normal of the side from vertex i to i + 1
    int32_t count;

    p2PolygonShape();
    p2PolygonShape(const p2PolygonShape&) = default;

    // Convex hull of up to the first eight points; fewer than three usable points give the
    // box from (-1, -1) to (1, 1).
    void BuildFromPoints(const p2Vector2* points, int32_t pointCount);
    // Two-vertex polygon; the radius is left for the caller.
    void SetSegment(p2Vector2 a, p2Vector2 b);
    void SetFallbackBox();

    p2Shape* Clone(p2SmallBlockAllocator& allocator) const override;
    int32_t ChildCount() const override { return 1; }
    bool ContainsPoint(const p2Pose& pose, p2Vector2 worldPoint) const override;
    bool CastRay(p2RayHit& hit, const p2RayInput& input, const p2Pose& pose, int32_t childIndex) const override;
    void ComputeBounds(p2Bounds& bounds, const p2Pose& pose, int32_t childIndex, bool includeRadius) const override;
    void ComputeMassProperties(p2MassProperties& mass, float density) const override;
    float GetBoundsRadius() const override { return p2SkinBoundsRadius(radius); }

    bool IsRounded() const;
};
