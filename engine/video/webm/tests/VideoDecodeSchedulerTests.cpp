#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "engine/core/jobs/JobQueue.h"
#include "engine/video/webm/VideoDecodeScheduler.h"

namespace
{
class FakeDecoder final : public VideoScheduledDecoder
{
public:
    FakeDecoder(std::string name, std::string& order) : m_Name(std::move(name)), m_Order(order) {}

    bool IsPrepared() const override { return prepared; }
    bool IsPlaying() const override { return playing; }
    bool NeedsDecodeWork() override { return needsWork; }
    float GetSchedulingWeight() const override { return weight; }
    double GetBufferedSeconds() override { return buffered; }
    void DispatchJobs(JobBatchDispatcher&) override { m_Order += m_Name; }

    bool prepared = true;
    bool playing = true;
    bool needsWork = true;
    float weight = 1.0f;
    double buffered = 0.0;

private:
    std::string m_Name;
    std::string& m_Order;
};

class VideoDecodeSchedulerTest : public testing::Test
{
protected:
    void SetUp() override { InitializeSynchronousJobQueues(); }
    void TearDown() override { ShutdownJobQueues(); }

    std::string Pass()
    {
        m_Order.clear();
        m_Scheduler.ScheduleDecodes();
        return m_Order;
    }

    std::string m_Order;
    VideoDecodeScheduler m_Scheduler;
};

TEST_F(VideoDecodeSchedulerTest, EachPlaybackThatNeedsWorkIsDispatchedOnceByScore)
{
    FakeDecoder a("a", m_Order), b("b", m_Order), c("c", m_Order);
    for (FakeDecoder* decoder : {&a, &b, &c})
        m_Scheduler.Add(*decoder);
    const struct
    {
        float weightA;
        double bufferedA;
        bool cPrepared;
        const char* order;
    } cases[] = {
        {1.0f, 2.0, true, "bca"},   // fuller buffers wait
        {3.0f, 0.0, true, "abc"},   // heavier weights go first
        {1.0f, 0.0, true, "abc"},   // equal scores keep the list order
        {1.0f, 0.0, false, "ab"},   // unprepared playbacks are never dispatched
    };
    for (const auto& test : cases)
    {
        m_Scheduler.Remove(a), m_Scheduler.Remove(b), m_Scheduler.Remove(c);
        m_Scheduler.Add(a), m_Scheduler.Add(b), m_Scheduler.Add(c);
        a.weight = test.weightA;
        a.buffered = test.bufferedA;
        c.prepared = test.cPrepared;
        EXPECT_EQ(Pass(), test.order) << test.order;
    }
}

TEST_F(VideoDecodeSchedulerTest, PlayingPlaybacksAreDispatchedBeforePausedOnes)
{
    FakeDecoder playing("p", m_Order), paused("s", m_Order);
    paused.playing = false;
    m_Scheduler.Add(paused);
    m_Scheduler.Add(playing);
    EXPECT_EQ(Pass(), "ps");
    playing.needsWork = false;
    EXPECT_EQ(Pass(), "s");
    paused.needsWork = false;
    EXPECT_EQ(Pass(), "");
}

TEST_F(VideoDecodeSchedulerTest, RecentPicksAreBoundedAndWeighAgainstThePlayback)
{
    FakeDecoder a("a", m_Order), b("b", m_Order);
    m_Scheduler.Add(a);
    for (int i = 0; i < 5; ++i)
        Pass();
    EXPECT_EQ(m_Scheduler.GetHistorySize(), 0u);   // one playback keeps no history

    m_Scheduler.Add(b);
    b.needsWork = false;
    for (int i = 0; i < 200; ++i)
        Pass();
    EXPECT_EQ(a.m_RecentPicks, 120);
    EXPECT_EQ(m_Scheduler.GetHistorySize(), 120u);
    b.needsWork = true;
    EXPECT_EQ(Pass(), "ba");   // a was picked often lately
    EXPECT_LE(a.m_RecentPicks + b.m_RecentPicks, 120);

    m_Scheduler.Remove(a);
    EXPECT_EQ(m_Scheduler.GetHistorySize(), size_t(b.m_RecentPicks));
}
}
