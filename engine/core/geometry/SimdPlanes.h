// Culling four planes or four boxes at a time: planes and boxes stored component-wise, one
// 4-lane vector per component.
#pragma once
#include "engine/core/geometry/Plane.h"
#include "engine/core/geometry/Primitives.h"
#include "engine/core/math/AABB.h"

// Planes 4g .. 4g + 3 of a plane array; a short last group repeats the last plane.
struct alignas(16) SimdPlaneGroup
{
    float nx[4];
    float ny[4];
    float nz[4];
    float d[4];
};

struct alignas(16) SimdAABBGroup
{
    float cx[4];
    float cy[4];
    float cz[4];
    float ex[4];
    float ey[4];
    float ez[4];
};

// Writes ceil(count / 4) groups to out; returns count rounded up to a multiple of 4 (0 for count <= 0).
int PrepareSimdPlanes(const Plane* planes, int count, SimdPlaneGroup* out);
// False when the box lies wholly behind one of the planes (n·c + d + |n|·e < 0).
bool IntersectAABBSimdPlanes(const AABB& box, const SimdPlaneGroup* groups, int paddedCount);
// False when the sphere lies wholly behind one of the planes (n·c + d < -r).
bool IntersectSphereSimdPlanes(const Sphere& sphere, const SimdPlaneGroup* groups, int paddedCount);
// True at the first box of the array that overlaps (touching counts) one of the four boxes.
bool IntersectAnyAABBSimd4(const SimdAABBGroup& group, const AABB* boxes, int count);
