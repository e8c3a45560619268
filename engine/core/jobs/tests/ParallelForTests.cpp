#include <gtest/gtest.h>
#include <vector>
#include "engine/core/jobs/ParallelFor.h"

TEST(ParallelFor, JobCountRules)
{
    struct Case
    {
        int64_t iterations, minPerJob;
        int workers;
        int jobs, onePerWorker;
    };
    const Case cases[] = {
        {10, 1, 2, 6, 2},       // 2 × workers + 2
        {10, 1, 0, 1, 1},       // no workers
        {0, 1, 0, 1, 1},
        {0, 1, 4, 0, 1},        // nothing to do
        {1000, 1, 31, 16, 16},  // at most 16
        {1000, 300, 8, 4, 4},   // ceil(1000 / 300)
        {5, 0, 2, 5, 2},        // a minimum below 1 counts as 1
        {int64_t(1) << 40, int64_t(1) << 39, 3, 2, 2},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(ComputeParallelForJobCount(c.iterations, c.minPerJob, c.workers), c.jobs) << c.iterations << "/" << c.minPerJob << "/" << c.workers;
        EXPECT_EQ(ComputeParallelForJobCountOnePerWorker(c.iterations, c.minPerJob, c.workers), c.onePerWorker)
            << c.iterations << "/" << c.minPerJob << "/" << c.workers;
    }
}

TEST(ParallelFor, RangesCoverTheLoopExactly)
{
    ParallelForRange ranges[kMaxParallelForJobs];
    ASSERT_EQ(SetupParallelForRanges(ranges, 11, 6), 6);
    EXPECT_EQ(ranges[4].first, 8);
    EXPECT_EQ(ranges[4].count, 2);
    EXPECT_EQ(ranges[5].first, 10);
    EXPECT_EQ(ranges[5].count, 1) << "the last range takes the rest";
    EXPECT_EQ(ranges[5].rangeCount, 6);
    EXPECT_EQ(SetupParallelForRanges(ranges, 0, 0), 0);
    ASSERT_EQ(SetupParallelForRanges(ranges, 7, 1), 1);
    EXPECT_EQ(ranges[0].count, 7);
}

TEST(ParallelFor, CompactionHelpersFindTheLastKeptItems)
{
    // Three ranges of 4 that kept 2, 0 and 3 items at their front.
    ParallelForRange ranges[3] = {{0, 2, 3}, {4, 0, 3}, {8, 3, 3}};
    EXPECT_EQ(GetRangesEnd(ranges, 3), 11);
    EXPECT_EQ(TakeLastIndexFromRanges(ranges, 3, 0), 10);
    EXPECT_EQ(ranges[2].count, 2);
    EXPECT_EQ(TakeLastIndexFromRanges(ranges, 3, 0), 9);
    EXPECT_EQ(TakeLastIndexFromRanges(ranges, 3, 0), 8);
    EXPECT_EQ(TakeLastIndexFromRanges(ranges, 3, 0), -1) << "range 0 is the floor";
    EXPECT_EQ(GetRangesEnd(ranges, 3), 2);
    ranges[0].count = 0;
    EXPECT_EQ(GetRangesEnd(ranges, 3), 0);
}

TEST(ParallelFor, BatchedRangesFillBatchesUpToTheirCapacity)
{
    BatchedRangesState state(4);
    dynamic_array<BatchedRange> ranges;
    dynamic_array<int32_t> items;
    AppendedRanges first = AppendBatchedRanges(state, 3, ranges, items);  // batch 0: 3
    AppendedRanges second = AppendBatchedRanges(state, 6, ranges, items); // batch 0: +1, batch 1: 4, batch 2: 1
    AppendedRanges third = AppendBatchedRanges(state, 0, ranges, items);
    EXPECT_EQ(first.firstRange, 0);
    EXPECT_EQ(first.rangeCount, 1);
    EXPECT_EQ(second.firstRange, 1);
    EXPECT_EQ(second.rangeCount, 3);
    EXPECT_EQ(third.rangeCount, 0);

    const std::vector<std::pair<int, int>> expectedRanges = {{0, 3}, {0, 1}, {1, 4}, {5, 1}};
    const std::vector<int> expectedItems = {0, 1, 1, 1};
    ASSERT_EQ(ranges.size(), expectedRanges.size());
    for (size_t i = 0; i < ranges.size(); ++i)
    {
        EXPECT_EQ(ranges[i].offset, expectedRanges[i].first) << i;
        EXPECT_EQ(ranges[i].count, expectedRanges[i].second) << i;
        EXPECT_EQ(items[i], expectedItems[i]) << i;
    }
    ASSERT_EQ(state.batches.size(), 3u);
    EXPECT_EQ(state.batches[0].firstRange, 0);
    EXPECT_EQ(state.batches[0].rangeCount, 2);
    EXPECT_EQ(state.batches[1].firstRange, 2);
    EXPECT_EQ(state.batches[2].firstRange, 3);
    EXPECT_EQ(state.itemNumber, 3);
}
