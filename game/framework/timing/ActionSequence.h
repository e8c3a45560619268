// Actions run one after another, with the waiting and immediate actions a sequence holds.
#pragma once
#include "engine/scripting/runtime/ManagedDelegate.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "game/framework/timing/GameAction.h"
#include "game/framework/timing/TargetAction.h"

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
