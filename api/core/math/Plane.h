// RederEngine.Plane: a unit normal and a distance term; p lies on the plane when
// Dot(normal, p) + distance is 0.
#pragma once
#include "api/core/math/Ray.h"

namespace RederEngine
{
struct Plane
{
    Vector3 m_Normal;
    float m_Distance;

    // A normal of length 1e-5 or less becomes the zero vector.
    void ctor(Vector3 normal, Vector3 point);
    // Writes the distance along the ray on every path: 0 for a ray parallel to the plane, negative
    // when the plane lies behind the origin. True only for a hit in front of the origin.
    bool Raycast(Ray ray, float& enter) const;
    Ref<System::String> ToString() const;
};
static_assert(sizeof(Plane) == 16);
} // namespace RederEngine

REDER_VALUE_TYPE(RederEngine::Plane);
