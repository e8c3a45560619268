#include "engine/analytics/DataDispatcher.h"
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include "engine/analytics/CloudJobWorker.h"
#include "engine/core/hash/SpookyHash.h"
#include "engine/core/time/Clock.h"

namespace
{
constexpr int32_t kResultFinished = 1;
constexpr int32_t kResultRetry = 2;
constexpr uint32_t kDefaultRetrySeconds = 60;
// Shut-down aborts the batch in flight at most this often before it gives up waiting.
constexpr int kMaximumShutdownAborts = 3;

uint64_t LeadingNumber(const std::string& text)
{
    uint64_t value = 0;
    for (char c : text)
    {
        if (c < '0' || c > '9')
            break;
        value = value * 10 + uint64_t(c - '0');
    }
    return value;
}

uint32_t ElapsedSeconds()
{
    return uint32_t(GetClock().GetSeconds());
}

uint64_t ElapsedMilliseconds()
{
    return GetClock().GetNanoseconds() / 1000000;
}

uint64_t WallMilliseconds()
{
    return uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count());
}

bool IsEventObject(const std::string& text)
{
    return !text.empty() && text.front() == '{' && text.back() == '}';
}

std::string HashHex(const std::string& payload)
{
    uint64_t halves[2] = {0, 0};
    SpookyHash::Hash128(payload.data(), payload.size(), &halves[0], &halves[1]);
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (uint64_t half : halves)
    {
        for (int byte = 0; byte < 8; ++byte)
        {
            uint8_t value = uint8_t(half >> (8 * byte));
            hex.push_back(kDigits[value >> 4]);
            hex.push_back(kDigits[value & 15]);
        }
    }
    return hex;
}
} // namespace

DataDispatcher::DataDispatcher(IDataDispatcherListener* listener) : m_Listener(listener), m_Downloader(this)
{
}

DataDispatcher::~DataDispatcher()
{
    m_Client.Abort();
}

void DataDispatcher::ResetState()
{
    scanState = 0;
    dispatchState.store(kIdle);
    {
        std::lock_guard<std::mutex> lock(m_StatsMutex);
        m_Stats.clear();
    }
    lastSessionKey = lastDeliveredSessionKey = 0;
    m_PendingExpired = 0;
    statsReported = false;
    retryIndex = 0;
    backoffStart.store(0);
    backoffSeconds.store(0);
    continuousCount = 0;
    openContainerName.clear();
    archiveList.clear();
    m_HasCursor = false;
    pendingNames.clear();
    deliveredNames.clear();
    m_Batch = Batch();
    m_Result.store(0);
    ownContainer.Reset();
    if (currentContainer != nullptr && currentContainer != &ownContainer)
        currentContainer->Reset();
    currentContainer = nullptr;
}

bool DataDispatcher::Initialize(const std::string& archiveFolder, char* readBuffer, size_t readBufferSize, CloudJobWorker* worker)
{
    if (m_RunState.load() != kRunOff)
        return false;
    ResetState();
    m_ArchiveFolder = archiveFolder;
    ownContainer.SetFolder(archiveFolder);
    m_ReadBuffer = readBuffer;
    m_ReadBufferSize = readBufferSize;
    m_Worker = worker;
    m_Client.SetDownloader(&m_Downloader);
    m_RunState.store(kRunReady);
    return true;
}

bool DataDispatcher::Start(const DispatchConfig* config, const std::vector<DispatchHeader>& headers)
{
    int32_t state = m_RunState.load();
    if (state == kRunOff)
        return false;
    if (state == kRunRunning)
        return true;
    {
        std::lock_guard<std::mutex> lock(m_StartMutex);
        m_StartConfig = *config;
        m_StartHeaders = headers;
        m_StartRequested = true;
    }
    m_RunState.store(kRunRunning);
    PostStep();
    return true;
}

