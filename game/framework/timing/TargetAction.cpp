#include "game/framework/timing/TargetAction.h"

#include "game/framework/timing/TimedAction.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedNew.h"
void TargetAction::ctor(Ref<IActionTarget> actionTarget, float seconds)
{
    TimedAction::ctor(seconds);
    target = actionTarget;
}

void TargetAction::Apply(float deltaTime, float progress)
{
    target->OnActionStep(this, deltaTime, progress, UserData);
}

void DelegateAction::ctor(Ref<ActionStepHandler> stepHandler, float seconds)
{
    TimedAction::ctor(seconds);
    handler = stepHandler;
}

void DelegateAction::Apply(float deltaTime, float progress)
{
    handler->Invoke(this, deltaTime, progress, UserData);
}

void CallbackAction::Apply(float, float progress)
{
    callback->Invoke(progress);
}

REDER_CLASS_BEGIN(TargetAction, "", "TargetAction")
    REDER_FIELD_ACCESS(target, kFieldPrivate);
    REDER_CONSTRUCTOR(void(Ref<IActionTarget>, float));
REDER_CLASS_END()
REDER_CLASS_BEGIN(DelegateAction, "", "DelegateAction")
    REDER_FIELD_ACCESS(handler, kFieldPrivate);
    REDER_CONSTRUCTOR(void(Ref<ActionStepHandler>, float));
REDER_CLASS_END()
REDER_CLASS_BEGIN(CallbackAction, "", "CallbackAction")
    REDER_FIELD_ACCESS(callback, kFieldPrivate);
    REDER_CONSTRUCTOR(void(float));
REDER_CLASS_END()
REDER_CLASS_BEGIN(ActionCondition, "", "ActionCondition")
    REDER_METHOD(Invoke);
REDER_CLASS_END()
