// Times one fixed scene: `solver_scenes SCENE WORKERS [--serial]` steps it with WORKERS threads
// (the stepping thread and WORKERS - 1 job workers), multithreading and consistency sorting on,
// or with the serial step, and prints one line: step times in milliseconds and a hash of the
// final dynamic-body poses, which is the same for every worker count.
#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>
#include "bench/physics2d/SolverScenes.h"
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/memory/MemoryManager.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/physics2d/solver/SolverTuning.h"

namespace
{
int Usage()
{
    std::fprintf(stderr, "usage: solver_scenes SCENE WORKERS [--serial]\n"
                         "  SCENE    p20, pile250, pile1000 or pile4000\n"
                         "  WORKERS  threads that step (1 to 129): the stepping thread and WORKERS - 1 job workers\n"
                         "  --serial the serial step (WORKERS must be 1)\n");
    return 2;
}
}

int main(int argc, char** argv)
{
    if (argc < 3 || argc > 4)
        return Usage();
    const bool serial = argc == 4 && std::strcmp(argv[3], "--serial") == 0;
    if (argc == 4 && !serial)
        return Usage();
    char* end = nullptr;
    const long workers = std::strtol(argv[2], &end, 10);
    if (end == argv[2] || *end != '\0' || workers < 1 || workers > 129 || (serial && workers != 1))
        return Usage();

    InitializeMainThreadMemory();
    RunRuntimeStaticInitialise();
    SolverScene scene;
    if (!MakeSolverScene(argv[1], scene))
        return Usage();
    InitializeJobQueuesWithWorkers(int(workers) - 1);
    PhysicsJobOptions2D& options = GetSolverTuning().jobOptions;
    options.useMultithreading = !serial;
    options.useConsistencySorting = !serial;

    std::vector<double> stepMs(size_t(scene.steps));
    for (int i = 0; i < scene.steps; ++i)
    {
        auto start = std::chrono::steady_clock::now();
        scene.world->Step(kSolverSceneDt, kSolverSceneVelocityIterations, kSolverScenePositionIterations);
        stepMs[size_t(i)] = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    const uint64_t hash = HashDynamicBodies(*scene.world);
    int dynamicBodies = 0;
    for (const p2RigidBody* b = scene.world->bodyList; b != nullptr; b = b->next)
        dynamicBodies += b->type == kP2DynamicBody ? 1 : 0;
    scene.world.reset();
    ShutdownJobQueues();

    double total = 0.0;
    for (double ms : stepMs)
        total += ms;
    std::vector<double> sorted = stepMs;
    std::sort(sorted.begin(), sorted.end());
    const size_t steps = sorted.size();
    std::printf("solver_scenes scene=%s bodies=%d workers=%ld steps=%zu total_ms=%.1f mean_ms=%.3f p50_ms=%.3f p95_ms=%.3f "
                "max_ms=%.3f hash=%016" PRIx64 "\n",
                argv[1], dynamicBodies, workers, steps, total, total / double(steps), sorted[steps / 2], sorted[steps * 95 / 100],
                sorted[steps - 1], hash);
    return 0;
}
