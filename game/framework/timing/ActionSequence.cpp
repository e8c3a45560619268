#include "game/framework/timing/ActionSequence.h"

#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "game/framework/timing/ActionManager.h"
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
