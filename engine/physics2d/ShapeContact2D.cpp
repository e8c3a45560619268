#include "engine/physics2d/ShapeContact2D.h"
#include "engine/physics2d/solver/Allocators.h"
#include "engine/physics2d/solver/Contact.h"
#include "engine/physics2d/solver/Shape.h"

bool ComputeShapeContact2D(p2ShapeAttachment& shape, int32_t childIndex, const p2Shape& moving, const p2Pose& movingPose,
                           p2SmallBlockAllocator& allocator, ShapeContact2D& out)
{
    p2ShapeAttachment movingAttachment;
    movingAttachment.shape = const_cast<p2Shape*>(&moving);
    p2Contact* contact = p2Contact::Create(&shape, childIndex, &movingAttachment, 0, allocator);
    if (contact == nullptr)
        return false;
    bool shapeIsA = contact->attachmentA == &shape;
    const p2Pose& poseA = shapeIsA ? shape.body->transform : movingPose;
    const p2Pose& poseB = shapeIsA ? movingPose : shape.body->transform;
    p2ContactManifold manifold;
    contact->Evaluate(manifold, poseA, poseB);
    out.pointCount = manifold.pointCount;
    if (out.pointCount > 0)
    {
        p2WorldContactManifold world;
        world.Compute(manifold, poseA, contact->radiusA, poseB, contact->radiusB);
        float sign = shapeIsA ? 1.0f : -1.0f;
        out.normal = Vector2f(world.normal.x * sign, world.normal.y * sign);
        for (int32_t i = 0; i < out.pointCount && i < 2; ++i)
        {
            out.points[i] = Vector2f(world.points[i].x, world.points[i].y);
            out.separations[i] = world.separations[i];
        }
    }
    // The contact's own manifold stays empty, so destroying it wakes no body.
    p2Contact::Destroy(contact, allocator);
    return out.pointCount > 0;
}