void DataDispatcher::TakeStartRequest()
{
    std::lock_guard<std::mutex> lock(m_StartMutex);
    if (!m_StartRequested)
        return;
    m_StartRequested = false;
    m_ActiveConfig = m_StartConfig;
    m_Config = &m_ActiveConfig;
    for (const auto& header : m_StartHeaders)
        m_Client.SetRequestHeader(header.first, header.second);
}

bool DataDispatcher::Stop()
{
    if (m_RunState.load() != kRunRunning)
        return false;
    m_RunState.store(kRunReady);
    PostStep();
    return true;
}

bool DataDispatcher::Shutdown()
{
    if (m_RunState.load() == kRunOff)
        return false;
    m_RunState.store(kRunOff);
    PostStep();
    WaitUntilFinished();
    return true;
}

void DataDispatcher::WaitUntilFinished()
{
    // As built the wait had no end while a batch hung; it now aborts the batch every two seconds
    // and gives up after a few rounds.
    for (int abort = 0; abort <= kMaximumShutdownAborts; ++abort)
    {
        if (WaitForDispatchState(kFinished, kFinished, abortPollSeconds))
            return;
        if (GetDispatchState() == kSending)
            m_Worker->Schedule(&DataDispatcher::AbortJob, this);
    }
}

void DataDispatcher::ResetRetryDelay()
{
    if (m_Worker != nullptr)
        m_Worker->Schedule(&DataDispatcher::ResetRetryDelayJob, this);
}

void DataDispatcher::ResetRetryDelayJob(void* data)
{
    DataDispatcher* dispatcher = static_cast<DataDispatcher*>(data);
    dispatcher->retryIndex = 0;
    if (dispatcher->backoffSeconds.load() == 0 || dispatcher->m_Config == nullptr)
        return;
    // The running wait restarts on the first delay, and so does the next failure's.
    dispatcher->ScheduleRetry();
    dispatcher->retryIndex = 0;
}

void DataDispatcher::Tick()
{
    uint32_t backoff = backoffSeconds.load(std::memory_order_acquire);
    if (backoff == 0 || m_RunState.load() != kRunRunning)
        return;
    if (int32_t(ElapsedSeconds() - backoffStart.load(std::memory_order_acquire)) < int32_t(backoff))
        return;
    backoffSeconds.store(0);
    PostStep();
}

void DataDispatcher::PostStep()
{
    m_Worker->Schedule(&DataDispatcher::StepJob, this);
}

void DataDispatcher::StepJob(void* dispatcher)
{
    static_cast<DataDispatcher*>(dispatcher)->Step();
}

void DataDispatcher::AbortJob(void* data)
{
    DataDispatcher* dispatcher = static_cast<DataDispatcher*>(data);
    if (dispatcher->GetDispatchState() != kSending || dispatcher->m_Result.load() != 0)
        return;
    // The aborted request reports nothing once released: it counts as a response of status 0.
    // Abort waits for a request that is finishing; an answer that came in during that wait holds
    // (its own step is posted), so a batch the server accepted is not sent again.
    dispatcher->m_Client.Abort();
    int32_t pending = 0;
    if (dispatcher->m_Result.compare_exchange_strong(pending, kResultRetry))
        dispatcher->Step();
}

void DataDispatcher::SetDispatchState(int32_t state)
{
    // Notified under the lock: a waiter that sees the state may destroy the dispatcher at once,
    // which must not happen while this thread is still in the notice.
    std::lock_guard<std::mutex> lock(m_StateMutex);
    dispatchState.store(state, std::memory_order_release);
    m_StateCondition.notify_all();
}

bool DataDispatcher::WaitForDispatchState(int32_t a, int32_t b, double seconds)
{
    std::unique_lock<std::mutex> lock(m_StateMutex);
    return m_StateCondition.wait_for(lock, std::chrono::duration<double>(seconds), [&] {
        int32_t state = dispatchState.load();
        return state == a || state == b;
    });
}

