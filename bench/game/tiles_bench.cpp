// The tile map collider builder on a 512 x 128 painted map (rolling ground, caves and floating
// platforms): milliseconds per build and boxes per painted tile, beside making one box per tile.
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include "api/core/GameObject.h"
#include "api/core/Transform.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/core/memory/MemoryManager.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/serialize/StoredValueConverters.h"
#include "engine/shaders/ShaderKeywords.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/shaders/ShaderTags.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/world/tiles/tests/TileWorld.h"

namespace
{
constexpr int32_t kColumns = 512, kRows = 128;

// The test world without a test around it.
class TileBenchWorld final : public TileTests::TileWorldTest
{
public:
    void TestBody() override {}
    void Open() { SetUp(); }
    void Close() { TearDown(); }
    // The landscape painted, with an empty collider list.
    Ref<TileGridMesh> PaintLandscape(const std::vector<std::string>& rows)
    {
        Ref<TileGridMesh> map = Paint(rows);
        map->colliders = New<System::Collections::Generic::List<RederEngine::BoxCollider>>();
        return map;
    }
};

std::vector<std::string> Landscape()
{
    std::vector<std::string> rows(kRows, std::string(kColumns, '.'));
    auto set = [&](int32_t x, int32_t y) { rows[size_t(kRows - 1 - y)][size_t(x)] = '#'; };
    for (int32_t x = 0; x < kColumns; ++x)
    {
        const int32_t ground = 40 + int32_t(std::lround(18.0 * std::sin(x * 0.03) + 6.0 * std::sin(x * 0.17)));
        for (int32_t y = 0; y < ground; ++y)
            if (!(y > 10 && y < 18 && (x / 40) % 3 == 1)) // caves
                set(x, y);
        if ((x / 24) % 4 == 2) // platforms
            for (int32_t y = 80; y < 83; ++y)
                set(x, y);
    }
    return rows;
}

int32_t PaintedCount(const std::vector<std::string>& rows)
{
    int32_t count = 0;
    for (const std::string& row : rows)
        for (char c : row)
            count += c == '#';
    return count;
}

void DestroyColliders(const Ref<TileGridMesh>& map)
{
    for (int32_t i = 0; i < map->colliders->get_Count(); ++i)
        RederEngine::Object::DestroyImmediate((*map->colliders)[i]->get_gameObject());
    map->colliders->Clear();
}

void BM_BuildColliders(benchmark::State& state)
{
    TileBenchWorld world;
    world.Open();
    const std::vector<std::string> rows = Landscape();
    Ref<TileGridMesh> map = world.PaintLandscape(rows);
    LogCapture quiet;
    int32_t boxes = 0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        map->BuildColliders(false);
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        boxes = map->colliders->get_Count();
        DestroyColliders(map);
    }
    state.counters["boxes"] = boxes;
    state.counters["painted_tiles"] = PaintedCount(rows);
    state.counters["boxes_per_tile"] = double(boxes) / double(PaintedCount(rows));
    world.Close();
}
BENCHMARK(BM_BuildColliders)->Unit(benchmark::kMillisecond)->UseManualTime();

// The naive form: one box collider object per painted tile.
void BM_OneBoxPerTile(benchmark::State& state)
{
    TileBenchWorld world;
    world.Open();
    const std::vector<std::string> rows = Landscape();
    Ref<TileGridMesh> map = world.PaintLandscape(rows);
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        for (int32_t y = 0; y < kRows; ++y)
            for (int32_t x = 0; x < kColumns; ++x)
                if (map->GetCell(x, y) >= 0)
                {
                    Ref<RederEngine::GameObject> owner = New<RederEngine::GameObject>(Str("TileCollider"));
                    owner->get_transform()->SetParent(map->get_transform(), false);
                    owner->get_transform()->set_localPosition({float(x) * 16.0f, float(y) * 16.0f, 0.0f});
                    Ref<RederEngine::BoxCollider> collider = owner->AddComponent<RederEngine::BoxCollider>();
                    collider->set_size({16.0f, 16.0f, 60.0f});
                    map->colliders->Add(collider);
                }
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        state.counters["boxes"] = map->colliders->get_Count();
        DestroyColliders(map);
    }
    world.Close();
}
BENCHMARK(BM_OneBoxPerTile)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
} // namespace

int main(int argc, char** argv)
{
    InitializeMainThreadMemory();
    RunRuntimeStaticInitialise();
    RegisterStoredValueConverters();
    CreateShaderPropertyNameTable();
    InitializeBuiltinShaderKeywords();
    CreateShaderTagRegistry();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    RunRuntimeStaticCleanUp();
}
