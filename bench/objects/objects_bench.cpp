// Object registry throughput: creating, looking up by instance ID and destroying 1M objects.
// "per_object" is the time of one operation.
#include <benchmark/benchmark.h>
#include <vector>
#include "engine/core/memory/MemoryManager.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/objects/Component.h"
#include "engine/objects/CoreModuleClasses.h"
#include "engine/objects/ObjectRegistry.h"

namespace
{
constexpr int kObjectCount = 1000000;

benchmark::Counter PerObject()
{
    return benchmark::Counter(kObjectCount, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

std::vector<Object*> CreateObjects()
{
    std::vector<Object*> objects;
    objects.reserve(kObjectCount);
    for (int i = 0; i < kObjectCount; ++i)
        objects.push_back(NewObject<Reder::Component>());
    return objects;
}

void DestroyObjects(const std::vector<Object*>& objects)
{
    for (Object* object : objects)
        DestroyObject(object);
}

void CreateObjectsBench(benchmark::State& state)
{
    for (auto _ : state)
    {
        std::vector<Object*> objects = CreateObjects();
        state.PauseTiming();
        DestroyObjects(objects);
        state.ResumeTiming();
    }
    state.counters["per_object"] = PerObject();
}

void ResolveInstanceIDBench(benchmark::State& state)
{
    std::vector<Object*> objects = CreateObjects();
    std::vector<InstanceID> ids;
    ids.reserve(objects.size());
    for (Object* object : objects)
        ids.push_back(object->GetInstanceID());
    for (auto _ : state)
        for (InstanceID id : ids)
            benchmark::DoNotOptimize(ResolveInstanceID(id));
    state.counters["per_object"] = PerObject();
    DestroyObjects(objects);
}

void DestroyObjectsBench(benchmark::State& state)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        std::vector<Object*> objects = CreateObjects();
        state.ResumeTiming();
        DestroyObjects(objects);
    }
    state.counters["per_object"] = PerObject();
}

BENCHMARK(CreateObjectsBench)->Unit(benchmark::kMillisecond);
BENCHMARK(ResolveInstanceIDBench)->Unit(benchmark::kMillisecond);
BENCHMARK(DestroyObjectsBench)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    InitializeMainThreadMemory();
    RunRuntimeStaticInitialise();
    RegisterCoreModuleClasses();
    InitializeTypeRegistry();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    RunRuntimeStaticCleanUp();
    return 0;
}
