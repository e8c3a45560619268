#include "game/director/FlowScreens.h"

#include "api/core/Debug.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/session/interfaces/GameDirector.h"
#include "game/session/levels/LevelAddress.h"
#include "game/presentation/menus/MapMenu.h"
#include "game/presentation/menus/SessionScreen.h"
#include "game/presentation/results/ResultsHost.h"
#include "game/services/input/TouchTarget.h"
#include "game/world/level/ModeComponent.h"

namespace FlowScreens
{
namespace
{
constexpr int32_t kDefaultStart = 0;
} // namespace

Ref<MapMenu> Root()
{
    Ref<GameDirector> director = GameDirector::get_Instance();
    if (!RederEngine::Object::OperatorBool(director) || !RederEngine::Object::OperatorBool(director->screenRoot))
        return nullptr;
    return director->screenRoot;
}

bool IsShowingStart()
{
    Ref<MapMenu> root = Root();
    return root && root->sessionScreen && root->IsCurrent(root->sessionScreen);
}

void PressStart()
{
    Ref<MapMenu> root = Root();
    if (!root)
        return;
    // Pressed as the player would: through the screen's continue button.
    if (Ref<SessionScreen> session = As<SessionScreen>(root->sessionScreen); session && RederEngine::Object::OperatorBool(session->continueButton))
        session->continueButton->PerformTap();
}

void ContinueMode()
{
    Ref<GameDirector> director = GameDirector::get_Instance();
    if (RederEngine::Object::OperatorBool(director) && RederEngine::Object::OperatorBool(director->get_ModeComponent()))
        director->get_ModeComponent()->SetActive(true);
}

bool IsShowingMap()
{
    Ref<MapMenu> root = Root();
    return root && root->get_IsMapCurrent();
}

void StartLevel(const Ref<System::Object>& level)
{
    Ref<MapMenu> root = Root();
    if (!root)
        return;
    Ref<LevelAddress> address = As<LevelAddress>(level);
    if (!address)
    {
        RederEngine::Debug::LogError(Str("A level to start is not a level address"));
        return;
    }
    root->EnterLevel(address, kDefaultStart);
}

bool IsShowingResult()
{
    Ref<MapMenu> root = Root();
    return root && root->resultsHost && root->IsCurrent(root->resultsHost);
}

void LeaveResult()
{
    if (!IsShowingResult())
        return;
    Ref<ResultsHost> results = Root()->resultsHost;
    if (results->get_Choice() == 0)
        results->RaisePrimary();
    else
        results->RaiseSecondary();
}
} // namespace FlowScreens
