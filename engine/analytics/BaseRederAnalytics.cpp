#include "engine/analytics/BaseRederAnalytics.h"
#include <memory>
#include "engine/analytics/AnalyticsTime.h"
#include "engine/analytics/ConfigDocument.h"
#include "engine/analytics/ConfigStore.h"
#include "engine/analytics/RederConnectSettings.h"
#include "engine/core/jobs/BackgroundJobQueue.h"
#include "engine/core/system/HostFacts.h"
#include "engine/core/system/HostUserDefaults.h"
#include "engine/core/time/Clock.h"
#include "engine/core/version/EngineVersion.h"
#include "engine/player/services/PlayerUtilities.h"
#include "engine/files/ApplicationFolders.h"

using namespace RederEngine::Analytics;

namespace
{
const char kValuesPreference[] = "reder.analytics_values";

// Main-thread jobs find their service by token: a job queued before the service went away
// finds nothing.
std::mutex g_LiveMutex;
std::map<uint64_t, BaseRederAnalytics*> g_LiveServices;
uint64_t g_NextToken = 1;

struct MainThreadJob
{
    uint64_t token;
    void (*job)(BaseRederAnalytics&);
};

void RunMainThreadJob(void* data)
{
    std::unique_ptr<MainThreadJob> job(static_cast<MainThreadJob*>(data));
    BaseRederAnalytics* service = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_LiveMutex);
        auto found = g_LiveServices.find(job->token);
        if (found != g_LiveServices.end())
            service = found->second;
    }
    if (service)
        job->job(*service);
}

uint64_t MonotonicMicroseconds()
{
    return GetClock().GetNanoseconds() / 1000u;
}

std::string EngineVersionText()
{
    return GetEngineVersionString();
}

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}
} // namespace

BaseRederAnalytics::BaseRederAnalytics() : m_Store(new ConfigStore()), continuousEvents(*this)
{
    clockOrigin = MonotonicMicroseconds();
    std::lock_guard<std::mutex> lock(g_LiveMutex);
    m_JobToken = g_NextToken++;
    g_LiveServices[m_JobToken] = this;
}

BaseRederAnalytics::~BaseRederAnalytics()
{
    {
        std::lock_guard<std::mutex> lock(g_LiveMutex);
        g_LiveServices.erase(m_JobToken);
    }
    m_Store->SectionListeners("connect").UnregisterCallback(&BaseRederAnalytics::OnConnectSection, this);
    m_Dispatcher.SetListener(nullptr);
    m_Dispatcher.Shutdown();
    for (QueuedEvent* event : pendingEvents)
        event->Release();
    m_Store->Release();
}

void BaseRederAnalytics::PostMainThread(void (*job)(BaseRederAnalytics&))
{
    GetBackgroundJobQueue()->ScheduleMainThreadJob(&RunMainThreadJob, new MainThreadJob{m_JobToken, job});
}

bool BaseRederAnalytics::AcceptEndPoint(const std::string& candidate, const std::string& projectUrl)
{
    if (StartsWith(projectUrl, "https://"))
        return StartsWith(candidate, "https://");
    return StartsWith(candidate, "https://") || StartsWith(candidate, "http://");
}

ConfigValue BaseRederAnalytics::GetConfig()
{
    std::lock_guard<std::recursive_mutex> lock(m_ConfigMutex);
    return m_Config;
}

bool BaseRederAnalytics::IsConfigEnabled()
{
    std::lock_guard<std::recursive_mutex> lock(m_ConfigMutex);
    return m_Config.enabled;
}

bool BaseRederAnalytics::IsConfigLimitingUserTracking()
{
    std::lock_guard<std::recursive_mutex> lock(m_ConfigMutex);
    return m_Config.limit_user_tracking;
}

size_t BaseRederAnalytics::GetPendingEventCount()
{
    std::lock_guard<std::mutex> lock(pendingMutex);
    return pendingEvents.size();
}

