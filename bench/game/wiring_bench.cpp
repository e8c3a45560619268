// Level wiring per frame: 500 elements, each with its output 1 wired to two others, fire 10,000
// boxed values a frame through the flat wire lists. Timed is one frame's firings.
#include <benchmark/benchmark.h>
#include "api/assetbundle/AssetBundle.h"
#include "api/core/CoreModule.h"
#include "api/core/GameObject.h"
#include "api/physics2d/Physics2DModule.h"
#include "engine/core/memory/MemoryManager.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/assembly/GameAssembly.h"
#include "game/session/wiring/LevelSpace.h"
#include "game/session/wiring/LevelElement.h"
#include "game/session/wiring/ObjectOperationsElement.h"
#include "game/tests/SceneDouble.h"

namespace
{
constexpr int32_t kBenchElements = 500;
constexpr int32_t kValuesPerFrame = 10000;

void BM_WiredValuesPerFrame(benchmark::State& state)
{
    Ref<System::Array<LevelElement>> elements = System::Array<LevelElement>::New(kBenchElements);
    for (int32_t i = 0; i < kBenchElements; ++i)
        (*elements)[i] = New<RederEngine::GameObject>(Str("element"))->AddComponent<LevelElement>();
    for (int32_t i = 0; i < kBenchElements; ++i)
    {
        (*elements)[i]->Connect(0, (*elements)[(i + 1) % kBenchElements], 3); // another output's wire, skipped
        (*elements)[i]->Connect(1, (*elements)[(i + 7) % kBenchElements], 1);
        (*elements)[i]->Connect(1, (*elements)[(i + 13) % kBenchElements], 2);
    }
    const Ref<System::Object> value = Box(1.0f);
    for (auto _ : state)
    {
        for (int32_t n = 0; n < kValuesPerFrame; ++n)
            benchmark::DoNotOptimize((*elements)[n % kBenchElements]->FireOutput(1, value).Get());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kValuesPerFrame);
}
BENCHMARK(BM_WiredValuesPerFrame)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    InitializeMainThreadMemory();
    RunRuntimeStaticInitialise();
    GameTests::InstallSceneDouble();
    static const ManagedAssemblyEntry kAssemblies[] = {kRederEngineAssemblies[0], kRederEngineAssemblies[1], kAssetBundleModuleAssembly, kPhysics2DModuleAssembly, kGameAssembly};
    RuntimeSetAssemblyList(kAssemblies, std::size(kAssemblies));
    RuntimeInitialize("Reder Root Domain");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    RunRuntimeStaticCleanUp();
    return 0;
}
