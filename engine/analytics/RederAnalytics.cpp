#include "engine/analytics/RederAnalytics.h"
#include "engine/analytics/AnalyticsTime.h"
#include "engine/analytics/ConfigDocument.h"
#include "engine/analytics/ConfigStore.h"
#include "engine/analytics/RederConnectSettings.h"

using namespace RederEngine::Analytics;

namespace
{
RederAnalytics* g_Analytics = nullptr;
const char kAnalyticsService[] = "analytics";

bool AnalyticsSwitch()
{
    const RederConnectSettings* settings = GetRederConnectSettings();
    return settings && settings->analytics.enabled;
}
} // namespace

RederAnalytics::RederAnalytics()
{
    defaultPrefix = "analytics";
    m_Initialized = true;
    UpdateEnabledServices();
    SetIAnalytics(this);
}

RederAnalytics::~RederAnalytics()
{
    UnregisterCallbacks();
    if (GetIAnalytics() == this)
        SetIAnalytics(nullptr);
}

bool RederAnalytics::IsCustomConfigEnabled()
{
    std::lock_guard<std::recursive_mutex> lock(m_ConfigMutex);
    return customConfig.enabled;
}

void RederAnalytics::UpdateEnabledServices()
{
    SetServiceEnabled(kAnalyticsService, m_Initialized && IsCustomConfigEnabled() && AnalyticsSwitch());
}

void RederAnalytics::OnInitialize()
{
    const RederConnectSettings* settings = GetRederConnectSettings();
    configFetchEnabled = settings && settings->analytics.initializeOnStartup;
    UpdateEnabledServices();
    AnalyticsCoreStats::OnInitialize();
}

void RederAnalytics::RegisterCallbacks()
{
    AnalyticsCoreStats::RegisterCallbacks();
    if (sectionRegistered)
        return;
    configStore = &GetConfigStore();
    configStore->AddRef();
    heartbeatEnabled = true;
    configStore->SectionListeners(kAnalyticsService).RegisterCallback(&RederAnalytics::OnAnalyticsSection, this);
    sectionRegistered = true;
}

void RederAnalytics::UnregisterCallbacks()
{
    AnalyticsCoreStats::UnregisterCallbacks();
    if (!sectionRegistered)
        return;
    configStore->SectionListeners(kAnalyticsService).UnregisterCallback(&RederAnalytics::OnAnalyticsSection, this);
    configStore->Release();
    configStore = nullptr;
    sectionRegistered = false;
}

void RederAnalytics::OnAnalyticsSection(void* service, const char* key, const ConfigDocument& document, bool, bool present)
{
    if (!present)
        return;
    RederAnalytics& self = *static_cast<RederAnalytics*>(service);
    std::lock_guard<std::recursive_mutex> lock(self.m_ConfigMutex);
    ReadConfigSection(key, document.json, self.customConfig);
}

int32_t RederAnalytics::GetStatus()
{
    if (!AnalyticsSwitch())
        return kNotInitialized;
    if (!m_Initialized || !IsCustomConfigEnabled())
        return kDisabled;
    return kOk;
}

int32_t RederAnalytics::Transaction(const std::string& productId, const std::string& currency, const std::string& receipt, const std::string& signature,
                                    bool usingPurchasingService, double amount)
{
    if (int32_t status = GetStatus())
        return status;
    if (productId.empty() || currency.empty())
        return kInvalidData;
    TransactionEvent event(productId, currency, receipt, signature, NewRandomId(), usingPurchasingService, amount);
    QueueEventDefault(event, false, false);
    return kOk;
}

int32_t RederAnalytics::SendCustomEventName(const std::string& name)
{
    if (int32_t status = GetStatus())
        return status;
    UserCustomEvent event(name);
    return SendCustomEvent(&event);
}

int32_t RederAnalytics::SendCustomEvent(UserCustomEvent* event)
{
    if (int32_t status = GetStatus())
        return status;
    if (event == nullptr)
        return kInvalidData;
    {
        std::lock_guard<std::recursive_mutex> lock(m_ConfigMutex);
        const std::string& name = event->GetCustomName();
        auto own = customConfig.events.custom_limits.find(name);
        bool hasOwn = own != customConfig.events.custom_limits.end();
        const LimitEventConfig& limits = hasOwn ? own->second : customConfig.events.custom_event;
        EventRateCounter& counter = hasOwn ? customCounters[name] : sharedCounter;
        if (!limits.enabled)
            return kDisabled;
        if (name.size() > limits.limits)
            return kSizeLimitReached;
        if (event->ParameterCount() > limits.max_num_of_items)
            return kTooManyItems;
        if (event->parametersSize > limits.max_total_items_size)
            return kSizeLimitReached;
        if (!CountInWindow(*this, limits.max_event_per_hour, counter, hasOwn ? name : std::string(), true, AnalyticsServiceClockMs()))
            return kTooManyRequests;
    }
    QueueEventDefault(*event, false, true);
    return kOk;
}

void CreateAnalytics()
{
    if (g_Analytics)
        return;
    g_Analytics = new RederAnalytics();
    g_Analytics->RegisterCallbacks();
}

void DestroyAnalytics()
{
    if (!g_Analytics)
        return;
    g_Analytics->UnregisterCallbacks();
    delete g_Analytics;
    g_Analytics = nullptr;
}

RederAnalytics* GetAnalytics()
{
    return g_Analytics;
}

RederAnalytics* GetRederAnalytics()
{
    return g_Analytics;
}

bool IsRederAnalyticsInitialized()
{
    return g_Analytics != nullptr;
}