const std::string& BaseRederAnalytics::GetUserId()
{
    static const std::string kNone;
    return kNone;
}

// ---- states

int32_t BaseRederAnalytics::CanEnterState(int32_t target) const
{
    int32_t current = GetState();
    if (target == current)
        return -1;
    switch (current)
    {
        case kNotStarted:
        case kStopped:
            return target == kInitialized ? target : -1;
        case kInitialized:
            if (target == kPaused)
                return -1;
            return target == kRunning ? kRequestingConfig : target;
        case kRequestingConfig:
            return target == kRunning && !m_Enabled.load() ? kPaused : target;
        case kPaused:
            if (target == kRunning)
                return configApplied.load() && !m_NewSession ? kRunning : kRequestingConfig;
            return target;
        default:
            return target;
    }
}

bool BaseRederAnalytics::RequestState(int32_t target)
{
    if (inStateChange)
        return false;
    inStateChange = true;
    int32_t next = CanEnterState(target);
    switch (next)
    {
        case kInitialized: OnInitialize(); break;
        case kRequestingConfig: OnRequestConfig(); break;
        case kRunning: OnStart(); break;
        case kPaused: OnPause(); break;
        case kStopped: OnStop(); break;
        default: break;
    }
    inStateChange = false;
    return next >= 0;
}

void BaseRederAnalytics::OnSessionStateChanged(int32_t sessionState, uint64_t sessionId, uint64_t, uint64_t sessionCount, int32_t reason)
{
    if (sessionState == 2)
    {
        RequestState(kPaused);
        return;
    }
    if (sessionState == 0)
    {
        if (reason == 3)
            RequestState(kPaused);
        else
            Shutdown();
        return;
    }
    m_NewSession = sessionId != commonHeader.sessionid;
    commonHeader.sessionid = sessionId;
    commonHeader.session_count = sessionCount;
    int32_t state = GetState();
    bool sameProject = false;
    if (state != kNotStarted && state != kStopped)
    {
        sameProject = cloudProjectId == GetAnalyticsProjectFacts().cloudProjectId;
        if (!sameProject)
            Shutdown();
    }
    if (!sameProject && !InitializeFromSettings())
        return;
    RequestState(kRunning);
}

bool BaseRederAnalytics::InitializeFromSettings()
{
    const RederConnectSettings* settings = GetRederConnectSettings();
    if (!settings)
        return false;
    const AnalyticsProjectFacts& facts = GetAnalyticsProjectFacts();
    int32_t initMode = -1;
    if (settings->testMode)
        initMode = settings->testInitMode;
    else if (!facts.interactive)
        return false;
    if (settings->configUrl.empty() || settings->eventsUrl.empty())
        return false;
    initFlags = initMode >= 0 && initMode <= 2 ? uint32_t(initMode) : 0u;
    m_ConfigUrl = settings->configUrl;
    m_EventsUrl = settings->secondaryEventsUrl.empty() ? settings->eventsUrl : settings->secondaryEventsUrl;
    newEventsUrl = settings->eventsUrl;
    cloudProjectId = facts.cloudProjectId;
    InitializeService(cloudProjectId, WordsToHex(facts.productGuid), initFlags);
    return true;
}

void BaseRederAnalytics::InitializeService(const std::string& cloudProjectId, const std::string& localProjectId, uint32_t flags)
{
    m_AppId = cloudProjectId.empty() ? "local." + localProjectId : cloudProjectId;
    projectId = cloudProjectId;
    m_LocalProjectId = localProjectId;
    initFlags = flags;
    RequestState(kInitialized);
}

