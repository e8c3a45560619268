// The contact a moving circle (a cast or a particle) makes with a shape it reached, built as the
// solver builds a contact, so queries report what a body there would feel.
#pragma once
#include <cstdint>
#include "engine/core/math/Vector2.h"

struct p2CircleShape;
struct p2Pose;
struct p2ShapeAttachment;
struct p2SmallBlockAllocator;

struct CircleContact2D
{
    Vector2f normal; // from the shape towards the circle
    Vector2f points[2];
    float separations[2];
    int32_t pointCount;
};

// False when the circle and the shape's child do not touch.
bool ComputeCircleContact2D(p2ShapeAttachment& shape, int32_t childIndex, const p2CircleShape& circle, const p2Pose& circlePose,
                            p2SmallBlockAllocator& allocator, CircleContact2D& out);
