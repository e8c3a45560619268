#include <gtest/gtest.h>
#include <cstdlib>
#include <string>
#include <vector>
#include "engine/analytics/CloudJobWorker.h"
#include "engine/analytics/DataProducer.h"
#include "engine/analytics/QueuedEvent.h"
#include "engine/core/memory/MemoryLabelUsage.h"
#include "engine/core/time/Clock.h"
#include "tests/support/TestRunFolder.h"

// What the producer handed over, copied at the time it did.
class RecordingProducerListener : public IDataProducerListener
{
public:
    void OnContainerStarted(EventContainer* container) override { started.push_back(container->GetEventCount()); }
    void OnContainerReady(EventContainer* container) override
    {
        ready.push_back(container->GetContent().events);
        groups.push_back(container->GetGroup());
        headers.push_back(container->GetSessionHeader());
        names.push_back(container->GetName());
    }

    std::vector<size_t> started;
    std::vector<std::vector<std::string>> ready;
    std::vector<std::string> groups;
    std::vector<std::string> headers;
    std::vector<std::string> names;
};

class DataProducerRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = TestRunFolder() + "/reder-producer-XXXXXX";
        m_Folder = ::mkdtemp(pattern.data());
        SetClock(&m_Clock);
        m_Worker.Start();
        ASSERT_TRUE(m_Producer.Initialize(m_Folder, &m_Worker));
    }
    void TearDown() override
    {
        m_Worker.Stop();
        SetClock(nullptr);
    }

    void Queue(const std::string& json, uint32_t flags = 0, int32_t kind = 0)
    {
        QueuedEvent* event = QueuedEvent::Create("analytics.test.v1", json, flags, kind);
        m_Producer.QueueEvent(event);
        event->Release();
    }
    // Runs every queued job, then lets the worker take more.
    void Drain()
    {
        m_Worker.Stop();
        m_Worker.Start();
    }

    std::string m_Folder;
    ManualClock m_Clock{1000000000000ull};
    CloudJobWorker m_Worker;
    RecordingProducerListener m_Listener;
    DataProducer m_Producer{&m_Listener};
};

TEST_F(DataProducerRun, AnEventPostedToAStoppedWorkerIsReleased)
{
    ASSERT_TRUE(m_Producer.Start("{\"s\":1}", 1, 60));
    m_Worker.Stop();
    StartMemoryLabelUsage();
    const int64_t before = GetMemoryLabelUsage(kMemCloudService).current;
    QueuedEvent* event = QueuedEvent::Create("analytics.test.v1", "{\"n\":1}");
    EXPECT_GT(GetMemoryLabelUsage(kMemCloudService).current, before) << "records are the cloud service's";
    EXPECT_TRUE(m_Producer.QueueEvent(event));
    EXPECT_EQ(event->refCount.load(), 1) << "the dropped job gave its reference back";
    event->Release();
    EXPECT_EQ(GetMemoryLabelUsage(kMemCloudService).current, before);
    m_Worker.Start();
    Drain();
    EXPECT_TRUE(m_Listener.ready.empty());
}

TEST_F(DataProducerRun, OneEventAContainerAtALimitOfOne)
{
    ASSERT_TRUE(m_Producer.Start("{\"s\":1}", 1, 60));
    Queue("{\"n\":1}");
    Queue("{\"n\":2}");
    Drain();
    ASSERT_EQ(m_Listener.ready.size(), 2u);
    EXPECT_EQ(m_Listener.ready[0], std::vector<std::string>{"{\"n\":1}"});
    EXPECT_EQ(m_Listener.headers[1], "{\"s\":1}");
    EXPECT_NE(m_Listener.names[0], m_Listener.names[1]);
    EXPECT_EQ(m_Producer.GetQueuedEvents(), 2u);
    EXPECT_EQ(m_Producer.GetQueuedEventNames().at("analytics.test.v1"), 2u);
    EXPECT_EQ(m_Producer.GetArchivedContainers(), 2u);
}

TEST_F(DataProducerRun, AFlushFlagHandsOverAtOnceAndKindsNeverShareAContainer)
{
    ASSERT_TRUE(m_Producer.Start("{}", 100, 60));
    Queue("{\"n\":1}");
    Queue("{\"n\":2}", kEventFlagFlush);
    Queue("{\"line\":1}", 0, 2);
    Queue("{\"n\":3}");
    ASSERT_TRUE(m_Producer.Shutdown());
    EXPECT_FALSE(m_Producer.Shutdown());
    Drain();
    ASSERT_EQ(m_Listener.ready.size(), 3u);
    EXPECT_EQ(m_Listener.ready[0].size(), 2u);
    EXPECT_EQ(m_Listener.ready[1], std::vector<std::string>{"{\"line\":1}"});
    EXPECT_EQ(m_Listener.groups[1], "2");
    EXPECT_EQ(m_Listener.ready[2], std::vector<std::string>{"{\"n\":3}"});
    EXPECT_EQ(m_Listener.groups[2], "");
}

TEST_F(DataProducerRun, AHeaderChangeStartsANewContainerAndSaveFlagsTellTheStart)
{
    ASSERT_TRUE(m_Producer.Start("{\"s\":1}", 100, 60));
    Queue("{\"n\":1}", kEventFlagSave);
    Drain();
    EXPECT_EQ(m_Listener.started, std::vector<size_t>{1});
    m_Producer.SetSessionHeader("{\"s\":2}");
    Queue("{\"n\":2}");
    Drain();
    ASSERT_EQ(m_Listener.ready.size(), 1u);
    EXPECT_EQ(m_Listener.headers[0], "{\"s\":1}");
    m_Producer.Stop();
    Drain();
    ASSERT_EQ(m_Listener.ready.size(), 2u);
    EXPECT_EQ(m_Listener.headers[1], "{\"s\":2}");
}

TEST_F(DataProducerRun, TheTimerFiresOnlyWhileRunningAndStoppedProducersRefuse)
{
    ASSERT_TRUE(m_Producer.Start("{}", 100, 5));
    Queue("{\"n\":1}");
    Drain();
    ASSERT_TRUE(m_Producer.Pause());
    m_Clock.AdvanceSeconds(10);
    m_Producer.Tick();
    Drain();
    EXPECT_TRUE(m_Listener.ready.empty());
    // Starting again sets the header anew: the next event hands the paused container over.
    ASSERT_TRUE(m_Producer.Start("{}", 100, 5));
    Queue("{\"n\":2}");
    Drain();
    ASSERT_EQ(m_Listener.ready.size(), 1u);
    m_Clock.AdvanceSeconds(4);
    m_Producer.Tick();
    Drain();
    EXPECT_EQ(m_Listener.ready.size(), 1u);
    m_Clock.AdvanceSeconds(1);
    m_Producer.Tick();
    Drain();
    ASSERT_EQ(m_Listener.ready.size(), 2u);
    EXPECT_EQ(m_Listener.ready[1], std::vector<std::string>{"{\"n\":2}"});

    m_Producer.Stop();
    QueuedEvent* refused = QueuedEvent::Create("x", "{}");
    EXPECT_FALSE(m_Producer.QueueEvent(refused));
    EXPECT_EQ(refused->refCount.load(), 1);
    refused->Release();
    QueuedEvent* accepted = QueuedEvent::Create("stats", "{}", kEventFlagAcceptWhileStopped | kEventFlagFlush);
    EXPECT_TRUE(m_Producer.QueueEvent(accepted));
    accepted->Release();
    Drain();
    EXPECT_EQ(m_Listener.ready.size(), 3u);
}