void BaseRederAnalytics::OnInitialize()
{
    StoreState(kInitialized);
    configApplied = false;
    commonHeader.appid = m_AppId;
    commonHeader.sdk_ver = "u" + EngineVersionText();
    commonHeader.platform = GetRuntimePlatformName();
    commonHeader.platformid = GetRuntimePlatform();
    commonHeader.localprojectid = m_LocalProjectId;
    commonHeader.debug_device = GetAnalyticsProjectFacts().developmentBuild;
    commonHeader.userid = GetUserId();
    commonHeader.service_disabled = !HasEnabledServices();
    filesAvailable = !m_BaseFolder.empty() || !std::string(GetPersistentDataPathApplicationSpecific().c_str()).empty();
    if (!m_Dispatcher.IsInitialized())
    {
        SelectServiceType();
        ConfigStore::SectionCallbacks& connect = m_Store->SectionListeners("connect");
        if (!connect.IsRegistered(&BaseRederAnalytics::OnConnectSection, this))
            connect.RegisterCallback(&BaseRederAnalytics::OnConnectSection, this);
    }
    m_Dispatcher.Initialize(m_AppId, initFlags);
    m_Dispatcher.SetListener(this);
    continuousEvents.MarkStarted();
}

void BaseRederAnalytics::OnRequestConfig()
{
    int32_t previous = GetState();
    StoreState(kRequestingConfig);
    // The fetch that the pause interrupted completes the start.
    if (previous == kPaused && !configApplied.load())
        return;
    configApplied = false;
    fileReadPending = false;
    responseOk = false;
    m_ResponseCode = -1;
    m_Store->ClearHash();
    m_Dispatcher.ReadFileAsync("config");
}

void BaseRederAnalytics::OnFileRead(const std::string&, const std::string& content, bool ok)
{
    if (GetState() == kStopped)
        return;
    m_Store->Update(content, responseOk.load(), ok, m_ResponseCode.load());
    if (!valuesLoaded)
    {
        valuesLoaded = true;
        LoadValues();
    }
    if (!fileReadPending.exchange(true))
        PostMainThread([](BaseRederAnalytics& service) { service.StartConfigRequest(); });
    else if (!configApplied.load())
        PostMainThread([](BaseRederAnalytics& service) { service.OnConfigApplied(); });
}

void BaseRederAnalytics::StartConfigRequest()
{
    if (!configFetchEnabled && configRequestBody.empty())
        return;
    m_Store->NotifyBeforeFetch();
    std::string header;
    WriteConfigRequestHeader(header);
    configRequestBody = header.empty() ? std::string() : header + "\n";
    // On the worker: the download file is opened there, behind the file reads already queued.
    m_Dispatcher.QueueJob(&BaseRederAnalytics::SendConfigRequestJob, this, &BaseRederAnalytics::ConfigRequestDropped);
}

void BaseRederAnalytics::SendConfigRequestJob(void* service)
{
    static_cast<BaseRederAnalytics*>(service)->SendConfigRequest();
}

// Never sent counts as an answer without a status, as a request that cannot start does.
void BaseRederAnalytics::ConfigRequestDropped(void* service)
{
    static_cast<BaseRederAnalytics*>(service)->OnConfigDownloaded("config", std::string(), true, 0);
}

// The dispatcher's REST client runs the transfer on the web request workers, so the worker does
// not wait for the network.
void BaseRederAnalytics::SendConfigRequest()
{
    std::string url;
    {
        std::lock_guard<std::recursive_mutex> lock(m_ConfigMutex);
        url = AcceptEndPoint(m_Config.config_end_point, m_ConfigUrl) ? m_Config.config_end_point : m_ConfigUrl;
    }
    std::vector<std::pair<std::string, std::string>> headers{{"Accept", "*/*"}, {"Content-Type", "application/json"}};
    {
        std::lock_guard<std::mutex> lock(m_ValuesMutex);
        if (!m_Values.config_etag.empty())
            headers.emplace_back("If-None-Match", m_Values.config_etag);
    }
    responseOk = false;
    m_ResponseCode = -1;
    // A request that cannot start counts as an answer without a status: the cached document applies.
    if (!m_Dispatcher.DownloadConfig("config", url, headers, configRequestBody))
        OnConfigDownloaded("config", std::string(), true, 0);
}

