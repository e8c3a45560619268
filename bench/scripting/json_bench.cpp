// JsonUtility's back end: 10,000 script objects of 20 mixed fields to JSON text and back, the
// command list built per call as JsonUtility does; items per second are objects per second,
// bytes per second the JSON text.
#include <benchmark/benchmark.h>
#include <vector>
#include "bench/scripting/BenchScriptClasses.h"
#include "engine/core/memory/MemoryManager.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/objects/CoreModuleClasses.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/scripting/ManagedMethodCall.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/MonoManager.h"
#include "engine/scripting/json/ManagedObjectJson.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "engine/scripting/runtime/ManagedString.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

namespace
{
constexpr int kObjectCount = 10000;

std::vector<System::Object*> MakeObjects(ManagedClass* klass, bool construct)
{
    std::vector<System::Object*> objects;
    // A root the collector scans: the vector lives in native memory.
    static Ref<System::Array<System::Object>> keepAlive[2];
    Ref<System::Array<System::Object>>& root = keepAlive[construct ? 0 : 1];
    root = System::Array<System::Object>::New(kObjectCount);
    for (int i = 0; i < kObjectCount; ++i)
    {
        objects.push_back(construct ? NewManagedObjectAndConstruct(klass) : NewManagedObject(klass));
        (*root)[i] = objects.back();
    }
    return objects;
}

void BM_ToJson(benchmark::State& state)
{
    std::vector<System::Object*> sources = MakeObjects(bench_scripts::Mixed::ClassOf(), true);
    size_t bytes = 0;
    for (auto _ : state)
    {
        bytes = 0;
        for (System::Object* source : sources)
            bytes += ManagedObjectToJson(source, false).size();
    }
    state.SetItemsProcessed(state.iterations() * kObjectCount);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
    state.counters["bytes_per_object"] = double(bytes) / kObjectCount;
}
BENCHMARK(BM_ToJson)->Unit(benchmark::kMillisecond);

void BM_FromJson(benchmark::State& state)
{
    ManagedClass* klass = bench_scripts::Mixed::ClassOf();
    std::vector<System::Object*> sources = MakeObjects(klass, true);
    std::vector<System::Object*> targets = MakeObjects(klass, false);
    std::vector<core::string> texts;
    size_t bytes = 0;
    for (System::Object* source : sources)
    {
        texts.push_back(ManagedObjectToJson(source, false));
        bytes += texts.back().size();
    }
    core::string error;
    for (auto _ : state)
    {
        for (int i = 0; i < kObjectCount; ++i)
        {
            core::string text(texts[size_t(i)].data(), texts[size_t(i)].size(), kMemTempAlloc);
            JsonOverwriteManagedObject(text, targets[size_t(i)], error, 0);
        }
    }
    state.SetItemsProcessed(state.iterations() * kObjectCount);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(BM_FromJson)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    StartBenchScripting();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
