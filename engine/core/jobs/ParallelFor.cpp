#include "engine/core/jobs/ParallelFor.h"
#include "engine/core/jobs/JobQueue.h"

static int64_t Min(int64_t a, int64_t b)
{
    return a < b ? a : b;
}

int ComputeParallelForJobCount(int64_t iterations, int64_t minPerJob, int workerCount)
{
    if (workerCount <= 0)
        return 1;
    const int64_t perJob = minPerJob < 1 ? 1 : minPerJob;
    return int(Min(Min(2 * int64_t(workerCount) + 2, (iterations + perJob - 1) / perJob), kMaxParallelForJobs));
}

int GetParallelForJobCount(int64_t iterations, int64_t minPerJob)
{
    return ComputeParallelForJobCount(iterations, minPerJob, GetJobQueueWorkerCount());
}

int ComputeParallelForJobCountOnePerWorker(int64_t iterations, int64_t minPerJob, int workerCount)
{
    if (workerCount <= 0)
        return 1;
    const int count = int(Min(ComputeParallelForJobCount(iterations, minPerJob, workerCount), workerCount));
    return count < 1 ? 1 : count;
}

int GetParallelForJobCountOnePerWorker(int64_t iterations, int64_t minPerJob)
{
    return ComputeParallelForJobCountOnePerWorker(iterations, minPerJob, GetJobQueueWorkerCount());
}

int SetupParallelForRanges(ParallelForRange* ranges, int64_t iterations, int jobCount)
{
    const int64_t perRange = jobCount > 0 ? (iterations + jobCount - 1) / jobCount : 0;
    const int64_t rangeCount = perRange > 0 ? (iterations + perRange - 1) / perRange : 0;
    for (int64_t i = 0; i < rangeCount; ++i)
    {
        const int64_t count = i == rangeCount - 1 ? iterations - (rangeCount - 1) * perRange : perRange;
        ranges[i] = {i * perRange, count, rangeCount};
    }
    return int(rangeCount);
}

int SetupParallelForJobCount(ParallelForRange* ranges, int64_t iterations, int64_t minPerJob)
{
    return SetupParallelForRanges(ranges, iterations, GetParallelForJobCount(iterations, minPerJob));
}

int64_t GetRangesEnd(const ParallelForRange* ranges, int rangeCount)
{
    for (int i = rangeCount - 1; i >= 0; --i)
        if (ranges[i].count != 0)
            return ranges[i].first + ranges[i].count;
    return 0;
}

int64_t TakeLastIndexFromRanges(ParallelForRange* ranges, int rangeCount, int floor)
{
    for (int i = rangeCount - 1; i > floor; --i)
    {
        if (ranges[i].count != 0)
        {
            --ranges[i].count;
            return ranges[i].first + ranges[i].count;
        }
    }
    return -1;
}

AppendedRanges AppendBatchedRanges(BatchedRangesState& state, int32_t count, dynamic_array<BatchedRange>& ranges,
                                   dynamic_array<int32_t>& itemIndices)
{
    const AppendedRanges appended = {int32_t(ranges.size()), 0};
    int32_t rangeCount = 0;
    for (int32_t offset = 0; offset < count;)
    {
        if (state.currentBatch < 0 || state.usedInBatch == state.batchCapacity)
        {
            state.batches.push_back({int32_t(ranges.size()), 0});
            state.currentBatch = int32_t(state.batches.size()) - 1;
            state.usedInBatch = 0;
        }
        const int32_t room = state.batchCapacity - state.usedInBatch;
        const int32_t length = count - offset < room ? count - offset : room;
        ranges.push_back({offset, length});
        itemIndices.push_back(state.itemNumber);
        ++state.batches[size_t(state.currentBatch)].rangeCount;
        state.usedInBatch += length;
        offset += length;
        ++rangeCount;
    }
    ++state.itemNumber;
    return {appended.firstRange, rangeCount};
}
