// Timed actions that drive a target, call a delegate or a callback, and the wait condition.
#pragma once
#include "engine/scripting/runtime/ManagedDelegate.h"
#include "game/framework/timing/TimedAction.h"

class TargetAction final : public TimedAction
{
    REDER_CLASS(TargetAction, TimedAction);
    void ctor(Ref<IActionTarget> actionTarget, float seconds);
    void Apply(float deltaTime, float progress) override;
    Ref<IActionTarget> target;
};

class DelegateAction final : public TimedAction
{
    REDER_CLASS(DelegateAction, TimedAction);
    void ctor(Ref<ActionStepHandler> stepHandler, float seconds);
    void Apply(float deltaTime, float progress) override;
    Ref<ActionStepHandler> handler;
};

class CallbackAction final : public TimedAction
{
    REDER_CLASS(CallbackAction, TimedAction);
    void ctor(float seconds) { TimedAction::ctor(seconds); }
    void Apply(float deltaTime, float progress) override;
    Ref<ProgressCallback> callback;
};

// (userData, deltaTime) -> whether the wait is over.
class ActionCondition final : public DelegateOf<ActionCondition, bool(Ref<System::Object>, float)>
{
    REDER_CLASS(ActionCondition, System::MulticastDelegate);
};
