// What the managed camera callbacks cost a render, in nanoseconds per raised event: the engine's
// hook calling the managed entry point with the camera, without a handler and with an empty one.
#include <benchmark/benchmark.h>
#include "api/core/Camera.h"
#include "engine/render/camera/CameraBindings.h"
#include "engine/render/camera/CameraScriptEvents.h"
#include "api/core/tests/ScriptedCameraEngine.h"
#include "engine/scripting/runtime/ManagedStatics.h"

namespace
{
Camera* s_Camera = nullptr;

void RaiseEvents(benchmark::State& state)
{
    auto fire = GetCameraRenderHooks().fireManagedEvent;
    for (auto _ : state)
        fire(*s_Camera, "FireOnPreRender");
    state.counters["ns_per_event"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_CameraEventWithoutHandler(benchmark::State& state)
{
    StaticsOf<RederEngine::Camera>() = {};
    RaiseEvents(state);
}
BENCHMARK(BM_CameraEventWithoutHandler);

void BM_CameraEventWithEmptyHandler(benchmark::State& state)
{
    static int64_t s_Calls = 0;
    s_Calls = 0;
    StaticsOf<RederEngine::Camera>().onPreRender = RederEngine::Camera::CameraCallback::FromLambda([](Ref<RederEngine::Camera>) { ++s_Calls; });
    RaiseEvents(state);
    StaticsOf<RederEngine::Camera>() = {};
    if (s_Calls != int64_t(state.iterations()))
        state.SkipWithError("the handler did not run once per event");
}
BENCHMARK(BM_CameraEventWithEmptyHandler);
} // namespace

int main(int argc, char** argv)
{
    static const InternalCallClassEntry kClasses[] = {{"RederEngine.Camera", &RegisterCameraInternalCalls}};
    StartScriptedCameraEngine(kClasses, std::size(kClasses));
    s_Camera = MakeScriptedCamera("Bench Camera", Vector3f(0.0f, 0.0f, -10.0f));
    InstallCameraScriptEvents();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
