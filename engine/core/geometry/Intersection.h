// Overlap, culling and hit tests on boxes, spheres, planes, rays, segments and triangles.
// All are pure functions of their arguments.
#pragma once
#include <cstdint>
#include "engine/core/geometry/MinMaxAABB.h"
#include "engine/core/geometry/Plane.h"
#include "engine/core/geometry/Primitives.h"
#include "engine/core/math/AABB.h"
#include "engine/core/math/Vector2.h"

class Matrix4x4f;

// Strict: boxes that only touch do not intersect.
bool IntersectAABBAABB(const AABB& a, const AABB& b);
bool IntersectAABBAABBInclusive(const AABB& a, const AABB& b);
// Touching boxes overlap.
bool IntersectMinMaxAABB(const MinMaxAABB& a, const MinMaxAABB& b);
// False when they do not overlap; else out is the overlap.
bool IntersectionMinMaxAABB(const MinMaxAABB& a, const MinMaxAABB& b, MinMaxAABB& out);
// r² > the squared distance from the centre to the box.
bool IntersectSphereAABB(const Sphere& sphere, const AABB& box);

// Bits of the scale flags of IntersectSphereTransformedAABB: any flag means scaled; this one
// means the scale is non-uniform or skewed.
constexpr int kTransformNonUniformScale = 1 << 1;
// A box in local space against a sphere in world space; scaleFlags 0 for no scale, else with
// kTransformNonUniformScale when the scale is not uniform.
bool IntersectSphereTransformedAABB(const AABB& localBox, const Matrix4x4f& localToWorld, int scaleFlags, const Sphere& sphere);
// r < R and both capsule points strictly within R - r of the sphere's centre.
bool IsCapsuleInsideSphere(const Capsule& capsule, const Sphere& sphere);

// False as soon as the box lies entirely on the negative side of one plane; true for count <= 0.
bool IntersectAABBPlanes(const AABB& box, const Plane* planes, int count);
bool IntersectAABBFrustumFull(const AABB& box, const Plane planes[6]);
// Only the planes whose bit is set; mask 0 gives true.
bool IntersectAABBPlaneMask(const AABB& box, const Plane* planes, uint32_t mask);
bool IntersectAABBPlaneCount(const Plane* planes, int count, const AABB& box);
// How far the point lies outside the nearest plane it is behind; 0 when it is behind none.
float DistanceOutsidePlanes(const Vector3f& p, const Plane* planes, int count);

// Hit when the ray meets the plane at t > 0 (t is written whenever the ray is not parallel).
bool IntersectRayPlane(const Ray& ray, const Plane& plane, float& outT);
// As IntersectRayPlane, but also misses planes that face away from the ray.
bool IntersectRayPlaneFrontFacing(const Ray& ray, const Plane& plane, float& outT);
// The smallest front-facing hit and its plane (the first on ties); -1 and index -1 when none.
float RaycastPlanes(const Ray& ray, const Plane* planes, int count, int& outIndex);
bool IntersectSegmentPlane(const Vector3f& a, const Vector3f& b, const Plane& plane, Vector3f& outPoint);
// The segment a-b against the unbounded line through c and d, with a small tolerance at the ends.
bool IntersectSegmentLine2D(const Vector2f& a, const Vector2f& b, const Vector2f& c, const Vector2f& d, Vector2f& outPoint);
// Two-sided; a ray starting on the triangle hits at t = 0.
bool IntersectRayTriangle(const Ray& ray, const Vector3f& v0, const Vector3f& v1, const Vector3f& v2, float& outT);
float TriangleArea3D(const Vector3f& a, const Vector3f& b, const Vector3f& c);