void DataDispatcher::Step()
{
    TakeStartRequest();
    int32_t state = GetDispatchState();
    int32_t runState = m_RunState.load();
    int32_t next = state;
    switch (state)
    {
    case kWaiting:
        if (runState == kRunOff && scanState != 2)
            next = kStopped;
        else if (backoffSeconds.load() != 0 && runState == kRunRunning)
            next = kWaiting;
        else
            next = RetryBatch();
        break;
    case kSending:
    {
        int32_t result = m_Result.load();
        if (result == kResultRetry)
        {
            if (runState == kRunOff)
                next = kStopped;
            else if (runState == kRunReady)
                next = kSending;
            else
            {
                ScheduleRetry();
                next = kWaiting;
            }
        }
        else if (result == kResultFinished)
        {
            OnBatchDelivered();
            next = (runState == kRunOff && scanState != 2) ? kStopped : SendNextBatch(0);
        }
        break;
    }
    case kIdle:
        next = SendNextBatch(0);
        break;
    default:
        return;
    }
    SetDispatchState(next);
    if (runState != kRunOff || (next != kIdle && next != kStopped))
        return;
    if (scanState != 0 && !statsReported)
    {
        statsReported = true;
        bool queued = m_Listener != nullptr && m_Listener->OnStatsRequested();
        if (next != kStopped && queued)
            return;
    }
    m_Client.Abort();
    std::lock_guard<std::mutex> lock(m_ResponseMutex);
    SetDispatchState(kFinished);
}

void DataDispatcher::Count(const char* key, uint64_t amount)
{
    std::lock_guard<std::mutex> lock(m_StatsMutex);
    m_Stats[key] += amount;
}

void DataDispatcher::Extend(const char* minimumKey, const char* maximumKey, uint64_t value)
{
    std::lock_guard<std::mutex> lock(m_StatsMutex);
    uint64_t& maximum = m_Stats[maximumKey];
    maximum = std::max(maximum, value);
    auto minimum = m_Stats.find(minimumKey);
    if (minimum == m_Stats.end())
        m_Stats[minimumKey] = value;
    else
        minimum->second = std::min(minimum->second, value);
}

uint64_t DataDispatcher::GetStat(const std::string& key) const
{
    std::lock_guard<std::mutex> lock(m_StatsMutex);
    auto found = m_Stats.find(key);
    return found != m_Stats.end() ? found->second : 0;
}

void DataDispatcher::WriteStats(AnalyticsStatsWriter& parameters) const
{
    struct Entry
    {
        const char* key;
        bool wide;
    };
    static const Entry kCounts[] = {
        {"found_past_containers", false}, {"received_recent_containers", false}, {"dispatched_bytes", true},
        {"min_dispatched_bytes", true}, {"max_dispatched_bytes", true}, {"dispatched_events", false},
        {"min_dispatched_events", false}, {"max_dispatched_events", false}, {"dispatched_containers", false},
        {"dispatched_sessions", false}, {"max_retries", false}, {"sessions", false}, {"containers", false},
        {"events", false}, {"bad_containers", false}, {"expired_containers", false}, {"bad_events", false},
        {"dropped_bad_events", false}, {"dropped_containers", false}, {"max_continuous_request", false},
        {"continuous_limit_reached", false},
    };
    std::lock_guard<std::mutex> lock(m_StatsMutex);
    for (const Entry& entry : kCounts)
    {
        auto found = m_Stats.find(entry.key);
        uint64_t value = found != m_Stats.end() ? found->second : 0;
        if (entry.wide)
            parameters.AddUnsigned64(entry.key, value);
        else
            parameters.AddInt32(entry.key, value);
    }
    // Per status code, keyed by its decimal text.
    auto addByCode = [&parameters](const char* key, const auto& table, bool wide) {
        rapidjson::Value child(rapidjson::kObjectType);
        AnalyticsStatsWriter writer{child, parameters.allocator};
        for (const auto& [code, value] : table)
        {
            if (wide)
                writer.AddUnsigned64(std::to_string(code), value);
            else
                writer.AddInt32(std::to_string(code), value);
        }
        parameters.AddObject(key, child);
    };
    addByCode("response", responseCounts, false);
    addByCode("min_response_in_ms", minResponseMs, true);
    addByCode("max_response_in_ms", maxResponseMs, true);
    parameters.AddSigned32("last_response", lastResponse);
}

