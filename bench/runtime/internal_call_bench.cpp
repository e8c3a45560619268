// A resolved internal call against a direct call of the same function: after the first call a
// wrapper pays one atomic load and one indirect call. Also the first call's resolution, in a table
// the size of the program's (1062 names).
#include <benchmark/benchmark.h>
#include <string>
#include "engine/scripting/bindings/InternalCallABI.h"

namespace icall
{
REDER_INTERNAL_CALL_ABI(Bench_Add, "RederEngine.Bench::Add", "(System.Int32,System.Int32)", int32_t(int32_t a, int32_t b));
} // namespace icall

namespace
{
__attribute__((noinline)) int32_t Add(int32_t a, int32_t b)
{
    benchmark::ClobberMemory();
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

void EnterBenchCalls()
{
    static bool entered = false;
    if (entered)
        return;
    entered = true;
    EnterInternalCall(icall::Bench_Add::kName, &Add);
    for (int i = 0; i < 1061; ++i)
        EnterInternalCall(("RederEngine.BenchFiller" + std::to_string(i / 20) + "::Call" + std::to_string(i % 20)).c_str(), &Add);
}

void DirectCall(benchmark::State& state)
{
    int32_t sum = 0;
    for (auto _ : state)
    {
        sum = Add(sum, 1);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(DirectCall);

void ResolvedInternalCall(benchmark::State& state)
{
    EnterBenchCalls();
    int32_t sum = 0;
    for (auto _ : state)
    {
        sum = InternalCall<icall::Bench_Add>()(sum, 1);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ResolvedInternalCall);

// What a wrapper's first call adds: the lookup by full signature, then by name.
void FirstCallResolution(benchmark::State& state)
{
    EnterBenchCalls();
    const void* type = InternalCallTypeOf<int32_t (*)(int32_t, int32_t)>();
    for (auto _ : state)
        benchmark::DoNotOptimize(LookupInternalCall(icall::Bench_Add::kSignature, type));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(FirstCallResolution);
} // namespace
