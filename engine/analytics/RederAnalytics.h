// The engine's analytics service: the core plus the scripts' own events, transactions and custom
// events, with the limits of the configuration's "analytics" section. One per process.
#pragma once
#include <map>
#include <string>
#include "engine/analytics/AnalyticsCoreStats.h"

class RederAnalytics : public AnalyticsCoreStats
{
public:
    RederAnalytics();
    ~RederAnalytics() override;

    void RegisterCallbacks() override;
    void UnregisterCallbacks() override;

    // 0 usable, 1 switched off in the project settings, 2 disabled.
    int32_t GetStatus();
    int32_t Transaction(const std::string& productId, const std::string& currency, const std::string& receipt, const std::string& signature,
                        bool usingPurchasingService, double amount);
    int32_t SendCustomEventName(const std::string& name);
    int32_t SendCustomEvent(RederEngine::Analytics::UserCustomEvent* event);
    void UpdateEnabledServices();
    bool IsCustomConfigEnabled();

protected:
    void OnInitialize() override;

private:
    static void OnAnalyticsSection(void* service, const char* key, const ConfigDocument& document, bool fromServer, bool present);

    bool sectionRegistered = false;
    bool m_Initialized = false;
    ConfigStore* configStore = nullptr;
    CustomEventsConfigValue customConfig;
    std::map<std::string, RederEngine::Analytics::EventRateCounter> customCounters;
    RederEngine::Analytics::EventRateCounter sharedCounter;
};

// The process's service: created once (with its callbacks registered), destroyed once.
void CreateAnalytics();
void DestroyAnalytics();
RederAnalytics* GetAnalytics();
RederAnalytics* GetRederAnalytics();
bool IsRederAnalyticsInitialized();
