// A parallel-for over 10M floats on 1, 2, 4 and all workers against a plain serial loop. The
// "speedup" counter is the best serial run divided by the best parallel run. The waiting main
// thread runs jobs too, so N workers means N + 1 threads at work. A second benchmark times the
// job system alone on near-empty jobs.
#include <benchmark/benchmark.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/jobs/ParallelFor.h"
#include "platform/linux/device/DeviceInfo.h"

namespace
{
constexpr int64_t kElementCount = 10000000;
constexpr int64_t kMinElementsPerJob = 16384;

struct Loop
{
    const float* input;
    float* output;
    ParallelForRange ranges[kMaxParallelForJobs];
};

// A small kernel: a cubic polynomial a value, a few multiplies and adds.
void Kernel(const float* input, float* output, int64_t first, int64_t count)
{
    for (int64_t i = first; i < first + count; ++i)
    {
        const float x = input[i];
        output[i] = ((0.25f * x + 0.5f) * x - 1.5f) * x + 2.0f;
    }
}

void RangeJob(void* data, uint32_t index)
{
    Loop& loop = *static_cast<Loop*>(data);
    Kernel(loop.input, loop.output, loop.ranges[index].first, loop.ranges[index].count);
}

std::vector<float>& Input()
{
    static std::vector<float> input = [] {
        std::vector<float> values(kElementCount);
        for (int64_t i = 0; i < kElementCount; ++i)
            values[size_t(i)] = float(i % 1000) * 0.001f;
        return values;
    }();
    return input;
}

double Seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_SerialLoop(benchmark::State& state)
{
    std::vector<float> output(kElementCount);
    for (auto _ : state)
    {
        Kernel(Input().data(), output.data(), 0, kElementCount);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kElementCount);
}
BENCHMARK(BM_SerialLoop)->Unit(benchmark::kMillisecond)->UseRealTime();

// Argument: worker count; 0 = all (one per processor core less one).
void BM_ParallelFor(benchmark::State& state)
{
    const int cores = int(std::thread::hardware_concurrency());
    const int workers = state.range(0) > 0 ? int(state.range(0)) : std::max(1, cores - 1);
    SetHostProcessorCountForTests(workers + 1);
    InitializeJobQueues();

    std::vector<float> output(kElementCount);
    Loop loop;
    loop.input = Input().data();
    loop.output = output.data();
    const int rangeCount = SetupParallelForJobCount(loop.ranges, kElementCount, kMinElementsPerJob);

    // Best runs of both loops over the same memory, so the speed-up is not skewed by noise.
    double serial = 1e30;
    for (int run = 0; run < 5; ++run)
    {
        const auto start = std::chrono::steady_clock::now();
        Kernel(loop.input, loop.output, 0, kElementCount);
        benchmark::ClobberMemory();
        serial = std::min(serial, Seconds(start));
    }
    double parallel = 1e30;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        JobFence fence;
        ScheduleJobForEach(fence, RangeJob, &loop, uint32_t(rangeCount));
        SyncFence(fence);
        parallel = std::min(parallel, Seconds(start));
        benchmark::ClobberMemory();
    }

    ShutdownJobQueues();
    SetHostProcessorCountForTests(-1);
    state.SetItemsProcessed(state.iterations() * kElementCount);
    state.counters["workers"] = workers;
    state.counters["jobs"] = rangeCount;
    state.counters["speedup"] = serial / parallel;
}
BENCHMARK(BM_ParallelFor)->Arg(1)->Arg(2)->Arg(4)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void CountNearEmptyJob(void* data, uint32_t)
{
    static_cast<std::atomic<int>*>(data)->fetch_add(1, std::memory_order_relaxed);
}

// The job system's own cost: near-empty jobs scheduled and synced. Arguments: the iterations per
// group and the worker count (0 = one per processor core less one).
void BM_ScheduleAndSyncSmallJobs(benchmark::State& state)
{
    const int cores = int(std::thread::hardware_concurrency());
    const int workers = state.range(1) > 0 ? int(state.range(1)) : std::max(1, cores - 1);
    InitializeJobQueuesWithWorkers(workers);
    std::atomic<int> counter{0};
    for (auto _ : state)
    {
        JobFence fence;
        ScheduleJobForEach(fence, CountNearEmptyJob, &counter, uint32_t(state.range(0)));
        SyncFence(fence);
    }
    ShutdownJobQueues();
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["workers"] = workers;
}
BENCHMARK(BM_ScheduleAndSyncSmallJobs)->Args({1, 8})->Args({64, 1})->Args({64, 8})->Args({1, 0})->Args({64, 0})->UseRealTime();

constexpr int64_t kTrivialItems = 10000;

struct TrivialLoop
{
    ParallelForRange ranges[kMaxParallelForJobs];
    uint32_t sums[kMaxParallelForJobs];
};

// A few instructions per item and no memory traffic, so only the dispatch differs.
uint32_t TrivialKernel(int64_t first, int64_t count)
{
    uint32_t sum = 0;
    for (int64_t i = first; i < first + count; ++i)
        sum = (sum ^ uint32_t(i)) * 16777619u;
    return sum;
}

void TrivialRangeJob(void* data, uint32_t index)
{
    TrivialLoop& loop = *static_cast<TrivialLoop*>(data);
    loop.sums[index] = TrivialKernel(loop.ranges[index].first, loop.ranges[index].count);
}

// 10,000 trivial items: the plain loop (argument 0) against a parallel for on that many workers,
// split as the engine's loops split theirs (at least 1,000 items per job).
void BM_TrivialParallelFor(benchmark::State& state)
{
    const int workers = int(state.range(0));
    if (workers > 0)
        InitializeJobQueuesWithWorkers(workers);
    TrivialLoop loop;
    for (auto _ : state)
    {
        if (workers == 0)
        {
            loop.sums[0] = TrivialKernel(0, kTrivialItems);
        }
        else
        {
            const int rangeCount = SetupParallelForJobCount(loop.ranges, kTrivialItems, 1000);
            JobFence fence;
            ScheduleJobForEach(fence, TrivialRangeJob, &loop, uint32_t(rangeCount));
            SyncFence(fence);
        }
        benchmark::DoNotOptimize(loop.sums);
    }
    if (workers > 0)
        ShutdownJobQueues();
    state.SetItemsProcessed(state.iterations() * kTrivialItems);
}
BENCHMARK(BM_TrivialParallelFor)->Arg(0)->Arg(1)->Arg(8)->UseRealTime();
}
