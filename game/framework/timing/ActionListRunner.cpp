#include "game/framework/timing/ActionListRunner.h"

#include "api/core/GameObject.h"
#include "api/core/Time.h"
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ClassRegistration.h"

using RederEngine::Vector3;

void ActionListRunner::ctor()
{
    actions = New<System::Collections::Generic::List<GameAction>>();
}

void ActionListRunner::Advance(float deltaTime)
{
    for (int32_t i = 0; i < actions->get_Count(); ++i)
        (*actions)[i]->Update(deltaTime);
}

void ActionListRunner::NotifyFirst()
{
    if (onFirst.Get() != nullptr)
        onFirst->Invoke();
}

void ActionListRunner::NotifySecond()
{
    if (onSecond.Get() != nullptr)
        onSecond->Invoke();
}

REDER_CLASS_BEGIN(WaitOnlyAction, "", "WaitOnlyAction")
    REDER_CONSTRUCTOR(void(float));
    REDER_METHOD(Apply);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ActionListRunner, "", "ActionListRunner")
    REDER_CONSTRUCTOR(void());
    REDER_FIELD(onFirst);
    REDER_FIELD(onSecond);
    REDER_FIELD_ACCESS(actions, kFieldPrivate);
    REDER_METHOD(Advance);
    REDER_METHOD(NotifyFirst);
    REDER_METHOD(NotifySecond);
REDER_CLASS_END()
