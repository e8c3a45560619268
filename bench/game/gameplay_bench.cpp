// The named-method calls behind the trigger and collision invokers: one invocation of a cached
// method (what every message costs) and one lookup by name and exact parameter types (what a
// message costs while the target has no such method). Reported per call, with the collected-heap
// bytes one call allocates (expected 0 for the invocation: arguments pass as pointers).
#include <benchmark/benchmark.h>
#include <gc/gc.h>
#include "api/assetbundle/AssetBundle.h"
#include "api/core/CoreModule.h"
#include "api/physics2d/Physics2DModule.h"
#include "engine/core/memory/MemoryManager.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/assembly/GameAssembly.h"
#include "game/world/elements/KillListElement.h"
#include "game/world/relays/PairMethodTooltip.h"
#include "game/world/relays/CollisionMethodTooltip.h"

namespace
{
void ReportGameplayBenchBytes(benchmark::State& state, size_t before)
{
    state.counters["bytes_per_call"] = static_cast<double>(GC_get_total_bytes() - before) / static_cast<double>(state.iterations());
}

// The kill list's input handler (input id, boxed value): input 7 does nothing.
ManagedMethod* FindInputHandler(const Ref<KillListElement>& element, const Ref<System::String>& name)
{
    ManagedClass* const types[] = {ManagedClassOf<int32_t>(), System::Object::ClassOf()};
    return FindNamedMethod(element, name, types, 2);
}

void BM_NamedMethodInvoke(benchmark::State& state)
{
    Ref<KillListElement> element = New<KillListElement>();
    ManagedMethod* method = FindInputHandler(element, Str("OnInput"));
    int32_t input = 7;
    void* arguments[] = {&input, nullptr};
    const size_t before = GC_get_total_bytes();
    for (auto _ : state)
        InvokeNamedMethod(method, element, arguments, 2);
    ReportGameplayBenchBytes(state, before);
}
BENCHMARK(BM_NamedMethodInvoke);

void BM_NamedMethodLookup(benchmark::State& state)
{
    Ref<KillListElement> element = New<KillListElement>();
    Ref<System::String> name = Str("OnInput");
    const size_t before = GC_get_total_bytes();
    for (auto _ : state)
        benchmark::DoNotOptimize(FindInputHandler(element, name));
    ReportGameplayBenchBytes(state, before);
}
BENCHMARK(BM_NamedMethodLookup);
} // namespace

int main(int argc, char** argv)
{
    InitializeMainThreadMemory();
    RunRuntimeStaticInitialise();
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