int32_t DataDispatcher::SendNextBatch(uint32_t expired)
{
    if (m_Config == nullptr)
        return kIdle;
    expiredInBatch = expired;
    badContainersInBatch = 0;
    std::string events;
    std::string header;
    uint32_t maxEvents = m_Config->maxEvents <= 0 ? 1 : uint32_t(m_Config->maxEvents);
    FillBatch(maxEvents, uint64_t(m_Config->maxKilobytes > 0 ? m_Config->maxKilobytes : 0) * 1024, events, header);
    m_PendingExpired += expiredInBatch;
    Count("expired_containers", expiredInBatch);
    Count("bad_containers", badContainersInBatch);
    if (m_Batch.eventCount == 0)
    {
        continuousCount = 0;
        Count("bad_events", m_Batch.badEvents);
        return kIdle;
    }
    std::string& payload = m_Batch.payload;
    if (m_Batch.kind == 1)
    {
        payload = "{";
        if (!header.empty())
            payload += "\"" + m_Config->headerKey + "\":" + header;
        if (!events.empty())
            payload += (header.empty() ? "\"" : ",\"") + m_Config->eventsKey + "\":" + events;
        payload += "}";
    }
    else if (m_Batch.kind == 3)
    {
        payload = events;
    }
    else
    {
        payload = header.empty() ? std::string() : "{\"" + m_Config->commonKey + "\":" + header + "}\n";
        payload += events;
    }
    Count("events", m_Batch.eventCount);
    Count("bad_events", m_Batch.badEvents);
    ++continuousCount;
    PrepareRequest();
    m_PendingExpired = 0;
    if (m_RunState.load() != kRunOff && m_Config->maxContinuous != 0 && m_Config->continuousPauseSeconds != 0 &&
        continuousCount > uint32_t(m_Config->maxContinuous))
    {
        Count("continuous_limit_reached");
        continuousCount = 1;
        backoffStart.store(ElapsedSeconds());
        backoffSeconds.store(uint32_t(m_Config->continuousPauseSeconds));
        return kWaiting;
    }
    PostRequest();
    return kSending;
}

void DataDispatcher::FillBatch(uint32_t maxEvents, uint64_t maxBytes, std::string& events, std::string& header)
{
    m_Batch = Batch();
    m_Result.store(0);
    std::string batchGroup;
    uint64_t bytes = 0;
    for (;;)
    {
        if (currentContainer == nullptr)
            currentContainer = LoadNextContainer();
        if (maxEvents == 0 || m_Batch.kind == 3 || (maxBytes != 0 && bytes >= maxBytes) || currentContainer == nullptr)
            break;
        EventContainer& container = *currentContainer;
        uint64_t key = container.SessionKey();
        if (key != lastSessionKey)
        {
            lastSessionKey = key;
            Count("sessions");
        }
        if (m_Batch.eventCount > 0 && key != m_Batch.sessionKey)
            break;
        m_Batch.sessionKey = key;
        const std::string& group = container.GetGroup();
        if (m_Batch.eventCount > 0 && group != batchGroup)
            break;
        batchGroup = group;
        if (header.empty())
            header = container.GetSessionHeader();
        ParseGroup(group);

        const std::vector<std::string>& texts = container.GetContent().events;
        size_t start = size_t(std::min<uint64_t>(container.progress, texts.size()));
        size_t index = start;
        uint32_t taken = 0, skipped = 0;
        uint64_t appended = 0;
        if (m_Batch.kind == 3)
        {
            if (index < texts.size())
            {
                events = texts[index++];
                appended = events.size();
                taken = 1;
            }
        }
        else
        {
            uint64_t budget = maxBytes == 0 ? 0 : maxBytes - bytes;
            AppendedEvents added = AppendEvents(texts, index, maxEvents, m_Batch.kind, budget, m_Batch.eventCount > 0, events);
            taken = added.count;
            appended = added.bytes;
            skipped = added.skipped;
            index += taken + skipped;
        }
        m_Batch.eventCount += taken;
        m_Batch.badEvents += skipped;
        m_Batch.lastContainerName = container.GetName();
        if (index < texts.size())
        {
            container.inUse = true;
            container.kept = true;
            container.progress = index;
            if (taken + skipped == 0)
                break;
        }
        else
        {
            deliveredNames.push_back(container.GetName());
            container.Reset();
            currentContainer = nullptr;
            AdvanceArchive();
        }
        maxEvents -= taken;
        bytes += appended;
    }
    if (m_Batch.url.empty())
        m_Batch.url = m_Batch.kind == 1 ? m_Config->objectUrl : m_Config->lineUrl;
}

