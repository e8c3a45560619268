// The delayed start of a mover and the teleport actions.
#pragma once
#include "api/core/Transform.h"
#include "game/framework/timing/GameAction.h"
#include "game/framework/timing/TimedAction.h"

// A wait of a duration that shows nothing; on completion it starts the mover it holds.
class DelayedMoveStart final : public TimedAction
{
    REDER_CLASS(DelayedMoveStart, TimedAction);
    void ctor(float seconds, Ref<TimedAction> toStart, float moveSeconds);
    void Apply(float, float) override {}
    void OnWaitDone(Ref<System::Object> sender, Ref<ActionEventArgs> args);

    Ref<TimedAction> mover;
    float moveDuration;
};

struct TeleportInfo
{
    Ref<RederEngine::Transform> objToTeleport;
    RederEngine::Vector3 position;
};
REDER_VALUE_TYPE(TeleportInfo);

class TeleportActions final : public System::Object
{
    REDER_CLASS(TeleportActions, System::Object);
    // A completion callback: the action's user value is a boxed TeleportInfo.
    static void ApplyTeleportInfo(Ref<System::Object> action, Ref<ActionEventArgs> args);
};
