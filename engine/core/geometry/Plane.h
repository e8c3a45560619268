// A plane n·p + d = 0; points with n·p + d >= 0 are on its positive side. Plane arrays are
// contiguous 16-byte records.
#pragma once
#include "engine/core/math/Vector3.h"

struct Plane
{
    Vector3f normal;
    float distance = 0.0f;

    Plane() = default;
    Plane(const Vector3f& n, float d) : normal(n), distance(d) {}

    float GetDistanceToPoint(const Vector3f& p) const { return Dot(normal, p) + distance; }
};
static_assert(sizeof(Plane) == 16);