void BaseRederAnalytics::OnConfigDownloaded(const std::string&, const std::string& etag, bool, uint32_t statusCode)
{
    if (GetState() == kStopped)
        return;
    if (!etag.empty())
    {
        std::lock_guard<std::mutex> lock(m_ValuesMutex);
        m_Values.config_etag = etag;
    }
    responseOk = statusCode != 0;
    m_ResponseCode = int32_t(statusCode);
    if (!m_Dispatcher.ReadFileAsync("config"))
        OnFileRead("config", std::string(), false);
}

void BaseRederAnalytics::OnConfigApplied()
{
    std::vector<QueuedEvent*> discarded;
    {
        std::lock_guard<std::recursive_mutex> lock(m_ConfigMutex);
        m_Enabled = m_Config.enabled;
        if (m_Config.protocol_version >= 0)
            protocolVersion = uint32_t(m_Config.protocol_version);
        beatIndex = 0;
        beatInterval = m_Config.app_running_timeout_in_sec.empty() ? 3600u : uint32_t(m_Config.app_running_timeout_in_sec[0]);
        continuousEvents.ConfigureEvents(m_Config.events.limits);
    }
    if (!m_Enabled.load())
    {
        std::lock_guard<std::mutex> lock(pendingMutex);
        discarded.swap(pendingEvents);
    }
    for (QueuedEvent* event : discarded)
        event->Release();
    configApplied = true;
    if (GetState() == kRequestingConfig)
        RequestState(kRunning);
}

void BaseRederAnalytics::OnConnectSection(void* service, const char* key, const ConfigDocument& document, bool, bool present)
{
    if (present)
        static_cast<BaseRederAnalytics*>(service)->ApplyConfig(key, document);
}

void BaseRederAnalytics::ApplyConfig(const char* key, const ConfigDocument& document)
{
    std::lock_guard<std::recursive_mutex> lock(m_ConfigMutex);
    ReadConfigSection(key, document.json, m_Config);
}

void BaseRederAnalytics::OnStart()
{
    StoreState(kRunning);
    if (m_NewSession)
        m_Dispatcher.ResetRetryDelay();
    std::string header;
    WriteCommonHeader(commonHeader, header);
    GroupingConfig grouping = GetConfig().session.grouping;
    m_Dispatcher.SetSessionHeader(header);
    m_Dispatcher.StartProducer(header, int32_t(grouping.max_num_in_queue), int32_t(grouping.max_timeout_in_sec));
    std::vector<std::pair<std::string, std::string>> headers;
    if (GetAnalyticsProjectFacts().developmentBuild)
        headers.emplace_back("debug_device", "true");
    FillDispatchConfig();
    m_Dispatcher.StartDispatcher(dispatchConfig, headers);

    bool wasInstalled;
    {
        std::lock_guard<std::mutex> lock(m_ValuesMutex);
        wasInstalled = m_Values.app_installed;
    }
    if (m_NewSession)
    {
        BaseAnalyticsEventWithParam start("appStart", 1);
        start.AddParameter("previous_sessionid", GetPreviousSessionId());
        SendEventNow(start);
        if (!wasInstalled)
        {
            SendVersionEvent("appInstall", EngineVersionText(), GetApplicationVersion());
            std::lock_guard<std::mutex> lock(m_ValuesMutex);
            m_Values.app_installed = true;
        }
    }
    else
    {
        BaseAnalyticsEvent resume("appResume", 1);
        SendEventNow(resume);
    }
    ReportDeviceInfo(wasInstalled);
    SaveValues();
    m_LastFrame = GetClock().GetSeconds();
    continuousEvents.ResetAll();
    std::vector<QueuedEvent*> pending;
    {
        std::lock_guard<std::mutex> lock(pendingMutex);
        pending.swap(pendingEvents);
    }
    for (QueuedEvent* event : pending)
    {
        HandOver(event);
        event->Release();
    }
    m_NewSession = false;
}

