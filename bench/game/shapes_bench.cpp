// Shapes: rebuilding a 200-point outline that faces all four sides (corners, runs and fill), with
// its 200-point polygon collider (argument 1) and without (0), over the real engine. Tile grids: a
// full build of a painted 256 x 256 grid beside one-cell edits (a tile swap uploads texture
// coordinates, emptying and filling a cell also rebuilds the triangles).
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include "engine/core/memory/MemoryManager.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/serialize/StoredValueConverters.h"
#include "game/world/shapes/tests/ShapeWorld.h"

namespace
{
// The test world without a test around it.
class ShapeBenchWorld final : public ShapeTests::ShapeWorldTest
{
public:
    void TestBody() override {}
    void Open() { SetUp(); }
    void Close() { TearDown(); }
    using ShapeWorldTest::Frame;
    using ShapeWorldTest::MakeAtlas;
    using ShapeWorldTest::MakeMaterial;
    using ShapeWorldTest::MakeShape;
    using ShapeWorldTest::MakeStyle;
    using ShapeWorldTest::MakeGrid;
    using ShapeWorldTest::MakeTileSet;
};

void BM_ShapeRebuild200(benchmark::State& state)
{
    ShapeBenchWorld world;
    world.Open();
    Ref<ShapeStyle> style = world.MakeStyle(world.MakeAtlas({{0, 0, 100, 40}, {100, 0, 40, 40}, {0, 40, 60, 40}}), {1}, {0, 2});
    style->fillMaterial = world.MakeMaterial();
    // A wobbly ring of radius 20, traced clockwise: every side, straight runs and both corner kinds.
    Ref<ShapeMesh> shape = world.MakeShape(style, {});
    constexpr int32_t kPoints = 200;
    shape->points = System::Array<ShapePoint>::New(kPoints);
    for (int32_t i = 0; i < kPoints; ++i)
    {
        const float a = -2.0f * 3.14159265f * static_cast<float>(i) / kPoints;
        const float r = 20.0f + 1.5f * std::sin(static_cast<float>(i) * 0.7f);
        (*shape->points)[i] = New<ShapePoint>(RederEngine::Vector3{r * std::cos(a), r * std::sin(a), 0.0f});
    }
    shape->colliderEnabled = state.range(0) != 0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        shape->Rebuild();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        world.Frame(); // the old fill child goes at the frame's end
    }
    state.counters["vertices"] = shape->get_EdgeMesh()->get_vertexCount();
    world.Close();
}
BENCHMARK(BM_ShapeRebuild200)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond)->UseManualTime();

constexpr int32_t kGridSide = 256;

// Every cell painted with one of the sheet's 16 tiles.
Ref<TileGridMesh> PaintedGrid(ShapeBenchWorld& world)
{
    Ref<TileGridMesh> grid = world.MakeGrid(world.MakeTileSet(64, 64, 16), kGridSide, kGridSide);
    grid->set_AutoRefresh(false);
    for (int32_t i = 0; i < grid->CellCount(); ++i)
        grid->SetCellAt(i, (i * 7) % 16);
    grid->SetAutoRefresh(true);
    return grid;
}

void BM_TileGridFullBuild(benchmark::State& state)
{
    ShapeBenchWorld world;
    world.Open();
    Ref<TileGridMesh> grid = PaintedGrid(world);
    for (auto _ : state)
    {
        grid->flags |= TileGridMesh::kAllDirty;
        grid->SetAutoRefresh(true);
    }
    state.counters["vertices"] = grid->GetMesh()->get_vertexCount();
    world.Close();
}
BENCHMARK(BM_TileGridFullBuild)->Unit(benchmark::kMillisecond);

// Argument 0: a tile swapped for another; 1: a cell emptied or filled.
void BM_TileGridOneCellEdit(benchmark::State& state)
{
    ShapeBenchWorld world;
    world.Open();
    Ref<TileGridMesh> grid = PaintedGrid(world);
    const int32_t cell = kGridSide * kGridSide / 2 + kGridSide / 2;
    int32_t step = 0;
    for (auto _ : state)
    {
        const bool odd = (++step & 1) != 0;
        grid->SetCellAt(cell, state.range(0) == 0 ? (odd ? 3 : 4) : (odd ? -1 : 4));
    }
    world.Close();
}
BENCHMARK(BM_TileGridOneCellEdit)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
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
