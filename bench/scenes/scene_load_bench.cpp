// Load time of a scene of 10,000 root GameObjects (each with its Transform): synchronously (the
// load finishes within one preload step, as a script's LoadScene does) and asynchronously (frame
// by frame with the default 4 ms integration budget). "objects/s" counts GameObjects.
#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>
#include <map>
#include <unistd.h>
#include "engine/core/memory/MemoryManager.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/core/text/StringFormat.h"
#include "engine/files/AsyncReadManager.h"
#include "engine/files/FileSystem.h"
#include "engine/objects/CoreModuleClasses.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/MessageHandler.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/PersistentManagerInterface.h"
#include "engine/player/BuildSettings.h"
#include "engine/player/PlayerClasses.h"
#include "engine/player/scenes/LoadSceneOperation.h"
#include "engine/player/scenes/PreloadManager.h"
#include "engine/player/scenes/SceneClasses.h"
#include "engine/player/scenes/SceneManager.h"
#include "engine/serialize/PersistentManager.h"
#include "engine/serialize/StoredValueConverters.h"
#include "engine/serialize/testing/SerializedFileBuilder.h"
#include "engine/serialize/testing/WritingIdentities.h"

namespace
{
constexpr int32_t kGameObjectCount = 10000;


std::string s_Folder;

void SetUpEngine()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    RegisterCoreModuleClasses();
    RegisterPlayerClasses();
    RegisterSceneClasses();
    InitializeTypeRegistry();
    GetMessageHandler().NumberMessages(TypeOf<Object>());
    ResolveGameManagerTypes();
    CallTypeInitializeCallbacks();
    GetMessageHandler().BuildSupportMatrix();
    CallTypePostInitializeCallbacks();
    CreateFileSystem();
    CreateAsyncReadManager();
    CreatePersistentManager();

    BuildSettings* settings = NewObject<BuildSettings>();
    settings->scenes.push_back(core::string("Assets/Big.reder"));
    settings->AwakeAfterLoad(kAwakeDefault);
    SetGameManagerByIndex(kManagerBuildSettings, settings);

    s_Folder = FormatString("/tmp/reder-scene-bench-%d", int(getpid())).c_str();
    std::filesystem::create_directories(s_Folder);
    std::map<InstanceID, int64_t> ids;
    SerializedFileBuilder builder;
    dynamic_array<GameObject*> authored(kMemTempAlloc);
    int64_t next = 1;
    for (int32_t i = 0; i < kGameObjectCount; ++i)
    {
        GameObject* gameObject = CreateGameObject(FormatString("Object%d", i).c_str(), {"Transform"});
        authored.push_back(gameObject);
        ids[gameObject->GetInstanceID()] = next++;
        ids[gameObject->GetTransform()->GetInstanceID()] = next++;
    }
    {
        WritingIdentities identities(ids);
        for (GameObject* gameObject : authored)
        {
            builder.AddObject(*gameObject, ids[gameObject->GetInstanceID()]);
            builder.AddObject(*gameObject->GetTransform(), ids[gameObject->GetTransform()->GetInstanceID()]);
        }
    }
    for (GameObject* gameObject : authored)
        DestroyObjectHighLevel(gameObject);
    dynamic_array<uint8_t> bytes = builder.Build();
    const std::string path = s_Folder + "/level0";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    GetPersistentManager()->SetPathRemap("level0", path.c_str());
    GetSceneManager().CreateEmptyActiveScene();
}

LoadSceneOperation* StartLoad(bool finishWithinFrame)
{
    LoadSceneParameters parameters;
    parameters.loadSceneMode = kLoadSceneAdditive;
    return GetSceneManager().LoadSceneByNameOrIndex("", 0, parameters, finishWithinFrame);
}

// The loaded scene goes again, outside the timing.
void UnloadLoadedScene(benchmark::State& state)
{
    state.PauseTiming();
    RuntimeSceneManager& scenes = GetSceneManager();
    scenes.UnloadSceneIfAllowed(*scenes.GetSceneAt(scenes.GetSceneCount() - 1));
    state.ResumeTiming();
}

void BM_LoadSceneSync(benchmark::State& state)
{
    SetUpEngine();
    for (auto _ : state)
    {
        LoadSceneOperation* operation = StartLoad(true);
        GetPreloadManager().UpdatePreloading();
        operation->Release();
        UnloadLoadedScene(state);
    }
    state.counters["objects/s"] = benchmark::Counter(kGameObjectCount, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_LoadSceneSync)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadSceneAsync(benchmark::State& state)
{
    SetUpEngine();
    for (auto _ : state)
    {
        LoadSceneOperation* operation = StartLoad(false);
        while (!operation->IsDone())
            GetPreloadManager().UpdatePreloading();
        operation->Release();
        UnloadLoadedScene(state);
    }
    state.counters["objects/s"] = benchmark::Counter(kGameObjectCount, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_LoadSceneAsync)->Unit(benchmark::kMillisecond)->UseRealTime();
}

int main(int argc, char** argv)
{
    InitializeMainThreadMemory();
    RunRuntimeStaticInitialise();
    RegisterStoredValueConverters();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    DestroyPreloadManager();
    std::filesystem::remove_all(s_Folder);
    return 0;
}
