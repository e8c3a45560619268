#pragma once
// Shapes and poses the solver's tests build over and over.
#include "engine/physics2d/solver/PolygonShape.h"
#include "engine/physics2d/solver/SolverTuning.h"

inline p2Pose At(float x, float y, float angle = 0.0f)
{
    return {{x, y}, p2Rotation::FromAngle(angle)};
}

inline p2CircleShape Circle(float radius)
{
    p2CircleShape circle;
    circle.radius = radius;
    return circle;
}

// A box centred on the origin; the default radius is the tuning's polygon radius, as for any polygon.
inline p2PolygonShape Box(float halfWidth, float halfHeight, float radius = GetSolverTuning().polygonRadius)
{
    p2Vector2 points[4] = {{-halfWidth, -halfHeight}, {halfWidth, -halfHeight}, {halfWidth, halfHeight}, {-halfWidth, halfHeight}};
    p2PolygonShape box;
    box.BuildFromPoints(points, 4);
    box.radius = radius;
    return box;
}
