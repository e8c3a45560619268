#include "engine/analytics/DataProducer.h"
#include "engine/analytics/CloudJobWorker.h"
#include "engine/analytics/QueuedEvent.h"
#include "engine/core/time/Clock.h"

bool DataProducer::Initialize(const std::string& archiveFolder, CloudJobWorker* worker)
{
    if (GetState() != kOff)
        return false;
    m_Worker = worker;
    m_Current = kNoContainer;
    for (EventContainer& container : m_Containers)
    {
        container.Reset();
        container.SetFolder(archiveFolder);
    }
    queuedEvents = 0;
    archivedContainers = 0;
    queuedEventNames.clear();
    m_State.store(kReady, std::memory_order_release);
    return true;
}

bool DataProducer::Start(const std::string& sessionHeader, int32_t maxEventsPerContainer, int32_t flushSeconds)
{
    int32_t state = GetState();
    if (state == kOff)
        return false;
    if (state == kRunning)
        return true;
    m_MaxEventsPerContainer = maxEventsPerContainer;
    m_FlushSeconds = flushSeconds;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        pendingHeader = sessionHeader;
        m_HeaderChanged = true;
    }
    flushTimer.exchange(0);
    flushRequested.store(false);
    m_State.store(kRunning, std::memory_order_release);
    PostFlushJob();
    return true;
}

bool DataProducer::Pause()
{
    int32_t expected = kRunning;
    return m_State.compare_exchange_strong(expected, kPaused);
}

bool DataProducer::Stop()
{
    int32_t state = GetState();
    if (state != kRunning && state != kPaused)
        return false;
    m_State.store(kReady, std::memory_order_release);
    PostFlushJob();
    return true;
}

bool DataProducer::Shutdown()
{
    if (GetState() == kOff)
        return false;
    m_State.store(kOff, std::memory_order_release);
    PostFlushJob();
    return true;
}

bool DataProducer::QueueEvent(QueuedEvent* event)
{
    int32_t state = GetState();
    if (state != kRunning && state != kPaused && (event->flags & kEventFlagAcceptWhileStopped) == 0)
        return false;
    event->owner = this;
    event->AddRef();
    m_Worker->Schedule(&DataProducer::RunJob, new Job{this, event}, &DataProducer::DropJob);
    return true;
}

void DataProducer::SetSessionHeader(const std::string& text)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    pendingHeader = text;
    m_HeaderChanged = true;
}

uint32_t DataProducer::NowSeconds() const
{
    return uint32_t(GetClock().GetSeconds());
}

void DataProducer::Tick()
{
    int32_t timer = flushTimer.load(std::memory_order_acquire);
    if (timer == 0 || GetState() != kRunning)
        return;
    if (int32_t(NowSeconds() - flushTimerStart.load(std::memory_order_acquire)) < timer)
        return;
    flushTimer.exchange(0);
    flushRequested.store(true);
    PostFlushJob();
}

void DataProducer::PostFlushJob()
{
    if (m_Worker != nullptr)
        m_Worker->Schedule(&DataProducer::RunJob, new Job{this, nullptr}, &DataProducer::DropJob);
}

void DataProducer::RunJob(void* data)
{
    Job* job = static_cast<Job*>(data);
    if (job->event != nullptr)
    {
        job->producer->AddEvent(*job->event);
        job->event->Release();
    }
    else
    {
        job->producer->FlushJob();
    }
    delete job;
}

// A job the stopped worker did not take: what it held goes, unrun.
void DataProducer::DropJob(void* data)
{
    Job* job = static_cast<Job*>(data);
    if (job->event != nullptr)
        job->event->Release();
    delete job;
}

void DataProducer::FlushJob()
{
    int32_t state = GetState();
    if ((state != kRunning && state != kPaused) || flushRequested.load())
        Flush();
}

void DataProducer::Flush()
{
    flushTimer.exchange(0);
    flushRequested.store(false);
    if (m_Current == kNoContainer)
        return;
    ++archivedContainers;
    HandOver(m_Containers[m_Current]);
    m_Current = kNoContainer;
}

void DataProducer::HandOver(EventContainer& container)
{
    // A failed save keeps the container dirty; the hand-over happens either way.
    if (container.IsDirty())
        container.Save();
    m_Listener->OnContainerReady(&container);
    if (!container.kept)
        container.Reset();
}

bool DataProducer::OpenContainer()
{
    for (int32_t index = 0; index < 2; ++index)
    {
        EventContainer& container = m_Containers[index];
        if (container.inUse)
            continue;
        std::lock_guard<std::mutex> lock(m_Mutex);
        container.inUse = true;
        container.SetSessionHeader(pendingHeader);
        m_HeaderChanged = false;
        m_Current = index;
        return true;
    }
    m_Current = kNoContainer;
    return false;
}

bool DataProducer::AddEvent(QueuedEvent& event)
{
    // Each pass either adds the event or hands a container over; two passes always suffice, the
    // bound keeps a bad state from looping.
    for (int pass = 0; pass < 4; ++pass)
    {
        if (m_Current == kNoContainer && !OpenContainer())
            return false;
        EventContainer& container = m_Containers[m_Current];
        std::string group = event.kind == 2 ? "2" : std::string();
        if (!group.empty() || !container.GetGroup().empty())
        {
            if (container.GetEventCount() != 0 && group != container.GetGroup())
            {
                Flush();
                continue;
            }
            if (container.GetEventCount() == 0)
                container.SetGroup(group);
        }
        bool headerChanged;
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            headerChanged = m_HeaderChanged;
        }
        if (headerChanged)
        {
            Flush();
            continue;
        }
        ++queuedEvents;
        ++queuedEventNames[event.name];
        container.AddEvent(event.json, event.flags);
        if (int64_t(container.GetEventCount()) >= m_MaxEventsPerContainer || (event.flags & kEventFlagFlush) != 0)
        {
            Flush();
            return true;
        }
        if ((event.flags & kEventFlagSave) != 0)
        {
            container.Save();
            if (container.GetEventCount() == 1)
                m_Listener->OnContainerStarted(&container);
        }
        if (flushTimer.load() == 0)
        {
            flushTimerStart.store(NowSeconds());
            flushTimer.exchange(m_FlushSeconds);
            flushRequested.store(false);
        }
        return true;
    }
    return false;
}

void DataProducer::WriteStats(AnalyticsStatsWriter& parameters) const
{
    parameters.AddUnsigned64("archived_recent_containers", archivedContainers);
    parameters.AddUnsigned64("queued_events", queuedEvents);
    rapidjson::Value names(rapidjson::kObjectType);
    AnalyticsStatsWriter writer{names, parameters.allocator};
    for (const auto& [name, count] : queuedEventNames)
        writer.AddUnsigned64(name, count);
    parameters.AddObject("queued_event_names", names);
}
