#include "game/presentation/worldmap/tests/MapTestWorld.h"

#include "game/presentation/worldmap/tests/MapDoubles.h"

#include "api/core/GameObject.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "game/session/context/AssetRegistry.h"
#include "game/world/camera/CameraService.h"
#include "game/session/config/GameConfig.h"
#include "game/session/context/GameContext.h"
#include "game/framework/stores/BackgroundWorker.h"
#include "game/framework/timing/ActionManager.h"
#include "game/session/interfaces/GameInput.h"
#include "game/services/input/TouchInputManager.h"
#include "game/services/input/tests/InputDouble.h"
#include "game/tests/SceneDouble.h"
#include "platform/linux/incontrol/InControl.h"
#include "game/presentation/worldmap/MapLevelMarker.h"
#include "game/presentation/worldmap/MapMarkerSlot.h"
#include "game/presentation/worldmap/MapPage.h"
#include "game/presentation/worldmap/MarkerStatistic.h"
#include "game/session/levels/LevelDatabase.h"
#include "game/session/levels/MapRecord.h"
#include "game/session/progress/ProgressStore.h"
#include "game/session/values/ValueDefinition.h"
#include "game/session/values/ValueStore.h"
#include "game/presentation/worldmap/MapWalker.h"

namespace MapTests
{
using System::Collections::Generic::List;

MapTestWorld::MapTestWorld(std::vector<int32_t> mapsPerLevel, int32_t pageCount, int32_t slotsPerPage)
{
    GameTests::ResetScene();
    GameTests::ResetInput();
    StaticsOf<CameraService>() = {};
    StaticsOf<ActionManager>() = {};
    StaticsOf<TouchInputManager>() = {};
    StaticsOf<TouchTarget>() = {};
    StaticsOf<GameInput>() = {};
    StaticsOf<GameConfig>() = {};
    StaticsOf<InControl::InputManager>() = {};
    StaticsOf<InControl::InputManager>().lastFrame = -1;
    StaticsOf<GameContext>().instance = nullptr;
    AssetRegistry::ClearCache();
    Ref<EntryTable> table = Cast<EntryTable>(RederEngine::ScriptableObject::CreateInstance(RederEngine::TypeOfClass<EntryTable>()));
    table->SetEntry(Str(GameContext::kEntryAName), Str("A"));
    GameTests::SetResource(AssetRegistry::kEntryTableName, table);

    database = Cast<LevelDatabase>(RederEngine::ScriptableObject::CreateInstance(RederEngine::TypeOfClass<LevelDatabase>()));
    database->worlds = New<List<World>>();
    Ref<World> world = New<World>();
    world->levels = New<List<LevelEntry>>();
    for (int32_t count : mapsPerLevel)
    {
        Ref<LevelEntry> level = New<LevelEntry>();
        level->maps = New<List<MapRecord>>();
        for (int32_t i = 0; i < count; ++i)
        {
            Ref<MapRecord> entry = New<MapRecord>();
            entry->subMaps = New<List<MapRecord>>();
            entry->itemCount = 10;
            level->maps->Add(entry);
        }
        world->levels->Add(level);
    }
    database->worlds->Add(world);
    progress = ProgressStore::Open(Str("mapLevels"), false, true, nullptr);
    Ref<ValueDefinitions> definitions = New<ValueDefinitions>();
    definitions->list = New<ValueDefinitionList>();
    values = ValueStore::Open(Str("mapValues"), definitions, Str("player"), nullptr, false, true);
    BackgroundWorker::WaitUntilIdle();

    Ref<RederEngine::GameObject> markerObject = New<RederEngine::GameObject>(Str("MarkerPrefab"));
    Ref<MapLevelMarker> marker = markerObject->AddComponent<MapLevelMarker>();
    marker->icons = System::Array<MarkerIcon>::New(2);
    (*marker->icons)[0] = New<MarkerIcon>();
    (*marker->icons)[1] = New<MarkerIcon>();
    marker->subRenderers = New<List<PoseMeshRenderer>>();

    map = New<RederEngine::GameObject>(Str("Map"))->AddComponent<MapSession>();
    map->markerPrefab = marker;
    map->progress = progress;
    map->statistics = values;
    map->markerStatistics = New<MarkerStatistics>();
    map->markerStatistics->entries = System::Array<MarkerStatistic>::New(3);
    for (int32_t i = 0; i < 3; ++i)
    {
        (*map->markerStatistics->entries)[i] = New<MarkerStatistic>();
        (*map->markerStatistics->entries)[i]->kind = i;
    }
    map->depthPoint0 = {0.0f, 0.0f, -40.0f};
    map->depthPoint1 = {0.0f, 100.0f, -60.0f};
    map->planeDepth = 0.0f;
    const int32_t pages = pageCount < 0 ? static_cast<int32_t>(mapsPerLevel.size()) : pageCount;
    map->pages->pages = System::Array<MapPage>::New(pages);
    for (int32_t i = 0; i < pages; ++i)
    {
        Ref<MapPage> page = New<MapPage>();
        page->localPosition = {0.0f, 10.0f * static_cast<float>(i), -10.0f};
        const int32_t slots = slotsPerPage >= 0 ? slotsPerPage : (i < static_cast<int32_t>(mapsPerLevel.size()) ? mapsPerLevel[i] : 0);
        page->slots = System::Array<MapMarkerSlot>::New(slots);
        for (int32_t j = 0; j < slots; ++j)
        {
            (*page->slots)[j] = New<MapMarkerSlot>();
            (*page->slots)[j]->localPosition = {static_cast<float>(j), 0.0f, 0.0f};
        }
        (*map->pages->pages)[i] = page;
    }
    // Wide enough that no page target is clamped.
    CameraService::get_Instance()->SetBounds(RederEngine::Rect::FromMinMax(-1000.0f, -1000.0f, 1000.0f, 300.0f));
}

void MapTestWorld::Complete(int32_t level, int32_t mapIndex, int32_t collected)
{
    Ref<ProgressRecord> record = progress->GetOrAddRecord(At(level, mapIndex));
    record->completed = true;
    record->collected = collected;
    // Saved as a finished map is, so the furthest completed map follows.
    progress->Save(At(level, mapIndex), record);
}

void MapTestWorld::SetStatistic(int32_t level, int32_t mapIndex, int32_t index, float value)
{
    values->BeginRecord();
    Ref<ValueRecord> record = values->openRecord;
    Ref<System::String> key = At(level, mapIndex)->ToKey();
    Ref<ValueEntryList> list;
    if (!record->entries->TryGetValue(key, list))
    {
        list = New<ValueEntryList>();
        list->items = System::Array<ValueEntry>::New(3);
        record->entries->set_Item(key, list);
    }
    (*list->items)[index] = {1, value, index};
    values->dirty = true;
    values->EndRecord();
}

Ref<LevelAddress> MapTestWorld::At(int32_t level, int32_t mapIndex)
{
    return New<LevelAddress>(0, level, mapIndex);
}

Ref<MapMarkerSlot> MapTestWorld::Slot(int32_t level, int32_t mapIndex)
{
    return (*(*map->pages->pages)[level]->slots)[mapIndex];
}

void MapTestWorld::Begin(int32_t level, int32_t mapIndex, bool selectMode)
{
    int32_t* counter = &done;
    map->Begin(database, At(level, mapIndex), System::Action::FromLambda([counter] { ++*counter; }), selectMode);
}

void MapTestWorld::Frame(float seconds)
{
    GameTests::Scene().deltaTime = seconds;
    GameTests::Scene().unscaledTime += seconds;
    GameTests::Input().unscaledDeltaTime = seconds;
    ++GameTests::Scene().frameCount;
    GameInput::Update();
    ActionManager::get_Instance()->Update();
    if (!map)
        return;
    map->Update();
    map->avatar->Update();
    for (int32_t i = 0; i < map->allSlots->get_Count(); ++i)
        if (Ref<MapLevelMarker> marker = (*map->allSlots)[i]->marker)
            marker->Update();
}

void MapTestWorld::Run(float seconds)
{
    for (float t = 0.0f; t < seconds - 1e-4f; t += 1.0f / 60.0f)
        Frame();
}

float MapTestWorld::CameraMaxY()
{
    return CameraService::get_Instance()->get_Bounds().get_maxY();
}
} // namespace MapTests

REDER_CLASS_BEGIN(MapTests::FixedRecords, "", "FixedRecords")
    REDER_FIELD(list);
    REDER_FIELD(hold);
    REDER_FIELD(heldList);
REDER_CLASS_END()