void BaseRederAnalytics::FillDispatchConfig()
{
    std::lock_guard<std::recursive_mutex> lock(m_ConfigMutex);
    const GroupingConfig& grouping = m_Config.session.grouping;
    dispatchConfig.objectUrl = AcceptEndPoint(m_Config.events_end_point, m_EventsUrl) ? m_Config.events_end_point : m_EventsUrl;
    dispatchConfig.lineUrl = AcceptEndPoint(m_Config.events_new_end_point, newEventsUrl) ? m_Config.events_new_end_point : newEventsUrl;
    dispatchConfig.kind = 1;
    dispatchConfig.maxEvents = int32_t(grouping.max_num_in_group);
    dispatchConfig.maxKilobytes = int32_t(grouping.max_kbytes_in_group);
    dispatchConfig.expirySeconds = int32_t(grouping.archived_session_expiry_time_in_sec);
    dispatchConfig.maxContinuous = int32_t(grouping.max_continuous_request);
    dispatchConfig.continuousPauseSeconds = int32_t(grouping.max_continuous_request_timeout_in_sec);
    dispatchConfig.retryDelays = m_Config.session.dispatch_retry_in_sec;
}

void BaseRederAnalytics::OnPause()
{
    if (configApplied.load())
    {
        BaseAnalyticsEventWithParam pause("appPause", 1);
        SendReport(pause);
    }
    continuousEvents.FlushAll();
    SaveValues();
    StoreState(kPaused);
    m_Dispatcher.Flush();
    m_Dispatcher.PauseProducer();
}

void BaseRederAnalytics::OnStop()
{
    if (GetState() == kRunning)
    {
        if (configApplied.load())
        {
            BaseAnalyticsEventWithParam running("appRunning", 0);
            SendReport(running);
        }
        SaveValues();
    }
    BaseAnalyticsEvent stop("appStop", 1);
    SendEventNow(stop);
    continuousEvents.FlushAll();
    m_Dispatcher.Flush();
    StoreState(kStopped);
    m_Dispatcher.StopProducer();
    m_Dispatcher.StopDispatcher();
}

bool BaseRederAnalytics::Shutdown()
{
    if (GetState() == kNotStarted || !m_Dispatcher.IsInitialized() || inStateChange)
        return false;
    RequestState(kStopped);
    m_Store->SectionListeners("connect").UnregisterCallback(&BaseRederAnalytics::OnConnectSection, this);
    continuousEvents.Clear();
    m_Dispatcher.Shutdown();
    return true;
}

void BaseRederAnalytics::UpdateAnalytics()
{
    m_Dispatcher.Tick();
    if (!heartbeatEnabled || GetState() != kRunning)
        return;
    double now = GetClock().GetSeconds();
    uint32_t nowSeconds = uint32_t(now);
    if (lastBeat == 0)
        lastBeat = nowSeconds;
    else
    {
        if (nowSeconds - lastBeat >= beatInterval)
        {
            std::vector<int32_t> schedule = GetConfig().app_running_timeout_in_sec;
            if (beatIndex + 1 < schedule.size())
                ++beatIndex;
            beatInterval = schedule.empty() ? 3600u : uint32_t(schedule[beatIndex]);
            lastBeat = nowSeconds;
            BaseAnalyticsEventWithParam running("appRunning", 0);
            SendReport(running);
        }
        continuousEvents.Update(float(now - m_LastFrame));
    }
    m_LastFrame = m_PreviousFrame = now;
}

// ---- reports

void BaseRederAnalytics::SendReport(Event& event)
{
    if (BaseAnalyticsEventWithParam* withParameters = dynamic_cast<BaseAnalyticsEventWithParam*>(&event))
        withParameters->AddParameter("local_time_offset", LocalTimeOffsetMs());
    SendEvent(event, false);
}

