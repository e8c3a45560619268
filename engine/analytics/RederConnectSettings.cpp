#include "engine/analytics/RederConnectSettings.h"
#include <memory>

namespace
{
std::unique_ptr<RederConnectSettings> g_Settings;
AnalyticsProjectFacts g_ProjectFacts;
} // namespace

const RederConnectSettings* GetRederConnectSettings()
{
    return g_Settings.get();
}

bool HasRederConnectSettings()
{
    return g_Settings != nullptr;
}

void SetRederConnectSettings(const RederConnectSettings* settings)
{
    g_Settings = settings ? std::make_unique<RederConnectSettings>(*settings) : nullptr;
}

const AnalyticsProjectFacts& GetAnalyticsProjectFacts()
{
    return g_ProjectFacts;
}

void SetAnalyticsProjectFacts(const AnalyticsProjectFacts& facts)
{
    g_ProjectFacts = facts;
}

void ConfigureCrashReportingFromConnectSettings(CrashReportingService& service)
{
    const RederConnectSettings* settings = GetRederConnectSettings();
    if (!settings)
        return;
    service.Configure(settings->crashReporting, g_ProjectFacts.cloudProjectId);
}
