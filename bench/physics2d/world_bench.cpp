// The serial world step on two fixed scenes (SolverScenes.h): "p20" stepped 600 times and
// "pile1000" stepped 500 times. Each iteration steps a fresh scene through all its steps; the
// "ms_per_step" counter is the mean step time.
#include <benchmark/benchmark.h>
#include <chrono>
#include "bench/physics2d/SolverScenes.h"

namespace
{
void RunScene(benchmark::State& state, const char* name)
{
    double totalMs = 0.0;
    int64_t stepped = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        SolverScene scene;
        MakeSolverScene(name, scene);
        state.ResumeTiming();
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < scene.steps; ++i)
            scene.world->Step(kSolverSceneDt, kSolverSceneVelocityIterations, kSolverScenePositionIterations);
        totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        stepped += scene.steps;
        state.PauseTiming();
        scene.world.reset();
        state.ResumeTiming();
    }
    state.counters["ms_per_step"] = totalMs / double(stepped);
}

void PyramidStep(benchmark::State& state)
{
    RunScene(state, "p20");
}
BENCHMARK(PyramidStep)->Name("SerialStep/p20")->Unit(benchmark::kMillisecond)->Iterations(3);

void PileStep(benchmark::State& state)
{
    RunScene(state, "pile1000");
}
BENCHMARK(PileStep)->Name("SerialStep/pile1000")->Unit(benchmark::kMillisecond)->Iterations(2);
}
