// Runs a list of game actions, with the action that only waits.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedDelegate.h"
#include "game/framework/timing/GameAction.h"
#include "game/framework/timing/TimedAction.h"

class WaitOnlyAction final : public TimedAction
{
    REDER_CLASS(WaitOnlyAction, TimedAction);
    void ctor(float seconds) { TimedAction::ctor(seconds); }
    void Apply(float, float) override {}
};

class ActionListRunner final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(ActionListRunner, RederEngine::MonoBehaviour);
    void ctor();
    void Advance(float deltaTime);
    void NotifyFirst();
    void NotifySecond();

    Ref<System::Action> onFirst;
    Ref<System::Action> onSecond;
    Ref<System::Collections::Generic::List<GameAction>> actions;
};
