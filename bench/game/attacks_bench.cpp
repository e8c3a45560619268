// Creature attacks per frame: 64 creatures on the real 2D world, each firing a fan of three
// pooled projectiles that finish at once and go back to the pools. Timed is the firing and the
// finishing of every creature per frame, with the collected-heap bytes a frame allocates.
#include <benchmark/benchmark.h>
#include <gc/gc.h>
#include <chrono>
#include "engine/core/memory/MemoryManager.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/serialize/StoredValueConverters.h"
#include "game/characters/states/ShotAttackStates.h"
#include "game/characters/core/tests/CreatureAttackWorld.h"
#include "engine/scripting/runtime/ManagedList.h"

namespace
{
constexpr int32_t kBenchCreatures = 64;

// The test world without a test around it.
class AttackBenchWorld final : public CharacterTests::CreatureAttackTest
{
public:
    void TestBody() override {}
    void Open() { SetUp(); }
    void Close() { TearDown(); }
    using CreatureAttackTest::Add;
    using CreatureAttackTest::Frame;
    using CreatureAttackTest::MakeProjectilePrefab;
    using CreatureAttackTest::MakeWalker;
};

void BM_FanVolleyFrame(benchmark::State& state)
{
    AttackBenchWorld world;
    world.Open();
    Ref<CharacterTests::RecordingProjectile> prefab = world.MakeProjectilePrefab(1.0f);
    Ref<System::Array<FanShotAttackState>> fans = System::Array<FanShotAttackState>::New(kBenchCreatures);
    for (int32_t i = 0; i < kBenchCreatures; ++i)
    {
        CharacterTests::Walker walker = world.MakeWalker("bench", -200.0f + i * 6.0f, 0.5f);
        Ref<FanShotAttackState> fan = world.Add<FanShotAttackState>(walker);
        fan->projectilePrefab = prefab;
        fan->launchSpeed = 10.0f;
        fan->launchOffset = {0.5f, 1.0f};
        (*fans)[i] = fan;
    }
    world.Frame(2);
    Ref<System::Collections::Generic::List<ProjectileBase>> launched = New<System::Collections::Generic::List<ProjectileBase>>();
    StaticsOf<CharacterTests::RecordingProjectile>().launched = launched;
    size_t bytes = 0;
    int64_t frames = 0;
    for (auto _ : state)
    {
        CharacterTests::launches.clear();
        const size_t before = GC_get_total_bytes();
        const auto start = std::chrono::steady_clock::now();
        for (int32_t i = 0; i < kBenchCreatures; ++i)
            (*fans)[i]->Fire(10.0f, 0.0f);
        // Every projectile of the frame finishes: the pools take them back.
        for (int32_t i = 0; i < launched->get_Count(); ++i)
            launched->get_Item(i)->Finish();
        launched->Clear();
        const auto end = std::chrono::steady_clock::now();
        bytes += GC_get_total_bytes() - before;
        ++frames;
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        world.Frame();
    }
    state.counters["managed_bytes_per_frame"] = static_cast<double>(bytes) / static_cast<double>(frames);
    world.Close();
}
BENCHMARK(BM_FanVolleyFrame)->Unit(benchmark::kMicrosecond)->UseManualTime();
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
