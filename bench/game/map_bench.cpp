// The world map's refresh: a world of 10 levels with 10 maps each (100 markers, half of them
// finished), rebuilt from the progress and statistics records. Timed is one Begin in refresh
// mode; the reveal it starts is run out between iterations.
#include <benchmark/benchmark.h>
#include <filesystem>
#include <string>
#include <unistd.h>
#include "api/animation/AnimationModule.h"
#include "api/assetbundle/AssetBundle.h"
#include "api/core/CoreModule.h"
#include "api/physics2d/Physics2DModule.h"
#include "api/physics3d/PhysicsModule.h"
#include "api/social/GameCenterModule.h"
#include "api/text/TextRenderingModule.h"
#include "api/ui/UIModule.h"
#include "packages/ui-toolkit/core/UIToolkit.h"
#include "engine/core/memory/MemoryManager.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/scripting/bindings/DebugLogHandlerABI.h"
#include "engine/scripting/bindings/SystemInfoABI.h"
#include "engine/scripting/bindings/TimeApplicationABI.h"
#include "engine/scripting/runtime/InternalCall.h"
#include "engine/scripting/runtime/ManagedFiles.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/assembly/GameAssembly.h"
#include "game/services/audio/tests/SoundLog.h"
#include "game/framework/stores/BackgroundWorker.h"
#include "game/services/input/tests/InputDouble.h"
#include "game/presentation/worldmap/tests/MapTestWorld.h"
#include "game/services/platform/tests/SocialDouble.h"
#include "game/tests/SceneDouble.h"

namespace
{
std::string s_MapBenchFolder;

void BM_MapRefresh(benchmark::State& state)
{
    MapTests::MapTestWorld world(std::vector<int32_t>(10, 10));
    for (int32_t level = 0; level < 5; ++level)
        for (int32_t map = 0; map < 10; ++map)
            world.Complete(level, map, map);
    world.Begin(5, 0, false);
    for (auto _ : state)
    {
        world.Begin(5, 0, false);
        state.PauseTiming();
        world.Frame(0.6f);
        world.Frame(0.6f);
        world.Frame(0.6f);
        state.ResumeTiming();
    }
    state.counters["markers"] = 100;
}
BENCHMARK(BM_MapRefresh)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    InitializeMainThreadMemory();
    RunRuntimeStaticInitialise();
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("map-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    s_MapBenchFolder = folder.string();
    RuntimeAllowFileFolder(s_MapBenchFolder);
    EnterInternalCallOf<icall::DebugLogHandler_Internal_Log>([](int32_t, ManagedStringRef, System::Object*) {});
    EnterInternalCallOf<icall::DebugLogHandler_Internal_LogException>([](System::Object*, System::Object*) {});
    GameTests::InstallSceneDouble();
    GameTests::InstallInputDouble();
    SoundTests::InstallSoundKitDouble();
    // The map's social row asks the platform for its achievement banner.
    GameTests::InstallSocialDouble();
    EnterInternalCallOf<icall::Application_get_persistentDataPath>([] { return Str(s_MapBenchFolder.c_str()).Get(); });
    EnterInternalCallOf<icall::Application_get_platform>([] { return int32_t{8}; });
    // The map's panel and pager need the animation, UI, text and toolkit modules.
    static const ManagedAssemblyEntry kAssemblies[] = {kRederEngineAssemblies[0], kRederEngineAssemblies[1], kAssetBundleModuleAssembly, kPhysics2DModuleAssembly,
                                                       kPhysicsModuleAssembly, kAnimationModuleAssembly, kUIModuleAssembly, kTextRenderingModuleAssembly,
                                                       kUIToolkitAssembly, kGameCenterModuleAssembly, kGameAssembly};
    RuntimeSetAssemblyList(kAssemblies, std::size(kAssemblies));
    RuntimeInitialize("Reder Root Domain");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    BackgroundWorker::Shutdown();
    RunRuntimeStaticCleanUp();
    std::filesystem::remove_all(folder);
    return 0;
}
