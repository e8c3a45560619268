#include "game/framework/timing/GameAction.h"
#include "game/framework/timing/TimedAction.h"
#include "game/framework/timing/TargetAction.h"
#include "game/framework/timing/ActionSequence.h"

#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "game/framework/timing/ActionManager.h"

namespace
{
void FireActionCompleted(const Ref<ActionEventHandler>& handlers, GameAction* sender, const Ref<System::Object>& userData)
{
    if (handlers.Get() != nullptr)
        handlers->Invoke(Ref<System::Object>(sender), New<ActionEventArgs>(userData));
}

Ref<ActionEventHandler> WithoutActionHandler(const Ref<ActionEventHandler>& handlers, const Ref<ActionEventHandler>& handler)
{
    return static_cast<ActionEventHandler*>(System::Delegate::Remove(handlers, handler).Get());
}
} // namespace

void TimedAction::ctor(float seconds)
{
    done = true;
    duration = seconds;
    elapsed = 0.0f;
    EaseKind = 1;
    set_IsStopped(true);
}

void TimedAction::add_Completed(Ref<ActionEventHandler> handler)
{
    Completed = System::CombineDelegates(Completed, handler);
}

void TimedAction::remove_Completed(Ref<ActionEventHandler> handler)
{
    Completed = WithoutActionHandler(Completed, handler);
}

void TimedAction::Start()
{
    const bool wasStopped = get_IsStopped();
    elapsed = 0.0f;
    done = false;
    if (wasStopped)
        ActionManager::get_Instance()->Add(this);
}

void TimedAction::Update(float deltaTime)
{
    elapsed += deltaTime;
    if (elapsed >= duration)
    {
        done = true;
        // The last step is exactly 1 whatever the curve, and a duration of 0 never divides.
        Apply(deltaTime, 1.0f);
        FireCompleted();
        return;
    }
    Apply(deltaTime, Ease(EaseKind, elapsed / duration));
}

void TimedAction::Stop()
{
    done = true;
    elapsed = duration;
    Completed = nullptr;
}

float TimedAction::Ease(int32_t kind, float t)
{
    switch (kind)
    {
    case 2: return t * t * (3.0f - 2.0f * t);
    case 3: return t * t;
    case 4: return t * (2.0f - t);
    default: return t;
    }
}

void TimedAction::FireCompleted()
{
    FireActionCompleted(Completed, this, UserData);
}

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

void WaitUntilAction::add_Completed(Ref<ActionEventHandler> handler)
{
    Completed = System::CombineDelegates(Completed, handler);
}

void WaitUntilAction::remove_Completed(Ref<ActionEventHandler> handler)
{
    Completed = WithoutActionHandler(Completed, handler);
}

void WaitUntilAction::Start()
{
    ActionManager::get_Instance()->Add(this);
}

void WaitUntilAction::Update(float deltaTime)
{
    if (condition.Get() == nullptr)
    {
        set_IsStopped(true);
        return;
    }
    set_IsStopped(condition->Invoke(UserData, deltaTime));
    if (get_IsStopped())
        FireActionCompleted(Completed, this, UserData);
}

void ImmediateAction::add_Completed(Ref<ActionEventHandler> handler)
{
    Completed = System::CombineDelegates(Completed, handler);
}

void ImmediateAction::remove_Completed(Ref<ActionEventHandler> handler)
{
    Completed = WithoutActionHandler(Completed, handler);
}

void ImmediateAction::Start()
{
    FireActionCompleted(Completed, this, UserData);
}

void ActionSequence::ctor()
{
    actions = New<System::Collections::Generic::List<GameAction>>();
}

void ActionSequence::Start()
{
    if (running)
        return;
    running = true;
    StartCurrent();
}

void ActionSequence::Clear()
{
    index = 0;
    actions->Clear();
}

void ActionSequence::Stop()
{
    if (index >= actions->get_Count())
        return;
    Ref<GameAction> current = (*actions)[index];
    if (current->get_IsDone())
        return;
    current->Stop();
    current->remove_Completed(Listener());
}

void ActionSequence::add_Completed(Ref<SequenceEventHandler> handler)
{
    Completed = System::CombineDelegates(Completed, handler);
}

