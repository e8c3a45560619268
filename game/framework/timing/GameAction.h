// Actions: small objects that do something over time and report when they are over. Running
// actions are advanced by the ActionManager, which an action joins when started and leaves the
// frame after it reports done. Starters chain the next step on Completed.
#pragma once
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedDelegate.h"
#include "engine/scripting/runtime/ManagedList.h"

// The user data of an action at the moment it completed.
class ActionEventArgs final : public System::Object
{
    REDER_CLASS(ActionEventArgs, System::Object);
    void ctor(Ref<System::Object> userData) { UserData = userData; }
    Ref<System::Object> UserData;
};

// (sender, args): the sender is the action.
class ActionEventHandler final : public DelegateOf<ActionEventHandler, void(Ref<System::Object>, Ref<ActionEventArgs>)>
{
    REDER_CLASS(ActionEventHandler, System::MulticastDelegate);
};

class GameAction : public System::Object
{
    REDER_CLASS(GameAction, System::Object);

    virtual void add_Completed(Ref<ActionEventHandler> handler) = 0;
    virtual void remove_Completed(Ref<ActionEventHandler> handler) = 0;
    // True while the action is not registered with the manager.
    virtual bool get_IsStopped() = 0;
    virtual void set_IsStopped(bool value) = 0;
    virtual void Start() = 0;
    virtual bool get_IsDone() = 0;
    virtual void Update(float deltaTime) = 0;
    virtual Ref<System::Object> get_UserData() = 0;
    virtual void set_UserData(Ref<System::Object> value) = 0;
    // Ends the action without completing it.
    virtual void Stop() = 0;
};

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

// Asks its condition every frame; done and completed once it holds. Stopped here also means done.
class WaitUntilAction final : public GameAction
{
    REDER_CLASS(WaitUntilAction, GameAction);

    void ctor() {}
    void add_Completed(Ref<ActionEventHandler> handler) override;
    void remove_Completed(Ref<ActionEventHandler> handler) override;
    bool get_IsStopped() override { return stopped; }
    void set_IsStopped(bool value) override { stopped = value; }
    void Start() override;
    bool get_IsDone() override { return get_IsStopped(); }
    void Update(float deltaTime) override;
    Ref<System::Object> get_UserData() override { return UserData; }
    void set_UserData(Ref<System::Object> value) override { UserData = value; }
    void Stop() override { set_IsStopped(true); }

    Ref<ActionEventHandler> Completed;
    Ref<ActionCondition> condition;
    bool stopped;
    Ref<System::Object> UserData;
};

// Completes at Start; never registered.
class ImmediateAction final : public GameAction
{
    REDER_CLASS(ImmediateAction, GameAction);

    void ctor() {}
    void add_Completed(Ref<ActionEventHandler> handler) override;
    void remove_Completed(Ref<ActionEventHandler> handler) override;
    bool get_IsStopped() override { return true; }
    void set_IsStopped(bool) override {}
    void Start() override;
    bool get_IsDone() override { return true; }
    void Update(float) override {}
    Ref<System::Object> get_UserData() override { return UserData; }
    void set_UserData(Ref<System::Object> value) override { UserData = value; }
    void Stop() override {}

    Ref<ActionEventHandler> Completed;
    Ref<System::Object> UserData;
};

// The plain (sender, arguments) event shape.
class SequenceEventHandler final : public DelegateOf<SequenceEventHandler, void(Ref<System::Object>, Ref<System::Object>)>
{
    REDER_CLASS(SequenceEventHandler, System::MulticastDelegate);
};

// Runs its actions one after another, advancing on each one's completion.
class ActionSequence final : public System::Object
{
    REDER_CLASS(ActionSequence, System::Object);

    void ctor();
    void Start();
    bool get_IsRunning() const { return running; }
    void Clear();
    // Stops the current action and stops listening to it; running and index stay.
    void Stop();
    void add_Completed(Ref<SequenceEventHandler> handler);
    void remove_Completed(Ref<SequenceEventHandler> handler);
    void OnActionCompleted(Ref<System::Object> sender, Ref<ActionEventArgs> args);

    Ref<System::Collections::Generic::List<GameAction>> actions;
    int32_t index;
    Ref<SequenceEventHandler> Completed;
    bool running;

private:
    void StartCurrent();
    Ref<ActionEventHandler> Listener();
};
