#include "game/framework/timing/WaitAction.h"

#include "engine/scripting/runtime/ManagedNew.h"
#include "game/framework/timing/ActionManager.h"

void WaitAction::ctor(float seconds)
{
    remaining = seconds;
    finished = false;
}

Ref<WaitAction> WaitAction::CallAfter(Ref<System::Action> callback, float seconds)
{
    Ref<WaitAction> action = New<WaitAction>(seconds);
    action->add_Completed(ActionEventHandler::FromLambda([callback](Ref<System::Object>, Ref<ActionEventArgs>) {
        if (callback.Get() != nullptr)
            callback->Invoke();
    }));
    action->Start();
    return action;
}

void WaitAction::add_Completed(Ref<ActionEventHandler> handler)
{
    Completed = static_cast<ActionEventHandler*>(System::Delegate::Combine(Completed, handler).Get());
}

void WaitAction::remove_Completed(Ref<ActionEventHandler> handler)
{
    Completed = static_cast<ActionEventHandler*>(System::Delegate::Remove(Completed, handler).Get());
}

void WaitAction::Start()
{
    ActionManager::get_Instance()->Add(this);
}

void WaitAction::Update(float deltaTime)
{
    remaining -= deltaTime;
    if (remaining > 0.0f)
        return;
    set_IsStopped(true);
    if (Completed.Get() != nullptr)
        Completed->Invoke(Ref<System::Object>(this), New<ActionEventArgs>(get_UserData()));
}

void WaitAction::Stop()
{
    set_IsStopped(true);
    Completed = nullptr;
}

REDER_CLASS_BEGIN(WaitAction, "", "WaitAction")
    REDER_CONSTRUCTOR(void(float));
    REDER_FIELD_ACCESS(remaining, kFieldPrivate);
    REDER_FIELD(Completed);
    REDER_FIELD_ACCESS(finished, kFieldPrivate);
    REDER_FIELD_ACCESS(tag, kFieldPrivate);
    REDER_METHOD(CallAfter);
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
