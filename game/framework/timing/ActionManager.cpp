#include "game/framework/timing/ActionManager.h"

#include "api/core/Debug.h"
#include "api/core/GameObject.h"
#include "api/core/Time.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedStatics.h"

using GameActionList = System::Collections::Generic::List<GameAction>;

Ref<ActionManager> ActionManager::get_Instance()
{
    Statics& statics = StaticsOf<ActionManager>();
    if (!statics.instance)
    {
        if (statics.instance.Get() != nullptr)
            statics.instance->StopAll();
        Ref<RederEngine::GameObject> host = New<RederEngine::GameObject>(Str(kObjectName));
        Ref<ActionManager> manager = host->AddComponent<ActionManager>();
        manager->actions = New<GameActionList>();
        statics.instance = manager;
    }
    return statics.instance;
}

void ActionManager::Add(Ref<GameAction> action)
{
    if (action.Get() == nullptr)
        ThrowNew<System::NullReferenceException>(Str("ActionManager.Add: no action"));
    action->set_IsStopped(false);
    actions->Add(action);
}

Ref<CallbackAction> ActionManager::CreateTimedAction(Ref<ProgressCallback> callback, float duration)
{
    Ref<CallbackAction> action = New<CallbackAction>(duration);
    action->callback = callback;
    action->Start();
    return action;
}

void ActionManager::Awake()
{
    Ref<ActionManager> current = StaticsOf<ActionManager>().instance;
    if (current && current.Get() != this)
        RederEngine::Debug::Log(Str("ActionManager: another manager is already running; this one stays idle"));
}

void ActionManager::Start()
{
    // A copy placed in a scene was not made by get_Instance and has nothing to run.
    if (actions.Get() == nullptr)
        RederEngine::Object::Destroy(get_gameObject());
}

void ActionManager::Update()
{
    const float deltaTime = RederEngine::Time::get_deltaTime();
    for (int32_t i = 0; i < actions->get_Count();)
    {
        Ref<GameAction> action = (*actions)[i];
        if (!action->get_IsDone())
        {
            action->Update(deltaTime);
            ++i;
            continue;
        }
        action->set_IsStopped(true);
        const int32_t last = actions->get_Count() - 1;
        if (i != last)
            (*actions)[i] = (*actions)[last];
        actions->RemoveAt(last);
    }
}

void ActionManager::OnDestroy()
{
    StopAll();
}

// Actions left with a destroyed manager would never run again yet look registered, so their Start
// would not hand them to the next manager: mark them stopped.
void ActionManager::StopAll()
{
    if (actions.Get() == nullptr)
        return;
    for (int32_t i = 0; i < actions->get_Count(); ++i)
        (*actions)[i]->set_IsStopped(true);
    actions->Clear();
}

REDER_CLASS_BEGIN(ActionManager, "", "ActionManager")
    REDER_STATICS();
    REDER_STATIC_FIELD(instance);
    REDER_FIELD_ACCESS(actions, kFieldPrivate);
    REDER_METHOD(get_Instance);
    REDER_METHOD(Add);
    REDER_METHOD(CreateTimedAction);
    REDER_METHOD(Awake);
    REDER_METHOD(Start);
    REDER_METHOD(Update);
    REDER_METHOD(OnDestroy);
REDER_CLASS_END()
