#include "game/sample/MenuWatcher.h"

#include <cstdio>
#include <string>
#include "api/core/GameObject.h"
#include "api/core/Time.h"
#include "api/physics2d/Physics2D.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "game/framework/data/BsonCodec.h"
#include "game/assets/AssetRegistry.h"
#include "game/framework/director/GameDirector.h"
#include "game/levels/LevelDatabase.h"
#include "game/levels/LevelRuntime.h"
#include "game/levels/map/MapLevelMarker.h"
#include "game/levels/map/MapScreenHost.h"
#include "game/levels/map/MapSession.h"
#include "game/levels/map/TitleScreen.h"
#include "game/levels/ScreenTransition.h"
#include "game/levels/elements/map/MapMenu.h"
#include "game/ui/ProgressStore.h"
#include "game/ui/UIManager.h"
#include "game/ui/results/ResultsHost.h"

using RederEngine::Object;

namespace
{
// FNV-1a, continued from the given hash.
uint64_t Mix(uint64_t hash, const uint8_t* bytes, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        hash ^= bytes[i];
        hash *= 1099511628211ull;
    }
    return hash;
}

const char* StateName(int32_t state)
{
    switch (state)
    {
    case UIManager::kClosed:
        return "Closed";
    case UIManager::kPauseMenu:
        return "PauseMenu";
    case UIManager::kExtraPanel:
        return "ExtraPanel";
    case UIManager::kItemSelect:
        return "ItemSelect";
    case UIManager::kUnlockPanel:
        return "UnlockPanel";
    default:
        return "Unknown";
    }
}
} // namespace

void MenuWatcher::Start()
{
    trace = 14695981039346656037ull;
    uiState = UIManager::kClosed;
    address = New<LevelAddress>(0, 0, 0);
    // The project's layer settings: the hero proxy's layer meets only itself.
    for (int32_t layer = 0; layer < 32; ++layer)
        RederEngine::Physics2D::IgnoreLayerCollision(LevelRuntime::kHeroProxyLayer, layer, layer != LevelRuntime::kHeroProxyLayer);

    // The director ran its own start-up as the scene started (its object comes first); its
    // stores, opened without files or cloud, are loaded by now.
    director = GameDirector::get_Instance();
    records = director->levelRecords;
    // The director's screen root, whose UI manager shows over the level and whose results host
    // shows the level's results. The scene's manager prefab stands in the registry's slot, which
    // keeps a live asset.
    (*StaticsOf<AssetRegistry>().slots)[UIManager::kPrefabSlot] = uiPrefab->get_gameObject();
    director->screenRoot = MapMenu::Attach(New<RederEngine::GameObject>(Str("Screens")));
    ui = Cast<UIManager>(director->screenRoot->uiManager);
    results = director->screenRoot->resultsHost;
    // The scene's map is the one the screen root's map screen opens.
    Cast<MapScreenHost>(director->screenRoot->mapScreen)->map = map;

    Ref<MenuWatcher> self = this;
    title->set_OnContinue(TitleContinueHandler::FromLambda([self](Ref<OutroFunction> outro) { self->OnTitleContinue(outro); }));
    map->progress = records;
    map->statistics = director->valueStore;
}

void MenuWatcher::Show(const std::string& what)
{
    const std::string line = "menu " + std::to_string(RederEngine::Time::get_frameCount()) + " " + what;
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    trace = Mix(trace, reinterpret_cast<const uint8_t*>(what.data()), what.size());
}

std::string MenuWatcher::AddressText(const Ref<LevelAddress>& at)
{
    return std::to_string(at->world) + " " + std::to_string(at->level) + " " + std::to_string(at->map);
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
        Show("title");
    }
    if (screen < 7 && map->get_gameObject()->get_activeInHierarchy() && map->get_IsReady())
    {
        if (screen != 2 && screen != 3)
        {
            // Back from the results: the way back ends the run.
            const bool back = screen == 6;
            screen = 2;
            Show("map " + AddressText(address));
            if (back)
            {
                ShowEnd();
                screen = 7;
            }
        }
        if (screen == 2 && map->panel->IsShown() && !map->panel->IsSliding())
        {
            screen = 3;
            Show("panel " + AddressText(map->panel->get_ShownAddress()));
        }
    }
    Ref<LevelRuntime> level = RunningLevel();
    if (screen == 3 && level)
    {
        screen = 4;
        Show("level " + AddressText(director->get_CurrentAddress()));
    }
    if (screen == 4 && level && ui->get_gameObject()->get_activeSelf() && !director->transition->get_IsBusy())
    {
        screen = 5;
        Show("hud");
    }
    if (screen == 5 && Object::OperatorBool(ui))
    {
        if (ui->get_State() != uiState)
        {
            uiState = ui->get_State();
            Show(std::string("ui ") + StateName(uiState));
        }
    }
    if (screen == 5 && results->get_IsShowing())
    {
        screen = 6;
        Show("results " + AddressText(address));
    }
}

void MenuWatcher::OnTitleContinue(Ref<OutroFunction>)
{
    title->get_gameObject()->SetActive(false);
    Ref<MapMenu> screens = director->screenRoot;
    Cast<MapScreenHost>(screens->mapScreen)->PointAt(address, MapEntryRequest::kMapPointFlag);
    screens->ShowScreen(screens->mapScreen);
}

Ref<LevelRuntime> MenuWatcher::RunningLevel()
{
    Ref<LevelRuntime> level = director->get_CurrentLevel();
    return Object::OperatorBool(level) && level->get_IsRunning() ? level : nullptr;
}

void MenuWatcher::ShowEnd()
{
    Ref<System::Array<uint8_t>> bytes = BsonCodec::Dump(records->GetOrAddRecord(address)->ToBson());
    char hash[20];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(Mix(trace, &(*bytes)[0], static_cast<size_t>(bytes->get_Length()))));
    Show(std::string("end ") + hash);
    Ref<ProgressRecord> decoded = ProgressRecord::FromBson(BsonCodec::Load(bytes));
    std::printf("menu record completed %s\n", decoded->completed ? "true" : "false");
}

REDER_CLASS_BEGIN(MenuWatcher, "", "MenuWatcher")
    REDER_FIELD(title);
    REDER_FIELD(map);
    REDER_FIELD(uiPrefab);
    REDER_FIELD_ACCESS(director, kFieldPrivate);
    REDER_FIELD_ACCESS(records, kFieldPrivate);
    REDER_FIELD_ACCESS(address, kFieldPrivate);
    REDER_FIELD_ACCESS(ui, kFieldPrivate);
    REDER_FIELD_ACCESS(results, kFieldPrivate);
    REDER_FIELD_ACCESS(screen, kFieldPrivate);
    REDER_FIELD_ACCESS(uiState, kFieldPrivate);
    REDER_FIELD_ACCESS(trace, kFieldPrivate);
    REDER_METHOD(Start);
    REDER_METHOD(Update);
    REDER_METHOD(OnTitleContinue);
REDER_CLASS_END()
