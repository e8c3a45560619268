// Collision shapes in body coordinates: the base and the circle, edge, capsule and chain kinds.
// Polygons and edges carry a skin radius; above the tuning's polygon radius they are rounded.
#pragma once
#include <cstddef>
#include "engine/physics2d/solver/SolverMath.h"

struct p2SmallBlockAllocator;

struct p2Shape
{
    enum Type : int32_t
    {
        kCircle = 0,
        kEdge = 1,
        kPolygon = 2,
        kChain = 3,
        kCapsule = 4,
    };

    int32_t type;
    float radius;

    explicit p2Shape(int32_t shapeType, float shapeRadius) : type(shapeType), radius(shapeRadius) {}
    virtual ~p2Shape() = default;

    virtual p2Shape* Clone(p2SmallBlockAllocator& allocator) const = 0;
    virtual int32_t ChildCount() const = 0;
    virtual bool ContainsPoint(const p2Pose& pose, p2Vector2 worldPoint) const = 0;
    virtual bool CastRay(p2RayHit& hit, const p2RayInput& input, const p2Pose& pose, int32_t childIndex) const = 0;
    virtual void ComputeBounds(p2Bounds& bounds, const p2Pose& pose, int32_t childIndex, bool includeRadius) const = 0;
    virtual void ComputeMassProperties(p2MassProperties& mass, float density) const = 0;
    virtual float GetBoundsRadius() const = 0;

protected:
    p2Shape(const p2Shape&) = default;
    p2Shape& operator=(const p2Shape&) = default;
};

// A child's box at one pose, with the tuning's polygon radius it was computed with (skins depend
// on it), kept so that a sweep starting where the last one ended does not compute it again.
struct p2PoseBounds
{
    p2Pose pose;
    p2Bounds bounds;
    float polygonRadius;
};

p2PoseBounds p2PoseBoundsOf(const p2Shape& shape, int32_t childIndex, const p2Pose& pose);
// The box around a child at pose1 and at pose2; end holds the box at the last sweep's pose2 and
// gets this one's.
p2Bounds p2SweptBounds(const p2Shape& shape, int32_t childIndex, const p2Pose& pose1, const p2Pose& pose2, p2PoseBounds& end);

// Block size of a shape of the given type, to return a clone to the allocator.
size_t p2ShapeSize(int32_t type);
// Destroys a shape made by Clone and gives its block back.
void p2ReleaseShape(p2Shape* shape, p2SmallBlockAllocator& allocator);

// Skin or rounding beyond the tuning's polygon radius, shared by edges and polygons.
float p2SkinBoundsRadius(float radius);

struct p2CircleShape : p2Shape
{
    p2Vector2 center;

    p2CircleShape() : p2Shape(kCircle, 0.0f), center{0.0f, 0.0f} {}
    p2CircleShape(const p2CircleShape&) = default;

    p2Shape* Clone(p2SmallBlockAllocator& allocator) const override;
    int32_t ChildCount() const override { return 1; }
    bool ContainsPoint(const p2Pose& pose, p2Vector2 worldPoint) const override;
    bool CastRay(p2RayHit& hit, const p2RayInput& input, const p2Pose& pose, int32_t childIndex) const override;
    void ComputeBounds(p2Bounds& bounds, const p2Pose& pose, int32_t childIndex, bool includeRadius) const override;
    void ComputeMassProperties(p2MassProperties& mass, float density) const override;
    float GetBoundsRadius() const override { return radius; }
};

struct p2EdgeShape : p2Shape
{
    p2Vector2 start, end;
    p2Vector2 previous, next; // neighbouring vertices of a smooth outline
    bool hasPrevious, hasNext;

    p2EdgeShape();
    p2EdgeShape(const p2EdgeShape&) = default;

    void SetEnds(p2Vector2 a, p2Vector2 b);

    p2Shape* Clone(p2SmallBlockAllocator& allocator) const override;
    int32_t ChildCount() const override { return 1; }
    bool ContainsPoint(const p2Pose& pose, p2Vector2 worldPoint) const override;
    bool CastRay(p2RayHit& hit, const p2RayInput& input, const p2Pose& pose, int32_t childIndex) const override;
    void ComputeBounds(p2Bounds& bounds, const p2Pose& pose, int32_t childIndex, bool includeRadius) const override;
    void ComputeMassProperties(p2MassProperties& mass, float density) const override;
    float GetBoundsRadius() const override { return p2SkinBoundsRadius(radius); }
};

struct p2CapsuleShape : p2Shape
{
    p2Vector2 start, end;

    p2CapsuleShape() : p2Shape(kCapsule, 0.0f), start{0.0f, 0.0f}, end{0.0f, 0.0f} {}
    p2CapsuleShape(const p2CapsuleShape&) = default;

    p2Shape* Clone(p2SmallBlockAllocator& allocator) const override;
    int32_t ChildCount() const override { return 1; }
    bool ContainsPoint(const p2Pose& pose, p2Vector2 worldPoint) const override;
    bool CastRay(p2RayHit& hit, const p2RayInput& input, const p2Pose& pose, int32_t childIndex) const override;
    void ComputeBounds(p2Bounds& bounds, const p2Pose& pose, int32_t childIndex, bool includeRadius) const override;
    void ComputeMassProperties(p2MassProperties& mass, float density) const override;
    float GetBoundsRadius() const override { return radius; }
};

// An outline of connected segments; child i runs from vertices[i] to vertices[i + 1]. A chain
// made by hand borrows its vertices; a clone owns a copy in the block allocator, so an
// attachment never depends on the caller's array.
struct p2ChainShape : p2Shape
{
    const p2Vector2* vertices;
    int32_t count;
    p2Vector2 previous, next;
    bool hasPrevious, hasNext;
    bool ownsVertices;

    p2ChainShape();
    p2ChainShape(const p2ChainShape&) = default;

    p2Shape* Clone(p2SmallBlockAllocator& allocator) const override;
    int32_t ChildCount() const override { return count > 1 ? count - 1 : 0; }
    bool ContainsPoint(const p2Pose&, p2Vector2) const override { return false; }
    bool CastRay(p2RayHit& hit, const p2RayInput& input, const p2Pose& pose, int32_t childIndex) const override;
    void ComputeBounds(p2Bounds& bounds, const p2Pose& pose, int32_t childIndex, bool includeRadius) const override;
    void ComputeMassProperties(p2MassProperties& mass, float density) const override;
    float GetBoundsRadius() const override { return p2SkinBoundsRadius(radius); }
};

// Child i of a chain as an edge that knows its neighbours.
void p2ChainChildEdge(const p2ChainShape& chain, p2EdgeShape& edge, int32_t childIndex);

// Segment routines of the ray casts.
p2Vector2 p2ClosestPointOnSegment(p2Vector2 point, p2Vector2 a, p2Vector2 b);
// Hits only the face whose normal (e.y, -e.x) looks at p1.
bool p2RayHitsSegmentOneSided(p2RayHit& hit, const p2RayInput& input, p2Vector2 s1, p2Vector2 s2);
// Hits either face; the normal faces p1.
bool p2RayCrossesSegment(p2RayHit& hit, p2Vector2 p1, p2Vector2 p2, p2Vector2 a, p2Vector2 b);
// A segment with a radius, all in world coordinates; a ray starting inside reports nothing.
bool p2CastRayCapsule(p2RayHit& hit, const p2RayInput& input, p2Vector2 e1, p2Vector2 e2, float radius);
