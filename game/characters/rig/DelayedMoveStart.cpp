#include "game/characters/rig/DelayedMoveStart.h"

#include "game/characters/rig/PoseRig.h"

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