void BaseRederAnalytics::SendVersionEvent(const char* name, const std::string& engineVersion, const std::string& appVersion)
{
    BaseAnalyticsEventWithParam event(name, 1);
    if (!engineVersion.empty())
        event.AddParameter("reder_ver", engineVersion);
    if (!appVersion.empty())
        event.AddParameter("app_ver", appVersion);
    SendEventNow(event);
}

bool BaseRederAnalytics::OnStatsRequested()
{
    BaseAnalyticsEventWithParam stats("dispatcherStats", 5);
    AnalyticsStatsWriter writer{stats.Parameters(), stats.ParametersAllocator()};
    m_Dispatcher.WriteStats(writer);
    return SendEventNow(stats) == kOk;
}

void BaseRederAnalytics::ReportDeviceInfo(bool wasInstalled)
{
    DeviceInfoEvent event;
    const DeviceFacts& facts = event.GetFacts();
    std::string engine = EngineVersionText();
    bool updated = false;
    {
        std::lock_guard<std::mutex> lock(m_ValuesMutex);
        uint32_t hash = CheckDeviceSummary(deviceInfoCache, event, engine, m_Values.app_info_hash, TracksAppVersion());
        if (hash == m_Values.app_info_hash)
            return;
        m_Values.app_info_hash = hash;
    }
    std::string storedEngine;
    std::string storedApp;
    {
        std::lock_guard<std::mutex> lock(m_ValuesMutex);
        storedEngine = m_Values.engine_ver;
        storedApp = m_Values.app_ver;
    }
    if (wasInstalled)
    {
        bool engineChanged = storedEngine != engine;
        bool appChanged = storedApp != facts.app_ver && TracksAppVersion();
        if (engineChanged || appChanged)
        {
            SendVersionEvent("appUpdate", engineChanged ? engine : std::string(), appChanged ? facts.app_ver : std::string());
            updated = true;
        }
    }
    SendEventNow(event);
    if (updated || !wasInstalled)
    {
        std::lock_guard<std::mutex> lock(m_ValuesMutex);
        m_Values.engine_ver = engine;
        m_Values.app_ver = facts.app_ver;
    }
    if (!facts.vr_devices.empty())
    {
        XRDeviceInfoEvent xr(facts);
        SendEventNow(xr);
    }
}

void BaseRederAnalytics::SaveValues()
{
    std::string text;
    {
        std::lock_guard<std::mutex> lock(m_ValuesMutex);
        WritePersistentValuesJson(m_Values, text);
    }
    if (filesAvailable && m_Dispatcher.IsInitialized())
        m_Dispatcher.WriteFile("values", text);
    else
    {
        HostUserDefaults().SetText(kValuesPreference, text.c_str());
    }
}

void BaseRederAnalytics::LoadValues()
{
    std::string text;
    if (filesAvailable)
    {
        if (!m_Dispatcher.ReadFile("values", text))
            return;
    }
    else
        HostUserDefaults().GetText(kValuesPreference, text);
    std::lock_guard<std::mutex> lock(m_ValuesMutex);
    ReadPersistentValuesJson(m_Values, text);
}

void BaseRederAnalytics::WriteConfigRequestHeader(std::string& out)
{
    uint64_t now = MonotonicMicroseconds();
    WriteCommonHeaderWrapped(commonHeader, dispatchConfig.commonKey, out, now - clockOrigin);
}

// ---- the event path

int32_t BaseRederAnalytics::QueueEventDefault(Event& event, bool urgent, bool skipChecks)
{
    return QueueEvent(event, defaultPrefix, protocolVersion, urgent, skipChecks);
}

int32_t BaseRederAnalytics::SendEvent(Event& event, bool urgent)
{
    return QueueEventDefault(event, urgent, false);
}

