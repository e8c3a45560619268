// WaitAction: counts game seconds down on the action manager, then raises Completed once. The
// game's way to call something later that must follow the game clock (a stopped clock waits).
#pragma once
#include "engine/scripting/runtime/ManagedDelegate.h"
#include "game/framework/timing/GameAction.h"

class WaitAction final : public GameAction
{
    REDER_CLASS(WaitAction, GameAction);

    void ctor(float seconds);
    // Started at once; the first chance to call is the manager's next pass, never inside this call.
    static Ref<WaitAction> CallAfter(Ref<System::Action> callback, float seconds);

    void add_Completed(Ref<ActionEventHandler> handler) override;
    void remove_Completed(Ref<ActionEventHandler> handler) override;
    // The manager's stopped flag is the action's finished flag: it clears it when it takes the
    // action and removes the action once it is set.
    bool get_IsStopped() override { return finished; }
    void set_IsStopped(bool value) override { finished = value; }
    void Start() override;
    bool get_IsDone() override { return finished; }
    void Update(float deltaTime) override;
    Ref<System::Object> get_UserData() override { return tag; }
    void set_UserData(Ref<System::Object> value) override { tag = value; }
    // Finished without completing: every handler is dropped.
    void Stop() override;

    float remaining;
    Ref<ActionEventHandler> Completed;
    bool finished;
    Ref<System::Object> tag;
};
