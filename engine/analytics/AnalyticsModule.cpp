#include "engine/analytics/AnalyticsModule.h"
#include <string_view>
#include "engine/analytics/AnalyticsSessionService.h"
#include "engine/analytics/ConnectSettingsManager.h"
#include "engine/analytics/RederAnalytics.h"
#include "engine/analytics/RederConnectSettings.h"
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/core/callbacks/PlayerLoopStepTable.h"
#include "engine/core/modules/ModuleRegistration.h"
#include "engine/core/system/HostUserDefaults.h"
#include "engine/files/ApplicationFolders.h"
#include "engine/objects/ComponentRequirements.h"

namespace
{
bool g_ModuleInitialized = false;
// The module requires no components of its own.
const RequiredComponentList kAnalyticsModuleRecord = {nullptr, 0};

void InstallAnalyticsUpdateStep(PlayerLoopStepTable::NativeStepFunction function)
{
    for (int step = 0; step < kPlayerLoopStepCount; ++step)
        if (std::string_view(GetPlayerLoopStepName(step)) == "EarlyUpdate/AnalyticsCoreStatsUpdate")
            GetPlayerLoopStepTable().nativeSteps[step] = function;
}

// The earlier installation's stored values lie under the cloud project id of the player settings.
void RefreshLegacyLocation()
{
    if (AnalyticsSessionService* sessions = GetAnalyticsSessionService())
        sessions->SetLegacyLocation(GetPersistentDataPathApplicationSpecific().c_str(), GetAnalyticsProjectFacts().cloudProjectId);
}

// The module starts before the global managers load: once they are in, the project facts and the
// stored connect settings are read again, before the first scene starts a session.
void ReadSettingsAfterManagersLoad()
{
    SetAnalyticsProjectFacts(ReadAnalyticsProjectFacts());
    RefreshLegacyLocation();
    ApplyConnectSettingsManager();
    ConfigureCrashReportingFromConnectSettings(GetCrashReportingService());
    if (RederAnalytics* analytics = GetAnalytics())
        analytics->UpdateEnabledServices();
}
} // namespace

void RegisterAnalyticsModule(ModuleRegistrationCallbacks& registry)
{
    registry.modules.push_back(&kAnalyticsModuleRecord);
    registry.initialize.RegisterCallback([](void*) { InitializeAnalyticsModule(); });
    registry.secondStage.RegisterCallback([](void*) {});
    registry.cleanup.RegisterCallback([](void*) { CleanupAnalyticsModule(); });
}

void InitializeAnalyticsModule()
{
    if (g_ModuleInitialized)
        return;
    g_ModuleInitialized = true;
    SetAnalyticsProjectFacts(ReadAnalyticsProjectFacts());
    CreateAnalyticsSessionService(HostUserDefaults());
    RefreshLegacyLocation();
    CreateAnalytics();
    GetCrashReportingService().RegisterSessionStateHandler(GetAnalyticsSessionService()->StateListeners());
    ConfigureCrashReportingFromConnectSettings(GetCrashReportingService());
    InstallAnalyticsUpdateStep(&AnalyticsCoreStats::FrameHook);
    GetGlobalCallbacks().engineStartedGraphics.RegisterCallback(&ReadSettingsAfterManagersLoad);
}

void CleanupAnalyticsModule()
{
    if (!g_ModuleInitialized)
        return;
    g_ModuleInitialized = false;
    InstallAnalyticsUpdateStep(nullptr);
    GetGlobalCallbacks().engineStartedGraphics.UnregisterCallback(&ReadSettingsAfterManagersLoad);
    if (RederAnalytics* analytics = GetAnalytics())
        analytics->Shutdown();
    DestroyAnalytics();
    GetCrashReportingService().UnregisterSessionStateHandler();
    DestroyAnalyticsSessionService();
}

bool IsAnalyticsModuleInitialized()
{
    return g_ModuleInitialized;
}
