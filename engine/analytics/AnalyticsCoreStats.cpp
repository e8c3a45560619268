#include "engine/analytics/AnalyticsCoreStats.h"
#include "engine/analytics/AnalyticsSessionService.h"
#include "engine/analytics/ConfigDocument.h"
#include "engine/analytics/ConfigStore.h"
#include "engine/analytics/RederConnectSettings.h"
#include "engine/core/system/HostFacts.h"

using namespace RederEngine::Analytics;

namespace
{
IAnalytics* g_IAnalytics = nullptr;
AnalyticsCoreStats* g_FrameTarget = nullptr;
const char kDeviceStats[] = "deviceStats";
} // namespace

IAnalytics* GetIAnalytics()
{
    return g_IAnalytics;
}

void SetIAnalytics(IAnalytics* analytics)
{
    g_IAnalytics = analytics;
}

AnalyticsCoreStats::AnalyticsCoreStats() : m_PrefsWatcher("prefs", &RemoteSettings::NotifyPrefsUpdated, false)
{
    protocolVersion = 1;
    baseVersion = 0;
    defaultPrefix = "analytics";
    EvaluateDeviceStats();
}

AnalyticsCoreStats::~AnalyticsCoreStats()
{
    UnregisterCallbacks();
    Shutdown();
}

void AnalyticsCoreStats::SetServiceEnabled(const std::string& service, bool enabled)
{
    if (enabled)
        enabledServices.insert(service);
    else
        enabledServices.erase(service);
}

void AnalyticsCoreStats::EvaluateDeviceStats()
{
    const RederConnectSettings* settings = GetRederConnectSettings();
    SetServiceEnabled(kDeviceStats, IsConfigEnabled() && settings && settings->enabled);
}

int32_t AnalyticsCoreStats::SendEvent(Event& event, bool urgent)
{
    if (!HasEnabledServices() || !IsConfigEnabled())
        return kOk;
    return BaseRederAnalytics::SendEvent(event, urgent);
}

uint64_t AnalyticsCoreStats::GetPreviousSessionId() const
{
    AnalyticsSessionService* sessions = GetAnalyticsSessionService();
    return sessions ? sessions->GetPreviousSessionId() : 0;
}

uint64_t AnalyticsCoreStats::GetSessionElapsedMs() const
{
    AnalyticsSessionService* sessions = GetAnalyticsSessionService();
    return sessions ? sessions->GetActiveTime() : 0;
}

const std::string& AnalyticsCoreStats::GetUserId()
{
    AnalyticsSessionService* sessions = GetAnalyticsSessionService();
    return sessions ? sessions->GetUserId() : BaseRederAnalytics::GetUserId();
}

void AnalyticsCoreStats::SelectServiceType()
{
    m_Dispatcher.SetServiceType(1);
}

std::string AnalyticsCoreStats::DeviceIdText() const
{
    return limitUserTracking ? std::string("unknown") : std::string(HostDeviceIdentifier());
}

void AnalyticsCoreStats::OnInitialize()
{
    EvaluateDeviceStats();
    commonHeader.deviceid = DeviceIdText();
    commonHeader.build_guid = GetAnalyticsProjectFacts().buildGuid;
    BaseRederAnalytics::OnInitialize();
}

void AnalyticsCoreStats::OnStart()
{
    const RederConnectSettings* settings = GetRederConnectSettings();
    if (!limitUserTracking && settings && settings->adsIdEnabled && GetAnalyticsProjectFacts().interactive && m_NewSession && !m_AdsIdRequested)
    {
        if (AdsIdHandler* handler = GetAdsIdHandler())
        {
            m_AdsIdRequested = true;
            handler->Request(this);
        }
    }
    BaseRederAnalytics::OnStart();
}

void AnalyticsCoreStats::OnAdsIdReceived(const core::string& identifier, bool trackingEnabled, const core::string& errorText)
{
    m_AdsIdRequested = false;
    if (!errorText.empty() || identifier.empty())
        return;
    DeviceInfoEvent event(std::string(identifier.c_str()), trackingEnabled);
    SendEvent(event, false);
}

