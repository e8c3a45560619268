#include "game/director/tests/DirectorTestFixture.h"

#include <unistd.h>
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedFiles.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/session/context/AssetRegistry.h"
#include "game/session/levels/LevelFlow.h"
#include "game/world/content/ContentLoader.h"
#include "game/framework/stores/ReadinessGate.h"
#include "game/framework/timing/ActionManager.h"
#include "game/presentation/market/RemoteSwitchStore.h"
#include "game/services/platform/SocialPlatformAccess.h"
#include "game/services/platform/SocialPlatformBinding.h"
#include "game/session/interfaces/SocialService.h"
#include "game/framework/timing/TimeScaleControl.h"
#include "game/framework/native/CloudStorage.h"
#include "game/tests/GameTestSupport.h"
#include "game/tests/SceneDouble.h"
#include "game/session/levels/LevelDatabase.h"
#include "game/world/camera/CameraService.h"
#include "game/presentation/screens/LoadingIndicator.h"
#include "game/presentation/screens/ScreenTransition.h"
#include "game/world/level/LevelRuntime.h"

namespace DirectorTests
{
using RederEngine::GameObject;

Ref<LevelAddress> At(int32_t world, int32_t level, int32_t map, int32_t subMap)
{
    Ref<LevelAddress> address = New<LevelAddress>(world, level, map);
    address->subMap = subMap;
    return address;
}

std::string StartedRun(const Ref<LevelRuntime>& level)
{
    if (!RederEngine::Object::OperatorBool(level) || !level->get_IsRunning())
        return "";
    return LevelAddressText(level->address)->ToUtf8() + " kind " + std::to_string(level->entryKind) + " rewards " + (level->rewardsEnabled ? "on" : "off");
}

void DirectorTest::SetUp()
{
    GameTests::ResetScene();
    StaticsOf<GameDirector>() = {};
    StaticsOf<GameConfig>().instance = nullptr;
    StaticsOf<LevelDatabase>().instance = nullptr;
    StaticsOf<Notice>().instance = nullptr;
    StaticsOf<LevelFlow>().unaddressed = nullptr;
    StaticsOf<TimeScaleControl>().instance = nullptr;
    StaticsOf<ActionManager>().instance = nullptr;
    StaticsOf<CameraService>().instance = nullptr;
    StaticsOf<ContentLoader>().instance = nullptr;
    StaticsOf<SocialService>().instance = nullptr;
    StaticsOf<SocialPlatformBinding>().instance = nullptr;
    StaticsOf<SocialPlatformAccess>().platform = nullptr;
    StaticsOf<OptionStore>().current = nullptr;
    StaticsOf<RemoteSwitchStore>().instance = nullptr;
    AssetRegistry::ClearCache();
    root = std::filesystem::temp_directory_path() / ("director-" + std::to_string(::getpid()) + "-" + testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(root);
    RuntimeAllowFileFolder(root.string());
    GameTests::SetPersistentDataPath(root.string());
    CloudStorage::ClearTables();
    CloudStorage::SetAccountStatus(CloudStorage::kAccountAvailable);

    config = GameConfig::Create();
    config->prefetcher = New<PrefetchHolder>();
    config->reviewLevels = New<AddressSet>();
    config->serviceId = Str("svc");
    GameTests::SetResource(GameConfig::kAssetName, config);
    gearSettings = Cast<GearSettings>(RederEngine::ScriptableObject::CreateInstance(RederEngine::TypeOfClass<GearSettings>()));
    GameTests::SetResource(GearSettings::kAssetName, gearSettings);

    // The collector does not see this fixture's fields: the world is linked into the database
    // (kept by the scene double) before anything else is allocated.
    database = Cast<LevelDatabase>(RederEngine::ScriptableObject::CreateInstance(RederEngine::TypeOfClass<LevelDatabase>()));
    GameTests::SetResource(LevelDatabase::kAssetName, database);
    database->worlds = New<System::Collections::Generic::List<World>>();
    Ref<World> kept = New<World>();
    database->worlds->Add(kept);
    world = kept;
    world->levels = New<System::Collections::Generic::List<LevelEntry>>();
    for (const char* name : {"first", "second"})
    {
        Ref<LevelEntry> level = New<LevelEntry>();
        level->name = Str(name);
        level->maps = New<System::Collections::Generic::List<MapRecord>>();
        world->levels->Add(level);
        AddMap(level, (std::string(name) + "-map0").c_str(), 10);
    }

    Ref<GameObject> owner = New<GameObject>(Str("director"));
    director = owner->AddComponent<GameDirector>();
    director->persistentPrefab = New<GameObject>(Str("notices"))->AddComponent<Notice>();
    GameTests::TakeLogEntries();
    GameTests::TakeEngineCalls();
}

void DirectorTest::TearDown()
{
    BackgroundWorker::WaitUntilIdle();
    // The stores a test opened may still hold the readiness gate; the next suite starts unheld,
    // and with none of the start-up's timed actions (the social sign-in's time-out) left to run.
    StaticsOf<ReadinessGate>() = {};
    StaticsOf<ActionManager>().instance = nullptr;
    StaticsOf<SocialService>().instance = nullptr;
    RuntimeClearAllowedFileFolders();
    std::filesystem::remove_all(root);
}

Ref<MapRecord> DirectorTest::AddMap(const Ref<LevelEntry>& level, const char* prefab, int32_t itemCount)
{
    Ref<MapRecord> map = New<MapRecord>();
    map->prefabName = Str(prefab);
    map->itemCount = itemCount;
    map->subMaps = New<System::Collections::Generic::List<MapRecord>>();
    level->maps->Add(map);
    Ref<LevelRuntime> runtime = New<GameObject>(Str(prefab))->AddComponent<LevelRuntime>();
    runtime->get_gameObject()->SetActive(false);
    GameTests::SetResource(prefab, runtime);
    return map;
}

Ref<MapRecord> DirectorTest::AddSubMap(const Ref<MapRecord>& map, const char* prefab)
{
    Ref<MapRecord> sub = New<MapRecord>();
    sub->prefabName = Str(prefab);
    sub->subMaps = New<System::Collections::Generic::List<MapRecord>>();
    map->subMaps->Add(sub);
    Ref<LevelRuntime> runtime = New<GameObject>(Str(prefab))->AddComponent<LevelRuntime>();
    runtime->get_gameObject()->SetActive(false);
    GameTests::SetResource(prefab, runtime);
    return sub;
}

void DirectorTest::StartUp()
{
    try
    {
        director->StartUp();
    }
    catch (const ThrownException& thrown)
    {
        ADD_FAILURE() << "start-up raised " << thrown.GetException()->get_Message()->ToUtf8() << "\n" << thrown.GetException()->get_StackTrace()->ToUtf8();
    }
}

void DirectorTest::StartQuietly()
{
    director->modeSettings->showIntroVideo = false;
    StartUp();
    for (int i = 0; i < 8; ++i)
        CloudStorage::Pump();
    GameTests::TakeEngineCalls();
}

void DirectorTest::RunFrames(int32_t count)
{
    for (int32_t frame = 0; frame < count; ++frame)
    {
        Ref<System::Array<FrameCallback>> callbacks = director->get_gameObject()->GetComponents<FrameCallback>();
        for (int32_t i = 0; i < callbacks->get_Length(); ++i)
            if ((*callbacks)[i])
                (*callbacks)[i]->Update();
        director->Update();
        // The director's changes cover the screen; its cover and uncover take no time here.
        if (RederEngine::Object::OperatorBool(director->transition))
            director->transition->Update();
    }
}

void DirectorTest::RunActions(float seconds)
{
    GameTests::Scene().deltaTime = seconds;
    ActionManager::get_Instance()->Update();
    GameTests::Scene().deltaTime = 0.0f;
}

Ref<LevelRuntime> DirectorTest::Enter(const Ref<LevelAddress>& address, int32_t kind)
{
    EXPECT_TRUE(director->GoTo(address, kind, false, nullptr, nullptr));
    RunChange();
    return director->get_CurrentLevel();
}

void DirectorTest::RunChange()
{
    RunFrames(4);
    for (int32_t frame = 0; frame < 20 && director->transition->get_IsBusy(); ++frame)
        RunFrames(1);
}

std::vector<std::string> DirectorTest::Calls(std::initializer_list<const char*> prefixes)
{
    std::vector<std::string> kept;
    for (const std::string& call : GameTests::TakeEngineCalls())
        for (const char* prefix : prefixes)
            if (call.rfind(prefix, 0) == 0)
            {
                kept.push_back(call);
                break;
            }
    return kept;
}
} // namespace DirectorTests
