// The contact a moving shape (a cast shape or a particle) makes with an attached shape it reached,
// built as the solver builds a contact, so queries report what a body there would feel.
#pragma once
#include <cstdint>
#include "engine/core/math/Vector2.h"

struct p2Pose;
struct p2Shape;
struct p2ShapeAttachment;
struct p2SmallBlockAllocator;

struct ShapeContact2D
{
    Vector2f normal; // from the attached shape towards the moving one
    Vector2f points[2];
    float separations[2];
    int32_t pointCount;
};

// False when the moving shape and the attachment's child do not touch.
bool ComputeShapeContact2D(p2ShapeAttachment& shape, int32_t childIndex, const p2Shape& moving, const p2Pose& movingPose,
                           p2SmallBlockAllocator& allocator, ShapeContact2D& out);
