// The eased action over a duration, the target it drives and its step and progress callbacks.
#pragma once
#include "engine/scripting/runtime/ManagedDelegate.h"
#include "game/framework/timing/GameAction.h"

// Interpolates over a duration; subclasses show the state at each eased progress in Apply.
class TimedAction : public GameAction
{
    REDER_CLASS(TimedAction, GameAction);

    void ctor(float seconds);
    void add_Completed(Ref<ActionEventHandler> handler) override;
    void remove_Completed(Ref<ActionEventHandler> handler) override;
    bool get_IsStopped() override { return stopped; }
    void set_IsStopped(bool value) override { stopped = value; }
    // Restarts from 0 when running; registers with the manager only when stopped.
    void Start() override;
    bool get_IsDone() override { return done; }
    void Update(float deltaTime) override;
    Ref<System::Object> get_UserData() override { return UserData; }
    void set_UserData(Ref<System::Object> value) override { UserData = value; }
    // Never fires Completed afterwards.
    void Stop() override;

    virtual void Apply(float deltaTime, float progress) = 0;
    float get_Progress() const { return elapsed / duration; }
    void ClearCompleted() { Completed = nullptr; }
    // 2 smooth step, 3 ease-in, 4 ease-out, anything else linear.
    static float Ease(int32_t kind, float t);

    int32_t EaseKind;
    Ref<ActionEventHandler> Completed;
    float elapsed;
    float duration;
    bool done;
    Ref<System::Object> UserData;
    bool stopped;

protected:
    void FireCompleted();
};

// What a TargetAction drives.
class IActionTarget
{
    REDER_INTERFACE(IActionTarget);
    virtual void OnActionStep(Ref<TimedAction> action, float deltaTime, float progress, Ref<System::Object> userData) = 0;
};

class ActionStepHandler final : public DelegateOf<ActionStepHandler, void(Ref<TimedAction>, float, float, Ref<System::Object>)>
{
    REDER_CLASS(ActionStepHandler, System::MulticastDelegate);
};

class ProgressCallback final : public DelegateOf<ProgressCallback, void(float)>
{
    REDER_CLASS(ProgressCallback, System::MulticastDelegate);
};
