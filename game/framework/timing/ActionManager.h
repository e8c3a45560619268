// ActionManager: the scene object that advances every running action once per frame with the
// scaled frame delta. Made on first use; a new one replaces it once its object is destroyed.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "game/framework/timing/GameAction.h"
#include "game/framework/timing/TimedAction.h"
#include "game/framework/timing/TargetAction.h"

class ActionManager final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(ActionManager, RederEngine::MonoBehaviour);

    static constexpr const char* kObjectName = "ActionManager";

    struct Statics
    {
        Ref<ActionManager> instance;
    };

    static Ref<ActionManager> get_Instance();
    void Add(Ref<GameAction> action);
    // A started CallbackAction; its first update comes after this returns.
    static Ref<CallbackAction> CreateTimedAction(Ref<ProgressCallback> callback, float duration);
    int32_t get_Count() { return actions->get_Count(); }

    void Awake();
    void Start();
    void Update();
    void OnDestroy();

    Ref<System::Collections::Generic::List<GameAction>> actions;

private:
    void StopAll();
};
