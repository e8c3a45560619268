#include "game/framework/timing/GameAction.h"

#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedNew.h"

void FireActionCompleted(const Ref<ActionEventHandler>& handlers, GameAction* sender, const Ref<System::Object>& userData)
{
    if (handlers.Get() != nullptr)
        handlers->Invoke(Ref<System::Object>(sender), New<ActionEventArgs>(userData));
}

Ref<ActionEventHandler> WithoutActionHandler(const Ref<ActionEventHandler>& handlers, const Ref<ActionEventHandler>& handler)
{
    return static_cast<ActionEventHandler*>(System::Delegate::Remove(handlers, handler).Get());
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
