#include "game/characters/rig/LocalAxisMoveAction.h"


void LocalAxisMoveAction::ctor(Ref<RederEngine::Transform> moved, float seconds, float target, int32_t movedAxis)
{
    TimedAction::ctor(seconds);
    movedTransform = moved;
    targetValue = target;
    axis = movedAxis;
    const RederEngine::Vector3 at = moved->get_localPosition();
    distance = target - (axis == 0 ? at.x : at.y);
}

void LocalAxisMoveAction::Apply(float, float progress)
{
    if (!RederEngine::Object::OperatorBool(movedTransform))
    {
        Stop();
        return;
    }
    RederEngine::Vector3 at = movedTransform->get_localPosition();
    (axis == 0 ? at.x : at.y) = targetValue - (1.0f - progress) * distance;
    movedTransform->set_localPosition(at);
}

REDER_CLASS_BEGIN(LocalAxisMoveAction, "", "LocalAxisMoveAction")
    REDER_FIELD(targetValue);
    REDER_FIELD(distance);
    REDER_FIELD(movedTransform);
    REDER_FIELD(axis);
REDER_CLASS_END()

REDER_CLASS_BEGIN(LocalXMoveAction, "", "LocalXMoveAction")
    REDER_CONSTRUCTOR(void(Ref<RederEngine::Transform>, float, float));
REDER_CLASS_END()

REDER_CLASS_BEGIN(LocalYMoveAction, "", "LocalYMoveAction")
    REDER_CONSTRUCTOR(void(Ref<RederEngine::Transform>, float, float));
REDER_CLASS_END()
