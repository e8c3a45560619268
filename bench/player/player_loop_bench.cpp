// One pass of the default player loop with every step slot filled by an empty function
// ("per_step" is the cost of one step: the walk and one indirect call), with and without fixed
// steps; one pass with the player's own steps on the null graphics device and no scene; and the
// end-of-frame queue's round trip of one callback.
#include <benchmark/benchmark.h>
#include "engine/core/memory/MemoryManager.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/player/EndOfFrameCallbacks.h"
#include "engine/objects/Behaviour.h"
#include "engine/player/tests/StubPlayerGfxDevice.h"
#include "engine/player/PlayerLoop.h"
#include "engine/player/PlayerLoopCallbacks.h"

namespace
{
int s_StepsRun = 0;
void CountStep()
{
    ++s_StepsRun;
}

int s_FixedStepsDue = 0;
bool FixedStepsDue()
{
    return s_FixedStepsDue-- > 0;
}

void BM_PlayerLoopPass(benchmark::State& state)
{
    int fixedSteps = int(state.range(0));
    for (auto& slot : GetPlayerLoopStepTable().nativeSteps)
        slot = CountStep;
    SetPlayerLoopFixedStepTest(FixedStepsDue);
    PlayerLoop(); // builds the loop
    s_StepsRun = 0;
    for (auto _ : state)
    {
        s_FixedStepsDue = fixedSteps;
        PlayerLoop();
    }
    benchmark::DoNotOptimize(s_StepsRun);
    int stepsPerPass = kPlayerLoopStepCount - 12 + 12 * fixedSteps;
    state.counters["per_step"] = benchmark::Counter(stepsPerPass, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    CleanupPlayerLoop();
    SetPlayerLoopFixedStepTest(nullptr);
}
BENCHMARK(BM_PlayerLoopPass)->Arg(0)->Arg(1)->Arg(4);

// What the player's steps cost around the scripts and modules they call: time, input, delayed
// calls and behaviour passes over empty lists, a frame drawn and presented by the null device.
void BM_PlayerStepsPass(benchmark::State& state)
{
    for (auto& slot : GetPlayerLoopStepTable().nativeSteps)
        slot = nullptr;
    Behaviour::InitializeClass();
    RegisterPlayerLoopCallbacks();
    StubPlayerGfxDevice device;
    SetPlayerGfxDevice(&device);
    for (auto _ : state)
        PlayerLoop();
    benchmark::DoNotOptimize(device.GetPresentedFrameCount());
    SetPlayerGfxDevice(nullptr);
    CleanupPlayerLoop();
    Behaviour::CleanupClass();
}
BENCHMARK(BM_PlayerStepsPass);

class NoOpCallback : public EndOfFrameCallback
{
public:
    void Invoke() override { benchmark::ClobberMemory(); }
};

void BM_EndOfFrameCallback(benchmark::State& state)
{
    EndOfFrameCallbackState queues;
    NoOpCallback callback;
    for (auto _ : state)
    {
        queues.Register(&callback, false);
        queues.Trigger();
    }
}
BENCHMARK(BM_EndOfFrameCallback);
} // namespace

int main(int argc, char** argv)
{
    InitializeMainThreadMemory();
    RunRuntimeStaticInitialise();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    RunRuntimeStaticCleanUp();
    return 0;
}