void AnalyticsCoreStats::SendReport(Event& event)
{
    if (BaseAnalyticsEventWithParam* withParameters = dynamic_cast<BaseAnalyticsEventWithParam*>(&event))
        withParameters->AddParameter("duration", GetSessionElapsedMs() / 1000u);
    BaseRederAnalytics::SendReport(event);
}

void AnalyticsCoreStats::ApplyConfig(const char* key, const ConfigDocument& document)
{
    BaseRederAnalytics::ApplyConfig(key, document);
    // This runs on the worker; the header belongs to the main thread.
    PostMainThread([](BaseRederAnalytics& service) { static_cast<AnalyticsCoreStats&>(service).ApplyUserTrackingRule(); });
}

void AnalyticsCoreStats::ApplyUserTrackingRule()
{
    bool limit = IsConfigLimitingUserTracking();
    if (limit == limitUserTracking)
        return;
    limitUserTracking = limit;
    if (!m_Dispatcher.IsInitialized())
        return;
    commonHeader.deviceid = DeviceIdText();
    std::string header;
    WriteCommonHeader(commonHeader, header);
    m_Dispatcher.SetSessionHeader(header);
}

void AnalyticsCoreStats::OnSessionState(void* service, int32_t state, uint64_t sessionId, uint64_t elapsed, uint64_t count, int32_t reason)
{
    static_cast<AnalyticsCoreStats*>(service)->OnSessionStateChanged(state, sessionId, elapsed, count, reason);
}

void AnalyticsCoreStats::RegisterCallbacks()
{
    if (callbacksRegistered)
        return;
    callbacksRegistered = true;
    if (AnalyticsSessionService* sessions = GetAnalyticsSessionService())
        sessions->StateListeners().RegisterCallback(&AnalyticsCoreStats::OnSessionState, this);
    m_PrefsWatcher.Connect(m_Store);
    g_FrameTarget = this;
}

void AnalyticsCoreStats::UnregisterCallbacks()
{
    if (!callbacksRegistered)
        return;
    callbacksRegistered = false;
    if (g_FrameTarget == this)
        g_FrameTarget = nullptr;
    if (AnalyticsSessionService* sessions = GetAnalyticsSessionService())
        sessions->StateListeners().UnregisterCallback(&AnalyticsCoreStats::OnSessionState, this);
    m_PrefsWatcher.Disconnect();
}

void AnalyticsCoreStats::FrameHook()
{
    if (g_FrameTarget)
        g_FrameTarget->UpdateAnalytics();
}

int32_t AnalyticsCoreStats::SendEventWithParams(const std::string& name, rapidjson::Value& params, rapidjson::MemoryPoolAllocator<>& allocator,
                                                uint32_t version, const std::string& prefix)
{
    if (!HasEnabledServices() || !IsConfigEnabled())
        return kOk;
    BaseAnalyticsEventWithParam event(name, 0, params, allocator);
    return QueueEvent(event, prefix, version, false, false);
}

int32_t AnalyticsCoreStats::SendEventWithParams(const std::string& name, rapidjson::Value& params, rapidjson::MemoryPoolAllocator<>& allocator)
{
    return SendEventWithParams(name, params, allocator, 1, std::string());
}

void AnalyticsCoreStats::SendApiUsage(const std::string& apiName)
{
    rapidjson::Document params;
    params.SetObject();
    params.AddMember("api_name", rapidjson::Value(apiName.c_str(), rapidjson::SizeType(apiName.size()), params.GetAllocator()), params.GetAllocator());
    SendEventWithParams("apiUsage", params, params.GetAllocator());
}

bool AnalyticsCoreStats::RegisterEvent(const std::string& name, uint32_t maxEventPerHour, uint32_t maxItems, const std::string& vendorKey, uint32_t version,
                                       const std::string& prefix, const std::string& extra)
{
    if (!HasEnabledServices() || !IsConfigEnabled())
        return false;
    return RegisterEventLimits(name, maxEventPerHour, maxItems, vendorKey, version, prefix, extra, "", "") == kOk;
}
