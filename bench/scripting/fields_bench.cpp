// Script object fields: write 10,000 objects of 20 mixed fields through their class's cached
// command queue and read them back; items per second are objects per second.
#include <benchmark/benchmark.h>
#include <vector>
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

namespace bench_fields
{
struct Vector3
{
    float x, y, z;
};

class EngineObject : public System::Object
{
    REDER_CLASS(EngineObject, System::Object);
    void* m_CachedPtr;
};

class Mixed : public EngineObject
{
    REDER_CLASS(Mixed, EngineObject);
    int32_t a, b, c, d;
    float e, f, g, h;
    bool alive, visible;
    Ref<System::String> name, tag;
    Vector3 position, velocity;
    Ref<System::Array<int32_t>> ids, counts;
    Ref<System::Collections::Generic::List<float>> weights;
    int64_t big;
    double precise;
    uint8_t level;

    void ctor()
    {
        a = 1, b = 2, c = 3, d = 4;
        e = 0.5f, f = 1.5f, g = 2.5f, h = 3.5f;
        alive = true;
        name = Str("creature");
        tag = Str("enemy");
        position = {1, 2, 3};
        ids = System::Array<int32_t>::New(8);
        counts = System::Array<int32_t>::New(4);
        weights = New<System::Collections::Generic::List<float>>();
        for (int i = 0; i < 6; ++i)
            weights->Add(float(i));
        big = 1ll << 40;
        precise = 0.25;
        level = 3;
    }
};

REDER_CLASS_BEGIN(EngineObject, "RederEngine", "Object")
    REDER_FIELD_ACCESS(m_CachedPtr, kFieldPrivate);
REDER_CLASS_END()

REDER_CLASS_BEGIN(Mixed, "", "Mixed")
    REDER_FIELD(a);
    REDER_FIELD(b);
    REDER_FIELD(c);
    REDER_FIELD(d);
    REDER_FIELD(e);
    REDER_FIELD(f);
    REDER_FIELD(g);
    REDER_FIELD(h);
    REDER_FIELD(alive);
    REDER_FIELD(visible);
    REDER_FIELD(name);
    REDER_FIELD(tag);
    REDER_FIELD(position);
    REDER_FIELD(velocity);
    REDER_FIELD(ids);
    REDER_FIELD(counts);
    REDER_FIELD(weights);
    REDER_FIELD(big);
    REDER_FIELD(precise);
    REDER_FIELD(level);
REDER_CLASS_END()
} // namespace bench_fields

REDER_VALUE_TYPE(bench_fields::Vector3);
REDER_VALUE_TYPE_BEGIN(bench_fields::Vector3, "RederEngine", "Vector3")
REDER_VALUE_TYPE_END()

namespace
{
REDER_ASSEMBLY_BEGIN(RegisterBenchCoreModule)
    REDER_ASSEMBLY_CLASS(bench_fields::EngineObject);
    REDER_ASSEMBLY_VALUE_TYPE(bench_fields::Vector3);
REDER_ASSEMBLY_END()

REDER_ASSEMBLY_BEGIN(RegisterBenchGame)
    REDER_ASSEMBLY_CLASS(bench_fields::Mixed);
REDER_ASSEMBLY_END()

constexpr int kObjectCount = 10000;

void StartScripting()
{
    InitializeMainThreadMemory();
    RunRuntimeStaticInitialise();
    RuntimeInitialize("Reder Root Domain");
    LoadManagedAssembly({"RederEngine.CoreModule.dll", RegisterBenchCoreModule});
    LoadManagedAssembly({"Assembly-CSharp.dll", RegisterBenchGame});
    CleanupObjectRegistry();
    InitializeObjectRegistry();
    RegisterCoreModuleClasses();
    MonoManager::RegisterClass("Core");
    InitializeTypeRegistry();
    ResolveGameManagerTypes();
    InstallManagedObjectBinding();
    MonoManager* manager = NewObject<MonoManager>();
    manager->SetAssemblyList({"RederEngine.CoreModule.dll", "Assembly-CSharp.dll"}, {2, 1});
    manager->AwakeAfterLoad(kAwakeAfterLoad);
}

void BM_WriteAndReadScriptObjects(benchmark::State& state)
{
    ManagedClass* klass = bench_fields::Mixed::ClassOf();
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
    StartScripting();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
