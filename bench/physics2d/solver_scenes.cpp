// Times one fixed scene: `solver_scenes SCENE WORKERS [--serial]` steps it with WORKERS threads
// (the stepping thread and WORKERS - 1 job workers), multithreading and consistency sorting on,
// or with the serial step, and prints one line: step times in milliseconds, allocations per step
// over the last 100 steps (the scene has settled by then), from the C heap and through the
// engine's allocator, and a hash of the final dynamic-body poses, which is the same for every
// worker count.
#include <algorithm>
#include <atomic>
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

// Every heap allocation of the process passes through these (the executable's definitions come
// before the C library's); frees need no count.
extern "C" void* __libc_malloc(size_t size);
extern "C" void* __libc_calloc(size_t count, size_t size);
extern "C" void* __libc_realloc(void* pointer, size_t size);
extern "C" void* __libc_memalign(size_t alignment, size_t size);

// The engine's allocator serves most labels from its own pages, which malloc never sees; the link
// wraps its three entry points (see CMakeLists.txt).
extern "C" void* __real__Z15MallocWithLabelmm10MemLabelIdiPKci(size_t size, size_t align, MemLabelId label, int options,
                                                                const char* file, int line);
extern "C" void* __real__Z12NewWithLabelm10MemLabelIdmPKci(size_t size, MemLabelId label, size_t align, const char* file, int line);
extern "C" void* __real__Z16ReallocWithLabelPvmm10MemLabelIdiPKci(void* pointer, size_t size, size_t align, MemLabelId label,
                                                                   int options, const char* file, int line);

namespace
{
std::atomic<uint64_t> s_HeapAllocations{0};
std::atomic<uint64_t> s_EngineAllocations{0};

void CountHeapAllocation()
{
    s_HeapAllocations.fetch_add(1, std::memory_order_relaxed);
}
}

extern "C" void* __wrap__Z15MallocWithLabelmm10MemLabelIdiPKci(size_t size, size_t align, MemLabelId label, int options,
                                                                const char* file, int line)
{
    s_EngineAllocations.fetch_add(1, std::memory_order_relaxed);
    return __real__Z15MallocWithLabelmm10MemLabelIdiPKci(size, align, label, options, file, line);
}

extern "C" void* __wrap__Z12NewWithLabelm10MemLabelIdmPKci(size_t size, MemLabelId label, size_t align, const char* file, int line)
{
    s_EngineAllocations.fetch_add(1, std::memory_order_relaxed);
    return __real__Z12NewWithLabelm10MemLabelIdmPKci(size, label, align, file, line);
}

extern "C" void* __wrap__Z16ReallocWithLabelPvmm10MemLabelIdiPKci(void* pointer, size_t size, size_t align, MemLabelId label,
                                                                   int options, const char* file, int line)
{
    s_EngineAllocations.fetch_add(1, std::memory_order_relaxed);
    return __real__Z16ReallocWithLabelPvmm10MemLabelIdiPKci(pointer, size, align, label, options, file, line);
}

extern "C" void* malloc(size_t size) noexcept
{
    CountHeapAllocation();
    return __libc_malloc(size);
}

extern "C" void* calloc(size_t count, size_t size) noexcept
{
    CountHeapAllocation();
    return __libc_calloc(count, size);
}

extern "C" void* realloc(void* pointer, size_t size) noexcept
{
    CountHeapAllocation();
    return __libc_realloc(pointer, size);
}

extern "C" void* memalign(size_t alignment, size_t size) noexcept
{
    CountHeapAllocation();
    return __libc_memalign(alignment, size);
}

extern "C" void* aligned_alloc(size_t alignment, size_t size) noexcept
{
    CountHeapAllocation();
    return __libc_memalign(alignment, size);
}

extern "C" int posix_memalign(void** out, size_t alignment, size_t size) noexcept
{
    CountHeapAllocation();
    void* pointer = __libc_memalign(alignment, size);
    if (pointer == nullptr)
        return 12; // ENOMEM
    *out = pointer;
    return 0;
}

namespace
{
constexpr int kSettledSteps = 100;

int Usage()
{
    std::fprintf(stderr, "usage: solver_scenes SCENE WORKERS [--serial]\n"
                         "  SCENE    p20, islands64, pile250, pile1000 or pile4000\n"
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
    uint64_t settledAllocations = 0;
    uint64_t settledEngineAllocations = 0;
    for (int i = 0; i < scene.steps; ++i)
    {
        if (i == scene.steps - kSettledSteps)
        {
            settledAllocations = s_HeapAllocations.load();
            settledEngineAllocations = s_EngineAllocations.load();
        }
        auto start = std::chrono::steady_clock::now();
        scene.world->Step(kSolverSceneDt, kSolverSceneVelocityIterations, kSolverScenePositionIterations);
        stepMs[size_t(i)] = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    settledAllocations = s_HeapAllocations.load() - settledAllocations;
    settledEngineAllocations = s_EngineAllocations.load() - settledEngineAllocations;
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
                "max_ms=%.3f allocs_per_step=%.2f engine_allocs_per_step=%.2f hash=%016" PRIx64 "\n",
                argv[1], dynamicBodies, workers, steps, total, total / double(steps), sorted[steps / 2], sorted[steps * 95 / 100],
                sorted[steps - 1], double(settledAllocations) / kSettledSteps,
                double(settledEngineAllocations) / kSettledSteps, hash);
    return 0;
}
