#include "game/sample/MenuWatcher.h"
#include "game/sample/ScreenTrace.h"

#include <cstdio>
#include <string>
#include "api/core/GameObject.h"
#include "api/core/Time.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "game/framework/data/BsonCodec.h"
#include "game/session/interfaces/GameDirector.h"
#include "game/world/level/LevelRuntime.h"
#include "game/presentation/worldmap/MapScreenHost.h"
#include "game/session/progress/ProgressStore.h"
#include "game/presentation/hud/UIManager.h"
#include "game/presentation/menus/MapMenu.h"
#include "game/presentation/results/ResultsHost.h"
#include "game/presentation/screens/ScreenTransition.h"
#include "game/presentation/worldmap/TitleScreen.h"
#include "game/session/interfaces/MapSession.h"
#include "game/presentation/worldmap/Hud.h"

using RederEngine::Object;

void MenuWatcher::Start()
{
    trace = ScreenTrace::kStart;
    uiState = UIManager::kClosed;
    // The director ran its own start-up as the scene started (its object comes first) and took
    // the title's hand-over; its stores, opened without files or cloud, are loaded by now.
    director = GameDirector::get_Instance();
    records = director->levelRecords;
    // The director's screen root, whose UI manager shows over the level and whose results host
    // shows the level's results.
    ui = Cast<UIManager>(director->screenRoot->uiManager);
    results = director->screenRoot->resultsHost;
    mapScreen = Cast<MapScreenHost>(director->screenRoot->mapScreen);
}

void MenuWatcher::Update()
{
    PollScreens();
}

void MenuWatcher::PollScreens()
{
    if (screen == 0 && !title->notStarted)
    {
        screen = 1;
        ScreenTrace::Show(trace, "title");
    }
    // The map screen opens its map the first time it shows.
    map = mapScreen->map;
    if (screen < 7 && Object::OperatorBool(map) && map->get_gameObject()->get_activeInHierarchy() && map->get_IsReady())
    {
        if (screen != 2 && screen != 3)
        {
            // Back from the results: the way back ends the run.
            const bool back = screen == 6;
            screen = 2;
            address = map->address;
            ScreenTrace::Show(trace, "map " + ScreenTrace::AddressText(address));
            if (back)
            {
                ShowEnd();
                screen = 7;
            }
        }
        if (screen == 2 && map->panel->IsShown() && !map->panel->IsSliding())
        {
            screen = 3;
            ScreenTrace::Show(trace, "panel " + ScreenTrace::AddressText(map->panel->get_ShownAddress()));
        }
    }
    Ref<LevelRuntime> level = ScreenTrace::RunningLevel(director);
    if (screen == 3 && level)
    {
        screen = 4;
        ScreenTrace::Show(trace, "level " + ScreenTrace::AddressText(director->get_CurrentAddress()));
    }
    if (screen == 4 && level && ui->get_gameObject()->get_activeSelf() && !director->transition->get_IsBusy())
    {
        screen = 5;
        ScreenTrace::Show(trace, "hud");
    }
    if (screen == 5 && Object::OperatorBool(ui))
    {
        if (ui->get_State() != uiState)
        {
            uiState = ui->get_State();
            ScreenTrace::Show(trace, std::string("ui ") + ScreenTrace::StateName(uiState));
        }
    }
    if (screen == 5 && results->get_IsShowing())
    {
        screen = 6;
        ScreenTrace::Show(trace, "results " + ScreenTrace::AddressText(address));
    }
}

void MenuWatcher::ShowEnd()
{
    Ref<System::Array<uint8_t>> bytes = BsonCodec::Dump(records->GetOrAddRecord(address)->ToBson());
    ScreenTrace::Show(trace, "end " + ScreenTrace::HashText(ScreenTrace::Mix(trace, &(*bytes)[0], static_cast<size_t>(bytes->get_Length()))));
    Ref<ProgressRecord> decoded = ProgressRecord::FromBson(BsonCodec::Load(bytes));
    std::printf("menu record completed %s\n", decoded->completed ? "true" : "false");
}

REDER_CLASS_BEGIN(MenuWatcher, "", "MenuWatcher")
    REDER_FIELD(title);
    REDER_FIELD_ACCESS(director, kFieldPrivate);
    REDER_FIELD_ACCESS(mapScreen, kFieldPrivate);
    REDER_FIELD_ACCESS(map, kFieldPrivate);
    REDER_FIELD_ACCESS(records, kFieldPrivate);
    REDER_FIELD_ACCESS(address, kFieldPrivate);
    REDER_FIELD_ACCESS(ui, kFieldPrivate);
    REDER_FIELD_ACCESS(results, kFieldPrivate);
    REDER_FIELD_ACCESS(screen, kFieldPrivate);
    REDER_FIELD_ACCESS(uiState, kFieldPrivate);
    REDER_FIELD_ACCESS(trace, kFieldPrivate);
    REDER_METHOD(Start);
    REDER_METHOD(Update);
REDER_CLASS_END()
