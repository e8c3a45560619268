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

// The completion event's two steps shared by the timed actions and sequences.
void FireActionCompleted(const Ref<ActionEventHandler>& handlers, GameAction* sender, const Ref<System::Object>& userData);
Ref<ActionEventHandler> WithoutActionHandler(const Ref<ActionEventHandler>& handlers, const Ref<ActionEventHandler>& handler);
