// The region index per frame: 50 probes moving among 1,000 regions (a 40 x 25 grid of 4 x 4
// rectangles with 1-unit gaps), against an all-pairs scan of the same scene that tests every probe
// against every region each frame.
#include <benchmark/benchmark.h>
#include <cmath>
#include <vector>
#include "api/assetbundle/AssetBundle.h"
#include "api/core/CoreModule.h"
#include "api/physics2d/Physics2DModule.h"
#include "engine/core/memory/MemoryManager.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/physics2d/bindings/Physics2DABI.h"
#include "engine/scripting/runtime/InternalCall.h"
#include "engine/scripting/runtime/ManagedTypes.h"
#include "game/assembly/GameAssembly.h"
#include "game/services/assets/RegionSet.h"
#include "game/tests/SceneDouble.h"

namespace
{
constexpr int32_t kColumns = 40;
constexpr int32_t kRows = 25;
constexpr int32_t kProbes = 50;
constexpr float kCell = 5.0f;
constexpr float kRegionSize = 4.0f;
constexpr float kProbeSize = 1.2f;

struct Probe
{
    float x, y, speed;
};

std::vector<Probe> MakeProbes()
{
    std::vector<Probe> probes;
    for (int32_t i = 0; i < kProbes; ++i)
        probes.push_back({float(i * 37 % (kColumns * 5)), float(i * 11 % (kRows * 5)), 0.05f + 0.01f * float(i % 7)});
    return probes;
}

// Frame f's position: a slow sweep to and fro along x.
float SweepX(const Probe& p, int64_t frame)
{
    return p.x + 20.0f * std::sin(p.speed * float(frame % 100000) * 0.1f);
}

void BM_RegionIndexMoves(benchmark::State& state)
{
    Ref<RegionIndex> index = New<RegionIndex>(0.1f);
    for (int32_t row = 0; row < kRows; ++row)
        for (int32_t column = 0; column < kColumns; ++column)
            index->AddItem(New<Region>(), 0, float(column) * kCell, float(row) * kCell, kRegionSize, kRegionSize);
    std::vector<Probe> probes = MakeProbes();
    Ref<System::Collections::Generic::List<RegionItem>> items = New<System::Collections::Generic::List<RegionItem>>();
    for (const Probe& p : probes)
        items->Add(index->AddItem(New<Region>(), 0, p.x, p.y, kProbeSize, kProbeSize));
    int64_t frame = 0;
    for (auto _ : state)
    {
        ++frame;
        for (int32_t i = 0; i < kProbes; ++i)
            index->MoveProbe((*items)[i], SweepX(probes[size_t(i)], frame), probes[size_t(i)].y, kProbeSize, kProbeSize);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kProbes);
}
BENCHMARK(BM_RegionIndexMoves)->Unit(benchmark::kMicrosecond);

void BM_AllPairsScan(benchmark::State& state)
{
    std::vector<float> regions;
    for (int32_t row = 0; row < kRows; ++row)
        for (int32_t column = 0; column < kColumns; ++column)
            regions.insert(regions.end(), {float(column) * kCell, float(row) * kCell});
    std::vector<Probe> probes = MakeProbes();
    std::vector<uint8_t> inside(size_t(kProbes) * regions.size() / 2, 0);
    int64_t frame = 0;
    int64_t changes = 0;
    const float reach = (kRegionSize + kProbeSize) * 0.5f;
    for (auto _ : state)
    {
        ++frame;
        for (int32_t i = 0; i < kProbes; ++i)
        {
            const float x = SweepX(probes[size_t(i)], frame);
            const float y = probes[size_t(i)].y;
            for (size_t r = 0; r < regions.size() / 2; ++r)
            {
                const uint8_t now = std::fabs(x - regions[2 * r]) < reach && std::fabs(y - regions[2 * r + 1]) < reach;
                uint8_t& was = inside[size_t(i) * regions.size() / 2 + r];
                changes += now != was;
                was = now;
            }
        }
    }
    benchmark::DoNotOptimize(changes);
    state.SetItemsProcessed(int64_t(state.iterations()) * kProbes);
}
BENCHMARK(BM_AllPairsScan)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    InitializeMainThreadMemory();
    RunRuntimeStaticInitialise();
    GameTests::InstallSceneDouble();
    EnterInternalCallOf<icall::Physics2D_GetIgnoreLayerCollision_Internal>([](int32_t, int32_t) { return false; });
    static const ManagedAssemblyEntry kAssemblies[] = {kRederEngineAssemblies[0], kRederEngineAssemblies[1], kAssetBundleModuleAssembly, kPhysics2DModuleAssembly, kGameAssembly};
    RuntimeSetAssemblyList(kAssemblies, std::size(kAssemblies));
    RuntimeInitialize("Reder Root Domain");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    RunRuntimeStaticCleanUp();
    return 0;
}
