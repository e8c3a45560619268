// RederEvent.Invoke with 10 runtime listeners: the executing snapshot is built once, so the cost
// is the walk and the ten delegate calls.
#include <benchmark/benchmark.h>
#include "api/core/RederEvent.h"
#include "engine/scripting/runtime/ManagedNew.h"

namespace
{
int s_EventBenchCalls = 0;

void BM_RederEventInvokeWith10RuntimeListeners(benchmark::State& state)
{
    using namespace RederEngine::Events;
    Ref<RederEvent> event = New<RederEvent>();
    for (int i = 0; i < 10; ++i)
        event->AddCallback(RederAction::FromLambda([] { ++s_EventBenchCalls; }));
    for (auto _ : state)
        event->Invoke();
    benchmark::DoNotOptimize(s_EventBenchCalls);
    state.counters["ns_per_invoke"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RederEventInvokeWith10RuntimeListeners);
} // namespace
