// Ropes: rebuilding a 200-link rope (links, bodies, colliders, hinges and the skinned strip), and
// one frame of a hanging 60-link rope (the 2D step of its bodies and hinges), over the real world.
#include <benchmark/benchmark.h>
#include <chrono>
#include "engine/core/memory/MemoryManager.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/serialize/StoredValueConverters.h"
#include "game/characters/ropes/tests/RopeWorld.h"

namespace
{
// The test world without a test around it.
class RopeBenchWorld final : public RopeTests::RopeWorldTest
{
public:
    void TestBody() override {}
    void Open() { SetUp(); }
    void Close() { TearDown(); }
    using RopeWorldTest::Frame;
    using RopeWorldTest::MakeAnchor;
    using RopeWorldTest::MakeRope;
};

void BM_RopeRebuild200(benchmark::State& state)
{
    RopeBenchWorld world;
    world.Open();
    Ref<Rope> rope = world.MakeRope(RopeMode::Dynamic, {{0, 0}, {0, -99.6f}});
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        rope->Build();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        world.Frame(); // the old links go at the frame's end
    }
    state.counters["links"] = rope->get_LinkCount();
    world.Close();
}
BENCHMARK(BM_RopeRebuild200)->Unit(benchmark::kMicrosecond)->UseManualTime();

void BM_RopeFrame60(benchmark::State& state)
{
    RopeBenchWorld world;
    world.Open();
    Ref<Rope> rope = world.MakeRope(RopeMode::Dynamic, {{0, 0}, {29.6f, 0}});
    Ref<RederEngine::Rigidbody2D> anchor = world.MakeAnchor(0, 0);
    rope->AttachStart(anchor->get_transform(), anchor, false, {0.0f, 0.0f});
    rope->Start();
    for (auto _ : state)
        world.Frame();
    state.counters["links"] = rope->get_LinkCount();
    world.Close();
}
BENCHMARK(BM_RopeFrame60)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    InitializeMainThreadMemory();
    RunRuntimeStaticInitialise();
    RegisterStoredValueConverters();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    RunRuntimeStaticCleanUp();
    return 0;
}
