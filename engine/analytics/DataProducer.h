// The queue between the analytics service, which makes events, and the dispatcher, which uploads
// them. Two event containers; one is filled at a time and handed over (saved, then given to the
// listener) when full, when an event asks, when the header or the group changes, or when its flush
// timer runs out. Event handling runs as jobs on the analytics worker; other threads only post
// jobs, set the pending header under the mutex, or tick the timer.
#pragma once
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include "engine/analytics/AnalyticsStats.h"
#include "engine/analytics/EventContainer.h"

class CloudJobWorker;
struct QueuedEvent;

class IDataProducerListener
{
public:
    virtual ~IDataProducerListener() = default;
    // A container got its first event and was saved at once (flag bit 1).
    virtual void OnContainerStarted(EventContainer* container) = 0;
    // A container is handed over; setting its `kept` flag keeps it in use.
    virtual void OnContainerReady(EventContainer* container) = 0;
};

class DataProducer
{
public:
    enum State : int32_t
    {
        kOff = 0,
        kRunning = 1,
        kPaused = 2,
        kReady = 3,
    };

    explicit DataProducer(IDataProducerListener* listener) : m_Listener(listener) {}

    bool Initialize(const std::string& archiveFolder, CloudJobWorker* worker);
    bool Start(const std::string& sessionHeader, int32_t maxEventsPerContainer, int32_t flushSeconds);
    bool Pause();
    bool Stop();
    bool Shutdown();
    // Takes a reference when accepted; a refused event stays the caller's.
    bool QueueEvent(QueuedEvent* event);
    void SetSessionHeader(const std::string& text);
    // Main thread, regularly: fires the flush timer (elapsed seconds of the engine clock).
    void Tick();
    // Worker: hands the open container over.
    void Flush();

    int32_t GetState() const { return m_State.load(std::memory_order_acquire); }
    uint64_t GetQueuedEvents() const { return queuedEvents; }
    uint64_t GetArchivedContainers() const { return archivedContainers; }
    const std::map<std::string, uint64_t>& GetQueuedEventNames() const { return queuedEventNames; }
    EventContainer& GetContainer(int index) { return m_Containers[index]; }
    // Worker: the producer's part of the "dispatcherStats" parameters.
    void WriteStats(AnalyticsStatsWriter& parameters) const;

private:
    static constexpr int32_t kNoContainer = 2;

    struct Job
    {
        DataProducer* producer;
        QueuedEvent* event;   // null for a flush job
    };
    static void RunJob(void* job);
    static void DropJob(void* job);
    void PostFlushJob();
    void FlushJob();
    bool AddEvent(QueuedEvent& event);
    bool OpenContainer();
    void HandOver(EventContainer& container);
    uint32_t NowSeconds() const;

    std::atomic<int32_t> m_State{kOff};
    int32_t m_MaxEventsPerContainer = 1;
    int32_t m_FlushSeconds = 0;
    bool m_HeaderChanged = false;
    std::string pendingHeader;
    std::mutex m_Mutex;
    CloudJobWorker* m_Worker = nullptr;
    IDataProducerListener* m_Listener;
    EventContainer m_Containers[2];
    int32_t m_Current = kNoContainer;
    std::atomic<int32_t> flushTimer{0};
    std::atomic<bool> flushRequested{false};
    std::atomic<uint32_t> flushTimerStart{0};
    uint64_t queuedEvents = 0;
    uint64_t archivedContainers = 0;
    std::map<std::string, uint64_t> queuedEventNames;
};