DataDispatcher::AppendedEvents DataDispatcher::AppendEvents(const std::vector<std::string>& texts, size_t first, uint32_t count, int32_t kind,
                                                            uint64_t budget, bool batchHasEvents, std::string& builder)
{
    AppendedEvents added;
    for (size_t index = first; index < texts.size() && added.count < count; ++index)
    {
        const std::string& text = texts[index];
        if (!IsEventObject(text))
        {
            ++added.skipped;
            continue;
        }
        // The first event of a batch is always taken, whatever its size.
        bool separator = added.count > 0 || batchHasEvents;
        if (separator && budget != 0 && added.bytes + text.size() >= budget)
            break;
        if (kind == 1)
        {
            if (separator)
            {
                builder += ',';
                ++added.bytes;
            }
            builder += text;
            added.bytes += text.size();
        }
        else
        {
            builder += text;
            builder += '\n';
            added.bytes += text.size() + 1;
        }
        ++added.count;
    }
    return added;
}

void DataDispatcher::ParseGroup(const std::string& group)
{
    int32_t kind = m_Config->kind;
    if (!group.empty())
    {
        char* end = nullptr;
        long value = std::strtol(group.c_str(), &end, 10);
        kind = (end != group.c_str() && value >= 0 && value <= 3) ? int32_t(value) : m_Config->kind;
    }
    m_Batch.kind = kind;
    size_t bar = group.find('|');
    if (bar != std::string::npos)
        m_Batch.url = group.substr(bar + 1);
}

void DataDispatcher::PrepareRequest()
{
    m_Client.SetUrl(m_Batch.url);
    m_Client.SetRequestHeader("Accept", "*/*");
    m_Client.SetRequestHeader("Content-Type", "application/json");
    m_Client.SetRequestHeader("event_count", std::to_string(m_Batch.eventCount));
    m_Client.SetPostData(m_Batch.payload.data(), m_Batch.payload.size());
    m_Client.SetRequestHeader("data_block_id", HashHex(m_Batch.payload));
    m_Client.SetRequestHeader("expired_session_dropped", std::to_string(m_PendingExpired));
}

void DataDispatcher::PostRequest()
{
    ++m_Batch.attempts;
    m_Client.SetRequestHeader("data_retry_count", std::to_string(m_Batch.attempts));
    m_Client.SetRequestHeader("continuous_request", std::to_string(continuousCount));
    m_Client.SetRequestHeader("request_ts", std::to_string(WallMilliseconds()));
    requestStartMs = ElapsedMilliseconds();
    {
        std::lock_guard<std::mutex> lock(m_StatsMutex);
        uint64_t& maxContinuous = m_Stats["max_continuous_request"];
        maxContinuous = std::max<uint64_t>(maxContinuous, continuousCount);
    }
    if (m_Listener != nullptr)
        m_Listener->OnRequestSending(m_Batch.payload, m_Batch.url, m_Batch.attempts);
    m_Result.store(0);
    m_Downloader.Reset();
    // A request that cannot start never reports: it counts as a response of status 0.
    if (m_Client.Post())
    {
        m_Result.store(kResultRetry);
        PostStep();
    }
}

