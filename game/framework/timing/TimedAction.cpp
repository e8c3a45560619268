#include "game/framework/timing/TimedAction.h"

#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "game/framework/timing/ActionManager.h"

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
