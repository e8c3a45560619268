#include "game/sample/WorldWatcher.h"
#include "game/sample/ScreenTrace.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include "api/core/Camera.h"
#include "api/core/GameObject.h"
#include "api/core/Mesh.h"
#include "api/core/Time.h"
#include "api/text/TextMesh.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "game/characters/states/CharacterState.h"
#include "game/characters/hero/Hero.h"
#include "game/framework/data/BsonCodec.h"
#include "game/session/interfaces/GameDirector.h"
#include "game/session/levels/LevelDatabase.h"
#include "game/world/level/LevelRuntime.h"
#include "game/presentation/worldmap/MapScreenHost.h"
#include "game/world/video/FullScreenVideoBinding.h"
#include "game/session/progress/ProgressStore.h"
#include "game/presentation/hud/UIManager.h"
#include "game/presentation/worldmap/MapMarkerSlot.h"
#include "game/characters/core/Character.h"
#include "game/characters/states/AirArcState.h"
#include "game/characters/states/LaunchState.h"
#include "game/presentation/menus/MapMenu.h"
#include "game/presentation/results/ResultsHost.h"
#include "game/presentation/screens/ScreenTransition.h"
#include "game/presentation/worldmap/MapLevelMarker.h"
#include "game/presentation/worldmap/TitleScreen.h"
#include "game/session/interfaces/MapSession.h"
#include "game/presentation/worldmap/Hud.h"

using RederEngine::Object;
using RederEngine::Vector3;

void WorldWatcher::Start()
{
    trace = ScreenTrace::kStart;
    uiState = UIManager::kClosed;
    // The director ran its own start-up as the scene started (its object comes first) and took
    // the title's hand-over; its stores kept in files are still loading.
    director = GameDirector::get_Instance();
    ui = Cast<UIManager>(director->screenRoot->uiManager);
    results = director->screenRoot->resultsHost;
    mapScreen = Cast<MapScreenHost>(director->screenRoot->mapScreen);
}

void WorldWatcher::Update()
{
    PollScreens();
    Ref<LevelRuntime> level = ScreenTrace::RunningLevel(director);
    if (!level)
        return;
    ShowJump(level);
    ShowGems();
    if (RederEngine::Time::get_frameCount() % (heroEvery > 0 ? heroEvery : kHeroRectEvery) == 0)
        ShowHeroRect(level);
}

void WorldWatcher::ShowJump(const Ref<LevelRuntime>& level)
{
    // A jump takes a fresh steering lock (a bounce and a fall take none, a sideways launch takes
    // one in his launch state) and then takes him off the ground into his air state, a frame or
    // a few later; his jump sound starts with it. How far gravity has slowed him by the time his
    // air state starts depends on the physics steps of those frames, so his speed cannot tell.
    Ref<Hero> hero = level->get_Hero();
    if (!Object::OperatorBool(hero))
        return;
    const int32_t frame = RederEngine::Time::get_frameCount();
    Ref<CharacterState> current = hero->get_Character()->get_CurrentState();
    if (hero->steerLockUntil > heroSteerLock && !Object::OperatorEquals(current, hero->launchState))
        heroLockFrame = frame;
    heroSteerLock = hero->steerLockUntil;
    const bool inAir = Object::OperatorEquals(current, hero->airState);
    if (inAir && !heroInAir && heroLockFrame > 0 && frame - heroLockFrame <= kJumpFrames)
    {
        std::printf("hero jump %d\n", frame);
        heroLockFrame = 0;
    }
    heroInAir = inAir;
}

void WorldWatcher::ShowGems()
{
    if (!Object::OperatorBool(ui) || !ui->get_gameObject()->get_activeSelf() || ui->shownCount == gemsShown)
        return;
    gemsShown = ui->shownCount;
    std::printf("hud gems %d %d\n", RederEngine::Time::get_frameCount(), gemsShown);
}

