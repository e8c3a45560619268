#include "game/characters/rig/LocalAxisMoveAction.h"

#include "game/characters/rig/PoseRig.h"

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

Ref<TimedAction> PoseRig::PlayAndMove(Ref<RederEngine::Transform> movedTransform, int32_t index, int32_t delayFrames, int32_t moveFrames, int32_t axes,
                                      float speed, RederEngine::Vector3 offset)
{
    Ref<TimedAction> mover;
    if (RederEngine::Object::OperatorBool(movedTransform))
    {
        const RederEngine::Vector3 at = movedTransform->get_localPosition();
        const RederEngine::Vector3 target{at.x + offset.x, at.y + offset.y, at.z + offset.z};
        if (axes & 1)
            mover = New<LocalXMoveAction>(movedTransform, 1.0f, target.x);
        if (axes & 2)
            mover = New<LocalYMoveAction>(movedTransform, 1.0f, target.y); // with both bits only y moves
    }
    PlayThenStart(index, delayFrames, moveFrames, mover, speed);
    return mover;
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
