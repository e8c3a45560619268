#include "game/world/actions/ArcMoveAction.h"

#include "api/core/Object.h"
#include "api/physics3d/Physics.h"
#include "engine/scripting/runtime/ClassRegistration.h"

using RederEngine::Vector3;

void ArcMoveAction::ctor(Ref<RederEngine::Transform> transform, float seconds, Vector3 target, Vector3 curve)
{
    TimedAction::ctor(seconds);
    transformTarget = transform;
    destination = target;
    acceleration = curve;
}

void ArcMoveAction::ctor(Ref<RederEngine::Rigidbody2D> body, float seconds, Vector3 target, Vector3 curve)
{
    TimedAction::ctor(seconds);
    bodyTarget = body;
    destination = target;
    acceleration = curve;
}

void ArcMoveAction::ctor(Ref<RederEngine::Transform> transform, float seconds, Vector3 target)
{
    ctor(transform, seconds, target, RederEngine::Physics::get_gravity());
}

Vector3 ArcMoveAction::PathPoint(Vector3 target, Vector3 curve, Vector3 velocity, float remaining)
{
    // The curve term has no factor one half: the launchers rely on this steeper arc.
    const float squared = remaining * remaining;
    return {target.x + curve.x * squared + velocity.x * remaining, target.y + curve.y * squared + velocity.y * remaining,
            target.z + curve.z * squared + velocity.z * remaining};
}

Vector3 ArcMoveAction::StartVelocity(Vector3 from, Vector3 target, Vector3 curve, float seconds)
{
    return {(from.x - target.x) / seconds - curve.x * seconds, (from.y - target.y) / seconds - curve.y * seconds,
            (from.z - target.z) / seconds - curve.z * seconds};
}

void ArcMoveAction::Start()
{
    Vector3 from;
    if (RederEngine::Object::OperatorBool(transformTarget))
        from = transformTarget->get_position();
    else if (RederEngine::Object::OperatorBool(bodyTarget))
        from = Vector3{bodyTarget->get_position().x, bodyTarget->get_position().y, 0.0f};
    else
        return;
    launchVelocity = StartVelocity(from, destination, acceleration, duration);
    TimedAction::Start();
}

void ArcMoveAction::Apply(float, float progress)
{
    const Vector3 point = PathPoint(destination, acceleration, launchVelocity, (1.0f - progress) * duration);
    if (RederEngine::Object::OperatorBool(transformTarget))
        transformTarget->set_position(point);
    else if (RederEngine::Object::OperatorBool(bodyTarget))
        bodyTarget->set_position({point.x, point.y});
    else
        Stop();
}

REDER_CLASS_BEGIN(ArcMoveAction, "", "ArcMoveAction")
    REDER_FIELD(acceleration);
    REDER_FIELD(transformTarget);
    REDER_FIELD(destination);
    REDER_FIELD_ACCESS(launchVelocity, kFieldPrivate);
    REDER_FIELD(bodyTarget);
    REDER_CONSTRUCTOR(void(Ref<RederEngine::Transform>, float, Vector3, Vector3));
    REDER_CONSTRUCTOR(void(Ref<RederEngine::Rigidbody2D>, float, Vector3, Vector3));
    REDER_CONSTRUCTOR(void(Ref<RederEngine::Transform>, float, Vector3));
    REDER_METHOD(Start);
    REDER_METHOD(Apply);
REDER_CLASS_END()