void WorldWatcher::PollScreens()
{
    if (screen == 0 && !title->notStarted)
    {
        screen = 1;
        ScreenTrace::Show(trace, "title");
    }
    if (screen == 1 && !promptShown)
        ShowPrompt();
    if (screen == 1 && !cutsceneShown && FullScreenVideoBinding::get_IsPlaying())
    {
        cutsceneShown = true;
        ScreenTrace::Show(trace, "cutscene");
    }
    // The map screen opens its map the first time it shows.
    map = mapScreen->map;
    if (screen < 7 && Object::OperatorBool(map) && map->get_gameObject()->get_activeInHierarchy() && map->get_IsReady())
    {
        if (screen != 2 && screen != 3)
        {
            // From the title the map stands where the player's progress is; back from the
            // results, on to the next map, or the end after the last.
            Ref<LevelAddress> next = screen == 6 ? LevelDatabase::get_Instance()->GetNextAddress(address) : map->address;
            if (!next)
            {
                ShowMap();
                ShowEnd();
                screen = 7;
                return;
            }
            address = next;
            screen = 2;
            ShowMap();
        }
        if (screen == 2 && map->panel->IsShown() && !map->panel->IsSliding() && LevelAddress::OperatorEquals(map->panel->get_ShownAddress(), address))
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
    if (screen == 5 && Object::OperatorBool(ui) && ui->get_State() != uiState)
    {
        uiState = ui->get_State();
        ScreenTrace::Show(trace, std::string("ui ") + ScreenTrace::StateName(uiState));
    }
    if (screen == 5 && results->get_IsShowing())
    {
        screen = 6;
        ScreenTrace::Show(trace, "results " + ScreenTrace::AddressText(address));
    }
}

void WorldWatcher::ShowPrompt()
{
    if (!title->extras || title->extras->get_Length() < 2 || !(*title->extras)[1])
        return;
    Ref<RederEngine::TextMesh> prompt = (*title->extras)[1]->GetComponent<RederEngine::TextMesh>();
    Ref<System::String> text = Object::OperatorBool(prompt) ? prompt->get_text() : nullptr;
    if (!text || text->get_Length() == 0)
        return;
    promptShown = true;
    std::printf("title prompt %s\n", text->ToUtf8().c_str());
}

void WorldWatcher::ShowMap()
{
    ScreenTrace::Show(trace, "map " + ScreenTrace::AddressText(address));
    std::string nodes = "map nodes";
    for (const Ref<MapMarkerSlot>& slot : *map->allSlots)
        nodes += !slot->marker ? " none" : slot->marker->completed ? " done" : slot->marker->open ? " open" : " locked";
    std::printf("%s\n", nodes.c_str());
}

void WorldWatcher::ShowHeroRect(const Ref<LevelRuntime>& level)
{
    Ref<Hero> hero = level->get_Hero();
    Ref<RederEngine::Camera> camera = RederEngine::Camera::get_main();
    if (!Object::OperatorBool(hero) || !Object::OperatorBool(camera))
        return;
    // The pose's mesh keeps fixed bounds, so the rectangle comes from its vertices.
    Ref<RederEngine::MeshFilter> look = hero->get_gameObject()->GetComponentInChildren<RederEngine::MeshFilter>(false);
    Ref<RederEngine::Mesh> mesh = Object::OperatorBool(look) ? look->get_sharedMesh() : nullptr;
    if (!Object::OperatorBool(mesh) || mesh->get_vertexCount() == 0)
        return;
    Ref<RederEngine::Transform> place = look->get_transform();
    const float height = static_cast<float>(camera->get_pixelHeight());
    float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
    for (const Vector3& vertex : *mesh->get_vertices())
    {
        const Vector3 screen = camera->WorldToScreenPoint(place->TransformPoint(vertex));
        left = std::min(left, screen.x);
        right = std::max(right, screen.x);
        top = std::min(top, height - screen.y);
        bottom = std::max(bottom, height - screen.y);
    }
    const int x = static_cast<int>(std::floor(left)), y = static_cast<int>(std::floor(top));
    std::printf("hero rect %d %d %d %d %d\n", RederEngine::Time::get_frameCount(), x, y, static_cast<int>(std::ceil(right)) - x,
                static_cast<int>(std::ceil(bottom)) - y);
    // Where he stands in the level: the camera follows him, so the rectangle alone hides a walk.
    const Vector3 at = hero->get_transform()->get_position();
    std::printf("hero at %d %.2f %.2f\n", RederEngine::Time::get_frameCount(), std::fabs(at.x) < 0.005f ? 0.0f : at.x, std::fabs(at.y) < 0.005f ? 0.0f : at.y);
}

void WorldWatcher::ShowEnd()
{
    uint64_t hash = trace;
    Ref<LevelDatabase> database = LevelDatabase::get_Instance();
    bool allDone = true;
    for (Ref<LevelAddress> at = New<LevelAddress>(0, 0, 0); at; at = database->GetNextAddress(at))
    {
        Ref<System::Array<uint8_t>> bytes = BsonCodec::Dump(director->levelRecords->GetOrAddRecord(at)->ToBson());
        hash = ScreenTrace::Mix(hash, &(*bytes)[0], static_cast<size_t>(bytes->get_Length()));
        allDone = allDone && ProgressRecord::FromBson(BsonCodec::Load(bytes))->completed;
    }
    ScreenTrace::Show(trace, "end " + ScreenTrace::HashText(hash));
    std::printf("menu records completed %s\n", allDone ? "true" : "false");
}

REDER_CLASS_BEGIN(WorldWatcher, "", "WorldWatcher")
    REDER_FIELD(title);
    REDER_FIELD_ACCESS(mapScreen, kFieldPrivate);
    REDER_FIELD_ACCESS(map, kFieldPrivate);
    REDER_FIELD_ACCESS(director, kFieldPrivate);
    REDER_FIELD_ACCESS(address, kFieldPrivate);
    REDER_FIELD_ACCESS(ui, kFieldPrivate);
    REDER_FIELD_ACCESS(results, kFieldPrivate);
    REDER_FIELD_ACCESS(screen, kFieldPrivate);
    REDER_FIELD_ACCESS(uiState, kFieldPrivate);
    REDER_FIELD_ACCESS(promptShown, kFieldPrivate);
    REDER_FIELD(heroEvery);
    REDER_FIELD_ACCESS(cutsceneShown, kFieldPrivate);
    REDER_FIELD_ACCESS(trace, kFieldPrivate);
    REDER_FIELD_ACCESS(heroInAir, kFieldPrivate);
    REDER_FIELD_ACCESS(heroSteerLock, kFieldPrivate);
    REDER_FIELD_ACCESS(heroLockFrame, kFieldPrivate);
    REDER_FIELD_ACCESS(gemsShown, kFieldPrivate);
    REDER_METHOD(Start);
    REDER_METHOD(Update);
REDER_CLASS_END()
