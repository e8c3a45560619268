#include "game/world/actions/VelocityMoveAction.h"

#include "api/core/GameObject.h"
#include "api/core/Time.h"
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ClassRegistration.h"

using RederEngine::Vector3;

void LocalMoveAction::ctor(Ref<RederEngine::Transform> moved, float seconds, Vector3 endPosition)
{
    TimedAction::ctor(seconds);
    target = moved;
    end = endPosition;
}

void LocalMoveAction::Start()
{
    if (target.Get() == nullptr)
        return;
    delta = end - target->get_localPosition();
    TimedAction::Start();
}

void LocalMoveAction::Apply(float, float progress)
{
    if (!RederEngine::Object::OperatorBool(target))
    {
        Stop();
        return;
    }
    target->set_localPosition(end + delta * (progress - 1.0f));
}

void FollowMoveAction::ctor(Ref<RederEngine::Component> moved, Ref<RederEngine::Component> followed, float seconds)
{
    TimedAction::ctor(seconds);
    mover = moved;
    leader = followed;
    end = followed->get_transform()->get_position();
}

void FollowMoveAction::Start()
{
    end = leader->get_transform()->get_position();
    delta = end - mover->get_transform()->get_position();
    TimedAction::Start();
}

void FollowMoveAction::Apply(float, float progress)
{
    if (!RederEngine::Object::OperatorBool(leader))
        return;
    end = leader->get_transform()->get_position();
    mover->get_transform()->set_position(end + delta * (progress - 1.0f));
}

void VelocityMoveAction::ctor(Ref<RederEngine::Transform> moved, float seconds, Vector3 endPosition, Vector3 startVelocity)
{
    TimedAction::ctor(seconds);
    target = moved;
    end = endPosition;
    velocity = startVelocity;
}

Ref<VelocityMoveAction> VelocityMoveAction::ForObject(Ref<RederEngine::GameObject> moved, float seconds, Vector3 endPosition, Vector3 startVelocity)
{
    return New<VelocityMoveAction>(moved->get_transform(), seconds, endPosition, startVelocity);
}

void VelocityMoveAction::Start()
{
    if (target.Get() == nullptr)
        return;
    lastT = 0.0f;
    TimedAction::Start();
}

void VelocityMoveAction::Apply(float, float progress)
{
    if (!RederEngine::Object::OperatorBool(target))
    {
        Stop();
        return;
    }
    if (lastT > 0.999f)
    {
        target->set_localPosition(end);
        return;
    }
    const float m = 1.0f - progress;
    const Vector3 p = target->get_localPosition() + velocity * (RederEngine::Time::get_deltaTime() * m);
    target->set_localPosition(end + (p - end) * (m / (1.0f - lastT)));
    lastT = progress;
}

REDER_CLASS_BEGIN(LocalMoveAction, "", "LocalMoveAction")
    REDER_CONSTRUCTOR(void(Ref<RederEngine::Transform>, float, Vector3));
    REDER_FIELD(target);
    REDER_FIELD(end);
    REDER_FIELD_ACCESS(delta, kFieldPrivate);
    REDER_METHOD(Start);
    REDER_METHOD(Apply);
    REDER_METHOD(get_StartPosition);
REDER_CLASS_END()

REDER_CLASS_BEGIN(FollowMoveAction, "", "FollowMoveAction")
    REDER_CONSTRUCTOR(void(Ref<RederEngine::Component>, Ref<RederEngine::Component>, float));
    REDER_FIELD(mover);
    REDER_FIELD(leader);
    REDER_FIELD_ACCESS(end, kFieldPrivate);
    REDER_FIELD_ACCESS(delta, kFieldPrivate);
    REDER_METHOD(Start);
    REDER_METHOD(Apply);
REDER_CLASS_END()

REDER_CLASS_BEGIN(VelocityMoveAction, "", "VelocityMoveAction")
    REDER_CONSTRUCTOR(void(Ref<RederEngine::Transform>, float, Vector3, Vector3));
    REDER_FIELD(target);
    REDER_FIELD(end);
    REDER_FIELD(velocity);
    REDER_FIELD_ACCESS(lastT, kFieldPrivate);
    REDER_METHOD(ForObject);
    REDER_METHOD(Start);
    REDER_METHOD(Apply);
REDER_CLASS_END()
