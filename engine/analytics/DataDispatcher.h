// Uploads analytics events: gathers events from event containers (first what earlier runs left in
// the archive, oldest first, then what the producer hands over) into batches, posts each batch
// through its REST client and deletes the containers whose events were accepted. Failed batches
// are retried after configurable delays; a 4xx is final. All work runs as jobs on the analytics
// worker; only the response notice, the timer tick and the shut-down wait come from other threads.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>
#include "engine/analytics/AnalyticsStats.h"
#include "engine/analytics/DataProducer.h"
#include "engine/analytics/EventContainer.h"
#include "engine/analytics/RestClient.h"

class CloudJobWorker;

struct DispatchConfig
{
    int32_t kind = 1;                   // payload kind when a container's group names none
    int32_t maxKilobytes = 1;           // "max_kbytes_in_group"; 0: no byte limit
    int32_t maxEvents = 1;              // "max_num_in_group"; 0 counts as 1
    int32_t expirySeconds = 2592000;    // "archived_session_expiry_time_in_sec"; 0: never
    int32_t maxContinuous = 20;         // "max_continuous_request"
    int32_t continuousPauseSeconds = 60;   // "max_continuous_request_timeout_in_sec"
    std::string headerKey = "header";
    std::string commonKey = "common";
    std::string eventsKey = "events";
    std::string objectUrl;              // "events_end_point", kind 1
    std::string lineUrl;                // "events_new_end_point", other kinds
    std::vector<int32_t> retryDelays;   // "dispatch_retry_in_sec"
};

class IDataDispatcherListener
{
public:
    virtual ~IDataDispatcherListener() = default;
    // True when a statistics event was queued (it arrives as a new container).
    virtual bool OnStatsRequested() { return false; }
    virtual void OnRequestSending(const std::string&, const std::string&, uint32_t) {}
    virtual void OnResponse(const std::string&, const std::string&, uint32_t, uint32_t) {}
    virtual void OnContainerQueued(const std::string&, const std::vector<std::string>&, const std::vector<uint32_t>&) {}
};

// A request header the dispatcher sets on every batch: name, value.
typedef std::pair<std::string, std::string> DispatchHeader;

class DataDispatcher : public IDataProducerListener, public IRestDownloaderListener
{
public:
    enum RunState : int32_t
    {
        kRunOff = 0,
        kRunRunning = 1,
        kRunReady = 3,
    };
    enum DispatchState : int32_t
    {
        kIdle = 0,
        kSending = 1,
        kWaiting = 2,
        kStopped = 3,
        kFinished = 4,
    };
    // The longest a shut-down waits for the batch in flight before it is aborted.
    static constexpr double abortPollSeconds = 2.0;

    explicit DataDispatcher(IDataDispatcherListener* listener);
    ~DataDispatcher() override;

    bool Initialize(const std::string& archiveFolder, char* readBuffer, size_t readBufferSize, CloudJobWorker* worker);
    // The worker's next step takes up a copy of CONFIG and the headers: a start while the worker
    // is busy never changes what its step reads.
    bool Start(const DispatchConfig* config, const std::vector<DispatchHeader>& headers);
    bool Stop();
    // Sends what it can, then waits (bounded) until the worker has finished the dispatcher.
    bool Shutdown();
    // On the worker, between its steps.
    void ResetRetryDelay();
    // Main thread: ends a due back-off.
    void Tick();

    void OnContainerStarted(EventContainer* container) override;
    void OnContainerReady(EventContainer* container) override;
    void OnDownloadDone(RestDownloader* downloader) override;

    int32_t GetDispatchState() const { return dispatchState.load(std::memory_order_acquire); }
    // Blocks until the dispatch state is one of the two given, or the time passed.
    bool WaitForDispatchState(int32_t a, int32_t b, double seconds);
    uint32_t GetBackoffSeconds() const { return backoffSeconds.load(std::memory_order_acquire); }
    uint64_t GetStat(const std::string& key) const;
    // The "dispatcherStats" parameters of this dispatcher, in their reporting order.
    void WriteStats(AnalyticsStatsWriter& parameters) const;
    WebRequestRestClient& GetClient() { return m_Client; }

private:
    struct Batch
    {
        int32_t result = 0;
        int32_t kind = 0;
        std::string url;
        std::string payload;
        std::string lastContainerName;
        uint32_t attempts = 0;
        uint32_t eventCount = 0;
        uint32_t badEvents = 0;
        uint64_t sessionKey = 0;
    };

