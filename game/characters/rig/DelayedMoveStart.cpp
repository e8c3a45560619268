#include "game/characters/rig/DelayedMoveStart.h"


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
