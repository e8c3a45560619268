// Wired logic per hop: a chain of 1,000 float elements (each adds the value it gets and passes the
// sum on to the next), one output fanned out over 1,000 wires, and a plain chain of virtual calls
// for scale. Firings nest at most 64 deep, so the chain runs as 20 nested runs of 50 hops. The
// managed objects allocated per firing are counted by wrapping the runtime's allocators. Also the
// off-screen tracker's checking frame.
#include <benchmark/benchmark.h>
#include <atomic>
#include "api/assetbundle/AssetBundle.h"
#include "api/core/CoreModule.h"
#include "api/core/GameObject.h"
#include "api/physics2d/Physics2DModule.h"
#include "engine/core/memory/MemoryManager.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "engine/scripting/runtime/ManagedTypes.h"
#include "game/assembly/GameAssembly.h"
#include "game/world/camera/OffscreenTracker.h"
#include "game/world/logic/PersistentFloatElement.h"
#include "game/world/logic/EditorLogSlot.h"
#include "game/tests/SceneDouble.h"

namespace
{
std::atomic<int64_t> s_ManagedAllocations{0};
} // namespace

extern "C" System::Object* __real__Z21AllocateManagedObjectP12ManagedClass(ManagedClass* klass);
extern "C" System::Object* __real__Z27AllocateManagedObjectOfSizeP12ManagedClassm(ManagedClass* klass, size_t size);

extern "C" System::Object* __wrap__Z21AllocateManagedObjectP12ManagedClass(ManagedClass* klass)
{
    s_ManagedAllocations.fetch_add(1, std::memory_order_relaxed);
    return __real__Z21AllocateManagedObjectP12ManagedClass(klass);
}

extern "C" System::Object* __wrap__Z27AllocateManagedObjectOfSizeP12ManagedClassm(ManagedClass* klass, size_t size)
{
    s_ManagedAllocations.fetch_add(1, std::memory_order_relaxed);
    return __real__Z27AllocateManagedObjectOfSizeP12ManagedClassm(klass, size);
}

