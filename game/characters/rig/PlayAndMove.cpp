#include "game/characters/rig/PlayAndMove.h"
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

void DelayedMoveStart::ctor(float seconds, Ref<TimedAction> toStart, float moveSeconds)
{
    TimedAction::ctor(seconds);
    mover = toStart;
    moveDuration = moveSeconds;
    add_Completed(ActionEventHandler::Bind(Ref<DelayedMoveStart>(this), &DelayedMoveStart::OnWaitDone));
}

void DelayedMoveStart::OnWaitDone(Ref<System::Object>, Ref<ActionEventArgs>)
{
    // Without a mover (no live transform, no axis) the wait just ends.
    if (!mover)
        return;
    mover->duration = moveDuration;
    mover->Start();
}

void TeleportActions::ApplyTeleportInfo(Ref<System::Object>, Ref<ActionEventArgs> args)
{
    const TeleportInfo info = Unbox<TeleportInfo>(args->UserData);
    info.objToTeleport->set_localPosition(info.position);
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

Ref<PosePlayEntry> PoseRig::PlayThenStart(int32_t index, int32_t delayFrames, int32_t moveFrames, Ref<TimedAction> mover, float speed)
{
    const float perFrame = 1.0f / (speed * 60.0f);
    const float delay = perFrame * static_cast<float>(delayFrames);
    Ref<DelayedMoveStart> wait = New<DelayedMoveStart>(delay, mover, perFrame * static_cast<float>(moveFrames));
    wait->Start();
    PlayBlended(index, 0, delay);
    Ref<PosePlayEntry> entry = get_CurrentEntry();
    entry->range->speed = speed;
    return entry;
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

REDER_CLASS_BEGIN(DelayedMoveStart, "", "DelayedMoveStart")
    REDER_FIELD(mover);
    REDER_FIELD(moveDuration);
    REDER_METHOD(OnWaitDone);
REDER_CLASS_END()

REDER_VALUE_TYPE_BEGIN(TeleportInfo, "", "teleportInfo")
    REDER_FIELD(objToTeleport);
    REDER_FIELD(position);
REDER_VALUE_TYPE_END()

REDER_CLASS_BEGIN(TeleportActions, "", "TeleportActions")
    REDER_METHOD(ApplyTeleportInfo);
REDER_CLASS_END()
