// Skeleton data: one generated skeleton of 60 bones and 40 animations read from its binary and its
// JSON form (JSON includes parsing). Reports milliseconds per read and heap allocations per read.
#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdlib>

#include "platform/linux/skeleton/formats/BinarySkeletonReader.h"
#include "platform/linux/skeleton/formats/JsonSkeletonReader.h"
#include "platform/linux/skeleton/formats/tests/SkeletonFixtureWriters.h"
#include "platform/linux/skeleton/formats/SkeletonJsonParser.h"

// Every C++ allocation goes through the engine's global operator new, which ends in malloc; the
// bench links with malloc wrapped to count them.
namespace
{
std::atomic<uint64_t> s_SkeletonBenchAllocations{0};
}

extern "C" void* __real_malloc(std::size_t size);
extern "C" void* __wrap_malloc(std::size_t size)
{
    s_SkeletonBenchAllocations.fetch_add(1, std::memory_order_relaxed);
    return __real_malloc(size);
}

namespace
{
const skeleton::SkeletonDefinition& BenchSkeleton()
{
    static const auto definition = skeleton::fixtures::MakeRandomSkeleton(2026, 60, 40);
    return *definition;
}

void BM_SkeletonReadBinary(benchmark::State& state)
{
    const auto bytes = skeleton::fixtures::WriteBinarySkeleton(BenchSkeleton());
    skeleton::PlainAttachmentFactory factory;
    const uint64_t before = s_SkeletonBenchAllocations.load();
    for (auto _ : state)
    {
        skeleton::BinarySkeletonReader reader(factory);
        auto definition = reader.ReadSkeletonData(bytes);
        if (!definition)
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(definition);
    }
    state.counters["allocations"] = benchmark::Counter(static_cast<double>(s_SkeletonBenchAllocations.load() - before) / static_cast<double>(state.iterations()));
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_SkeletonReadBinary)->Unit(benchmark::kMillisecond);

void BM_SkeletonReadJson(benchmark::State& state)
{
    const std::string text = skeleton::fixtures::WriteJsonSkeleton(BenchSkeleton());
    skeleton::PlainAttachmentFactory factory;
    const uint64_t before = s_SkeletonBenchAllocations.load();
    for (auto _ : state)
    {
        skeleton::SkeletonJsonValue root;
        std::string error;
        if (!skeleton::ParseSkeletonJson(text, root, error))
            state.SkipWithError("parse failed");
        skeleton::JsonSkeletonReader reader(factory);
        auto definition = reader.ReadSkeletonData(root);
        if (!definition)
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(definition);
    }
    state.counters["allocations"] = benchmark::Counter(static_cast<double>(s_SkeletonBenchAllocations.load() - before) / static_cast<double>(state.iterations()));
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_SkeletonReadJson)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
