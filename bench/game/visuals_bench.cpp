// The polygon triangulator's ear clipping on wavy closed outlines of 100 and 1,000 vertices, beside
// the engine's tessellator filling the same outlines (odd winding, triangles). Reported per call,
// with the collected-heap bytes one triangulation allocates.
#include <benchmark/benchmark.h>
#include <gc/gc.h>
#include <cmath>
#include <vector>
#include "api/core/CoreModule.h"
#include "engine/core/memory/MemoryManager.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/core/tessellator/Tessellator.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "game/assembly/GameAssembly.h"
#include "game/framework/utils/PolygonTriangulator.h"

namespace
{
// A counter-clockwise circle whose radius waves eight times around: concave in places, so
// candidates fail as well as clip.
std::vector<RederEngine::Vector2> WavyOutline(int32_t count)
{
    std::vector<RederEngine::Vector2> points;
    for (int32_t i = 0; i < count; ++i)
    {
        const float angle = 6.2831853f * float(i) / float(count);
        const float radius = 1.0f + 0.15f * std::sin(8.0f * angle);
        points.push_back({radius * std::cos(angle), radius * std::sin(angle)});
    }
    return points;
}

void BM_PolygonTriangulatorTriangulate(benchmark::State& state)
{
    const std::vector<RederEngine::Vector2> outline = WavyOutline(int32_t(state.range(0)));
    Ref<System::Array<RederEngine::Vector2>> points = System::Array<RederEngine::Vector2>::New(int32_t(outline.size()));
    for (size_t i = 0; i < outline.size(); ++i)
        (*points)[int32_t(i)] = outline[i];
    Ref<PolygonTriangulator> triangulator = New<PolygonTriangulator>(points);
    const size_t before = GC_get_total_bytes();
    int32_t indices = 0;
    for (auto _ : state)
        indices = triangulator->Triangulate()->get_Length();
    state.counters["bytes_per_call"] = double(GC_get_total_bytes() - before) / double(state.iterations());
    state.counters["triangles"] = double(indices / 3);
}
BENCHMARK(BM_PolygonTriangulatorTriangulate)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_EngineTessellatorSameOutline(benchmark::State& state)
{
    const std::vector<RederEngine::Vector2> outline = WavyOutline(int32_t(state.range(0)));
    int32_t triangles = 0;
    for (auto _ : state)
    {
        Tessellator tessellator;
        tessellator.AddContour(2, outline.data(), int32_t(sizeof(RederEngine::Vector2)), int32_t(outline.size()));
        tessellator.Tessellate(kTessWindingOdd, 0, 3, 2);
        triangles = tessellator.GetElementCount();
    }
    state.counters["triangles"] = double(triangles);
}
BENCHMARK(BM_EngineTessellatorSameOutline)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    InitializeMainThreadMemory();
    RunRuntimeStaticInitialise();
    static const ManagedAssemblyEntry kAssemblies[] = {kRederEngineAssemblies[0], kRederEngineAssemblies[1], kGameAssembly};
    RuntimeSetAssemblyList(kAssemblies, std::size(kAssemblies));
    RuntimeInitialize("Reder Root Domain");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    RunRuntimeStaticCleanUp();
    return 0;
}
