#include "game/presentation/results/ResultsHost.h"

#include "api/core/Debug.h"
#include "api/core/GameObject.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/session/context/AssetRegistry.h"
#include "game/session/values/GoalTracker.h"
#include "game/presentation/results/ResultsWindow.h"

Ref<ResultsHost> ResultsHost::Create()
{
    Ref<ResultsHost> host = New<RederEngine::GameObject>(Str(kObjectName))->AddComponent<ResultsHost>();
    host->Init();
    return host;
}

void ResultsHost::Init()
{
    // Without the registry's prefab the host still works, over a bare window.
    Ref<RederEngine::GameObject> prefab = AssetRegistry::GetAs<RederEngine::GameObject>(kWindowSlot);
    if (!prefab)
    {
        RederEngine::Debug::LogError(Str("ResultsHost: the results window prefab is missing"));
        Attach(New<RederEngine::GameObject>(Str(kWindowName))->AddComponent<ResultsWindow>());
        return;
    }
    Attach(Cast<RederEngine::GameObject>(RederEngine::Object::Instantiate(prefab))->GetComponent<ResultsWindow>());
}

void ResultsHost::Attach(const Ref<ResultsWindow>& made)
{
    window = made;
    window->host = this;
    window->Hide();
}

void ResultsHost::SetShown(bool shown)
{
    if (shown)
        window->Show();
    else
        window->Hide();
}

void ResultsHost::SetResults(const Ref<System::Collections::Generic::List<GoalResult>>& results)
{
    window->SetResults(results);
}

void ResultsHost::RaisePrimary()
{
    if (primaryChosen)
        primaryChosen->Invoke(this);
}

void ResultsHost::RaiseSecondary()
{
    if (secondaryChosen)
        secondaryChosen->Invoke(this);
}

bool ResultsHost::get_IsShowing()
{
    return window && window->get_IsShowing();
}

REDER_CLASS_BEGIN(ResultsChoiceHandler, "", "ResultsChoiceHandler")
REDER_CLASS_END()

REDER_CLASS_BEGIN(ResultsHost, "", "ResultsHost")
    REDER_FIELD(primaryChosen);
    REDER_FIELD(secondaryChosen);
    REDER_FIELD(window);
    REDER_FIELD(choice);
    REDER_METHOD(Create);
    REDER_METHOD(Init);
    REDER_METHOD(Attach);
    REDER_METHOD(SetShown);
    REDER_METHOD(get_ModeFlag);
    REDER_METHOD(SetResults);
    REDER_METHOD(RaisePrimary);
    REDER_METHOD(RaiseSecondary);
    REDER_METHOD(get_Choice);
    REDER_METHOD(set_Choice);
    REDER_METHOD(get_IsShowing);
REDER_CLASS_END()