namespace
{
constexpr int32_t kElements = 1000;
constexpr int32_t kRun = 50;

Ref<LevelElement::OutputTable> TableTo(const Ref<LevelElement>& target, int32_t inputId)
{
    Ref<LevelElement::Connection> wire = New<LevelElement::Connection>();
    wire->target = target;
    wire->inputId = inputId;
    Ref<LevelElement::ConnectionList> list = New<LevelElement::ConnectionList>();
    list->connections = System::Array<LevelElement::Connection>::New(1);
    (*list->connections)[0] = wire;
    Ref<LevelElement::OutputTable> table = New<LevelElement::OutputTable>();
    table->outputs = System::Array<LevelElement::ConnectionList>::New(2);
    (*table->outputs)[0] = New<LevelElement::ConnectionList>();
    (*table->outputs)[0]->connections = System::Array<LevelElement::Connection>::New(0);
    (*table->outputs)[1] = list;
    return table;
}

void ReportAllocations(benchmark::State& state, int64_t before, int64_t firings)
{
    state.counters["allocs/firing"] = double(s_ManagedAllocations.load() - before) / double(firings);
}

// Each element's output position 1 feeds the next one's input 2 (add and pass on), except at the
// end of a run, whose last element only sets its value.
void BM_FloatElementChain(benchmark::State& state)
{
    Ref<System::Array<FloatElement>> chain = System::Array<FloatElement>::New(kElements);
    for (int32_t i = 0; i < kElements; ++i)
        (*chain)[i] = New<RederEngine::GameObject>(Str("float"))->AddComponent<FloatElement>();
    for (int32_t i = 0; i < kElements; ++i)
    {
        const bool endOfRun = (i + 1) % kRun == 0;
        (*chain)[i]->outputs = TableTo((*chain)[endOfRun ? i : i + 1], endOfRun ? 1 : 2);
    }
    const Ref<System::Object> one = Box(1.0f);
    const int64_t before = s_ManagedAllocations.load();
    for (auto _ : state)
        for (int32_t start = 0; start < kElements; start += kRun)
            benchmark::DoNotOptimize((*chain)[start]->OnInput(2, one).Get());
    const int64_t hops = int64_t(state.iterations()) * kElements;
    state.SetItemsProcessed(hops);
    ReportAllocations(state, before, hops);
}
BENCHMARK(BM_FloatElementChain)->Unit(benchmark::kMicrosecond);

// One output wired 1,000 times to float elements' set input.
void BM_FanOut(benchmark::State& state)
{
    Ref<StorageElement> source = New<RederEngine::GameObject>(Str("source"))->AddComponent<StorageElement>();
    for (int32_t i = 0; i < kElements; ++i)
        source->Connect(0, New<RederEngine::GameObject>(Str("float"))->AddComponent<FloatElement>(), 1);
    source->OnInput(0, Box(2.0f));
    const int64_t before = s_ManagedAllocations.load();
    for (auto _ : state)
        benchmark::DoNotOptimize(source->OnInput(1, nullptr).Get());
    const int64_t wires = int64_t(state.iterations()) * kElements;
    state.SetItemsProcessed(wires);
    ReportAllocations(state, before, wires);
}
BENCHMARK(BM_FanOut)->Unit(benchmark::kMicrosecond);

// The same chain as plain objects calling the next one through a virtual function.
struct PlainNode
{
    virtual ~PlainNode() = default;
    virtual float Receive(float v)
    {
        value += v;
        return next ? next->Receive(value) : value;
    }
    float value = 0.0f;
    PlainNode* next = nullptr;
};

void BM_PlainVirtualChain(benchmark::State& state)
{
    std::vector<PlainNode> nodes(kElements);
    for (int32_t i = 0; i + 1 < kElements; ++i)
        if ((i + 1) % kRun != 0)
            nodes[size_t(i)].next = &nodes[size_t(i) + 1];
    for (auto _ : state)
        for (int32_t start = 0; start < kElements; start += kRun)
            benchmark::DoNotOptimize(nodes[size_t(start)].Receive(1.0f));
    state.SetItemsProcessed(int64_t(state.iterations()) * kElements);
}
BENCHMARK(BM_PlainVirtualChain)->Unit(benchmark::kMicrosecond);

// One checking frame of an off-screen tracker over 10,000 entries inside bounds of 20 x 10; with
// `range(0)` of them outside, which leave and are registered again within the timed loop.
void BM_OffscreenTrackerCheck(benchmark::State& state)
{
    constexpr int32_t kEntries = 10000;
    const int32_t leaving = int32_t(state.range(0));
    Ref<OffscreenTracker> tracker = New<RederEngine::GameObject>(Str("tracker"))->AddComponent<OffscreenTracker>();
    tracker->entries = New<System::Collections::Generic::List<OffscreenEntry>>();
    Ref<System::Collections::Generic::List<RederEngine::Transform>> outside = New<System::Collections::Generic::List<RederEngine::Transform>>();
    for (int32_t i = 0; i < kEntries; ++i)
    {
        Ref<RederEngine::Transform> target = New<RederEngine::GameObject>(Str("watched"))->get_transform();
        const bool leaves = i < leaving;
        target->set_position({leaves ? 50.0f : float(i % 19) - 9.0f, float(i % 9) - 4.0f, 0.0f});
        if (leaves)
            outside->Add(target);
        tracker->Add(target, nullptr, 1.0f, 1.0f);
    }
    for (auto _ : state)
    {
        tracker->Check(-10.0f, -5.0f, 10.0f, 5.0f);
        for (int32_t i = 0; i < outside->get_Count(); ++i)
            tracker->Add((*outside)[i], nullptr, 1.0f, 1.0f);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kEntries);
}
BENCHMARK(BM_OffscreenTrackerCheck)->Arg(0)->Arg(100)->Unit(benchmark::kMicrosecond);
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
