// Script object fields: write 10,000 objects of 20 mixed fields through their class's cached
// command queue and read them back; items per second are objects per second.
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
#include "engine/scripting/behaviours/MonoScriptCache.h"
#include "engine/scripting/fields/TransferManagedObject.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "engine/scripting/runtime/ManagedString.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"
#include "engine/serialize/BinaryReadTransfer.h"
#include "engine/serialize/BinaryWriteTransfer.h"
#include "engine/serialize/MemoryCacheReader.h"
#include "engine/serialize/MemoryCacheWriter.h"

namespace
{
constexpr int kObjectCount = 10000;

void BM_WriteAndReadScriptObjects(benchmark::State& state)
{
    ManagedClass* klass = bench_scripts::Mixed::ClassOf();
    MonoScriptCache* cache = MonoScriptCache::Build(klass, nullptr, 1);
    std::vector<System::Object*> sources;
    std::vector<System::Object*> targets;
    // A root the collector scans: the vectors below live in native memory.
    static Ref<System::Array<System::Object>> keepAlive;
    keepAlive = System::Array<System::Object>::New(2 * kObjectCount);
    for (int i = 0; i < kObjectCount; ++i)
    {
        sources.push_back(NewManagedObjectAndConstruct(klass));
        targets.push_back(NewManagedObject(klass));
        (*keepAlive)[2 * i] = sources.back();
        (*keepAlive)[2 * i + 1] = targets.back();
    }
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    for (auto _ : state)
    {
        bytes.clear();
        MemoryCacheWriter sink(bytes);
        BinaryWriteTransfer write(0);
        write.GetWriter().Init(&sink);
        for (System::Object* source : sources)
            TransferManagedObject(write, source, klass, cache);
        write.GetWriter().Finish();

        MemoryCacheReader stream(bytes);
        BinaryReadTransfer read(0, kMemTempAlloc);
        read.GetReader().Init(&stream, 0, bytes.size());
        for (System::Object* target : targets)
            TransferManagedObject(read, target, klass, cache);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetItemsProcessed(state.iterations() * kObjectCount);
    state.counters["bytes_per_object"] = double(bytes.size()) / kObjectCount;
    MonoScriptCache::Release(cache);
}
BENCHMARK(BM_WriteAndReadScriptObjects)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    StartBenchScripting();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
