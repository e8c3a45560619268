// Splitting loops into jobs: how many jobs a loop gets and which indices each one takes, plus
// helpers for jobs that keep only part of their range.
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"

inline constexpr int kMaxParallelForJobs = 16;

// One job's share of a loop; every record of a set also carries how many records it has.
struct ParallelForRange
{
    int64_t first;
    int64_t count;
    int64_t rangeCount;
};

// Jobs for iterations with at least minPerJob each (minPerJob below 1 counts as 1): 1 without
// workers, else min(2 × workers + 2, ceil(iterations / minPerJob), 16).
int GetParallelForJobCount(int64_t iterations, int64_t minPerJob);
int ComputeParallelForJobCount(int64_t iterations, int64_t minPerJob, int workerCount);
// The same, but at most one job per worker and at least 1.
int GetParallelForJobCountOnePerWorker(int64_t iterations, int64_t minPerJob);
int ComputeParallelForJobCountOnePerWorker(int64_t iterations, int64_t minPerJob, int workerCount);
// Fills ranges (room for kMaxParallelForJobs) with equal shares of ceil(iterations / jobs), the
// last one taking the rest; answers the number of ranges, which can be below the job count.
int SetupParallelForJobCount(ParallelForRange* ranges, int64_t iterations, int64_t minPerJob);
int SetupParallelForRanges(ParallelForRange* ranges, int64_t iterations, int jobCount);

// After range jobs lowered each count to the items they kept at the front of their range:
// the end of the last non-empty range (0 when all are empty) ...
int64_t GetRangesEnd(const ParallelForRange* ranges, int rangeCount);
// ... and the last kept index of the last non-empty range above floor, taken out of that range
// (-1 when there is none). Callers move items from the end into the gaps with these two.
int64_t TakeLastIndexFromRanges(ParallelForRange* ranges, int rangeCount, int floor);

// Work items split into ranges packed into batches of at most batchCapacity elements.
struct BatchedRange
{
    int32_t offset; // within the work item
    int32_t count;
};
struct RangeBatch
{
    int32_t firstRange;
    int32_t rangeCount;
};
struct BatchedRangesState
{
    explicit BatchedRangesState(int32_t capacity) : batchCapacity(capacity < 1 ? 1 : capacity) {}

    int32_t currentBatch = -1;
    int32_t usedInBatch = 0;
    int32_t batchCapacity;
    int32_t itemNumber = 0;
    dynamic_array<RangeBatch> batches;
};
struct AppendedRanges
{
    int32_t firstRange;
    int32_t rangeCount;
};
// Splits the next work item (count elements) over the current and new batches, appending its
// ranges and, per range, the item number.
AppendedRanges AppendBatchedRanges(BatchedRangesState& state, int32_t count, dynamic_array<BatchedRange>& ranges,
                                   dynamic_array<int32_t>& itemIndices);