void DataDispatcher::OnDownloadDone(RestDownloader* downloader)
{
    std::lock_guard<std::mutex> responseLock(m_ResponseMutex);
    if (GetDispatchState() == kFinished)
        return;
    bool aborted = downloader->IsFailed();
    int32_t code = int32_t(m_Client.GetResponseCode());
    uint64_t elapsed = ElapsedMilliseconds() - requestStartMs;
    {
        std::lock_guard<std::mutex> lock(m_StatsMutex);
        lastResponse = code;
        ++responseCounts[code];
        uint64_t& maximum = maxResponseMs[code];
        maximum = std::max(maximum, elapsed);
        uint64_t& minimum = minResponseMs[code];
        if (minimum == 0 || (elapsed != 0 && minimum > elapsed))
            minimum = elapsed;
    }
    bool finished = (code >= 1 && code <= 499 && !aborted) || (code >= 400 && code <= 499);
    m_Result.store(finished ? kResultFinished : kResultRetry);
    if (m_Listener != nullptr)
        m_Listener->OnResponse(m_Batch.payload, m_Batch.url, m_Batch.attempts, uint32_t(code));
    PostStep();
}

void DataDispatcher::OnBatchDelivered()
{
    Count("dispatched_events", m_Batch.eventCount);
    Count("dropped_bad_events", m_Batch.badEvents);
    Count("dispatched_bytes", m_Batch.payload.size());
    Extend("min_dispatched_bytes", "max_dispatched_bytes", m_Batch.payload.size());
    Extend("min_dispatched_events", "max_dispatched_events", m_Batch.eventCount);
    Count("dispatched_containers", deliveredNames.size());
    if (m_Batch.sessionKey != lastDeliveredSessionKey)
    {
        lastDeliveredSessionKey = m_Batch.sessionKey;
        Count("dispatched_sessions");
    }
    {
        std::lock_guard<std::mutex> lock(m_StatsMutex);
        uint64_t& retries = m_Stats["max_retries"];
        retries = std::max<uint64_t>(retries, m_Batch.attempts);
    }
    if (currentContainer != nullptr && currentContainer->progress != 0)
        currentContainer->WriteProgress();
    for (const std::string& name : deliveredNames)
        DeleteDelivered(name);
    deliveredNames.clear();
    backoffSeconds.store(0);
    retryIndex = 0;
    m_Result.store(0);
}

void DataDispatcher::ScheduleRetry()
{
    uint32_t seconds = kDefaultRetrySeconds;
    const std::vector<int32_t>& delays = m_Config->retryDelays;
    if (!delays.empty() && retryIndex < delays.size() && delays[retryIndex] > 0)
        seconds = uint32_t(delays[retryIndex]);
    if (retryIndex + 1 < delays.size())
        ++retryIndex;
    backoffStart.store(ElapsedSeconds());
    backoffSeconds.store(seconds);
}

int32_t DataDispatcher::RetryBatch()
{
    if (!IsExpired(uint32_t(LeadingNumber(m_Batch.lastContainerName) / 100000)))
    {
        PostRequest();
        return kSending;
    }
    if (currentContainer != nullptr && currentContainer->kept)
    {
        currentContainer->Reset();
        currentContainer = nullptr;
    }
    uint32_t dropped = uint32_t(deliveredNames.size());
    for (const std::string& name : deliveredNames)
        DeleteDelivered(name);
    deliveredNames.clear();
    return SendNextBatch(dropped);
}

bool DataDispatcher::IsExpired(uint32_t created) const
{
    uint32_t now = uint32_t(EventContainerNow());
    return created >= 1 && created <= now && m_Config != nullptr && m_Config->expirySeconds != 0 &&
           now - created >= uint32_t(m_Config->expirySeconds);
}