void ActionSequence::remove_Completed(Ref<SequenceEventHandler> handler)
{
    Completed = static_cast<SequenceEventHandler*>(System::Delegate::Remove(Completed, handler).Get());
}

void ActionSequence::StartCurrent()
{
    if (index >= actions->get_Count())
    {
        running = false;
        if (Completed.Get() != nullptr)
            Completed->Invoke(Ref<System::Object>(this), New<System::Object>());
        return;
    }
    Ref<GameAction> current = (*actions)[index];
    current->add_Completed(Listener());
    current->Start();
}

void ActionSequence::OnActionCompleted(Ref<System::Object> sender, Ref<ActionEventArgs>)
{
    Cast<GameAction>(sender)->remove_Completed(Listener());
    ++index;
    StartCurrent();
}

// A bound delegate equals any other binding of the same target and method, so removal finds it.
Ref<ActionEventHandler> ActionSequence::Listener()
{
    return ActionEventHandler::Bind(Ref<ActionSequence>(this), &ActionSequence::OnActionCompleted);
}

REDER_CLASS_BEGIN(ActionEventArgs, "", "ActionEventArgs")
    REDER_FIELD(UserData);
    REDER_CONSTRUCTOR(void(Ref<System::Object>));
REDER_CLASS_END()

REDER_CLASS_BEGIN(ActionEventHandler, "", "ActionEventHandler")
    REDER_METHOD(Invoke);
REDER_CLASS_END()

REDER_CLASS_BEGIN(GameAction, "", "GameAction")
    REDER_METHOD(add_Completed);
    REDER_METHOD(remove_Completed);
    REDER_METHOD(get_IsStopped);
    REDER_METHOD(set_IsStopped);
    REDER_METHOD(Start);
    REDER_METHOD(get_IsDone);
    REDER_METHOD(Update);
    REDER_METHOD(get_UserData);
    REDER_METHOD(set_UserData);
    REDER_METHOD(Stop);
REDER_CLASS_END()

REDER_CLASS_BEGIN(TimedAction, "", "TimedAction")
    REDER_FIELD(EaseKind);
    REDER_FIELD(Completed);
    REDER_FIELD_ACCESS(elapsed, kFieldPrivate);
    REDER_FIELD_ACCESS(duration, kFieldPrivate);
    REDER_FIELD_ACCESS(done, kFieldPrivate);
    REDER_FIELD(UserData);
    REDER_FIELD_ACCESS(stopped, kFieldPrivate);
    REDER_METHOD(Apply);
    REDER_METHOD(get_Progress);
    REDER_METHOD(ClearCompleted);
    REDER_METHOD(Ease);
REDER_CLASS_END()

REDER_CLASS_BEGIN(IActionTarget, "", "IActionTarget")
    REDER_METHOD(OnActionStep);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ActionStepHandler, "", "ActionStepHandler")
    REDER_METHOD(Invoke);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ProgressCallback, "", "ProgressCallback")
    REDER_METHOD(Invoke);
REDER_CLASS_END()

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

REDER_CLASS_BEGIN(WaitUntilAction, "", "WaitUntilAction")
    REDER_FIELD(Completed);
    REDER_FIELD(condition);
    REDER_FIELD_ACCESS(stopped, kFieldPrivate);
    REDER_FIELD(UserData);
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()

REDER_CLASS_BEGIN(ImmediateAction, "", "ImmediateAction")
    REDER_FIELD(Completed);
    REDER_FIELD(UserData);
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()

REDER_CLASS_BEGIN(SequenceEventHandler, "", "SequenceEventHandler")
    REDER_METHOD(Invoke);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ActionSequence, "", "ActionSequence")
    REDER_FIELD(actions);
    REDER_FIELD_ACCESS(index, kFieldPrivate);
    REDER_FIELD(Completed);
    REDER_FIELD_ACCESS(running, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Start);
    REDER_METHOD(get_IsRunning);
    REDER_METHOD(Clear);
    REDER_METHOD(Stop);
    REDER_METHOD(add_Completed);
    REDER_METHOD(remove_Completed);
    REDER_METHOD(OnActionCompleted);
REDER_CLASS_END()
