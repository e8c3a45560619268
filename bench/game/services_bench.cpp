// The game's per-frame services over 10,000 running entries: TimerService::Update and
// ActionManager::Update. Reported per entry, with the collected-heap bytes one pass allocates
// (expected 0: finished entries are dropped by moving the last one into the gap).
#include <benchmark/benchmark.h>
#include <gc/gc.h>
#include "api/assetbundle/AssetBundle.h"
#include "api/core/CoreModule.h"
#include "api/physics2d/Physics2DModule.h"
#include "engine/core/memory/MemoryManager.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/scripting/bindings/TimeApplicationABI.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "game/assembly/GameAssembly.h"
#include "game/framework/timing/ActionManager.h"
#include "game/framework/timing/TimerService.h"

namespace
{
constexpr int32_t kServicesBenchEntries = 10000;

// Bytes the collected heap handed out while the passes ran, per pass.
void ReportServicesBenchBytes(benchmark::State& state, size_t before)
{
    const double passes = static_cast<double>(state.iterations());
    state.counters["bytes_per_pass"] = static_cast<double>(GC_get_total_bytes() - before) / passes;
    state.counters["ns_per_entry"] = benchmark::Counter(passes * kServicesBenchEntries, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_TimerServiceUpdate(benchmark::State& state)
{
    Ref<TimerService> timers = New<TimerService>();
    Ref<System::ActionOf<float>> progress = System::ActionOf<float>::FromLambda([](float t) { benchmark::DoNotOptimize(t); });
    for (int32_t i = 0; i < kServicesBenchEntries; ++i)
        timers->Add(1.0e9f, progress, nullptr);
    const size_t before = GC_get_total_bytes();
    for (auto _ : state)
        timers->Update(0.016f);
    ReportServicesBenchBytes(state, before);
}
BENCHMARK(BM_TimerServiceUpdate)->Unit(benchmark::kMicrosecond);

void BM_ActionManagerUpdate(benchmark::State& state)
{
    // The manager's pass needs no scene object of its own: it reads the frame delta and its list.
    Ref<ActionManager> manager = New<ActionManager>();
    manager->actions = New<System::Collections::Generic::List<GameAction>>();
    Ref<ProgressCallback> step = ProgressCallback::FromLambda([](float p) { benchmark::DoNotOptimize(p); });
    for (int32_t i = 0; i < kServicesBenchEntries; ++i)
    {
        Ref<CallbackAction> action = New<CallbackAction>(1.0e9f);
        action->callback = step;
        action->elapsed = 0.0f;
        action->done = false;
        manager->Add(action);
    }
    const size_t before = GC_get_total_bytes();
    for (auto _ : state)
        manager->Update();
    ReportServicesBenchBytes(state, before);
}
BENCHMARK(BM_ActionManagerUpdate)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    InitializeMainThreadMemory();
    RunRuntimeStaticInitialise();
    EnterInternalCall<icall::Time_get_deltaTime::Function>(icall::Time_get_deltaTime::kName, [] { return 0.016f; });
    static const ManagedAssemblyEntry kAssemblies[] = {kRederEngineAssemblies[0], kRederEngineAssemblies[1], kAssetBundleModuleAssembly,
                                                       kPhysics2DModuleAssembly, kGameAssembly};
    RuntimeSetAssemblyList(kAssemblies, std::size(kAssemblies));
    RuntimeInitialize("Reder Root Domain");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    RunRuntimeStaticCleanUp();
    return 0;
}