    static void StepJob(void* dispatcher);
    static void AbortJob(void* dispatcher);
    void PostStep();
    void WaitUntilFinished();
    void Step();
    void SetDispatchState(int32_t state);
    int32_t SendNextBatch(uint32_t expired);
    void FillBatch(uint32_t maxEvents, uint64_t maxBytes, std::string& events, std::string& header);
    void ParseGroup(const std::string& group);
    struct AppendedEvents
    {
        uint32_t count = 0;
        uint64_t bytes = 0;
        uint32_t skipped = 0;
    };
    // Joins up to count valid event texts from first on into builder: "," before each for kind 1,
    // "\n" after each otherwise; stops before a text that would reach the byte budget (0: none).
    static AppendedEvents AppendEvents(const std::vector<std::string>& texts, size_t first, uint32_t count, int32_t kind, uint64_t budget,
                                       bool batchHasEvents, std::string& builder);
    void PrepareRequest();
    void PostRequest();
    void OnBatchDelivered();
    void ScheduleRetry();
    int32_t RetryBatch();
    EventContainer* LoadNextContainer();
    bool NextArchivedName(std::string& name);
    void AdvanceArchive();
    bool IsExpired(uint32_t createdSeconds) const;
    void DeleteDelivered(const std::string& name);
    void Count(const char* key, uint64_t amount = 1);
    void Extend(const char* minimumKey, const char* maximumKey, uint64_t value);
    void ResetState();
    void TakeStartRequest();
    static void ResetRetryDelayJob(void* dispatcher);

    const DispatchConfig* m_Config = nullptr;   // the worker's: m_ActiveConfig once started
    DispatchConfig m_ActiveConfig;
    // Handed from Start to the worker.
    std::mutex m_StartMutex;
    bool m_StartRequested = false;
    DispatchConfig m_StartConfig;
    std::vector<DispatchHeader> m_StartHeaders;
    IDataDispatcherListener* m_Listener;
    std::string m_ArchiveFolder;
    std::string openContainerName;
    CloudJobWorker* m_Worker = nullptr;
    std::atomic<int32_t> m_RunState{kRunOff};
    int32_t scanState = 0;
    std::atomic<int32_t> dispatchState{kIdle};
    Batch m_Batch;
    std::atomic<int32_t> m_Result{0};
    char* m_ReadBuffer = nullptr;
    size_t m_ReadBufferSize = 0;
    uint32_t expiredInBatch = 0;
    uint32_t badContainersInBatch = 0;
    uint64_t lastSessionKey = 0;
    uint64_t lastDeliveredSessionKey = 0;
    uint32_t m_PendingExpired = 0;
    uint64_t requestStartMs = 0;
    bool statsReported = false;
    uint32_t retryIndex = 0;
    std::atomic<uint32_t> backoffStart{0};
    std::atomic<uint32_t> backoffSeconds{0};
    uint32_t continuousCount = 0;
    WebRequestRestClient m_Client;
    RestDownloader m_Downloader;
    EventContainer* currentContainer = nullptr;
    EventContainer ownContainer;
    std::vector<std::string> archiveList;
    size_t archiveCursor = 0;
    bool m_HasCursor = false;
    std::vector<std::string> pendingNames;
    std::vector<std::string> deliveredNames;
    mutable std::mutex m_StatsMutex;
    std::map<std::string, uint64_t> m_Stats;
    std::map<int32_t, uint32_t> responseCounts;
    std::map<int32_t, uint64_t> minResponseMs;
    std::map<int32_t, uint64_t> maxResponseMs;
    int32_t lastResponse = 0;
    std::mutex m_StateMutex;
    std::condition_variable m_StateCondition;
    // Held through OnDownloadDone: finishing waits for a response notice in progress, so nothing
    // reaches the dispatcher or its worker after it has finished.
    std::mutex m_ResponseMutex;
};
