// The managed heap against raw bdwgc: allocation of small objects and strings, and the pause of a
// full collection over a 100 MB live heap.
#include <benchmark/benchmark.h>
#include <chrono>
#include <gc/gc.h>
#include <vector>
#include "engine/core/memory/MemoryManager.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

namespace
{
class Particle : public System::Object
{
    REDER_CLASS(Particle, System::Object);
    float x;
    float y;
    Ref<Particle> next;
};

REDER_CLASS_BEGIN(Particle, "Bench", "Particle")
    REDER_FIELD(x);
    REDER_FIELD(y);
    REDER_FIELD(next);
REDER_CLASS_END()

REDER_ASSEMBLY_BEGIN(RegisterBenchAssembly)
    REDER_ASSEMBLY_CLASS(Particle);
REDER_ASSEMBLY_END()

constexpr int64_t kSmallObjects = 10000000;
constexpr int64_t kStrings = 1000000;

void ManagedObjects(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(New<Particle>().Get());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ManagedObjects)->Iterations(kSmallObjects);

void RawGcMalloc(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(GC_MALLOC(sizeof(Particle)));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(RawGcMalloc)->Iterations(kSmallObjects);

// Both loops in one run, so the ratio is measured under the same heap state.
void ManagedOverRawRatio(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    double ratio = 0;
    for (auto _ : state)
    {
        const Clock::time_point start = Clock::now();
        for (int64_t i = 0; i < kSmallObjects; ++i)
            benchmark::DoNotOptimize(GC_MALLOC(sizeof(Particle)));
        const Clock::time_point middle = Clock::now();
        for (int64_t i = 0; i < kSmallObjects; ++i)
            benchmark::DoNotOptimize(New<Particle>().Get());
        const Clock::time_point end = Clock::now();
        ratio = std::chrono::duration<double>(end - middle).count() / std::chrono::duration<double>(middle - start).count();
    }
    state.counters["managed_over_raw"] = ratio;
}
BENCHMARK(ManagedOverRawRatio)->Iterations(1)->Unit(benchmark::kMillisecond);

void Strings20(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(NewManagedString("twenty characters!!!"));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(Strings20)->Iterations(kStrings);

void RawGcMallocStringSized(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(GC_MALLOC_ATOMIC(20 + 2 * 21));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(RawGcMallocStringSized)->Iterations(kStrings);

// 100 MB of live particles in arrays of 4096, kept by strong handles; each iteration is one full
// collection.
void CollectionPause100MB(benchmark::State& state)
{
    constexpr size_t kLiveBytes = 100u << 20;
    const size_t perArray = 4096;
    const size_t arrays = kLiveBytes / (perArray * (sizeof(Particle) + 8));
    std::vector<uint32_t> handles;
    for (size_t a = 0; a < arrays; ++a)
    {
        Ref<System::Array<Particle>> array = System::Array<Particle>::New(static_cast<int32_t>(perArray));
        for (size_t i = 0; i < perArray; ++i)
            (*array)[static_cast<int32_t>(i)] = New<Particle>();
        handles.push_back(NewStrongHandle(array.Get(), false));
    }
    for (auto _ : state)
        CollectManagedGarbage();
    state.counters["heap_MB"] = static_cast<double>(GetManagedHeapSize()) / (1 << 20);
    for (uint32_t handle : handles)
        FreeHandle(handle);
}
BENCHMARK(CollectionPause100MB)->Iterations(5)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    InitializeMainThreadMemory();
    RuntimeInitialize("Reder Root Domain");
    LoadManagedAssembly({"Bench.dll", RegisterBenchAssembly});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