EventContainer* DataDispatcher::LoadNextContainer()
{
    std::string name;
    while (NextArchivedName(name))
    {
        ownContainer.Reset();
        struct stat info;
        if (IsExpired(uint32_t(LeadingNumber(name) / 100000)))
            ++expiredInBatch;
        else if (::lstat((m_ArchiveFolder + "/" + name + "/d").c_str(), &info) == 0)
            Count("dropped_containers");
        else if (ownContainer.Load(name, m_ReadBuffer, m_ReadBufferSize))
            return &ownContainer;
        else
            ++badContainersInBatch;
        DeleteDelivered(name);
        AdvanceArchive();
    }
    return nullptr;
}

bool DataDispatcher::NextArchivedName(std::string& name)
{
    if (scanState == 0)
    {
        scanState = 1;
        archiveList.clear();
        if (DIR* folder = ::opendir(m_ArchiveFolder.c_str()))
        {
            while (dirent* entry = ::readdir(folder))
            {
                std::string entryName = entry->d_name;
                struct stat info;
                if (EventContainer::IsPlainName(entryName) && ::lstat((m_ArchiveFolder + "/" + entryName).c_str(), &info) == 0 &&
                    S_ISDIR(info.st_mode))
                    archiveList.push_back(entryName);
            }
            ::closedir(folder);
        }
        std::stable_sort(archiveList.begin(), archiveList.end(),
                         [](const std::string& a, const std::string& b) { return LeadingNumber(a) < LeadingNumber(b); });
        archiveList.erase(std::unique(archiveList.begin(), archiveList.end(),
                                        [](const std::string& a, const std::string& b) { return LeadingNumber(a) == LeadingNumber(b); }),
                            archiveList.end());
        Count("found_past_containers", archiveList.size());
        archiveCursor = 0;
        m_HasCursor = !archiveList.empty();
    }
    if (scanState == 1)
    {
        if (m_HasCursor)
        {
            if (archiveList[archiveCursor] != openContainerName)
            {
                name = archiveList[archiveCursor];
                return true;
            }
            // The container the producer is filling ends the scan.
            archiveList.clear();
            m_HasCursor = false;
        }
        scanState = 2;
    }
    if (pendingNames.empty())
        return false;
    name = pendingNames.front();
    return true;
}

void DataDispatcher::AdvanceArchive()
{
    if (scanState == 2)
    {
        if (!pendingNames.empty())
            pendingNames.erase(pendingNames.begin());
    }
    else if (m_HasCursor && ++archiveCursor >= archiveList.size())
    {
        archiveList.clear();
        m_HasCursor = false;
    }
    Count("containers");
}

// The "d" marker first, so a half-deleted container counts as done on the next scan; then the
// folder's plain entries. Links are removed, never followed, and nothing outside the folder goes.
void DataDispatcher::DeleteDelivered(const std::string& name)
{
    if (!EventContainer::IsPlainName(name))
        return;
    std::string path = m_ArchiveFolder + "/" + name;
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return;
    int marker = ::open((path + "/d").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (marker >= 0)
        ::close(marker);
    if (DIR* folder = ::opendir(path.c_str()))
    {
        while (dirent* entry = ::readdir(folder))
        {
            std::string entryName = entry->d_name;
            if (entryName == "." || entryName == "..")
                continue;
            std::string entryPath = path + "/" + entryName;
            if (::lstat(entryPath.c_str(), &info) == 0 && !S_ISDIR(info.st_mode))
                ::unlink(entryPath.c_str());
        }
        ::closedir(folder);
    }
    ::rmdir(path.c_str());
}

void DataDispatcher::OnContainerStarted(EventContainer* container)
{
    openContainerName = container->GetName();
}

void DataDispatcher::OnContainerReady(EventContainer* container)
{
    if (m_Listener != nullptr)
        m_Listener->OnContainerQueued(container->GetSessionHeader(), container->GetContent().events, container->GetContent().flags);
    openContainerName.clear();
    Count("received_recent_containers");
    pendingNames.push_back(container->GetName());
    if (scanState == 2 && GetDispatchState() == kIdle && pendingNames.size() == 1)
    {
        currentContainer = container;
        SetDispatchState(SendNextBatch(0));
    }
}