int32_t BaseRederAnalytics::QueueEvent(Event& event, const std::string& prefix, uint32_t version, bool urgent, bool skipChecks)
{
    const std::string& usedPrefix = prefix.empty() ? defaultPrefix : prefix;
    if (!skipChecks && CheckEventLimits(FullEventName(usedPrefix, event.GetName(), version), true) != kOk)
        return kNotInitialized;
    event.SetTimes(CurrentTimeMilliseconds(), MonotonicMicroseconds() - clockOrigin);
    std::string json;
    std::string type = SerializeEvent(event, json, version, usedPrefix);
    int32_t kind = version != baseVersion ? (version != 0 ? 2 : 1) : 0;
    QueuedEvent* record = QueuedEvent::Create(type, std::move(json), uint32_t(event.GetFlags()), kind);
    if (!m_Enabled.load() || !HasEnabledServices())
    {
        record->Release();
        return kOk;
    }
    if ((m_Dispatcher.IsInitialized() || (event.GetFlags() & 4) != 0) && (urgent || GetState() == kRunning))
    {
        int32_t result = HandOver(record);
        record->Release();
        return result;
    }
    std::lock_guard<std::mutex> lock(pendingMutex);
    pendingEvents.push_back(record);
    return kNotInitialized;
}

int32_t BaseRederAnalytics::HandOver(QueuedEvent* record)
{
    return m_Dispatcher.QueueEvent(record) ? kOk : kNotInitialized;
}

void BaseRederAnalytics::QueueLimitEvent(Event& event)
{
    QueueEventDefault(event, false, false);
}

int32_t BaseRederAnalytics::CheckEventLimits(const std::string& fullName, bool createMissing)
{
    std::lock_guard<std::recursive_mutex> lock(m_ConfigMutex);
    auto registered = registeredLimits.find(fullName);
    if (registered == registeredLimits.end())
    {
        if (!createMissing)
            return kDisabled;
        LimitEventConfig defaults;
        defaults.max_event_per_hour = 10000;
        defaults.max_num_of_items = 100;
        registered = registeredLimits.emplace(fullName, defaults).first;
    }
    LimitEventConfig entry = registered->second;
    auto configured = m_Config.events.limits.find(fullName);
    if (configured != m_Config.events.limits.end())
        entry = configured->second;
    if (!entry.enabled)
        return kDisabled;
    if (fullName.size() > entry.limits)
        return kSizeLimitReached;
    EventRateCounter& counter = hourlyCounters[fullName];
    return CountInWindow(*this, entry.max_event_per_hour, counter, fullName, false, AnalyticsServiceClockMs()) ? kOk : kTooManyRequests;
}

void BaseRederAnalytics::SetEventLimits(const std::string& fullName, uint32_t maxEventPerHour, uint32_t maxItems)
{
    std::lock_guard<std::recursive_mutex> lock(m_ConfigMutex);
    LimitEventConfig& entry = registeredLimits[fullName];
    entry.max_event_per_hour = maxEventPerHour;
    entry.max_num_of_items = maxItems;
}

int32_t BaseRederAnalytics::RegisterEventLimits(const std::string& name, uint32_t maxEventPerHour, uint32_t maxItems, const std::string& vendorKey,
                                                uint32_t version, const std::string& prefix, const std::string& extra1, const std::string& extra2,
                                                const std::string& extra3)
{
    std::string fullName = FullEventName(prefix.empty() ? defaultPrefix : prefix, name, version);
    if (!StartsWith(vendorKey, "reder.") || maxItems == 0 || maxEventPerHour == 0)
        return kInvalidData;
    if (maxEventPerHour > 10000)
        return kSizeLimitReached;
    if (maxItems > 1000)
        return kTooManyItems;
    SetEventLimits(fullName, maxEventPerHour, maxItems);
    std::lock_guard<std::recursive_mutex> lock(m_ConfigMutex);
    registeredExtras[fullName] = {extra1, extra2, extra3};
    return kOk;
}
