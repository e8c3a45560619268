// The simple shapes of the geometric queries.
#pragma once
#include "engine/core/math/Vector3.h"

struct Ray
{
    Vector3f origin;
    Vector3f direction;

    Ray() = default;
    Ray(const Vector3f& o, const Vector3f& d) : origin(o), direction(d) {}
};

struct Sphere
{
    Vector3f center;
    float radius = 0.0f;

    Sphere() = default;
    Sphere(const Vector3f& c, float r) : center(c), radius(r) {}
};

struct Capsule
{
    Vector3f start;
    Vector3f end;
    float radius = 0.0f;
};
