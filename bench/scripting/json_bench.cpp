// JsonUtility's back end: 10,000 script objects of 20 mixed fields to JSON text and back, the
// command list built per call as JsonUtility does; items per second are objects per second,
// bytes per second the JSON text.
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
#include "engine/scripting/json/ManagedObjectJson.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "engine/scripting/runtime/ManagedString.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

namespace bench_json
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
} // namespace bench_json

REDER_VALUE_TYPE(bench_json::Vector3);
REDER_VALUE_TYPE_BEGIN(bench_json::Vector3, "RederEngine", "Vector3")
REDER_VALUE_TYPE_END()

namespace
{
REDER_ASSEMBLY_BEGIN(RegisterBenchCoreModule)
    REDER_ASSEMBLY_CLASS(bench_json::EngineObject);
    REDER_ASSEMBLY_VALUE_TYPE(bench_json::Vector3);
REDER_ASSEMBLY_END()

REDER_ASSEMBLY_BEGIN(RegisterBenchGame)
    REDER_ASSEMBLY_CLASS(bench_json::Mixed);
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
    std::vector<System::Object*> sources = MakeObjects(bench_json::Mixed::ClassOf(), true);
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
    ManagedClass* klass = bench_json::Mixed::ClassOf();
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
    StartScripting();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
