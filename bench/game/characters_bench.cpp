// Characters per frame: 200 walking characters, each idle with 8 candidate states to poll, over
// the real 2D world. Timed is Character::Update plus the CreatureBehaviour step of every
// character (the physics step between frames is not), per frame, with the collected-heap bytes a
// frame allocates.
#include <benchmark/benchmark.h>
#include <gc/gc.h>
#include <chrono>
#include <vector>
#include "engine/core/memory/MemoryManager.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/serialize/StoredValueConverters.h"
#include "game/characters/core/tests/CharacterWorld.h"

namespace
{
constexpr int32_t kBenchCharacters = 200;
constexpr int32_t kBenchStates = 8;

// The test world without a test around it.
class CharacterBenchWorld final : public CharacterTests::CharacterWorldTest
{
public:
    void TestBody() override {}
    void Open() { SetUp(); }
    void Close() { TearDown(); }
    using CharacterWorldTest::AddState;
    using CharacterWorldTest::Frame;
    using CharacterWorldTest::MakeGround;
    using CharacterWorldTest::MakeWalker;
};

void BM_CharacterFrame(benchmark::State& state)
{
    CharacterBenchWorld world;
    world.Open();
    world.MakeGround(0.0f, -1.0f, 2000.0f, 1.0f);
    std::vector<CharacterTests::Walker> walkers;
    for (int32_t i = 0; i < kBenchCharacters; ++i)
    {
        CharacterTests::Walker walker = world.MakeWalker("bench", -600.0f + i * 6.0f, 0.0f);
        walker.character->states = System::Array<CharacterState>::New(kBenchStates);
        for (int32_t s = 0; s < kBenchStates; ++s)
            (*walker.character->states)[s] = world.AddState(walker, "candidate", s);
        walker.body->Walk(-1, (i & 1) != 0 ? 2.0f : -2.0f);
        walkers.push_back(walker);
    }
    world.Frame(10);
    size_t bytes = 0;
    int64_t frames = 0;
    for (auto _ : state)
    {
        const size_t before = GC_get_total_bytes();
        const auto start = std::chrono::steady_clock::now();
        for (CharacterTests::Walker& walker : walkers)
        {
            walker.character->Update();
            walker.body->Update();
        }
        const auto end = std::chrono::steady_clock::now();
        bytes += GC_get_total_bytes() - before;
        ++frames;
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        world.Frame();
    }
    state.counters["managed_bytes_per_frame"] = static_cast<double>(bytes) / static_cast<double>(frames);
    walkers.clear();
    world.Close();
}
BENCHMARK(BM_CharacterFrame)->Unit(benchmark::kMicrosecond)->UseManualTime();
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
