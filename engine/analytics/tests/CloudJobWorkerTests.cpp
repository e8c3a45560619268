#include <gtest/gtest.h>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>
#include "engine/analytics/CloudJobWorker.h"
#include "engine/core/memory/MemoryLabelUsage.h"

namespace
{
// Jobs record their thread and whether another job ran at the same time; the first one waits at
// a gate, so the rest queue up behind it.
struct WorkerRecord
{
    std::mutex mutex;
    std::condition_variable condition;
    bool gateOpen = false;
    std::set<std::thread::id> threads;
    std::atomic<int> running{0};
    std::atomic<int> overlaps{0};
    std::atomic<int> ran{0};
    std::atomic<int> dropped{0};
};

void RecordJob(void* data)
{
    WorkerRecord* record = static_cast<WorkerRecord*>(data);
    if (record->running.fetch_add(1) != 0)
        record->overlaps.fetch_add(1);
    {
        std::unique_lock<std::mutex> lock(record->mutex);
        record->condition.wait(lock, [record] { return record->gateOpen; });
        record->threads.insert(std::this_thread::get_id());
    }
    record->running.fetch_sub(1);
    record->ran.fetch_add(1);
}
} // namespace

TEST(CloudJobWorker, JobsRunOneAtATimeOnItsThreadAndStopDrainsThem)
{
    CloudJobWorker worker;
    ASSERT_TRUE(worker.Start());
    EXPECT_FALSE(worker.Start());
    WorkerRecord record;
    StartMemoryLabelUsage();
    const int64_t before = GetMemoryLabelUsage(kMemCloudService).current;
    for (int i = 0; i < 100; ++i)
        EXPECT_TRUE(worker.Schedule(&RecordJob, &record));
    EXPECT_GT(GetMemoryLabelUsage(kMemCloudService).current, before) << "the queue is the cloud service's memory";
    {
        std::lock_guard<std::mutex> lock(record.mutex);
        record.gateOpen = true;
    }
    record.condition.notify_all();
    EXPECT_TRUE(worker.Stop());
    EXPECT_EQ(record.ran.load(), 100);
    EXPECT_EQ(record.overlaps.load(), 0);
    ASSERT_EQ(record.threads.size(), 1u);
    EXPECT_NE(*record.threads.begin(), std::this_thread::get_id());
    EXPECT_FALSE(worker.Stop());
}

TEST(CloudJobWorker, AStoppedWorkerDropsJobsAndCanStartAgain)
{
    CloudJobWorker worker;
    WorkerRecord record;
    record.gateOpen = true;
    EXPECT_TRUE(worker.Schedule(&RecordJob, &record));
    ASSERT_TRUE(worker.Start());
    ASSERT_TRUE(worker.Stop());
    EXPECT_TRUE(worker.Schedule(&RecordJob, &record));
    EXPECT_EQ(record.ran.load(), 0);
    // What a dropped job was given goes to its drop function, unrun.
    worker.Schedule(&RecordJob, &record, [](void* data) { static_cast<WorkerRecord*>(data)->dropped.fetch_add(1); });
    EXPECT_EQ(record.dropped.load(), 1);
    ASSERT_TRUE(worker.Start());
    worker.Schedule(&RecordJob, &record);
    worker.Stop();
    EXPECT_EQ(record.ran.load(), 1);
}
