// The developer benchmark's eleven vector and matrix loops, one step per iteration (nanoseconds
// per step), beside the report the component writes.
#include <benchmark/benchmark.h>
#include "game/dev/VectorBenchmark.h"

namespace
{
template<int32_t Test>
void BM_VectorLoop(benchmark::State& state)
{
    VectorBenchState s = VectorBenchmark::StartValues(Test);
    for (auto _ : state)
    {
        VectorBenchmark::Step<Test>(s);
        benchmark::DoNotOptimize(s);
    }
}
} // namespace

BENCHMARK_TEMPLATE(BM_VectorLoop, 1)->Name("BM_VectorAddEngine");
BENCHMARK_TEMPLATE(BM_VectorLoop, 2)->Name("BM_VectorAddWrittenOut");
BENCHMARK_TEMPLATE(BM_VectorLoop, 3)->Name("BM_TransformPointAffine");
BENCHMARK_TEMPLATE(BM_VectorLoop, 4)->Name("BM_TransformPointProjective");
BENCHMARK_TEMPLATE(BM_VectorLoop, 5)->Name("BM_Transform2DWrittenOut");
BENCHMARK_TEMPLATE(BM_VectorLoop, 6)->Name("BM_TransformInPlaceByCopy");
BENCHMARK_TEMPLATE(BM_VectorLoop, 7)->Name("BM_TransformInPlaceByRef");
BENCHMARK_TEMPLATE(BM_VectorLoop, 8)->Name("BM_Transform2DOfA");
BENCHMARK_TEMPLATE(BM_VectorLoop, 9)->Name("BM_Transform2DOfV");
BENCHMARK_TEMPLATE(BM_VectorLoop, 10)->Name("BM_Transform2DIntoStatic");
BENCHMARK_TEMPLATE(BM_VectorLoop, 11)->Name("BM_TransformInPlaceSwitchingMatrices");

BENCHMARK_MAIN();
